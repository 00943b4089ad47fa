// The store of pencils and birds: its marks laid out from what is owned and
// chosen, buying and choosing, the bird previews and the pop-up for a player
// short of coins.
#include <algorithm>
#include <charconv>

#include "drawing/DotLineFactory.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "platform/content/FieldParse.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/storage/PrefsBatch.h"
#include "platform/render/OverlaySprite.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UiRect.h"
#include "ui/NimboAnalytics.h"
#include "ui/UIManager.h"

namespace inkloop {

using platform::Ref;
using platform::SceneObject;
using platform::Transform;

namespace {
// Item objects are named with a prefix and a number, so "StorePencil_3" is pencil "3". ItemNumber
// takes the prefix off, and the rest is compared with the owned lists as text.
constexpr std::string_view PENCIL_ITEM_PREFIX = "StorePencil_";
constexpr std::string_view BIRD_ITEM_PREFIX = "StoreBird_";
constexpr float CHOSEN_BIRD_YAW = 180.0f;  // half a turn about the vertical axis

// Takes a pointer so that the result of Child() can be passed straight in; an item without that
// child is passed over.
void SetActive(SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

// An object that is null or carries no Text component is left as it is.
void SetText(SceneObject* object, const std::string& text) {
    if (object == nullptr) {
        return;
    }
    if (auto label = object->GetComponent<platform::Text>()) {
        label->SetText(text);
    }
}

// The label sits inside "UIEPrice", so hiding that one object once the item is owned hides the
// price with it.
SceneObject* PriceLabel(SceneObject& item) {
    SceneObject* price = item.Child("UIEPrice");
    return price != nullptr ? price->Child("Price") : nullptr;
}

// The label's text is the price itself; no separate price table is consulted here. Reading stops
// at the first character that is not part of the number, so "250" gives 250 and "250 c" also gives
// 250. A missing label, or text that does not start with a number, gives 0.
int PriceOf(SceneObject& item) {
    SceneObject* label = PriceLabel(item);
    auto text = label != nullptr ? label->GetComponent<platform::Text>() : Ref<platform::Text>();
    int price = 0;
    if (text) {
        const std::string& digits = text->GetText();
        std::from_chars(digits.data(), digits.data() + digits.size(), price);
    }
    return price;
}

// Numbers are compared as text, so the caller must pass the plain form that std::to_string gives:
// "3", not "03".
bool Owns(const std::vector<std::string>& purchased, const std::string& number) {
    return std::find(purchased.begin(), purchased.end(), number) != purchased.end();
}

// The item at a 1-based position among its parent's children, or null.
SceneObject* ItemAt(const SceneObject* parent, int number) {
    // Position 1 is Children()[0]. A number outside the list gives null, which MarkChosen accepts,
    // so a choice with no matching item needs no check by the caller. The pointer is borrowed: the
    // parent keeps the object.
    if (parent == nullptr || number < 1 || number > static_cast<int>(parent->Children().size())) {
        return nullptr;
    }
    return parent->Children()[static_cast<std::size_t>(number - 1)].get();
}

// Marks an item as the chosen one ("Checked", "Used") or as one owned ("Use").
void MarkChosen(SceneObject* item, bool chosen) {
    if (item == nullptr) {
        return;
    }
    SetActive(item->Child("Checked"), chosen);
    // An item that was not owned had this text hidden by MarkOwned, so it has to be switched on
    // again when the item is bought.
    SetActive(item->Child("UseText"), true);
    SetText(item->Child("UseText"), chosen ? "Used" : "Use");
}

// Moves the chosen marks from the item chosen before (if any) to this one.
void MoveChosen(SceneObject* previous, SceneObject& item) {
    // The old item is unmarked first, so if both are the same item it still ends up marked as
    // chosen.
    MarkChosen(previous, false);
    MarkChosen(&item, true);
}

// Lays out the marks of the item at a 1-based position from what is owned and
// chosen when the store opens; true when the item is owned.
bool MarkOwned(SceneObject& item, int number, int chosen, const std::vector<std::string>& purchased) {
    SetActive(item.Child("Checked"), number == chosen);
    // An item not yet owned keeps its price in view and shows no "Use" text. The false result lets
    // InitStoreBirds darken the preview.
    if (!Owns(purchased, std::to_string(number))) {
        SetActive(item.Child("UseText"), false);
        return false;
    }
    SetActive(item.Child("UIEPrice"), false);
    SetText(item.Child("UseText"), number == chosen ? "Used" : "Use");
    return true;
}

std::string ItemNumber(const SceneObject& item, std::string_view prefix) {
    const std::string& name = item.Name();
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test. A name without the prefix is returned whole.
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}
}  // namespace

void UIManager::InitStore() {
    InitStorePencils();
    InitStoreBirds();
}

void UIManager::InitStorePencils() {
    if (!storePencilContent) {
        return;
    }
    const auto& items = storePencilContent->GetObject().Children();
    for (std::size_t k = 0; k < items.size(); ++k) {
        // The item's number is its position plus one, while TapPencilItem reads the number from
        // the name. The children must therefore stay in number order: the third child has to be
        // "StorePencil_3".
        MarkOwned(*items[k], static_cast<int>(k) + 1, GameGlobalStatic::currentPencil,
                  GameGlobalStatic::purchasedPencils);
    }
}

void UIManager::InitStoreBirds() {
    if (!storeBirdContent) {
        return;
    }
    const auto& items = storeBirdContent->GetObject().Children();
    for (std::size_t k = 0; k < items.size(); ++k) {
        // Ownership and choice count from 1, but the materials and the bird list count from 0, so
        // both n and k are needed below.
        const int n = static_cast<int>(k) + 1;
        if (!MarkOwned(*items[k], n, GameGlobalStatic::currentBird, GameGlobalStatic::purchasedBirds)) {
            SetBirdMaterial(static_cast<int>(k), birdShadowMaterials);
        }
        if (n == GameGlobalStatic::currentBird) {
            TurnBird(static_cast<int>(k), true);
        }
    }
}

void UIManager::TapStore() {
    if (birdCameraUI) {
        birdCameraUI->SetActive(true);
        // Previews are separate objects from the store's items, so they are lined up with them
        // again at each opening.
        PlaceBirdPreviews();
    }
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        // Stays off until TapStoreBack turns it on again, so the two handlers have to be paired.
        factory->canShowTip = false;
    }
    NimboAnalytics::StoreOpened(NimboAnalytics::StoreType::Soft);
}

void UIManager::TapStoreBack() {
    if (birdCameraUI) {
        birdCameraUI->SetActive(false);
    }
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        factory->canShowTip = true;
    }
}

