#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/TweenOptions.h"

namespace inkloop::platform {

class Scene;
class SceneObject;

// Animates scene objects over time: moves, paths, scales, punches, turns and
// plain values handed to a callback. Tweens advance once a frame after the
// routines (scaled time unless a tween asks for unscaled), pause while their
// object is inactive and stop silently, without callbacks, when it is destroyed.
// A tween's time counts from the moment it is started: one started during a
// frame first moves in the next frame. Start values are read when the tween
// starts (after its delay), so a tween started from another's completion
// continues from where that one ended.
// Find it with `scene.GetSystem<Tweens>()`.
class Tweens final : public EngineSystem {
public:
    // The time of a tween whose content gives none.
    static constexpr float DEFAULT_SECONDS = 1.0f;

    explicit Tweens(Scene& scene);
    ~Tweens() override;

    // World position to `to`.
    TweenId Move(Ref<SceneObject> target, Vec3 to, float seconds, TweenOptions options = {});
    TweenId MoveLocal(Ref<SceneObject> target, Vec3 to, float seconds, TweenOptions options = {});
    // Along a smooth curve through the world points, from the first to the
    // last, each stretch between two points taking an equal share of the time.
    TweenId MovePath(Ref<SceneObject> target, std::vector<Vec3> path, float seconds, TweenOptions options = {});
    // Local scale to `to`.
    TweenId Scale(Ref<SceneObject> target, Vec3 to, float seconds, TweenOptions options = {});
    // Shakes the local scale by up to `amount` and brings it back to where it
    // was; follows its own dying swing, so the ease is not used.
    TweenId PunchScale(Ref<SceneObject> target, Vec3 amount, float seconds, TweenOptions options = {});
    // Local Euler angles (degrees) to `to`, each axis the plain way from its start.
    TweenId Rotate(Ref<SceneObject> target, Vec3 to, float seconds, TweenOptions options = {});
    // Local Euler angles turned by `degrees` (a half turn about y is {0, 180, 0}).
    TweenId RotateBy(Ref<SceneObject> target, Vec3 degrees, float seconds, TweenOptions options = {});

    // A value from `from` to `to`, handed to onUpdate each frame; the owner's
    // life and active state govern it like a target's. Colours stay in 0..1.
    TweenId Value(Ref<SceneObject> owner, float from, float to, float seconds, std::function<void(float)> onUpdate,
                  TweenOptions options = {});
    TweenId Value(Ref<SceneObject> owner, Vec2 from, Vec2 to, float seconds, std::function<void(Vec2)> onUpdate,
                  TweenOptions options = {});
    TweenId Value(Ref<SceneObject> owner, Vec3 from, Vec3 to, float seconds, std::function<void(Vec3)> onUpdate,
                  TweenOptions options = {});
    TweenId Value(Ref<SceneObject> owner, Color from, Color to, float seconds, std::function<void(Color)> onUpdate,
                  TweenOptions options = {});

    // Stops where it stands, without callbacks. Unknown or finished ids are ignored.
    void Stop(TweenId id);
    // Every tween whose target or owner is this object.
    void StopAll(const SceneObject& target);
    void StopEverything();
    [[nodiscard]] bool IsRunning(TweenId id) const;
    [[nodiscard]] int CountOn(const SceneObject& target) const;
    [[nodiscard]] int Count() const;

    void OnAdvance(float deltaTime, float unscaledDeltaTime) override;

private:
    struct Tween;
    // Called when the tween starts: reads the start values and returns the
    // function that applies a progress (0 at the start, 1 at the end).
    using Begin = std::function<std::function<void(float)>(SceneObject&)>;

    TweenId Start(Ref<SceneObject> target, float seconds, TweenOptions options, Begin begin, bool punch = false);
    void Step(Tween& tween, float dt);
    void Finish(Tween& tween);

    Scene& scene;
    std::vector<std::unique_ptr<Tween>> running;
    TweenId nextId = 1;
    long advanceCount = 0;
    long lastAdvanceFrame = 0;
};

}  // namespace inkloop::platform
