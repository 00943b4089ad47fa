/*
 * Builds the editor's canvas in code and reports clicks through the Actions it was given; it
 * changes no level data itself. Two groups, one for editing and one for play-testing, take turns
 * under a common screen object, and the leave question is a third that can open over either. Data
 * flows one way: the owner passes a State to Refresh(), which rewrites the labels and cell colors.
 * The buttons refer to the stored actions by reference, so the panels object must stay where it
 * was built.
 */
#include "editor/EditorPanels.h"

#include "editor/EditorPalette.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace inkloop {

using platform::Ref;
using platform::SceneObject;
using platform::Vec2;

namespace {

// With anchor and pivot alike, position is the distance between matching points of child and
// parent: anchor (1, 0) with (-24, 24) sets the lower right corner 24 units in and 24 up from the
// parent's.
struct Place {
    Vec2 anchor{0.5f, 0.5f};  // anchor and pivot alike
    Vec2 position;
    Vec2 size{100.0f, 100.0f};
};

const platform::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const platform::Color INK{0.227f, 0.227f, 0.227f, 1.0f};  // the test panel's labels
const platform::Color BAR{0.08f, 0.1f, 0.14f, 0.82f};
const platform::Color ARMED{1.0f, 0.85f, 0.35f, 1.0f};

Ref<SceneObject> Child(platform::Scene& scene, SceneObject& parent, const std::string& name, const Place& place) {
    Ref<SceneObject> object = scene.CreateObject(name, &parent);
    auto rect = object->AddComponent<platform::UiRect>();
    // As both anchors are the same point, sizeDelta is the size itself. A caller that wants the
    // child to fill its parent sets the anchors apart afterwards and leaves the size at zero.
    rect->anchorMin = rect->anchorMax = rect->pivot = place.anchor;
    rect->anchoredPosition = place.position;
    rect->sizeDelta = place.size;
    return object;
}

Ref<platform::Text> Label(platform::Scene& scene, SceneObject& parent, const std::string& text, float fontSize,
                          platform::Color color) {
    Ref<SceneObject> object = scene.CreateObject("Label", &parent);
    auto rect = object->AddComponent<platform::UiRect>();
    // Anchors at opposite corners with no extra size make the text cover its parent, whatever size
    // that has.
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    auto label = object->AddComponent<platform::Text>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->SetColor(color);
    // The text lies over its button and must not catch the press meant for it.
    label->raycastTarget = false;
    return label;
}

void Backing(SceneObject& object, platform::Color color) {
    auto image = object.AddComponent<platform::Image>();
    image->shape = platform::SpriteShape::RoundedBox;
    image->cornerRadius = 24.0f;
    image->SetColor(color);
}

// A button of the game's: a green one for an action, a grey one for a choice.
Ref<platform::Text> MakeButton(platform::Scene& scene, SceneObject& parent, const std::string& name,
                               const std::string& text, const Place& place, bool green, std::function<void()> onClick,
                               Ref<platform::Image>* imageOut = nullptr) {
    Ref<SceneObject> object = Child(scene, parent, name, place);
    auto image = object->AddComponent<platform::Image>();
    image->SetSprite(green ? "Sprites/UI/ButtonGreen" : "Sprites/UI/ButtonGrey");
    image->SetColor(WHITE);
    auto button = object->AddComponent<platform::Button>();
    button->AddClickHandler(std::move(onClick));
    // Asked for by the palette, which later recolors the cell; other callers leave it null.
    if (imageOut != nullptr) {
        *imageOut = image;
    }
    // The font follows the button's height: 100 gives 42.
    return Label(scene, *object, text, place.size.y * 0.42f, green ? WHITE : INK);
}

// Keeps a reference, not a copy, so the action passed must outlive the button; the members of
// actions do. Whether it is empty is tested at the click, and an empty one does nothing.
std::function<void()> Call(const std::function<void()>& action) {
    return [&action] {
        if (action) {
            action();
        }
    };
}

}  // namespace

