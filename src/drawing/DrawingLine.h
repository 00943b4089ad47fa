#pragma once

#include <vector>

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/RigidBody.h"

namespace inkloop::platform {
class LineRenderer;
class PolygonCollider;
}  // namespace inkloop::platform

namespace inkloop {

// The stroke while it is drawn: a line renderer through the accepted pointer
// points and a polygon band around them, grown one point at a time so that
// the drawing controller's queries find the stroke itself. A released stroke
// stays as a plain solid body (DrawCompleted); an accepted loop is destroyed
// with its object. The object sits at the world origin with no rotation:
// points are world positions used unchanged as local ones.
//
// While the stroke is drawn its band is held by short band pieces, extra
// polygon colliders of BAND_PIECE_POINTS points each that share their end
// points: a new point changes only the newest piece, so the physics rebuilds
// a few dozen outline points before the next query instead of the whole band
// (a 1200-point band costs tens of milliseconds to cut into convex pieces).
// The pieces together cover exactly the band; at completion the whole band
// goes to the stroke's own collider and the pieces go.
class DrawingLine final : public platform::Behaviour {
public:
    // The band is 0.8 of the renderer's width, as a line's band is of its dots.
    static constexpr float HALF_WIDTH_DIVISOR = 2.5f;
    // Simplification of a released stroke's band, world units.
    static constexpr float RELEASED_TOLERANCE = 0.03f;
    // Stroke points a band piece covers, its first shared with the piece before.
    static constexpr int BAND_PIECE_POINTS = 16;

    platform::Vec2 _tempVector;   // the newest point's outline point on the left side
    platform::Vec2 _tempVector2;  // the newest point's outline point on the right side
    platform::Vec2 _direction;    // the newest point minus the one before it
    platform::Ref<platform::LineRenderer> _lineLR;
    platform::Ref<platform::RigidBody> _rigidbody2D;
    float _angle = 0.0f;  // radians: the outline normal at the newest point
    float _halfWidth = 0.0f;
    // The band outline: newest right-side point first, newest left-side point last.
    std::vector<platform::Vec2> _polygon2DPoints;
    platform::Ref<platform::PolygonCollider> _polygonCollider2D;
    float maxMass = 10.0f;  // mass of a stroke that used the whole ink
    std::vector<platform::Vec2> _linePoints;
    // The band while drawn, newest piece last; empty once completed.
    std::vector<platform::Ref<platform::PolygonCollider>> _bandPieces;

    static void DeclareFields(platform::FieldSet<DrawingLine>& fields);

    // The last accepted point; the stroke must have one.
    [[nodiscard]] platform::Vec2 LastPoint() const;
    [[nodiscard]] int pointCount() const { return static_cast<int>(_linePoints.size()); }

    // Appends a world point (z = 0) to the stroke, its renderer and its band.
    void AddPoint(platform::Vec3 point);
    void AddPointToCollider(int i);
    // Turns the stroke into a solid body on layer "Obstacle" and removes this
    // behaviour; inkCount is the number of ink entries the stroke cost.
    void DrawCompleted(platform::BodyType bodyType, float inkCount);
    void ReplaceCollider();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // Gives the newest piece the band around points first..i.
    void UpdateBandPiece(int i);
    void RemoveBandPieces();
};

}  // namespace inkloop
