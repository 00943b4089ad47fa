#pragma once

#include <optional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/services/AdListener.h"

namespace inkloop::platform {

class Scene;
class SceneObject;
class Text;
class Button;

// What the local advert service shows while an advert plays: a card over the
// whole screen, above every canvas, with a countdown; a skip button while it
// counts and a close button once it is done. The card catches every press, so
// nothing underneath can be played while it is up. It is a tree of interface
// objects built in code, so the event system clicks its buttons like any other.
class AdvertCard final {
public:
    static constexpr int SORTING_ORDER = 1000;

    explicit AdvertCard(Scene& scene) : scene(scene) {}
    ~AdvertCard();  // takes nothing out of the scene
    AdvertCard(const AdvertCard&) = delete;
    AdvertCard& operator=(const AdvertCard&) = delete;

    void Open(const std::string& placement);
    // The whole seconds still to run, shown on the countdown.
    void SetSecondsLeft(double seconds);
    // The countdown is over: the skip button goes, the close button comes.
    void OfferClose();
    void Close();
    [[nodiscard]] bool IsOpen() const;
    [[nodiscard]] bool IsCloseOffered() const { return closeOffered; }
    // How the player ended the advert, once a button was pressed: closed at
    // the end (finished) or skipped during the countdown.
    [[nodiscard]] std::optional<AdShowResult> Choice() const { return choice; }

    // What the countdown shows; empty when the card is closed.
    [[nodiscard]] std::string CountdownText() const;
    // The card's buttons, for tests and keys; null when the card is closed.
    [[nodiscard]] Ref<Button> CloseButton() const { return closeButton; }
    [[nodiscard]] Ref<Button> SkipButton() const { return skipButton; }

private:
    void Build(const std::string& placement);

    Scene& scene;
    Ref<SceneObject> root;
    Ref<Text> countdown;
    Ref<Button> closeButton;
    Ref<Button> skipButton;
    bool closeOffered = false;
    std::optional<AdShowResult> choice;
};

}  // namespace inkloop::platform
