#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/AnimatorClip.h"

namespace inkloop::platform {

class SpriteRenderer;
class Transform;

// Integer parameters that choose how an object looks. The value of one
// parameter picks what is shown: a state tints the sprite and scales its drawn
// size, a clip steps the sprite through its frames of art (see AnimatorClip).
// Applied after the frame's behaviours, so whatever set the parameter this
// frame is shown; a once clip holds the look until it has played.
//
// With sideView on, an object that turns in 3D to face where it goes (its
// forward axis, local +z, pointed at a target) is drawn as a side view: the
// view's parent is what turns, and the view (a child carrying the sprite)
// stays in the drawing plane, mirrored while the parent faces left and tilted
// by how steeply it climbs or dives.
class Animator final : public Behaviour {
public:
    struct State {
        int value = 0;
        Color color{1.0f, 1.0f, 1.0f, 1.0f};
        float scale = 1.0f;
    };

    // The parameter whose value picks the state.
    std::string parameter;
    std::vector<State> states;
    std::vector<AnimatorClip> clips;
    // The sprite shown; when left empty, the first sprite on this object or below it.
    Ref<SpriteRenderer> view;
    bool sideView = false;

    void SetInteger(std::string_view name, int value);
    // 0 for a parameter never set.
    [[nodiscard]] int GetInteger(std::string_view name) const;
    // The state the parameter picks now, or null when none matches.
    [[nodiscard]] const State* CurrentState() const;
    // The value whose look is shown: the parameter's, unless a once clip is
    // still playing or resting.
    [[nodiscard]] int ShownValue() const { return shown; }

    static void DeclareFields(FieldSet<Animator>& fields);

protected:
    void OnStart() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    void FaceSideways(Transform& viewTransform);
    [[nodiscard]] const State* StateFor(int value) const;
    [[nodiscard]] const AnimatorClip* ClipFor(int value) const;
    void ChooseShown(double now);
    void Show(int value, double now);

    std::map<std::string, int, std::less<>> integers;
    Vec2 baseSize{1.0f, 1.0f};
    bool facingLeft = false;
    int shown = 0;
    int beforeOnce = 0;           // what a once clip goes back to
    double shownSince = 0.0;      // scaled time the shown clip started
    std::map<int, double> restUntil;  // once clips resting after they played
};

}  // namespace inkloop::platform
