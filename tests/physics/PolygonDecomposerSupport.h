#pragma once

// Shared by the decomposer's tests: the band the game builds around a stroke,
// and areas measured with Clipper on the decomposer's own grid.

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <deque>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace inkloop::platform::testing {

inline constexpr double GRID = 1e4;  // grid units a metre, as the decomposer uses

// For each stroke point: d = p[i] - p[i-1] (p[0] itself for the first),
// n = (cos a, sin a) with a = atan2(d.x, -d.y); p + h n is appended to the
// outline and p - h n inserted at its front.
inline std::vector<Vec2> Band(const std::vector<Vec2>& stroke, float h) {
    std::deque<Vec2> outline;
    for (std::size_t i = 0; i < stroke.size(); ++i) {
        Vec2 p = stroke[i];
        Vec2 d = i == 0 ? p : p - stroke[i - 1];
        float angle = std::atan2(d.x, -d.y);
        Vec2 n(std::cos(angle), std::sin(angle));
        outline.push_back(p + n * h);
        outline.push_front(p - n * h);
    }
    return {outline.begin(), outline.end()};
}

inline ClipperLib::Path ToClipper(std::span<const Vec2> points) {
    ClipperLib::Path path;
    for (Vec2 p : points) {
        path.emplace_back(std::llround(double(p.x) * GRID), std::llround(double(p.y) * GRID));
    }
    return path;
}

inline ClipperLib::Paths ToClipper(const std::vector<std::vector<Vec2>>& paths) {
    ClipperLib::Paths out;
    for (const auto& path : paths) {
        out.push_back(ToClipper(path));
    }
    return out;
}

// Square metres, holes counted negative.
inline double AreaOf(const ClipperLib::Paths& paths) {
    double sum = 0.0;
    for (const auto& path : paths) {
        sum += ClipperLib::Area(path);
    }
    return sum / (GRID * GRID);
}

inline double PerimeterOf(const ClipperLib::Paths& paths) {
    double sum = 0.0;
    for (const auto& path : paths) {
        for (std::size_t i = 0; i < path.size(); ++i) {
            const auto& a = path[i];
            const auto& b = path[(i + 1) % path.size()];
            sum += std::hypot(double(a.X - b.X), double(a.Y - b.Y)) / GRID;
        }
    }
    return sum;
}

inline ClipperLib::Paths Clip(ClipperLib::ClipType type, const ClipperLib::Paths& subject,
                              const ClipperLib::Paths& clip = {}) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    clipper.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

// Whether pieces tile the nonzero fill of some paths: `filled` is the fill,
// `pieces` the pieces' areas summed, `joined` their union (short of the sum
// where they overlap) and `inside` the part of the union within the fill
// (short of the union where they stick out).
struct Coverage {
    double filled = 0.0;
    double pieces = 0.0;
    double joined = 0.0;
    double inside = 0.0;
    double perimeter = 0.0;  // of the fill
};

template <typename Piece>
Coverage Measure(const ClipperLib::Paths& input, const std::vector<Piece>& pieces) {
    ClipperLib::Paths filled = Clip(ClipperLib::ctUnion, input);
    ClipperLib::Paths parts;
    Coverage c;
    for (const Piece& piece : pieces) {
        parts.push_back(ToClipper(piece.Points()));
        c.pieces += piece.Area();
    }
    ClipperLib::Paths joined = Clip(ClipperLib::ctUnion, parts);
    c.filled = AreaOf(filled);
    c.joined = AreaOf(joined);
    c.inside = AreaOf(Clip(ClipperLib::ctIntersection, joined, filled));
    c.perimeter = PerimeterOf(filled);
    return c;
}

}  // namespace inkloop::platform::testing
