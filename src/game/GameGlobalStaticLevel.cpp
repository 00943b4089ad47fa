// The level-building half of GameGlobalStatic: counting and choosing level
// files, building a level under the level root, colouring it with its theme
// and releasing it at the first stroke.
#include <memory>

#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/LevelFile.h"
#include "game/LevelSource.h"
#include "platform/content/Resources.h"
#include "platform/content/Template.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/Prefs.h"
#include "platform/timectl/LocalClock.h"
#include "platform/timectl/TimedBody.h"

namespace inkloop {

using platform::BodyType;
using platform::Ref;
using platform::SceneObject;
using platform::Template;

namespace {

// Searching backwards from position 0 can only match at the very start, so the rest of a long name
// is not scanned. An empty prefix matches every name.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// A bird entry in a level takes its template from the currently chosen bird, so the template path
// written in the entry is not used.
std::string BirdTemplatePath() { return LevelFile::TemplatePathOf(GameGlobalStatic::GetCurrPlayerName()); }

// Pairs a placement with its loaded template. The pointer refers into the vector that
// ImportLevelData got from the parser, so that vector must outlive this record and must not be
// resized. The shared pointer keeps the template alive until the build is done.
struct ReadyPlacement {
    const LevelPlacement* placement;
    std::shared_ptr<const Template> tmpl;
};

// Every template a level names is loaded before anything is placed, so that a
// defect leaves the level root empty rather than half built.
bool LoadTemplates(const std::vector<LevelPlacement>& placements, const std::string& source,
                   std::vector<ReadyPlacement>& ready) {
    for (const LevelPlacement& placement : placements) {
        const bool isBird = StartsWith(placement.name, Constants::BIRD_PREFIX);
        const std::string path = isBird ? BirdTemplatePath() : placement.templatePath;
        std::string error;
        auto tmpl = GameContext::Templates().Load(path, error);
        if (!tmpl) {
            // The placement's own line goes into the message, so the log points at the entry that
            // named the template.
            platform::Log::Error(source + ":" + std::to_string(placement.line) + ": " + error);
            return false;
        }
        ready.push_back({&placement, std::move(tmpl)});
    }
    return true;
}

// Lines change body type through their TimedBody, while the obstacles in TreatPlaced go through
// RigidBody. An object without a TimedBody is left as its template made it.
void ApplyLineBodyType(SceneObject& object, bool kinematic) {
    if (auto timed = object.GetComponent<platform::TimedBody>()) {
        timed->SetBodyType(kinematic ? BodyType::Kinematic : BodyType::Dynamic);
    }
}

// The special handling by name and by the template's tag, in table order.
void TreatPlaced(SceneObject& object, const LevelPlacement& placement) {
    // Without a level controller both line flags count as false, so initial and final lines become
    // dynamic.
    GameManager* manager = GameManager::Instance();
    if (StartsWith(placement.name, Constants::INIT_LINES_PREFIX)) {
        ApplyLineBodyType(object, manager && manager->initLineStatic);
    } else if (StartsWith(placement.name, Constants::FINAL_LINES_PREFIX)) {
        ApplyLineBodyType(object, manager && manager->finalLineStatic);
    }
    // Dynamic obstacles are held kinematic here and wait for EnableDynamicObj to release them at
    // the first stroke.
    if (object.CompareTag(Constants::OBSTACLE_DYNAMIC)) {
        if (auto body = object.GetComponent<platform::RigidBody>()) {
            if (Contains(placement.name, Constants::CIRCLE_DYNAMIC)) {
                // The mass grows in proportion to the horizontal scale: a circle at scale 0.5 gets
                // half of MAX_DYNAMIC_CIRCLE_MASS, one at scale 2 gets twice that value.
                body->SetMass(placement.scale.x * static_cast<float>(Constants::MAX_DYNAMIC_CIRCLE_MASS));
            }
            body->SetType(BodyType::Kinematic);
        }
    }
    // A line's clock stands still from placement on; EnableDynamicObj starts it again.
    if (object.CompareTag(Constants::LINE)) {
        if (auto clock = object.GetComponent<platform::LocalClock>()) {
            clock->SetPaused(true);
        }
    }
}

// Builds one object and hands back an empty reference, with the reason in error, when the template
// cannot be instantiated. The caller then undoes the earlier placements.
Ref<SceneObject> Place(const ReadyPlacement& ready, platform::Transform& mountParent, std::string& error) {
    const LevelPlacement& placement = *ready.placement;
    platform::Scene& scene = GameContext::Scene();
    const bool isBird = StartsWith(placement.name, Constants::BIRD_PREFIX);
    // Instantiated under the level root at the file's world placement.
    Ref<SceneObject> object =
        ready.tmpl->Instantiate(scene, &mountParent.GetObject(), placement.position, placement.rotation, error);
    if (!object) {
        return object;
    }
    // A bird is named after the chosen bird and keeps its template's scale; the scale in the level
    // entry is not applied to it.
    if (isBird) {
        object->SetName(GameGlobalStatic::GetCurrPlayerName());
    } else {
        object->SetName(placement.name);
        // A no-draw area takes the entry's scale as the size of its sprite and its box, so the
        // picture and the collider cover the same rectangle. Its transform keeps the template's
        // scale, otherwise the size would be applied twice.
        if (object->CompareTag(Constants::DISABLE_DRAW)) {
            const platform::Vec2 size{placement.scale.x, placement.scale.y};
            if (auto sprite = object->GetComponent<platform::SpriteRenderer>()) {
                sprite->SetSize(size);
            }
            if (auto box = object->GetComponent<platform::BoxCollider>()) {
                box->SetSize(size);
            }
        } else {
            object->GetTransform().SetLocalScale(placement.scale);
        }
    }
    TreatPlaced(*object, placement);
    return object;
}

}  // namespace

// The files must be counted first, because InitCurrentLevel passes levelCount on to RealLevelOf.
void GameGlobalStatic::InitData(int level) {
    InitLevels();
    InitCurrentLevel(level);
}

void GameGlobalStatic::InitLevels() {
    levelCount = LevelFile::CountIn(GameContext::Resources());
}

void GameGlobalStatic::InitCurrentLevel(int level) {
    platform::Prefs& prefs = GameContext::Prefs();
    // Any number below 1 means "continue": the saved display level is used, or 1 when none is
    // stored. An explicit level, say 7, is played as given and leaves the saved display level
    // alone.
    if (level < 1) {
        level = prefs.GetInt(Constants::DISPLAY_LEVEL_CACHE_KEY, 1);
    }
    currentLevel = level;
    prefs.SetInt(Constants::CURRENT_LEVEL_CACHE_KEY, RealLevelOf(currentLevel, levelCount));
}

// Only stores the colours. They become visible when InitColors runs, so a theme has to be set
// before the level is built.
void GameGlobalStatic::InitThemeData(const ThemeConfig& themeConfig) {
    bgColor = themeConfig.background;
    obstacleStaticColor = themeConfig.obstacleStatic;
    obstacleDynamicColor = themeConfig.obstacleDynamic;
    disableColor = themeConfig.disabled;
}

bool GameGlobalStatic::ImportLevelData(platform::Transform& mountParent) {
    const LevelSource& level = LevelSource::Current();
    std::string error;
    auto text = level.ReadText(error);
    if (!text) {
        platform::Log::Error(error);
        return false;
    }
    const std::string source = level.SourceName();
    auto placements = LevelFile::Parse(std::move(*text), source, error);
    std::vector<ReadyPlacement> ready;
    if (!placements) {
        platform::Log::Error(error);
        return false;
    }
    if (!LoadTemplates(*placements, source, ready)) {
        return false;
    }
    // Remembers what this build has placed so that a later failure can remove exactly those
    // objects.
    std::vector<Ref<SceneObject>> placed;
    for (const ReadyPlacement& entry : ready) {
        Ref<SceneObject> object = Place(entry, mountParent, error);
        if (!object) {
            // A template that loads but cannot be built: take back what this build placed.
            platform::Log::Error(source + ":" + std::to_string(entry.placement->line) + ": " + error);
            for (auto& done : placed) {
                // Removed at once rather than with the deferred Destroy, since the level
                // controller looks for a player object right after this returns.
                GameContext::Scene().DestroyImmediate(*done);
            }
            return false;
        }
        placed.push_back(object);
    }
    // Colouring finds its targets by tag in the scene, so it has to wait until every object is
    // placed.
    InitColors();
    return true;
}

void GameGlobalStatic::InitColors() {
    InitBg();
    InitObstacleStatics();
    InitObstacleDynamics();
    UpdateLineColor();
    InitDisabled();
}

void GameGlobalStatic::InitBg() {
    for (auto& camera : platform::Camera::All(GameContext::Scene())) {
        camera->SetBackgroundColor(bgColor);
    }
}

void GameGlobalStatic::InitObstacleStatics() { ColorTagged(Constants::OBSTACLE_STATIC, obstacleStaticColor); }

void GameGlobalStatic::InitObstacleDynamics() { ColorTagged(Constants::OBSTACLE_DYNAMIC, obstacleDynamicColor); }

void GameGlobalStatic::InitDisabled() {
    for (auto& object : GameContext::Scene().FindAllWithTag(Constants::DISABLE_DRAW)) {
        if (auto sprite = object->GetComponent<platform::SpriteRenderer>()) {
            sprite->SetColor(disableColor);
        }
    }
}

// Undoes the holds set by TreatPlaced: line clocks run again and dynamic obstacles become dynamic
// bodies.
void GameGlobalStatic::EnableDynamicObj() {
    platform::Scene& scene = GameContext::Scene();
    for (auto& line : scene.FindAllWithTag(Constants::LINE)) {
        if (auto clock = line->GetComponent<platform::LocalClock>()) {
            clock->SetPaused(false);
        }
    }
    const int drawingLayer = platform::Layers::NameToLayer(Constants::DRAWING_LINE);
    for (auto& object : scene.FindAllWithTag(Constants::OBSTACLE_DYNAMIC)) {
        // An object on the drawing layer keeps its present body type even when it carries the
        // obstacle tag.
        if (object->Layer() == drawingLayer) {
            continue;
        }
        if (auto body = object->GetComponent<platform::RigidBody>()) {
            body->SetType(BodyType::Dynamic);
        }
    }
}

}  // namespace inkloop
