#pragma once

#include <functional>
#include <string>

namespace inkloop::platform {
class Scene;
class Prefs;
class Resources;
class TemplateLibrary;
class AdService;
class Analytics;
class Haptics;
}  // namespace inkloop::platform

namespace inkloop {

// The engine services the game reaches from its static code, bound once by
// whoever builds the game (the session, or a test fixture).
class GameContext final {
public:
    struct Services {
        platform::Scene* scene = nullptr;
        platform::Prefs* prefs = nullptr;
        platform::Resources* resources = nullptr;
        platform::TemplateLibrary* templates = nullptr;
        platform::AdService* ads = nullptr;
        platform::Analytics* analytics = nullptr;
        platform::Haptics* haptics = nullptr;
        // The local calendar date as text; fixed for one local day.
        std::function<std::string()> today;
    };

    static void Bind(const Services& services);
    static void Unbind();

    [[nodiscard]] static platform::Scene& Scene();
    [[nodiscard]] static platform::Prefs& Prefs();
    [[nodiscard]] static platform::Resources& Resources();
    [[nodiscard]] static platform::TemplateLibrary& Templates();
    [[nodiscard]] static platform::AdService* Ads() { return Current().ads; }
    [[nodiscard]] static platform::Analytics* Analytics() { return Current().analytics; }
    [[nodiscard]] static platform::Haptics* Haptics() { return Current().haptics; }
    [[nodiscard]] static std::string Today();
    [[nodiscard]] static bool IsBound() { return Current().scene != nullptr; }

private:
    static Services& Current();
};

}  // namespace inkloop
