#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/nav/NavSettings.h"
#include "platform/physics/PhysicsSettings.h"

namespace inkloop::platform {
class AudioSystem;
class Haptics;
class LocalAdService;
class LocalAnalytics;
class PhysicsWorld;
class PointerSource;
class EventSystem;
class PathGraph;
class PhysicsSettings;
class Prefs;
class Resources;
class Scene;
class SceneObject;
class TemplateLibrary;
class Tweens;
class AdvertCard;
}  // namespace inkloop::platform

namespace inkloop {

class LevelProof;
class PlayerLevelPack;
class LevelThumbnails;
class ThumbnailRenderer;

// The game inside a scene: its systems (physics, tweens, adverts), its
// services (prefs, analytics), the bound game context and the objects of
// Scenes/Game.xml. The pointer, audio and rendering belong to whoever runs
// the frames (a headless session or the window application).
class GameWorld final {
public:
    struct Setup {
        platform::Scene* scene = nullptr;
        platform::AudioSystem* audio = nullptr;  // may be null: no sound at all
        platform::Haptics* haptics = nullptr;
        platform::PointerSource* pointer = nullptr;  // may be null: no interface clicks
        std::shared_ptr<platform::Resources> resources;
        std::filesystem::path dataDir;
        // The data folder is deleted when the run ends: saves need not wait for the disk.
        bool throwAwayData = false;
        int testLevel = 0;
        // A player's level file played instead of the game's levels (LevelSource); empty: none.
        std::filesystem::path levelFile;
        std::string adsMode = "ready";
        // A window run: an advert card waits for the player to close it.
        bool adsWaitForClose = false;
        // The local date as text; unset: the device's calendar (tests pass their own days).
        std::function<std::string()> today;
        // Makes the level select's pictures; null: the panel shows placeholders.
        std::shared_ptr<ThumbnailRenderer> thumbnailRenderer;
        // The game binary, which proves player levels by running itself; empty: no proofs.
        std::filesystem::path gameProgram;
    };

    explicit GameWorld(Setup setup);
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // Loads the settings, registers every component type, opens the saved
    // progress and builds the scene. False with a reason when it cannot start.
    [[nodiscard]] bool Build(std::string& error);
    // Ends the run: the quit notification (unless the caller already sent it),
    // then every object goes.
    void Shutdown(bool notifyQuit = true);

    [[nodiscard]] platform::Prefs& Prefs() { return *prefs; }
    [[nodiscard]] platform::LocalAdService& Ads() { return *ads; }
    [[nodiscard]] platform::PhysicsWorld& Physics() { return *physics; }

    // Registers the platform's and the game's component types for templates.
    static void RegisterComponents();
    // Reads Settings/Physics.xml and defines its layers (needed before any
    // template is read); nothing, with "file:line: reason", on a defect.
    static std::optional<platform::PhysicsSettings> LoadLayers(const platform::Resources& resources,
                                                               std::string& error);
    // Sets the content limits from Settings/Limits.xml, or to their defaults
    // when there is none; false with "file:line: reason" on a defect.
    static bool LoadLimits(const platform::Resources& resources, std::string& error);
    static constexpr const char* LIMITS_RESOURCE = "Settings/Limits";
    // Reads Settings/Navigation.xml, or gives the defaults when there is none;
    // nothing, with "file:0: reason", on a defect.
    static std::optional<platform::NavSettings> LoadNavigation(const platform::Resources& resources,
                                                               std::string& error);
    static constexpr const char* NAVIGATION_RESOURCE = "Settings/Navigation";

private:
    void MeasureVisibleWorld();
    void BindThumbnails();

    Setup setup;
    std::unique_ptr<platform::Prefs> prefs;
    std::unique_ptr<platform::TemplateLibrary> templates;
    std::unique_ptr<platform::PhysicsWorld> physics;
    std::unique_ptr<platform::PathGraph> pathGraph;
    std::unique_ptr<platform::Tweens> tweens;
    std::unique_ptr<platform::EventSystem> eventSystem;
    struct UiPointer;
    std::unique_ptr<UiPointer> uiPointer;
    std::unique_ptr<platform::AdvertCard> advertCard;
    std::unique_ptr<platform::LocalAdService> ads;
    std::unique_ptr<platform::LocalAnalytics> analytics;
    std::unique_ptr<LevelThumbnails> thumbnails;
    std::unique_ptr<LevelProof> proof;
    std::unique_ptr<PlayerLevelPack> playerLevels;
    bool shutDown = false;
};

}  // namespace inkloop
