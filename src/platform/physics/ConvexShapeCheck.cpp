#include "platform/physics/ConvexShapeCheck.h"

#include <algorithm>
#include <cmath>

namespace inkloop::platform {

namespace {

// The arithmetic runs in double on the float points Box2D will receive, so the
// differences and cross products below are exact or nearly so.
struct Point {
    double x = 0.0;
    double y = 0.0;
};

using Points = std::array<Point, ConvexPiece::MAX_POINTS>;

double Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Index i of a ring of `count`, for i within one lap either way; cheaper
// than a remainder, which this hot a check notices.
int Wrap(int i, int count) { return i >= count ? i - count : (i < 0 ? i + count : i); }

// Points that already turn left at every corner are their own hull; the
// decomposer's pieces come that way.
bool IsConvexCounterClockwise(const Points& points, int count) {
    for (int i = 0; i < count; ++i) {
        if (Cross(points[i], points[Wrap(i + 1, count)], points[Wrap(i + 2, count)]) <= 0.0) {
            return false;
        }
    }
    // All left turns and less than two full turns' worth of winding: a
    // strictly convex polygon whose edge angles increase once around.
    int ascents = 0;
    for (int i = 0; i < count; ++i) {
        Point a = points[i];
        Point b = points[Wrap(i + 1, count)];
        Point c = points[Wrap(i + 2, count)];
        bool before = b.y > a.y || (b.y == a.y && b.x > a.x);
        bool after = c.y > b.y || (c.y == b.y && c.x > b.x);
        ascents += int(before && !after);
    }
    return ascents == 1;
}

// Andrew's monotone chain; exactly collinear points are left out. Returns the
// hull size, the hull counter-clockwise in `hull`.
int Hull(Points points, int count, Points& hull) {
    if (IsConvexCounterClockwise(points, count)) {
        hull = points;
        return count;
    }
    std::sort(points.begin(), points.begin() + count,
              [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::array<Point, 2 * ConvexPiece::MAX_POINTS> chain{};
    int size = 0;
    for (int i = 0; i < count; ++i) {
        while (size >= 2 && Cross(chain[size - 2], chain[size - 1], points[i]) <= 0.0) {
            --size;
        }
        chain[size++] = points[i];
    }
    const int lowerSize = size + 1;
    for (int i = count - 2; i >= 0; --i) {
        while (size >= lowerSize && Cross(chain[size - 2], chain[size - 1], points[i]) <= 0.0) {
            --size;
        }
        chain[size++] = points[i];
    }
    int hullSize = std::max(size - 1, 0);  // the last point repeats the first
    std::copy(chain.begin(), chain.begin() + hullSize, hull.begin());
    return hullSize;
}

double SqrDistance(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

void Erase(Points& hull, int& count, int i) {
    std::copy(hull.begin() + i + 1, hull.begin() + count, hull.begin() + i);
    --count;
}

// Set welds points closer than its weld distance, keeping the first of them;
// here the hull is welded instead, before Set sees it. Of two corners too
// close together the one whose loss cuts the smaller triangle off goes.
int WeldCorners(Points& hull, int count) {
    const double weldSqr = double(ConvexShapeCheck::WELD_DISTANCE) * double(ConvexShapeCheck::WELD_DISTANCE);
    auto cut = [&](int i) { return Cross(hull[Wrap(i - 1, count)], hull[i], hull[Wrap(i + 1, count)]); };
    bool welded = true;
    while (welded && count >= 3) {
        welded = false;
        for (int i = 0; i < count && !welded; ++i) {
            for (int j = i + 1; j < count && !welded; ++j) {
                if (SqrDistance(hull[i], hull[j]) < weldSqr) {
                    Erase(hull, count, cut(i) < cut(j) ? i : j);
                    welded = true;
                }
            }
        }
    }
    return count;
}

enum class Corner { Kept, Straight, Spike };

Corner Classify(Point a, Point b, Point c) {
    double e1x = b.x - a.x;
    double e1y = b.y - a.y;
    double e2x = c.x - b.x;
    double e2y = c.y - b.y;
    double cross = e1x * e2y - e1y * e2x;
    double sine = double(ConvexShapeCheck::MIN_SINE);
    if (cross > 0.0 && cross * cross >= sine * sine * (e1x * e1x + e1y * e1y) * (e2x * e2x + e2y * e2y)) {
        return Corner::Kept;
    }
    return e1x * e2x + e1y * e2y > 0.0 ? Corner::Straight : Corner::Spike;
}

// Drops nearly straight corners one at a time, re-judging the neighbours of
// each dropped one. Returns the new size, or 0 when a spike makes a sliver.
int DropStraightCorners(Points& hull, int count) {
    bool dropped = true;
    while (dropped && count >= 3) {
        dropped = false;
        for (int i = 0; i < count; ++i) {
            Corner corner = Classify(hull[Wrap(i - 1, count)], hull[i], hull[Wrap(i + 1, count)]);
            if (corner == Corner::Spike) {
                return 0;
            }
            if (corner == Corner::Straight) {
                Erase(hull, count, i);
                dropped = true;
                break;
            }
        }
    }
    return count >= 3 ? count : 0;
}

// Fan from the first corner, as Set's centroid step does.
double HullArea(const Points& hull, int count) {
    double twice = 0.0;
    for (int i = 1; i + 1 < count; ++i) {
        twice += Cross(hull[0], hull[i], hull[i + 1]);
    }
    return 0.5 * twice;
}

}  // namespace

float ConvexPiece::Area() const {
    double twice = 0.0;
    for (int i = 0; i < count; ++i) {
        Vec2 a = points[i];
        Vec2 b = points[Wrap(i + 1, count)];
        twice += double(a.x) * double(b.y) - double(a.y) * double(b.x);
    }
    return static_cast<float>(0.5 * twice);
}

std::optional<ConvexPiece> ConvexShapeCheck::Check(std::span<const Vec2> points) {
    if (points.size() < 3 || points.size() > std::size_t(ConvexPiece::MAX_POINTS)) {
        return std::nullopt;
    }
    for (Vec2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return std::nullopt;
        }
    }
    Points input{};
    std::transform(points.begin(), points.end(), input.begin(), [](Vec2 v) { return Point{v.x, v.y}; });
    Points hull{};
    int count = Hull(input, int(points.size()), hull);
    count = WeldCorners(hull, count);
    count = DropStraightCorners(hull, count);
    if (count < 3 || HullArea(hull, count) < double(MIN_AREA)) {
        return std::nullopt;
    }
    ConvexPiece piece;
    piece.count = count;
    for (int i = 0; i < count; ++i) {
        piece.points[i] = Vec2(static_cast<float>(hull[i].x), static_cast<float>(hull[i].y));
    }
    return piece;
}

}  // namespace inkloop::platform
