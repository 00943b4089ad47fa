/*
 * Runs tweens from a list of heap-held records. The public calls each wrap their change in a begin
 * function and hand it to Start, which queues it. OnAdvance walks the list once a frame and gives
 * each live tween its time through Step, which uses up the delay, calls begin once to read the
 * start values, then feeds eased progress to the returned apply function. Stopping only sets a
 * flag, so callbacks can stop or start tweens in the middle of the walk; flagged entries are
 * erased when the walk ends.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace inkloop::platform {

// One queued or running tween. apply stays empty until the delay is over, which is how Step knows
// that begin has still to run. elapsed counts within the current pass only, and pass counts the
// finished ones.
struct Tweens::Tween {
    TweenId id = 0;
    Ref<SceneObject> target;
    float seconds = 0.0f;
    TweenOptions options;
    bool punch = false;
    Begin begin;
    std::function<void(float)> apply;
    float delayLeft = 0.0f;
    float elapsed = 0.0f;
    int pass = 0;
    // The advance in which this tween sits out, because it was started in
    // the same frame before the advance ran.
    long skipAdvance = -1;
    // Set by a stop, by completion or by the loss of the object; the entry stays in the list until
    // the end of the next OnAdvance, so queries must test this flag.
    bool stopped = false;
};

namespace {
// Not clamped, so an overshooting ease carries past the target: from 0 to 10 with t 1.1 gives 11.
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Keeps colour channels in range when an ease overshoots.
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A Catmull-Rom curve through every point; the ends are extended by mirroring
// the neighbouring point, so the curve leaves the first point heading to the second.
Vec3 PathPoint(const std::vector<Vec3>& points, float u) {
    // Needs at least one point, which MovePath ensures. A single point has no neighbour to mirror,
    // so it is returned before the helper below can read a second one.
    const int count = static_cast<int>(points.size());
    if (count == 1) {
        return points[0];
    }
    // Index -1 and index count are the mirrored end points: for points 0 and 10 they are -10 and
    // 20. The calls below reach no further than these two.
    auto at = [&](int i) {
        if (i < 0) {
            return points[0] * 2.0f - points[1];
        }
        if (i >= count) {
            return points[count - 1] * 2.0f - points[count - 2];
        }
        return points[static_cast<std::size_t>(i)];
    };
    const int segments = count - 1;
    const float scaled = u * static_cast<float>(segments);
    // The clamp keeps u = 1 in the last segment: with 3 points scaled is 2, k becomes 1 and s is
    // 1, which gives the last point exactly. With u = 0.75, k is 1 and s is 0.5. An overshooting u
    // leaves s outside 0..1 and extends the curve of the end segment.
    const int k = std::clamp(static_cast<int>(std::floor(scaled)), 0, segments - 1);
    const float s = scaled - static_cast<float>(k);
    const Vec3 p0 = at(k - 1);
    const Vec3 p1 = at(k);
    const Vec3 p2 = at(k + 1);
    const Vec3 p3 = at(k + 2);
    const float s2 = s * s;
    const float s3 = s2 * s;
    // At s = 0 the sum reduces to p1 and at s = 1 to p2, so neighbouring segments meet in their
    // shared point.
    return (p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) *
           0.5f;
}
}  // namespace

Tweens::Tweens(Scene& owner) : scene(owner) {}

// Defined here because destroying the list needs the complete Tween type, which the header only
// declares.
Tweens::~Tweens() = default;

TweenId Tweens::Start(Ref<SceneObject> target, float seconds, TweenOptions options, Begin begin, bool punch) {
    assert(!target.IsNull() && "a tween needs an object");
    // Step takes whole passes off elapsed in a loop, which would never end for a looping tween of
    // zero length. Where asserts are compiled out, such a tween runs once instead.
    if (options.loop != LoopType::None && seconds <= 0.0f) {
        assert(false && "a looping tween needs a time");
        options.loop = LoopType::None;
    }
    auto tween = std::make_unique<Tween>();
    tween->id = nextId++;
    tween->target = std::move(target);
    tween->seconds = std::max(seconds, 0.0f);
    // Read before options is moved from in the next statement. A negative delay counts as none.
    tween->delayLeft = std::max(options.delay, 0.0f);
    tween->options = std::move(options);
    tween->begin = std::move(begin);
    tween->punch = punch;
    // Started after this frame's advance (or outside any frame): the next
    // advance covers time that passed since the start. Started earlier in a
    // frame whose advance is still to come: that advance covers time before it.
    if (scene.GetTime().FrameCount() != lastAdvanceFrame) {
        // The advance of this frame will raise advanceCount to this number, so exactly that one is
        // skipped.
        tween->skipAdvance = advanceCount + 1;
    }
    const TweenId id = tween->id;
    running.push_back(std::move(tween));
    return id;
}

// from is read when begin runs, not at this call. The Transform pointer is kept for later frames;
// OnAdvance checks that the object still exists before each Step that uses it.
TweenId Tweens::Move(Ref<SceneObject> target, Vec3 to, float seconds, TweenOptions options) {
    return Start(std::move(target), seconds, std::move(options), [to](SceneObject& object) {
        Transform* transform = &object.GetTransform();
        const Vec3 from = transform->Position();
        return std::function<void(float)>([transform, from, to](float p) { transform->SetPosition(Lerp(from, to, p)); });
    });
}

TweenId Tweens::MoveLocal(Ref<SceneObject> target, Vec3 to, float seconds, TweenOptions options) {
    return Start(std::move(target), seconds, std::move(options), [to](SceneObject& object) {
        Transform* transform = &object.GetTransform();
        const Vec3 from = transform->LocalPosition();
        return std::function<void(float)>(
            [transform, from, to](float p) { transform->SetLocalPosition(Lerp(from, to, p)); });
    });
}

TweenId Tweens::MovePath(Ref<SceneObject> target, std::vector<Vec3> path, float seconds, TweenOptions options) {
    assert(!path.empty() && "a path needs a point");
    // PathPoint reads the first point without a check, so an empty path starts nothing and returns
    // the id that names no tween.
    if (path.empty()) {
        return 0;
    }
    // No start value is read: the first applied value puts the object on the curve, wherever it
    // stood before.
    return Start(std::move(target), seconds, std::move(options), [path = std::move(path)](SceneObject& object) {
        Transform* transform = &object.GetTransform();
        return std::function<void(float)>([transform, path](float p) { transform->SetPosition(PathPoint(path, p)); });
    });
}

TweenId Tweens::Scale(Ref<SceneObject> target, Vec3 to, float seconds, TweenOptions options) {
    return Start(std::move(target), seconds, std::move(options), [to](SceneObject& object) {
        Transform* transform = &object.GetTransform();
        const Vec3 from = transform->LocalScale();
        return std::function<void(float)>([transform, from, to](float p) { transform->SetLocalScale(Lerp(from, to, p)); });
    });
}

// The final true makes Step feed Eases::Punch instead of the chosen ease. As that is 0 at both
// ends, the scale returns to rest; with an amount of 0.2, a shake of 0.5 adds 0.1.
TweenId Tweens::PunchScale(Ref<SceneObject> target, Vec3 amount, float seconds, TweenOptions options) {
    return Start(
        std::move(target), seconds, std::move(options),
        [amount](SceneObject& object) {
            Transform* transform = &object.GetTransform();
            const Vec3 rest = transform->LocalScale();
            return std::function<void(float)>(
                [transform, rest, amount](float shake) { transform->SetLocalScale(rest + amount * shake); });
        },
        true);
}

// Each axis is interpolated as a plain number: a start read as 350 with a target of 10 turns back
// through 340 degrees, not on through 20.
TweenId Tweens::Rotate(Ref<SceneObject> target, Vec3 to, float seconds, TweenOptions options) {
    return Start(std::move(target), seconds, std::move(options), [to](SceneObject& object) {
        Transform* transform = &object.GetTransform();
        const Vec3 from = transform->LocalEulerAngles();
        return std::function<void(float)>(
            [transform, from, to](float p) { transform->SetLocalEulerAngles(Lerp(from, to, p)); });
    });
}

TweenId Tweens::RotateBy(Ref<SceneObject> target, Vec3 degrees, float seconds, TweenOptions options) {
    return Start(std::move(target), seconds, std::move(options), [degrees](SceneObject& object) {
        Transform* transform = &object.GetTransform();
        const Vec3 from = transform->LocalEulerAngles();
        // Worked out from the angles at the start, after any delay: a y of 90 turned by 180 ends
        // at 270. A looping tween keeps this pair, so its passes do not add up.
        const Vec3 to = from + degrees;
        return std::function<void(float)>(
            [transform, from, to](float p) { transform->SetLocalEulerAngles(Lerp(from, to, p)); });
    });
}

// Both ends are fixed at the call, unlike those of the object tweens, and begin ignores the
// object. The callback is copied into the tween and must not be empty, since calling an empty
// std::function throws.
TweenId Tweens::Value(Ref<SceneObject> owner, float from, float to, float seconds,
                      std::function<void(float)> onUpdate, TweenOptions options) {
    return Start(std::move(owner), seconds, std::move(options), [=](SceneObject&) {
        return std::function<void(float)>([=](float p) { onUpdate(from + (to - from) * p); });
    });
}

TweenId Tweens::Value(Ref<SceneObject> owner, Vec2 from, Vec2 to, float seconds, std::function<void(Vec2)> onUpdate,
                      TweenOptions options) {
    return Start(std::move(owner), seconds, std::move(options), [=](SceneObject&) {
        return std::function<void(float)>([=](float p) { onUpdate(from + (to - from) * p); });
    });
}

TweenId Tweens::Value(Ref<SceneObject> owner, Vec3 from, Vec3 to, float seconds, std::function<void(Vec3)> onUpdate,
                      TweenOptions options) {
    return Start(std::move(owner), seconds, std::move(options), [=](SceneObject&) {
        return std::function<void(float)>([=](float p) { onUpdate(Lerp(from, to, p)); });
    });
}

TweenId Tweens::Value(Ref<SceneObject> owner, Color from, Color to, float seconds,
                      std::function<void(Color)> onUpdate, TweenOptions options) {
    return Start(std::move(owner), seconds, std::move(options), [=](SceneObject&) {
        return std::function<void(float)>([=](float p) {
            // Clamped per channel after interpolation, so an overshooting ease holds at the limit
            // instead of leaving the range.
            onUpdate(Color{Clamp01(from.r + (to.r - from.r) * p), Clamp01(from.g + (to.g - from.g) * p),
                           Clamp01(from.b + (to.b - from.b) * p), Clamp01(from.a + (to.a - from.a) * p)});
        });
    });
}

// Only flags the entry: a callback may call this while OnAdvance is walking the list, and erasing
// here would shift the entries under it.
void Tweens::Stop(TweenId id) {
    for (auto& tween : running) {
        if (tween->id == id) {
            tween->stopped = true;
        }
    }
}

void Tweens::StopAll(const SceneObject& target) {
    for (auto& tween : running) {
        if (tween->target.Get() == &target) {
            tween->stopped = true;
        }
    }
}

void Tweens::StopEverything() {
    for (auto& tween : running) {
        tween->stopped = true;
    }
}

// True also while the delay runs or the object is inactive. Stopped entries may still be in the
// list, hence the extra tests.
bool Tweens::IsRunning(TweenId id) const {
    return std::any_of(running.begin(), running.end(),
                       [id](const auto& tween) { return tween->id == id && !tween->stopped && tween->target; });
}

int Tweens::CountOn(const SceneObject& target) const {
    return static_cast<int>(std::count_if(running.begin(), running.end(), [&](const auto& tween) {
        return tween->target.Get() == &target && !tween->stopped && tween->target;
    }));
}

int Tweens::Count() const {
    return static_cast<int>(std::count_if(running.begin(), running.end(),
                                          [](const auto& tween) { return !tween->stopped && tween->target; }));
}

void Tweens::OnAdvance(float deltaTime, float unscaledDeltaTime) {
    ++advanceCount;
    // Set before any callback runs, so a tween started from one is not marked to skip an advance.
    // It already misses this walk by lying past count, and a mark would cost it the next frame
    // too.
    lastAdvanceFrame = scene.GetTime().FrameCount();
    // Callbacks may start tweens (appended, first moved next frame) or stop
    // them (flagged); the Tween objects themselves never move in memory.
    const std::size_t count = running.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& tween = *running[i];
        if (tween.stopped) {
            continue;
        }
        if (!tween.target) {
            tween.stopped = true;  // its object went: silently
            continue;
        }
        // Neither delay nor elapsed time moves on an inactive object, so the tween later resumes
        // where it paused.
        if (tween.skipAdvance == advanceCount || !tween.target->ActiveInHierarchy()) {
            continue;
        }
        Step(tween, tween.options.unscaledTime ? unscaledDeltaTime : deltaTime);
    }
    // Erasing waits until here so that indices and references stay valid during the walk.
    std::erase_if(running, [](const auto& tween) { return tween->stopped; });
}

void Tweens::Step(Tween& tween, float dt) {
    if (tween.delayLeft > 0.0f) {
        tween.delayLeft -= dt;
        if (tween.delayLeft > 0.0f) {
            return;
        }
        // The time left over after the delay goes to the tween: a delay of 0.1 and a step of 0.25
        // leave 0.15.
        dt = -tween.delayLeft;
        tween.delayLeft = 0.0f;
    }
    // Runs once per tween; later passes reuse the start values captured here.
    if (!tween.apply) {
        tween.apply = tween.begin(*tween.target);
    }
    // Progress along the change for a point of the current pass (u in 0..1 of its time).
    auto progress = [&tween](float u) {
        // Passes count from 0, so odd ones run back. They retrace the same eased curve: u = 0.25
        // on the way back evaluates the ease at 0.75.
        const bool backwards = tween.options.loop == LoopType::PingPong && tween.pass % 2 == 1;
        const float along = backwards ? 1.0f - u : u;
        return tween.punch ? Eases::Punch(along) : Eases::Evaluate(tween.options.ease, along);
    };
    tween.elapsed += dt;
    // A long frame may finish several passes: 1.2 seconds on a looping 0.5 second tween ends two,
    // then applies progress at 0.2 / 0.5 = 0.4.
    while (tween.elapsed >= tween.seconds) {
        tween.elapsed -= tween.seconds;
        // Must come before pass is raised, because progress takes its direction from pass. The end
        // of a backward pass thus lands on the start value.
        tween.apply(progress(1.0f));
        // The applied function may be a caller's onUpdate, which can stop this tween or destroy
        // its owner; then no further callback may run.
        if (tween.stopped || !tween.target) {
            return;
        }
        ++tween.pass;
        if (tween.options.loop == LoopType::None) {
            Finish(tween);
            return;
        }
        if (tween.options.onPass) {
            tween.options.onPass(tween.pass);
        }
        if (tween.stopped || !tween.target) {
            return;
        }
    }
    // Reached only with elapsed below seconds, so seconds is above 0 and the division is defined.
    // A tween of zero length has already finished in the loop.
    tween.apply(progress(tween.elapsed / tween.seconds));
}

void Tweens::Finish(Tween& tween) {
    // Flagged before the callback, so IsRunning is already false for this tween inside onComplete.
    tween.stopped = true;
    // Moved out first: the callback may start tweens and so grow the list.
    std::function<void()> onComplete = std::move(tween.options.onComplete);
    if (onComplete) {
        onComplete();
    }
}

}  // namespace inkloop::platform
