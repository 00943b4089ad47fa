#include "drawing/DrawingLine.h"

#include <cassert>

#include "game/Constants.h"
#include "game/GameGlobalStatic.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/LineRenderer.h"
#include "world/BandOutline.h"
#include "world/ColliderOptimizationHelper.h"

namespace inkloop {

using platform::Vec2;
using platform::Vec3;

void DrawingLine::DeclareFields(platform::FieldSet<DrawingLine>& fields) {
    fields.Add("maxMass", &DrawingLine::maxMass);
}

void DrawingLine::OnCreate() {
    _polygonCollider2D = GetComponent<platform::PolygonCollider>();
    _rigidbody2D = GetComponent<platform::RigidBody>();
    _lineLR = GetComponent<platform::LineRenderer>();
    assert(_polygonCollider2D && _rigidbody2D && _lineLR && "the stroke template lacks a part");
    _lineLR->startColor = GameGlobalStatic::drawingColor;
    _lineLR->endColor = GameGlobalStatic::drawingColor;
    _halfWidth = _lineLR->startWidth / HALF_WIDTH_DIVISOR;
}

void DrawingLine::OnDestroy() {
    _bandPieces.clear();
    _lineLR.Reset();
    _rigidbody2D.Reset();
    _polygonCollider2D.Reset();
}

Vec2 DrawingLine::LastPoint() const {
    assert(!_linePoints.empty() && "a stroke is read only once it has a point");
    return _linePoints.back();
}

void DrawingLine::AddPoint(Vec3 point) {
    _linePoints.push_back(point.XY());
    const int count = _lineLR->PositionCount() + 1;
    _lineLR->SetPositionCount(count);
    _lineLR->SetPosition(count - 1, point);
    AddPointToCollider(pointCount() - 1);
}

void DrawingLine::AddPointToCollider(int i) {
    const int j = i - 1 >= 0 ? i - 1 : i;
    _direction = _linePoints[i] - _linePoints[j];
    const BandOutline::Step step = BandOutline::Grow(_polygon2DPoints, _linePoints[i], _direction, _halfWidth);
    _angle = step.angle;
    _tempVector = step.left;
    _tempVector2 = step.right;
    UpdateBandPiece(i);
}

void DrawingLine::UpdateBandPiece(int i) {
    // Piece k covers points k*(P-1) .. k*(P-1)+P-1: each shares its first point
    // with the last point of the piece before, so no seam opens between them.
    const int stride = BAND_PIECE_POINTS - 1;
    const int piece = i == 0 ? 0 : (i - 1) / stride;
    const int first = piece * stride;
    while (static_cast<int>(_bandPieces.size()) <= piece) {
        _bandPieces.push_back(GetObject().AddComponent<platform::PolygonCollider>());
    }
    // The ring holds right-side points newest first, then left-side points
    // oldest first: right point k sits at n-1-k, left point k at n+k.
    const int n = pointCount();
    std::vector<Vec2> outline;
    outline.reserve(static_cast<std::size_t>(2 * (i - first + 1)));
    for (int k = i; k >= first; --k) {
        outline.push_back(_polygon2DPoints[static_cast<std::size_t>(n - 1 - k)]);
    }
    for (int k = first; k <= i; ++k) {
        outline.push_back(_polygon2DPoints[static_cast<std::size_t>(n + k)]);
    }
    _bandPieces[static_cast<std::size_t>(piece)]->SetPoints(std::move(outline));
}

void DrawingLine::RemoveBandPieces() {
    for (auto& piece : _bandPieces) {
        if (piece) {
            // Out of the physics world at once; the component goes at the end of the frame.
            piece->SetEnabled(false);
            GetScene().Destroy(*piece);
        }
    }
    _bandPieces.clear();
}

void DrawingLine::DrawCompleted(platform::BodyType bodyType, float inkCount) {
    _rigidbody2D->SetMass(maxMass * inkCount / static_cast<float>(Constants::DOT_COUNT));
    // The whole band becomes the stroke's own collider.
    RemoveBandPieces();
    _polygonCollider2D->SetPoints(_polygon2DPoints);
    if (pointCount() < 2) {
        // A single point is drawn as a round dot: a second, identical point.
        const int count = _lineLR->PositionCount();
        _lineLR->SetPositionCount(count + 1);
        _lineLR->SetPosition(count, _lineLR->GetPosition(0));
        ReplaceCollider();
    } else {
        std::vector<ColliderOptimizationHelper::Path> paths;
        for (int k = 0; k < _polygonCollider2D->PathCount(); ++k) {
            paths.push_back(_polygonCollider2D->GetPath(k));
        }
        paths = ColliderOptimizationHelper::OptimizeColliders(paths, RELEASED_TOLERANCE);
        for (int k = 0; k < static_cast<int>(paths.size()); ++k) {
            _polygonCollider2D->SetPath(k, paths[k]);
        }
    }
    GetObject().SetLayer(platform::Layers::NameToLayer(Constants::OBSTACLE));
    _rigidbody2D->SetType(bodyType);
    GetScene().Destroy(*this);
}

void DrawingLine::ReplaceCollider() {
    _polygonCollider2D->SetEnabled(false);
    auto circle = GetObject().AddComponent<platform::CircleCollider>();
    const Vec3 first = _lineLR->GetPosition(0);
    circle->SetOffset(first.XY());
    circle->SetRadius(_lineLR->startWidth * 0.5f);
}

}  // namespace inkloop
