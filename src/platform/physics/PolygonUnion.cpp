/*
 * Merges integer rings with Clipper's nonzero union and hands each resulting region to
 * PolygonTriangulator, which appends to one shared mesh. A region is an outer ring followed by its
 * direct holes, so no region sees another's rings.
 */
#include "platform/physics/PolygonUnion.h"

#include <polyclipping/clipper.hpp>

#include "platform/physics/PolygonTriangulator.h"

namespace inkloop::platform {

namespace {

using Point = PolygonMesh::Point;

std::vector<Point> FromClipper(const ClipperLib::Path& path) {
    std::vector<Point> ring;
    ring.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path) {
        ring.push_back({p.X, p.Y});
    }
    return ring;
}

}  // namespace

bool PolygonUnion::Triangulate(const std::vector<std::vector<Point>>& rings, PolygonMesh& mesh) {
    ClipperLib::Clipper clipper;
    ClipperLib::Path path;
    for (const auto& ring : rings) {
        path.clear();
        for (Point p : ring) {
            path.emplace_back(p.x, p.y);
        }
        clipper.AddPath(path, ClipperLib::ptSubject, true);
    }
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // Outer rings come counter-clockwise and holes clockwise, as the
    // triangulator wants them.
    bool clean = true;
    std::vector<std::vector<Point>> region;
    // GetNext walks the whole tree depth first, so an island inside a hole is reached later as a
    // region of its own. Holes are skipped here because their outer ring's turn adds them.
    for (ClipperLib::PolyNode* node = tree.GetFirst(); node != nullptr; node = node->GetNext()) {
        if (node->IsHole()) {
            continue;
        }
        region.clear();
        region.push_back(FromClipper(node->Contour));
        for (const ClipperLib::PolyNode* child : node->Childs) {
            region.push_back(FromClipper(child->Contour));
        }
        // The call stands left of && so that later regions are still triangulated after one has
        // returned false.
        clean = PolygonTriangulator::Triangulate(region, mesh) && clean;
    }
    return clean;
}

}  // namespace inkloop::platform