void UIManager::TapPencilItem(const Ref<Transform>& pencilItem) {
    if (!pencilItem) {
        return;
    }
    SceneObject& item = pencilItem->GetObject();
    const std::string n = ItemNumber(item, PENCIL_ITEM_PREFIX);
    NimboAnalytics::StoreItemClick(NimboAnalytics::StoreType::Soft, item.Name());
    // Looked up before the purchase or the new choice is recorded, while currentPencil still names
    // the item whose mark must go.
    SceneObject* previous = ItemAt(item.Parent(), GameGlobalStatic::currentPencil);
    if (!Owns(GameGlobalStatic::purchasedPencils, n)) {
        const int price = PriceOf(item);
        // Having exactly the price is enough. When coins are short, this returns before any coin,
        // mark or saved value has changed.
        if (GameGlobalStatic::coin < price) {
            ShowLessCoin();
            return;
        }
        {
            // The price, the owned list and the choice are one save.
            platform::PrefsBatch save(GameContext::Prefs());
            AddCoin(-price);
            SetActive(item.Child("UIEPrice"), false);
            MoveChosen(previous, item);
            GameGlobalStatic::BuyPencil(n);
        }
        NimboAnalytics::Params params;
        params.Set("name", n);
        params.Set("coin", price);
        // Read after the payment, so it is the balance left: 250 coins less a price of 100 reports
        // 150.
        params.Set("left_coin", GameGlobalStatic::coin);
        params.Set("show_level", GameGlobalStatic::currentLevel);
        NimboAnalytics::Custom("purchase_item", &params);
    } else if (n != std::to_string(GameGlobalStatic::currentPencil)) {
        // Reached only for an owned item that is not the current one; tapping the current one
        // changes nothing.
        MoveChosen(previous, item);
        GameGlobalStatic::UpdateCurrUsedPencil(n);
    }
}