EditorPanels::EditorPanels(platform::Scene& sceneToUse, Actions actionsToCall)
    : scene(sceneToUse), actions(std::move(actionsToCall)) {
    // From here on actions, the member, is used and not the parameter, which has been moved from.
    // The buttons keep references into that member.
    root = scene.CreateObject("EditorCanvas");
    root->AddComponent<platform::Canvas>()->sortingOrder = SORTING_ORDER;
    Ref<SceneObject> screen = Child(scene, *root, "Screen", {{0.5f, 0.5f}, {}, {}});
    auto screenRect = screen->GetComponent<platform::UiRect>();
    // Stretches the zero-sized child over the whole canvas; the editing group below is treated the
    // same way.
    screenRect->anchorMin = {0.0f, 0.0f};
    screenRect->anchorMax = {1.0f, 1.0f};
    editing = Child(scene, *screen, "Editing", {{0.5f, 0.5f}, {}, {}});
    editing->GetComponent<platform::UiRect>()->anchorMin = {0.0f, 0.0f};
    editing->GetComponent<platform::UiRect>()->anchorMax = {1.0f, 1.0f};
    BuildTopBar(*editing);
    BuildPalette(*editing);

    playing = Child(scene, *screen, "Playing", {{1.0f, 0.0f}, {-24.0f, 24.0f}, {1000.0f, 160.0f}});
    MakeButton(scene, *playing, "Edit", "Edit (F5)", {{1.0f, 0.0f}, {}, {260.0f, 100.0f}}, true, Call(actions.playTest));
    Ref<SceneObject> proofLine = Child(scene, *playing, "Proof", {{1.0f, 1.0f}, {}, {1000.0f, 50.0f}});
    // A second proof line, since the one in the palette is hidden with the editing group during a
    // play-test.
    playingProof = Label(scene, *proofLine, "", 30.0f, INK);
    playingProof->alignment = platform::TextAlignment::MiddleRight;
    // The panels start out in editing mode.
    playing->SetActive(false);
    BuildQuestion(*screen);
}

EditorPanels::~EditorPanels() {
    // The scene may have destroyed the canvas already, in which case there is nothing left to
    // remove.
    if (root && !root->IsDestroyed()) {
        scene.Destroy(*root);
    }
}

// Two rows share the bar: actions hang from its top edge, and the level's settings stand on its
// bottom edge.
void EditorPanels::BuildTopBar(SceneObject& screen) {
    Ref<SceneObject> bar = Child(scene, screen, "TopBar", {{0.5f, 1.0f}, {0.0f, -8.0f}, {1064.0f, 208.0f}});
    Backing(*bar, BAR);
    const float width = 168.0f;
    const std::pair<const char*, const std::function<void()>*> row[] = {
        {"Save", &actions.save}, {"Undo", &actions.undo},     {"Redo", &actions.redo},
        {"Snap", &actions.snap}, {"Delete", &actions.remove}, {"Play F5", &actions.playTest}};
    for (int i = 0; i < 6; ++i) {
        // A step is 176 wide, so the sixth button starts at 892 and ends at 1060, just inside the
        // bar's 1064. Another button or a greater width would not fit.
        const Place place{{0.0f, 1.0f}, {12.0f + static_cast<float>(i) * (width + 8.0f), -12.0f}, {width, 86.0f}};
        auto label = MakeButton(scene, *bar, row[i].first, row[i].first, place, true, Call(*row[i].second));
        // Index 3 is Snap in the row above; its label is kept because Refresh() rewrites it.
        if (i == 3) {
            snapLabel = label;
        }
    }
    const float choice = 254.0f;
    // Pairs each label member with its action. The buttons start with empty text, and the first
    // Refresh() fills them in.
    const std::pair<Ref<platform::Text>*, const std::function<void()>*> choices[] = {
        {&themeLabel, &actions.theme}, {&startLabel, &actions.startRing}, {&finalLabel, &actions.finalRing},
        {&birdLabel, &actions.birdStatus}};
    for (int i = 0; i < 4; ++i) {
        const Place place{{0.0f, 0.0f}, {12.0f + static_cast<float>(i) * (choice + 8.0f), 12.0f}, {choice, 86.0f}};
        *choices[i].first = MakeButton(scene, *bar, "Config" + std::to_string(i), "", place, false,
                                       Call(*choices[i].second));
        (*choices[i].first)->fontSize = 32.0f;
    }
}

