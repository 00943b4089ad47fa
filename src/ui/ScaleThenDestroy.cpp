#include "ui/ScaleThenDestroy.h"

#include <cassert>

#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"

namespace inkloop {

using platform::Ref;
using platform::TweenOptions;

namespace {

platform::Tweens& SceneTweens(platform::Scene& scene) {
    platform::Tweens* tweens = scene.GetSystem<platform::Tweens>();
    assert(tweens != nullptr && "the scene has no tween facility");
    return *tweens;
}

}  // namespace

void ScaleThenDestroy::OnStart() {
    scaleTo = GetTransform().LocalScale().x * PUNCH_FACTOR;
    doScale();
}

void ScaleThenDestroy::doScale() {
    TweenOptions options;
    options.ease = platform::Ease::Spring;
    // The tween outlives nothing: it stops silently with the object. The Ref only
    // guards against this behaviour being removed from a living object.
    options.onComplete = [self = SelfRef<ScaleThenDestroy>()] {
        if (self) {
            self->OnScaleCompleted();
        }
    };
    // The z scale is not punched.
    SceneTweens(GetScene()).PunchScale(ObjectRef(), {scaleTo, scaleTo, 0.0f}, PUNCH_SECONDS, std::move(options));
}

void ScaleThenDestroy::OnScaleCompleted() {
    TweenOptions options;
    options.ease = platform::Ease::Linear;
    options.onComplete = [self = SelfRef<ScaleThenDestroy>()] {
        if (self) {
            self->OnDestroyTarget();
        }
    };
    SceneTweens(GetScene()).Scale(ObjectRef(), {0.0f, 0.0f, 0.0f}, SHRINK_SECONDS, std::move(options));
}

void ScaleThenDestroy::OnDestroyTarget() { GetScene().Destroy(GetObject()); }

}  // namespace inkloop
