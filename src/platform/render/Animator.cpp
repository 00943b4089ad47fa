/*
 * Turns an integer parameter into the look of a sprite. Each late frame ChooseShown settles which
 * value is shown, then the clip for that value supplies the sprite and the state supplies colour
 * and size; either may be missing, and what it would set is then left alone. `shown` and
 * `shownSince` carry the choice and the clip's clock between frames. OnStart must have found the
 * view and its base size first, and without a view nothing is done.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/content/FieldParse.h"
#include "platform/core/Affine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"

namespace inkloop::platform {

namespace {

// Euler angles (z, then x, then y) of a pure rotation. For R = Ry Rx Rz:
// sin x = -m12, tan y = m02 / m22, tan z = m10 / m11; at x = ±90° only y - z is
// defined and z is taken as 0.
Vec3 EulerOf(const Affine& r) {
    // Rounding can push the matrix entry just past 1, where asin would return NaN.
    const float sinX = std::clamp(-r.m[1][2], -1.0f, 1.0f);
    const float x = std::asin(sinX) * RAD_TO_DEG;
    // The limit is reached at about 89.7°. Beyond it cos x is so small that the usual quotients
    // for y and z are rounding noise.
    if (std::fabs(sinX) > 0.99999f) {
        return {x, std::atan2(-r.m[2][0], r.m[0][0]) * RAD_TO_DEG, 0.0f};
    }
    return {x, std::atan2(r.m[0][2], r.m[2][2]) * RAD_TO_DEG, std::atan2(r.m[1][0], r.m[1][1]) * RAD_TO_DEG};
}

// For a pure rotation the transpose is the inverse. Only the 3x3 part is copied.
Affine Transposed(const Affine& a) {
    Affine t;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            t.m[i][j] = a.m[j][i];
        }
    }
    return t;
}

// One state: a whole value, a colour ("#RRGGBB[AA]" or four numbers) and an
// optional scale, as in "3 #F5A623 1.15".
bool ParseState(std::string_view entry, Animator::State& state, std::string& error) {
    const std::vector<std::string_view> words = field::Words(entry);
    const std::optional<int> value = words.empty() ? std::nullopt : field::ParseInt(words[0]);
    // Index of the first word after the colour. "3 #F5A623 1.15" sets it to 2, and the third word
    // is the scale; "3 1 0 0 1" sets it to 5, and the scale keeps its default of 1.
    size_t next = 1;
    bool ok = value.has_value() && words.size() >= 2;
    if (ok && words[1].starts_with('#')) {
        std::string reason;
        ok = field::Parse(words[1], state.color, FieldContext{}, reason);
        next = 2;
    } else if (ok && words.size() >= 5) {
        std::optional<float> channels[4];
        for (size_t i = 0; i < 4; ++i) {
            channels[i] = field::ParseFloat(words[1 + i]);
            ok = ok && channels[i].has_value();
        }
        if (ok) {
            state.color = {*channels[0], *channels[1], *channels[2], *channels[3]};
        }
        next = 5;
    } else {
        ok = false;
    }
    if (ok && words.size() == next + 1) {
        const std::optional<float> scale = field::ParseFloat(words[next]);
        ok = scale.has_value();
        state.scale = scale.value_or(1.0f);
    } else if (words.size() > next + 1) {
        ok = false;
    }
    if (!ok) {
        error = "state '" + std::string(entry) + "' is a whole value, a colour and an optional scale";
        return false;
    }
    state.value = *value;
    return true;
}

// States separated by ";": "1 #F9C233; 3 #F5A623 1.15".
bool ParseStates(std::string_view text, std::vector<Animator::State>& out, std::string& error) {
    // Collected apart and moved out at the end, so an error in a later entry leaves the caller's
    // list untouched.
    std::vector<Animator::State> parsed;
    while (!text.empty()) {
        // Without a ";" find returns npos, and the minimum makes the entry run to the end of the
        // text.
        const size_t end = std::min(text.find(';'), text.size());
        const std::string_view entry = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (field::Words(entry).empty()) {
            continue;  // a trailing ";"
        }
        Animator::State state;
        if (!ParseState(entry, state, error)) {
            return false;
        }
        parsed.push_back(state);
    }
    out = std::move(parsed);
    return true;
}

}  // namespace

void Animator::SetInteger(std::string_view name, int value) {
    auto it = integers.find(name);
    if (it == integers.end()) {
        integers.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

int Animator::GetInteger(std::string_view name) const {
    auto it = integers.find(name);
    return it == integers.end() ? 0 : it->second;
}

const Animator::State* Animator::CurrentState() const { return StateFor(GetInteger(parameter)); }

// With duplicate values the first in the list wins.
const Animator::State* Animator::StateFor(int value) const {
    for (const State& state : states) {
        if (state.value == value) {
            return &state;
        }
    }
    return nullptr;
}

const AnimatorClip* Animator::ClipFor(int value) const {
    for (const AnimatorClip& clip : clips) {
        if (clip.value == value) {
            return &clip;
        }
    }
    return nullptr;
}

// Decides what is shown at `now`. A playing once clip ignores the parameter until its length has
// passed; then its rest starts, the earlier look returns, and the parameter is read again in the
// same call.
void Animator::ChooseShown(double now) {
    if (const AnimatorClip* playing = ClipFor(shown); playing != nullptr && playing->once) {
        if (now - shownSince < playing->Length()) {
            return;  // a once clip plays to its end
        }
        // The rest counts from the frame that notices the end. With rest 2 noticed at time 10, the
        // clip may not start again before time 12.
        restUntil[shown] = now + playing->rest;
        // Going back first makes `shown` differ from the once value, so a parameter that still
        // holds it can start the clip afresh when its rest is over.
        Show(beforeOnce, now);
    }
    const int wanted = GetInteger(parameter);
    if (wanted == shown) {
        return;
    }
    const AnimatorClip* next = ClipFor(wanted);
    if (next != nullptr && next->once) {
        if (auto it = restUntil.find(wanted); it != restUntil.end() && now < it->second) {
            return;  // still resting: what is shown goes on
        }
        beforeOnce = shown;
    }
    Show(wanted, now);
}

void Animator::Show(int value, double now) {
    // Showing the same value again must not reset the clock, or a looping clip would stay on its
    // first frame.
    if (value != shown) {
        shown = value;
        shownSince = now;
    }
}

void Animator::OnStart() {
    if (!view) {
        view = GetComponentInChildren<SpriteRenderer>();
    }
    if (view) {
        baseSize = view->Size();
    }
}

void Animator::OnLateFrame() {
    if (!view) {
        return;
    }
    const double now = GetScene().GetTime().TimeSinceStart();
    ChooseShown(now);
    if (const AnimatorClip* clip = ClipFor(shown)) {
        view->SetSprite(clip->FrameAt(now - shownSince));
    }
    if (const State* state = StateFor(shown)) {
        view->SetColor(state->color);
        // Scaled from the size taken at start, not the current one, so a scale of 1.15 applied
        // every frame does not build up.
        view->SetSize(baseSize * state->scale);
    }
    // A view on this very object is left out, because FaceSideways turns the view against its
    // parent and would overwrite the object's own facing.
    if (sideView && &view->GetObject() != &GetObject()) {
        FaceSideways(view->GetTransform());
    }
}

void Animator::FaceSideways(Transform& viewTransform) {
    // What turns is the view's parent (the object itself, or a model between them).
    const Transform* turned = viewTransform.Parent();
    if (turned == nullptr) {
        return;
    }
    const Affine rotation = Affine::Rotation(turned->EulerAngles());
    const Vec3 forward = rotation.ApplyVector({0.0f, 0.0f, 1.0f});
    // Straight up, straight down or facing the camera: keep the side it faced last.
    if (std::fabs(forward.x) > 1e-4f) {
        facingLeft = forward.x < 0.0f;
    }
    // Measuring against the absolute x keeps the climb between -90° and 90° on either side. A
    // forward of (-0.7, 0.7, 0) climbs 45° facing left, so the mirrored sprite is turned by -45°.
    const float horizontal = std::fabs(forward.x);
    const float climb = horizontal > 1e-4f || std::fabs(forward.y) > 1e-4f
                            ? std::atan2(forward.y, horizontal) * RAD_TO_DEG
                            : 0.0f;
    // Mirrored in its own x, a sprite that faces left tilts the other way to climb.
    const Affine wanted = Affine::Rotation({0.0f, 0.0f, facingLeft ? -climb : climb});
    // The parent's rotation is undone before the wanted one is applied, so parent times local
    // gives the flat tilt alone.
    viewTransform.SetLocalEulerAngles(EulerOf(Transposed(rotation) * wanted));
    Vec3 scale = viewTransform.LocalScale();
    // The sign is set on the absolute value; negating the current scale would flip the sprite
    // every frame.
    scale.x = facingLeft ? -std::fabs(scale.x) : std::fabs(scale.x);
    viewTransform.SetLocalScale(scale);
}

void Animator::OnDestroy() { view.Reset(); }

void Animator::DeclareFields(FieldSet<Animator>& fields) {
    fields.Add("parameter", &Animator::parameter)
        .Add("view", &Animator::view)
        .Add("sideView", &Animator::sideView)
        .AddCustom("states", [](Animator& animator, std::string_view text, const FieldContext&, std::string& error) {
            return ParseStates(text, animator.states, error);
        })
        .AddCustom("clips", [](Animator& animator, std::string_view text, const FieldContext&, std::string& error) {
            return AnimatorClip::ParseList(text, animator.clips, error);
        });
}

}  // namespace inkloop::platform