// The status and proof lines take the top of the bar, and the cells start 64 units below its upper
// edge.
void EditorPanels::BuildPalette(SceneObject& screen) {
    Ref<SceneObject> bar = Child(scene, screen, "Palette", {{0.5f, 0.0f}, {0.0f, 8.0f}, {1064.0f, 262.0f}});
    Backing(*bar, BAR);
    Ref<SceneObject> statusLine = Child(scene, *bar, "Status", {{0.0f, 1.0f}, {16.0f, -4.0f}, {640.0f, 56.0f}});
    status = Label(scene, *statusLine, "", 30.0f, WHITE);
    status->alignment = platform::TextAlignment::MiddleLeft;
    Ref<SceneObject> proofLine = Child(scene, *bar, "Proof", {{1.0f, 1.0f}, {-16.0f, -4.0f}, {400.0f, 56.0f}});
    proof = Label(scene, *proofLine, "", 30.0f, WHITE);
    proof->alignment = platform::TextAlignment::MiddleRight;
    const auto& entries = EditorPalette::Entries();
    const int columns = 7;
    const float width = 142.0f;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        // Seven to a row: entry 9 falls in column 2 of row 1, at x 12 + 2 * 148 = 308 and y -64 -
        // 98 = -162. The 14 entries fill two rows, and a third would run out of the bar.
        const int column = i % columns;
        const int row = i / columns;
        const Place place{{0.0f, 1.0f},
                          {12.0f + static_cast<float>(column) * (width + 6.0f), -64.0f - static_cast<float>(row) * 98.0f},
                          {width, 90.0f}};
        Ref<platform::Image> image;
        auto label = MakeButton(scene, *bar, std::string("Palette_") + entries[i].namePrefix, entries[i].label, place,
                                false, [this, i] {
                                    // The index captured is the entry's place in the table, the
                                    // same number that comes back as armed in Refresh().
                                    if (actions.palette) {
                                        actions.palette(i);
                                    }
                                },
                                &image);
        label->fontSize = 24.0f;
        auto labelRect = label->GetObject().GetComponent<platform::UiRect>();
        // The label filled the cell until now; it becomes a strip 28 high along the bottom,
        // leaving the room above for the icon.
        labelRect->anchorMax = {1.0f, 0.0f};
        labelRect->pivot = {0.5f, 0.0f};
        labelRect->anchoredPosition = {0.0f, 8.0f};
        labelRect->sizeDelta = {0.0f, 28.0f};
        Ref<SceneObject> icon = Child(scene, image->GetObject(), "Icon", {{0.5f, 1.0f}, {0.0f, -6.0f}, {54.0f, 54.0f}});
        auto picture = icon->AddComponent<platform::Image>();
        picture->SetSprite(entries[i].icon);
        // Lets a press on the picture reach the button below it.
        picture->raycastTarget = false;
        // Added in the order of the entries, so a cell's index is its entry's index.
        paletteCells.push_back(image);
    }
}

// The question is built once and stays in the scene; AskToLeave() only shows or hides it.
void EditorPanels::BuildQuestion(SceneObject& screen) {
    question = Child(scene, screen, "Question", {{0.5f, 0.5f}, {}, {}});
    auto rect = question->GetComponent<platform::UiRect>();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    auto dim = question->AddComponent<platform::Image>();
    dim->SetSprite("Sprites/UI/Backdrop");  // catches every press behind the card
    Ref<SceneObject> card = Child(scene, *question, "Card", {{0.5f, 0.5f}, {}, {900.0f, 460.0f}});
    auto panel = card->AddComponent<platform::Image>();
    panel->SetSprite("Sprites/UI/Panel");
    Ref<SceneObject> text = Child(scene, *card, "Text", {{0.5f, 1.0f}, {0.0f, -60.0f}, {820.0f, 160.0f}});
    Label(scene, *text, "Save the changes to this level?", 48.0f, INK);
    const std::pair<const char*, const std::function<void()>*> buttons[] = {
        {"Save", &actions.leaveSaving}, {"Don't save", &actions.leaveDiscarding}, {"Cancel", &actions.stay}};
    for (int i = 0; i < 3; ++i) {
        // The offsets are -280, 0 and 280, which centers the three on the card with gaps of 20.
        // The first, Save, is the green one.
        const Place place{{0.5f, 0.0f}, {static_cast<float>(i - 1) * 280.0f, 60.0f}, {260.0f, 100.0f}};
        MakeButton(scene, *card, buttons[i].first, buttons[i].first, place, i == 0, Call(*buttons[i].second));
    }
    question->SetActive(false);
}

// Exactly one of the two groups is active after this. The question is not touched, as it belongs
// to neither.
void EditorPanels::ShowEditing(bool editingNow) {
    editing->SetActive(editingNow);
    playing->SetActive(!editingNow);
}

void EditorPanels::Refresh(const State& state) {
    status->SetText(state.status);
    proof->SetText(state.proof);
    playingProof->SetText(state.proof);
    snapLabel->SetText(state.snapping ? "Snap on" : "Snap off");
    // Theme 0 means the level chooses none of its own and takes the game's.
    themeLabel->SetText(state.config.theme > 0 ? "Theme " + std::to_string(state.config.theme) : "Theme: game's");
    startLabel->SetText(state.config.initLineStatic ? "Start: fixed" : "Start: loose");
    finalLabel->SetText(state.config.finalLineStatic ? "Final: fixed" : "Final: loose");
    birdLabel->SetText("Bird pose " + std::to_string(state.config.initPlayerStatus));
    for (int i = 0; i < static_cast<int>(paletteCells.size()); ++i) {
        // An armed value of -1 matches no cell, so the whole palette turns white.
        paletteCells[i]->SetColor(i == state.armed ? ARMED : WHITE);
    }
}

// Reading and setting the object's own active flag saves a separate variable: IsAsking() looks at
// the same flag, and the editor refuses presses on the level while it is set.
void EditorPanels::AskToLeave(bool open) { question->SetActive(open); }

void EditorPanels::SetViewport(const platform::Rect& fractions) {
    if (auto canvas = root->GetComponent<platform::Canvas>()) {
        canvas->SetViewport(fractions);
    }
}

bool EditorPanels::IsAsking() const { return question && question->ActiveSelf(); }

}  // namespace inkloop
