/*
 * Builds interfaces from XML templates and checks what reaches the components, for a full settings
 * panel and for templates that must be refused. Both tests go through Build, which parses the text
 * under the file name Hud.xml, instantiates it into a fresh scene and hands back the root object,
 * or an empty Ref with the error filled in. RegisterUiComponents runs first in each test, so that
 * the type names in the text can be looked up.
 */
#include "platform/ui/UiComponents.h"

#include <gtest/gtest.h>

#include "platform/content/Template.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UiRect.h"

using namespace inkloop::platform;

namespace {

// Paths in attributes start below the root, so Settings/Ink/Fill leaves out UI. Close names its
// own ancestor Settings, and Fill is written with anchorMax 1 1 so that the slider's effect on it
// shows.
const char* HUD = R"(<object name="UI">
  <component type="Canvas" referenceResolution="1080 1920" matchWidthOrHeight="0.5" sortingOrder="2"/>
  <object name="Settings">
    <component type="UiRect" anchorMin="0 0" anchorMax="1 1" sizeDelta="-40 -40"/>
    <component type="Image" color="#202020E0" shape="roundedBox" cornerRadius="30"/>
    <component type="CanvasGroup" alpha="0.6" interactable="false" blocksRaycasts="false"/>
    <component type="UIElement" animation="fade" showSeconds="0.4" showEase="easeOutQuad" hideEase="linear"
               autoHideSeconds="3" disableWhenHidden="true" startHidden="true"/>
    <object name="Close">
      <component type="UiRect" anchorMin="1 1" anchorMax="1 1" pivot="1 1" anchoredPosition="-20 -20" sizeDelta="90 90"/>
      <component type="Image" shape="circle" raycastTarget="true"/>
      <component type="Button" hide="Settings" interactable="true" pressedScale="0.9"/>
    </object>
    <object name="Ink">
      <component type="UiRect" sizeDelta="800 30"/>
      <object name="Fill"><component type="UiRect" anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/></object>
      <component type="Slider" fillRect="Settings/Ink/Fill" value="0.75"/>
    </object>
  </object>
  <object name="Level">
    <component type="UiRect" anchorMin="0.5 1" anchorMax="0.5 1" pivot="0.5 1" sizeDelta="600 120"/>
    <component type="Text" text="关卡 1" fontSize="72" alignment="upperCenter" color="0.1 0.1 0.1 1"/>
  </object>
</object>)";

// Gives an empty Ref when either step fails, so a caller needs one check for both and finds the
// reason in error.
Ref<SceneObject> Build(Scene& scene, const char* text, std::string& error) {
    auto tmpl = Template::Parse(text, "Hud.xml", error);
    return tmpl ? tmpl->InstantiateLocal(scene, nullptr, error) : Ref<SceneObject>();
}

}  // namespace

TEST(UiComponents, ATemplateBuildsTheInterfaceWithEveryField) {
    RegisterUiComponents();
    Scene scene;
    std::string error;
    auto ui = Build(scene, HUD, error);
    ASSERT_TRUE(ui) << error;
    auto canvas = ui->GetComponent<Canvas>();
    EXPECT_EQ(canvas->matchWidthOrHeight, 0.5f);
    EXPECT_EQ(canvas->OverlayOrder(), 2);

    SceneObject& settings = *ui->Child("Settings");
    EXPECT_EQ(settings.GetComponent<UiRect>()->sizeDelta, (Vec2{-40, -40}));
    EXPECT_EQ(settings.GetComponent<Image>()->shape, SpriteShape::RoundedBox);
    // The last two hex digits are alpha: E0 is 224, and 224 / 255 is about 0.878.
    EXPECT_NEAR(settings.GetComponent<Image>()->Color().a, 0xE0 / 255.0f, 1e-6f);
    auto group = settings.GetComponent<CanvasGroup>();
    EXPECT_EQ(group->alpha, 0.6f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    auto element = settings.GetComponent<UIElement>();
    EXPECT_EQ(element->animation, UiAnimation::Fade);
    EXPECT_EQ(element->showEase, Ease::EaseOutQuad);
    EXPECT_EQ(element->hideEase, Ease::Linear);
    EXPECT_EQ(element->autoHideSeconds, 3.0f);
    EXPECT_TRUE(element->disableWhenHidden);
    EXPECT_FALSE(element->IsShown());  // started hidden

    auto close = settings.Child("Close")->GetComponent<Button>();
    // Asserted, not expected, because the next line reads element 0.
    ASSERT_EQ(close->hideOnClick.size(), 1u);
    // The path became the very UIElement that sits on Settings, not a second one.
    EXPECT_EQ(close->hideOnClick[0], element);
    EXPECT_EQ(close->pressedScale, 0.9f);
    auto slider = settings.Child("Ink")->GetComponent<Slider>();
    EXPECT_EQ(slider->Value(), 0.75f);
    // The slider moved the fill's right anchor from the template's 1 to its value 0.75, so the
    // fill covers 600 of the 800 units.
    EXPECT_EQ(slider->fillRect->anchorMax.x, 0.75f);

    auto level = ui->Child("Level")->GetComponent<Text>();
    EXPECT_EQ(level->GetText(), "关卡 1");
    EXPECT_EQ(level->alignment, TextAlignment::UpperCenter);
    EXPECT_EQ(level->fontSize, 72.0f);
}

TEST(UiComponents, BadValuesAreRefusedWithWhere) {
    RegisterUiComponents();
    Scene scene;
    for (const char* text : {
             R"(<object name="A"><component type="Text" alignment="middle"/></object>)",
             R"(<object name="B"><component type="UIElement" animation="spin"/></object>)",
             R"(<object name="C"><component type="UIElement" showEase="bounce"/></object>)",
             R"(<object name="D"><component type="Button" show="Nowhere"/></object>)",
             R"(<object name="E"><component type="Image" shape="star"/></object>)",
         }) {
        // Fresh for each text, so a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(Build(scene, text, error)) << text;
        EXPECT_NE(error.find("Hud.xml:1"), std::string::npos) << error;
    }
}
