/*
 * Keeps one set of service pointers for the whole process. Bind replaces the set as a whole and
 * Unbind empties it, so the accessors that return references may be used only between the two. The
 * pointers are not owned: the services must outlive the binding.
 */
#include "game/GameContext.h"

#include <cassert>
#include <ctime>

namespace inkloop {

// A local static is built on the first call, so it does not depend on the order in which other
// statics are initialised.
GameContext::Services& GameContext::Current() {
    static Services services;
    return services;
}

void GameContext::Bind(const Services& services) { Current() = services; }

void GameContext::Unbind() { Current() = Services{}; }

platform::Scene& GameContext::Scene() {
    assert(Current().scene && "the game context is not bound");
    return *Current().scene;
}

platform::Prefs& GameContext::Prefs() {
    assert(Current().prefs && "the game context is not bound");
    return *Current().prefs;
}

platform::Resources& GameContext::Resources() {
    assert(Current().resources && "the game context is not bound");
    return *Current().resources;
}

platform::TemplateLibrary& GameContext::Templates() {
    assert(Current().templates && "the game context is not bound");
    return *Current().templates;
}

std::string GameContext::Today() {
    if (Current().today) {
        return Current().today();
    }
    // Month/day/four-digit year of the local calendar.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The ten characters of the date and the terminator fit.
    char text[16];
    std::strftime(text, sizeof text, "%m/%d/%Y", &local);
    return text;
}

}  // namespace inkloop
