/*
 * Ties each interface component class to the string that templates use for it. The string is
 * separate from the C++ name, so renaming a class must leave its string alone, or templates that
 * use it would name an unregistered component.
 */
#include "platform/ui/UiComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UiRect.h"

namespace inkloop::platform {

void RegisterUiComponents() {
    ComponentRegistry::Register<UiRect>("UiRect");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<UIElement>("UIElement");
}

}  // namespace inkloop::platform
