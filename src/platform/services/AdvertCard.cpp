/*
 * Builds an advert screen out of scene objects and swaps its controls when the countdown ends.
 * Open clears any earlier card and calls Build; after that the owner feeds in the remaining
 * seconds and calls OfferClose when they run out. The two buttons only record a choice: they do
 * not close the card, so the owner has to read Choice and call Close itself.
 */
#include "platform/services/AdvertCard.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace inkloop::platform {

namespace {
// Where a child sits in its parent. Anchors of 0 to 1 with a zero size stretch it over the whole
// parent.
struct Place {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100.0f, 100.0f};
};

Ref<SceneObject> Child(Scene& scene, SceneObject& parent, std::string name, const Place& place) {
    Ref<SceneObject> object = scene.CreateObject(std::move(name), &parent);
    auto rect = object->AddComponent<UiRect>();
    rect->anchorMin = place.anchorMin;
    rect->anchorMax = place.anchorMax;
    rect->pivot = place.pivot;
    rect->anchoredPosition = place.position;
    rect->sizeDelta = place.size;
    return object;
}

// Paints the object with a plain shape; catches decides whether that shape takes presses.
void Fill(SceneObject& object, SpriteShape shape, Color color, float cornerRadius = 0.0f, bool catches = true) {
    auto image = object.AddComponent<Image>();
    image->shape = shape;
    image->cornerRadius = cornerRadius;
    image->SetColor(color);
    image->raycastTarget = catches;
}

// By default the text spans its parent. It never takes presses, so a press on a button's caption
// reaches the button's own shape.
Ref<Text> Label(Scene& scene, SceneObject& parent, std::string text, float fontSize, Color color,
                const Place& place = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {}}) {
    Ref<SceneObject> object = Child(scene, parent, "Label", place);
    auto label = object->AddComponent<Text>();
    label->SetText(std::move(text));
    label->fontSize = fontSize;
    label->SetColor(color);
    label->raycastTarget = false;
    return label;
}

const Color BACKGROUND{0.09f, 0.12f, 0.17f, 1.0f};
const Color CARD{0.16f, 0.47f, 0.78f, 1.0f};
const Color LIGHT{1.0f, 1.0f, 1.0f, 1.0f};
const Color DIM{1.0f, 1.0f, 1.0f, 0.6f};
const Color BUTTON{1.0f, 1.0f, 1.0f, 0.18f};
}  // namespace

// The scene may already be gone: the card leaves its objects to it.
AdvertCard::~AdvertCard() = default;

bool AdvertCard::IsOpen() const { return static_cast<bool>(root); }

void AdvertCard::Open(const std::string& placement) {
    Close();
    // The old choice is dropped here and not in Close, so it can still be read after the card has
    // gone.
    choice.reset();
    closeOffered = false;
    Build(placement);
}

void AdvertCard::Build(const std::string& placement) {
    root = scene.CreateObject("AdvertCard");
    auto canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = SORTING_ORDER;
    Ref<SceneObject> screen = Child(scene, *root, "Screen", {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {}});
    // Covers the screen and takes presses, which keeps them from whatever lies underneath.
    Fill(*screen, SpriteShape::Box, BACKGROUND);

    Ref<SceneObject> card = Child(scene, *screen, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {860, 860}});
    Fill(*card, SpriteShape::RoundedBox, CARD, 64.0f);
    Label(scene, *card, "Advertisement", 84.0f, LIGHT, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -90}, {0, 120}});
    Label(scene, *card, "A short video would play here", 48.0f, LIGHT, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 20}, {0, 80}});
    Label(scene, *card, "placement: " + placement, 40.0f, DIM, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 90}, {0, 70}});

    Ref<SceneObject> count = Child(scene, *screen, "Countdown", {{1, 1}, {1, 1}, {1, 1}, {-48, -60}, {120, 120}});
    // The countdown is not a control, so it lets presses through to the background.
    Fill(*count, SpriteShape::Circle, BUTTON, 0.0f, false);
    countdown = Label(scene, *count, "", 60.0f, LIGHT);

    Ref<SceneObject> skip = Child(scene, *screen, "Skip", {{0, 1}, {0, 1}, {0, 1}, {48, -60}, {220, 110}});
    Fill(*skip, SpriteShape::RoundedBox, BUTTON, 55.0f);
    Label(scene, *skip, "Skip", 52.0f, LIGHT);
    skipButton = skip->AddComponent<Button>();
    skipButton->AddClickHandler([this] {
        // The first press wins; later ones cannot change the result.
        if (!choice) {
            choice = AdShowResult::Skipped;
        }
    });

    // Sits exactly where the countdown was, with the same anchors, offset and size, so only one of
    // the two may be active at a time.
    Ref<SceneObject> close = Child(scene, *screen, "Close", {{1, 1}, {1, 1}, {1, 1}, {-48, -60}, {120, 120}});
    Fill(*close, SpriteShape::Circle, LIGHT);
    Label(scene, *close, "X", 64.0f, BACKGROUND);
    closeButton = close->AddComponent<Button>();
    closeButton->AddClickHandler([this] {
        if (!choice) {
            choice = AdShowResult::Finished;
        }
    });
    // Stays hidden until OfferClose, so Finished cannot be chosen during the countdown.
    close->SetActive(false);
}

void AdvertCard::SetSecondsLeft(double seconds) {
    if (countdown) {
        // Rounds up, so 4.2 shows 5 and 0 appears only when no time is left; negative times also
        // show 0.
        countdown->SetText(std::to_string(static_cast<int>(std::ceil(std::max(0.0, seconds)))));
    }
}

std::string AdvertCard::CountdownText() const { return countdown ? countdown->GetText() : std::string(); }

void AdvertCard::OfferClose() {
    // Does nothing on a closed card or on a second call, so it may be called every frame.
    if (!root || closeOffered) {
        return;
    }
    closeOffered = true;
    if (skipButton) {
        skipButton->GetObject().SetActive(false);
    }
    if (countdown) {
        // The text sits inside the circle, so its parent is hidden to take both away.
        countdown->GetObject().Parent()->SetActive(false);
    }
    if (closeButton) {
        closeButton->GetObject().SetActive(true);
    }
}

void AdvertCard::Close() {
    if (root) {
        scene.Destroy(*root);
    }
    // Dropping the references makes IsOpen false and both button getters null at once. Calling
    // Close again is harmless, since every step accepts an empty reference.
    root.Reset();
    countdown.Reset();
    closeButton.Reset();
    skipButton.Reset();
    closeOffered = false;
}

}  // namespace inkloop::platform