void UIManager::TapBirdItem(const Ref<Transform>& birdItem) {
    if (!birdItem) {
        return;
    }
    SceneObject& item = birdItem->GetObject();
    const std::string n = ItemNumber(item, BIRD_ITEM_PREFIX);
    NimboAnalytics::StoreItemClick(NimboAnalytics::StoreType::Soft, item.Name());
    SceneObject* previous = ItemAt(item.Parent(), GameGlobalStatic::currentBird);
    int index = 0;
    std::from_chars(n.data(), n.data() + n.size(), index);
    // "StoreBird_4" gives "4" and so index 3. Text that is not a number leaves 0 and so index -1,
    // which SetBirdMaterial and TurnBird both ignore.
    index -= 1;
    // Kept before BuyBird or UpdateCurrUsedBird runs, because the bird chosen until now has to be
    // turned back.
    const int previousIndex = GameGlobalStatic::currentBird - 1;
    if (!Owns(GameGlobalStatic::purchasedBirds, n)) {
        const int price = PriceOf(item);
        if (GameGlobalStatic::coin < price) {
            ShowLessCoin();
            return;
        }
        {
            platform::PrefsBatch save(GameContext::Prefs());
            AddCoin(-price);
            SetActive(item.Child("UIEPrice"), false);
            MoveChosen(previous, item);
            // Replaces the shadow tint that InitStoreBirds gave the bird while it was not owned.
            SetBirdMaterial(index, birdOriginMaterials);
            TurnBird(index, true);
            TurnBird(previousIndex, false);
            GameGlobalStatic::BuyBird(n);
        }
        NimboAnalytics::Params params;
        params.Set("name", item.Name());
        params.Set("coin", price);
        params.Set("left_coin", GameGlobalStatic::coin);
        NimboAnalytics::Custom("purchase_item", &params);
    } else if (n != std::to_string(GameGlobalStatic::currentBird)) {
        MoveChosen(previous, item);
        TurnBird(index, true);
        TurnBird(previousIndex, false);
        GameGlobalStatic::UpdateCurrUsedBird(n);
    }
}

// The pop-up's video button shows the day's videos left, or is disabled at the
// limit, as the store's own button is.
void UIManager::ShowLessCoin() {
    if (!lessCoin) {
        return;
    }
    // Updated before the pop-up is shown, so it appears with its button already in the right
    // state.
    UpdateStoreAdBtns();
    lessCoin->Show(true);
}

void UIManager::SetBirdMaterial(int index, const std::vector<std::string>& materials) {
    if (!birdCameraUI || index < 0 || index >= static_cast<int>(materials.size())) {
        return;
    }
    // ItemAt counts from 1, hence index + 1; the previews must be in the same order as the
    // materials.
    SceneObject* preview = ItemAt(birdCameraUI.Get(), index + 1);
    auto sprite = preview != nullptr ? preview->GetComponentInChildren<platform::OverlaySprite>(true)
                                     : Ref<platform::OverlaySprite>();
    platform::Color tint;
    std::string error;
    // Each material is a string holding a colour. One that cannot be parsed leaves the sprite's
    // colour as it was.
    if (sprite && platform::field::Parse(materials[static_cast<std::size_t>(index)], tint, {}, error)) {
        sprite->color = tint;
    }
}

void UIManager::TurnBird(int index, bool chosen) {
    auto* tweens = GetScene().GetSystem<platform::Tweens>();
    if (tweens == nullptr || index < 0 || index >= static_cast<int>(birds.size()) || !birds[index]) {
        return;
    }
    // Turned to where the choice puts it, not by half a turn from wherever a
    // running turn has got to, so quick taps cannot leave a bird askew.
    Ref<SceneObject> bird = birds[index]->GetObject().SelfRef();
    tweens->StopAll(*bird);
    platform::TweenOptions options;
    options.ease = platform::Ease::EaseInOutBack;
    // Only the yaw changes, to 180 for the chosen bird or 0 for another; the tilt on the other two
    // axes is carried over.
    const platform::Vec3 at = bird->GetTransform().LocalEulerAngles();
    tweens->Rotate(bird, {at.x, chosen ? CHOSEN_BIRD_YAW : 0.0f, at.z}, platform::Tweens::DEFAULT_SECONDS, options);
}

void UIManager::PlaceBirdPreviews() {
    if (!birdCameraUI || !storeBirdContent) {
        return;
    }
    const auto& items = storeBirdContent->GetObject().Children();
    const auto& previews = birdCameraUI->Children();
    // Items and previews are paired by position and the shorter list ends the loop: 12 items with
    // 10 previews place 10. An item without a "Preview" spot leaves its preview where it stands.
    for (std::size_t k = 0; k < items.size() && k < previews.size(); ++k) {
        SceneObject* spot = items[k]->Child("Preview");
        auto rect = spot != nullptr ? spot->GetComponent<platform::UiRect>() : Ref<platform::UiRect>();
        if (rect) {
            previews[k]->GetTransform().SetPosition(WorldPositionOf(rect));
        }
    }
}

}  // namespace inkloop
