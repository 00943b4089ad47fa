// The controller's scene values, its lookup and its lifetime: what it finds
// in the scene when it is created and the pointer it listens to while enabled.
#include <string_view>
#include <utility>

#include "drawing/DotLineFactory.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerSource.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIElement.h"
#include "world/DotTemplate.h"

namespace inkloop {

using platform::Ref;
using platform::SceneObject;

// Returns the cached controller while it lives, otherwise searches the scene. This also finds one
// whose OnCreate has not run yet. A failed search is not remembered, so the next call searches
// again.
DotLineFactory* DotLineFactory::Instance() {
    if (instance != nullptr && !instance->IsDestroyed()) {
        return instance;
    }
    // Cleared before the early return, so a destroyed controller is never handed out.
    instance = nullptr;
    if (!GameContext::IsBound()) {
        return nullptr;
    }
    if (auto found = GameContext::Scene().FindObjectOfType<DotLineFactory>()) {
        instance = found.Get();
    }
    return instance;
}

// The strings are the field names used in scene data, so renaming a member must leave its string
// alone. The two custom fields parse their own text and report failure through error.
void DotLineFactory::DeclareFields(platform::FieldSet<DotLineFactory>& fields) {
    fields.Add("drawingLRPrefab", &DotLineFactory::drawingLRPrefab).NamesTemplate({"DrawingLine"})
        .Add("winFxPrefab", &DotLineFactory::winFxPrefab).NamesTemplate()
        .Add("dotInterval", &DotLineFactory::dotInterval)
        .Add("linePrefab", &DotLineFactory::linePrefab).NamesTemplate({"DotLine"})
        .Add("dotGap", &DotLineFactory::dotGap).Within(0.001, 10.0)
        .Add("dotPrefab", &DotLineFactory::dotPrefab).NamesTemplate({"SpriteRenderer", "CircleCollider"})
        .Add("pencilRotateBase", &DotLineFactory::pencilRotateBase)
        .Add("progressSlider", &DotLineFactory::progressSlider)
        .Add("pencil", &DotLineFactory::pencil)
        .Add("tipUIE", &DotLineFactory::tipUIE)
        .Add("magnify", &DotLineFactory::magnify)
        .Add("magnifyView", &DotLineFactory::magnifyView);
    fields.AddCustom("lineRigidBodyType", [](DotLineFactory& factory, std::string_view text,
                                             const platform::FieldContext&, std::string& error) {
        // The body type's name, as rigid bodies write it, or its number (dynamic 0, kinematic 1, static 2).
        static constexpr std::pair<std::string_view, platform::BodyType> TYPES[] = {
            {"dynamic", platform::BodyType::Dynamic}, {"kinematic", platform::BodyType::Kinematic},
            {"static", platform::BodyType::Static},   {"0", platform::BodyType::Dynamic},
            {"1", platform::BodyType::Kinematic},     {"2", platform::BodyType::Static}};
        // The match is exact and case-sensitive: "static" and "2" are accepted, "Static" is
        // refused and leaves the field as it was.
        for (const auto& [name, type] : TYPES) {
            if (text == name) {
                factory.lineRigidBodyType = type;
                return true;
            }
        }
        error = "lineRigidBodyType is dynamic, kinematic or static, not '" + std::string(text) + "'";
        return false;
    });
    // Paths of interface elements, separated by commas.
    fields.AddCustom("drawingHideUIEs", [](DotLineFactory& factory, std::string_view text,
                                           const platform::FieldContext& context, std::string& error) {
        std::vector<std::string> paths;
        if (!platform::field::Parse(text, paths, context, error)) {
            return false;
        }
        // Collected aside and moved in only when every path has resolved, so one bad path leaves
        // the earlier list whole.
        std::vector<Ref<platform::UIElement>> elements;
        for (const std::string& path : paths) {
            SceneObject* object = context.Resolve(path);
            Ref<platform::UIElement> element = object ? object->GetComponent<platform::UIElement>() : nullptr;
            // A path that leads nowhere and an object without a UIElement end in the same error.
            if (!element) {
                error = "no interface element at '" + path + "'";
                return false;
            }
            elements.push_back(element);
        }
        factory.drawingHideUIEs = std::move(elements);
        return true;
    });
}

void DotLineFactory::OnCreate() {
    // The first live controller keeps the role; a second one does not take it over.
    if (instance == nullptr || instance->IsDestroyed()) {
        instance = this;
    }
    // Must come before InitStaticObjs, whose magnifier setup reads the camera's size.
    mainCamera = platform::Camera::Main(GetScene());
    drawingLineLayer = platform::Layers::Mask({Constants::DRAWING_LINE});
    // Layers on which a loop's target circle may not lie. OBSTACLE is among them, so strokes
    // released earlier block it too.
    disabledDrawLayer = platform::Layers::Mask({Constants::OBSTACLE, Constants::PLAYER, Constants::LINE,
                                                Constants::TARGET, Constants::MOVING_PLATFORM,
                                                Constants::DISABLE_DRAW});
    InitStaticObjs();
}

// Each lookup may fail and then leaves its reference empty, which the users of lineParent, for
// one, check for.
void DotLineFactory::InitStaticObjs() {
    platform::Scene& scene = GetScene();
    if (auto env = scene.Find(Constants::ENV)) {
        lineParent = env->GetComponent<platform::Transform>();
    }
    tmpLine = scene.Find("TmpLR");
    if (tmpLine) {
        tmpLR = tmpLine->GetComponent<platform::LineRenderer>();
    }
    if (auto outside = scene.Find("OutsideTarget")) {
        outsideTarget = outside->GetComponent<platform::Transform>();
    }
    if (auto width = DotTemplate::SpriteWidth(dotPrefab)) {
        // Half the sprite's width: a dot 0.3 wide gets a radius of 0.15, and the closure test then
        // compares distances with 0.3.
        dotRadius = *width * 0.5f;
    } else {
        // Setup goes on after the error with dotRadius at its earlier value.
        platform::Log::Error("the drawing has no dot template '" + dotPrefab + "' to size its dots");
    }
    InitMagnifyValues();
}

void DotLineFactory::OnStart() {
    // The camera may wake after the controller when the scene is built.
    if (!mainCamera) {
        mainCamera = platform::Camera::Main(GetScene());
        // Run again because, without a camera, the first run could not set the magnifier's upper
        // limit.
        InitMagnifyValues();
    }
}

// Looked up on each enabling; PointerWorldPosition reads the same pointer and copes with null.
void DotLineFactory::OnEnable() {
    inputManager = GetScene().GetSystem<platform::PointerSource>();
    if (inputManager != nullptr) {
        inputManager->AddListener(this);
    }
}

// Uses the pointer kept by OnEnable, so the listener is taken off the very source it was added to.
void DotLineFactory::OnDisable() {
    if (inputManager != nullptr) {
        inputManager->RemoveListener(this);
    }
}

void DotLineFactory::OnDestroy() {
    // Destroying a second controller must not clear the one in use.
    if (instance == this) {
        instance = nullptr;
    }
    // From here on only references are dropped; the objects they point to are not destroyed.
    _drawingLine.Reset();
    currentLine.Reset();
    lines.clear();
    progressSlider.Reset();
    lineParent.Reset();
    tmpLine.Reset();
    tmpLR.Reset();
    player.Reset();
    mainCamera.Reset();
    pencil.Reset();
    tipUIE.Reset();
    drawingHideUIEs.clear();
    magnify.Reset();
    magnifyView.Reset();
    outsideTarget.Reset();
}

}  // namespace inkloop
