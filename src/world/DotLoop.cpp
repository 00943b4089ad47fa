#include "world/DotLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "world/Helper.h"

namespace inkloop {

namespace {

// About four edges a band for a round loop, and a cap so a long line stays cheap to index.
constexpr int EDGES_PER_BAND = 4;
constexpr int MAX_BANDS = 512;

}  // namespace

void DotLoop::Assign(std::span<const platform::Vec2> loop) {
    // The index is made from the points alone: the same points, bit for bit,
    // keep it (a resting line is handed to its neighbours' passes unchanged).
    if (loop.size() == points.size() &&
        (loop.empty() || std::memcmp(loop.data(), points.data(), loop.size_bytes()) == 0)) {
        return;
    }
    points.assign(loop.begin(), loop.end());
    const int n = static_cast<int>(points.size());
    plain = true;
    if (n < 3) {
        return;  // too few edges to be worth an index
    }
    minY = maxY = points[0].y;
    for (const platform::Vec2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return;
        }
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (!(maxY > minY)) {
        return;
    }
    plain = false;
    bandCount = std::clamp(n / EDGES_PER_BAND, 1, MAX_BANDS);
    bandsPerUnit = static_cast<float>(bandCount) / (maxY - minY);
    bandStart.assign(static_cast<std::size_t>(bandCount) + 1, 0);
    // Counting pass, then filling pass (compressed rows).
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const int low = BandOf(std::min(points[i].y, points[j].y));
        const int high = BandOf(std::max(points[i].y, points[j].y));
        for (int b = low; b <= high; ++b) {
            ++bandStart[static_cast<std::size_t>(b) + 1];
        }
    }
    for (int b = 0; b < bandCount; ++b) {
        bandStart[static_cast<std::size_t>(b) + 1] += bandStart[static_cast<std::size_t>(b)];
    }
    bandEdges.resize(static_cast<std::size_t>(bandStart.back()));
    std::vector<int>& next = fillScratch;
    next.assign(bandStart.begin(), bandStart.end() - 1);
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const int low = BandOf(std::min(points[i].y, points[j].y));
        const int high = BandOf(std::max(points[i].y, points[j].y));
        for (int b = low; b <= high; ++b) {
            bandEdges[static_cast<std::size_t>(next[static_cast<std::size_t>(b)]++)] = i;
        }
    }
}

int DotLoop::BandOf(float y) const {
    // Monotone in y, so an edge whose heights span [low, high] is listed in
    // the band of every height between them.
    const int band = static_cast<int>((y - minY) * bandsPerUnit);
    return std::clamp(band, 0, bandCount - 1);
}

bool DotLoop::Contains(platform::Vec2 p) const {
    if (plain) {
        return Helper::IsPointInPolygon(points, p);
    }
    // An edge changes the parity only when min(y) <= p.y < max(y) of its ends;
    // outside [minY, maxY) none does (and a NaN height reaches none).
    if (!(p.y >= minY && p.y < maxY)) {
        return false;
    }
    const int n = static_cast<int>(points.size());
    const int band = BandOf(p.y);
    bool inside = false;
    for (int k = bandStart[static_cast<std::size_t>(band)]; k < bandStart[static_cast<std::size_t>(band) + 1]; ++k) {
        const int i = bandEdges[static_cast<std::size_t>(k)];
        const platform::Vec2 a = points[static_cast<std::size_t>(i)];
        const platform::Vec2 b = points[static_cast<std::size_t>(i == 0 ? n - 1 : i - 1)];
        // The same arithmetic as Helper::IsPointInPolygon, edge for edge.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float crossX = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
            if (p.x < crossX) {
                inside = !inside;
            }
        }
    }
    return inside;
}

}  // namespace inkloop
