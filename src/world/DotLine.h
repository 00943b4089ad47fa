#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/FieldSet.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/physics/RigidBody.h"
#include "world/BaseBehaviour.h"
#include "world/DotLoop.h"

namespace inkloop::platform {
class PolygonCollider;
class SceneObject;
class SpriteRenderer;
class Transform;
}  // namespace inkloop::platform

namespace inkloop {

class MovingPlatform;

// A line body: a chain of dot children wrapped in one solid band whose outline
// follows the chain at `halfWidth`, the whole line one rigid body. Once
// complete it watches whether it rests, learns through its `body` trigger which
// lines overlap it, hides its dots inside their loops, runs at half local time
// while overlapping, asks for the walking graph to be refreshed around it, and
// ends the level when it carries the final target into a bound.
class DotLine final : public BaseBehaviour {
public:
    // Resource name of the dot template ("Prefabs/Dots/Dot"); cleared at completion.
    std::string dotPrefab;
    platform::Ref<platform::Transform> target;
    platform::Ref<platform::SceneObject> body;

    // Scratch of outline building, shared by every line: all line code runs on
    // the one game thread.
    static inline platform::Vec2 tempVector;
    static inline platform::Vec2 tempVector2;
    static inline platform::Vec2 direction;
    static inline float angle = 0.0f;  // radians
    // Half width of the band, shared by every line; recomputed whenever a line is created.
    static inline float halfWidth = 0.0f;

    std::vector<platform::Ref<platform::SceneObject>> dots;
    std::vector<platform::Vec2> polygon2DPoints;
    platform::Ref<platform::PolygonCollider> polygonCollider2D;
    platform::Ref<platform::PolygonCollider> bodyPolygonCollider2D;
    bool isStopped = false;
    bool isLastStopped = false;
    float hideSameCheckInterval = 0.025f;  // seconds of scaled time
    std::int32_t maxMass = 10;            // mass of a line that used the whole ink
    bool isAllIntersectLineStopped = false;
    std::vector<platform::Ref<DotLine>> intersectLines;
    std::vector<std::vector<platform::Vec2>> intersectlinesPoints;
    platform::Vec2 dotPos;
    bool isDotDidIn = false;
    std::vector<platform::Vec2> lineDots;
    platform::Vec3 lastPos;
    bool isPosStopped = false;
    bool hasDotInOtherLine = false;
    platform::Ref<MovingPlatform> movingPlatform;
    int platformLayer = -1;

    static void DeclareFields(platform::FieldSet<DotLine>& fields);

    // Centre of the world bounding box of the solid collider.
    [[nodiscard]] platform::Vec3 LineCenter() const;

    // Adds one dot at a world position (z = 0). The line object must have the
    // identity world transform while points are added: the outline uses the
    // dots' world positions as collider coordinates.
    void AddPoint(platform::Vec3 point);
    void AddPointToCollider(int index);
    void DrawSucceed(platform::BodyType bodyType);
    // Adopts a line placed by a level file: its dot children, stopped from the start.
    void InitWithDots();
    void InitCoroutines();
    // World (x, y) of every dot, in dot order; a new list.
    [[nodiscard]] std::vector<platform::Vec2> GetAllDotPosition() const;
    void UpdateBody();
    void AddIntersectLine(const platform::Ref<DotLine>& line);
    void RemoveIntersectLine(const platform::Ref<DotLine>& line);
    void UpdateIntersectLineStatus();
    void HideSameParts();
    void DoHideDots();
    void UpdateLinesPoints();
    void CheckUpdateCurrLineGraph();
    void UpdateLineGraph();
    void ActiveDot(platform::SceneObject& dot, bool active);
    void ResetMovingPlatformSpeed();
    void ReleaseVars();
    platform::Routine CheckIfStopped();
    platform::Routine CheckHideSamePart();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnContactBegin(const platform::Contact& contact) override;
    void OnContactEnd(const platform::Contact& contact) override;

private:
    void SetLocalTimeScale(float scale);
    void AppendDotPositions(std::vector<platform::Vec2>& out) const;
    [[nodiscard]] const DotLoop& LoopOf(std::span<const platform::Vec2> points);
    void ShowDot(std::size_t index, bool active);
    platform::SpriteRenderer* DotSprite(std::size_t index);

    // The loop of this line's dots, built for the hiding passes of the lines
    // it overlaps: each pass hands it the points it read, so the index is made
    // once for all of them while the line stands still between their passes.
    DotLoop ownLoop;
    // The lines whose points intersectlinesPoints holds, and their loops, in
    // the same order; valid during one hiding pass.
    std::vector<DotLine*> pointLines;
    std::vector<const DotLoop*> intersectLoops;
    // The sprite of dots[i], found at its first hiding pass: a pass sets every
    // dot forty times a second, and mostly to what it already shows.
    std::vector<platform::Ref<platform::SpriteRenderer>> dotSprites;
    // Layer numbers of "Dot" and "DotHide", looked up once.
    int dotLayer = -1;
    int dotHideLayer = -1;
};

}  // namespace inkloop
