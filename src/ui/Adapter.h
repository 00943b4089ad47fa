#pragma once

#include "platform/content/FieldSet.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/Rect.h"

namespace inkloop::platform {
class UiRect;
}

namespace inkloop {

// Fits the level to the screen, on the object of the camera that shows it.
// A phone screen (9:16 or taller) shows the world 11.25 units wide and as
// tall as its aspect gives. A wider window (a desktop) would cut the level's
// top and bottom off that way, so there the whole 11.25 x 20 play area is
// shown in a centred column, the rest of the window in the background colour,
// and the interface stays inside the column. It adapts again whenever the
// screen changes size (a resized window, full screen).
class Adapter final : public platform::Behaviour {
public:
    // The play area's height: a 9:16 screen shows exactly 11.25 x 20.
    static constexpr float PLAY_HEIGHT = 20.0f;
    // How far the interface moves down on a phone with a notch or status bar.
    static constexpr float NOTCH_SHIFT = 44.0f;

    platform::Ref<platform::UiRect> gameRT;
    platform::Ref<platform::UiRect> coinRT;
    platform::Ref<platform::UiRect> headerRT;
    platform::Ref<platform::UiRect> storeRT;

    // What a screen of this size shows: the camera's half height and the
    // viewport (fractions of the screen) of the camera and the interface.
    struct Fit {
        float halfHeight = 0.0f;
        float halfWidth = 0.0f;
        platform::Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};
    };
    [[nodiscard]] static Fit FitScreen(int width, int height, float devWidth = DEV_WIDTH);
    // The part of a screen of this size that shows the play column, in pixels:
    // where a replay's 1080 x 1920 lie (the whole screen unless it is wider than 9:16).
    [[nodiscard]] static platform::Rect PlayColumnPixels(int width, int height);

    static void DeclareFields(platform::FieldSet<Adapter>& fields);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    static constexpr float DEV_WIDTH = 11.25f;

    void Adapt();
    void AdapterFullScreen();

    float devWidth = DEV_WIDTH;
    int adaptedWidth = 0;
    int adaptedHeight = 0;
};

}  // namespace inkloop
