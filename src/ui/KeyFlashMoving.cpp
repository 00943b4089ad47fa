/*
 * Starts one looping tween when the object starts and leaves all further movement to the scene's
 * tween system.
 */
#include "ui/KeyFlashMoving.h"

#include <cassert>

#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"

namespace inkloop {

void KeyFlashMoving::OnStart() {
    platform::Tweens* tweens = GetScene().GetSystem<platform::Tweens>();
    assert(tweens != nullptr && "the scene has no tween facility");
    platform::TweenOptions options;
    options.ease = platform::Ease::Linear;
    options.loop = platform::LoopType::Loop;
    // The slide keeps the object's own depth.
    const float z = GetTransform().LocalPosition().z;
    // The target is a local position, so the slide follows the parent if that moves.
    tweens->MoveLocal(ObjectRef(), {SLIDE_TO.x, SLIDE_TO.y, z}, SLIDE_SECONDS, std::move(options));
}

}  // namespace inkloop
