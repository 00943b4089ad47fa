#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/services/AdService.h"
#include "platform/services/AdvertCard.h"

namespace inkloop::platform {

// What the local service does with an advert, set for tests and from the
// command line (--ads=ready|never|skip|fail).
enum class AdMode {
    Ready,  // every placement is ready; an advert plays and finishes
    Never,  // nothing is ever ready; Show fails
    Skip,   // ready; an advert plays and is skipped
    Fail,   // ready; an advert fails to play (an error, then Failed)
};

[[nodiscard]] std::optional<AdMode> ParseAdMode(std::string_view text);

// An advert service with no network: answers on the game thread, one frame
// after each request, in the engine step of the frame (step 4). An advert that
// plays lasts showSeconds of real time (virtual in a headless run), measured
// from the frame in which it started; the game runs on underneath. With a
// card it is shown over the whole screen, where the player may skip it while
// it counts down and close it afterwards.
// Register it on the scene as a system.
class LocalAdService final : public AdService, public EngineSystem {
public:
    static constexpr double DEFAULT_SHOW_SECONDS = 3.0;

    explicit LocalAdService(AdMode mode = AdMode::Ready, double showSeconds = DEFAULT_SHOW_SECONDS);

    void SetMode(AdMode value) { mode = value; }
    [[nodiscard]] AdMode Mode() const { return mode; }
    void SetShowSeconds(double seconds) { showSeconds = seconds; }
    // Placements announced ready after initialisation (when the mode allows).
    void SetPlacements(std::vector<std::string> names) { placements = std::move(names); }
    // The card that shows an advert on the screen; not owned, may be null.
    void SetCard(AdvertCard* value) { card = value; }
    // With a card: once its length has run, an advert waits for the player to
    // close it (a window run); otherwise it ends by itself (headless, tests).
    void SetWaitForClose(bool value) { waitForClose = value; }

    void Initialise(const std::string& gameId, bool testMode) override;
    void SetListener(AdListener* value) override { listener = value; }
    [[nodiscard]] bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement) override;

    [[nodiscard]] bool IsInitialised() const { return initialised; }
    [[nodiscard]] const std::string& GameId() const { return gameId; }
    [[nodiscard]] bool TestMode() const { return testMode; }
    // The placement of the advert on screen, or empty.
    [[nodiscard]] const std::string& Showing() const { return showing; }

    void OnAdvance(float deltaTime, float unscaledDeltaTime) override;

private:
    // How the advert on screen ends this frame, if it does.
    [[nodiscard]] std::optional<AdShowResult> Ending();
    void Later(std::function<void(AdListener&)> call);
    void Fail(const std::string& placement, const std::string& message);

    AdMode mode;
    double showSeconds;
    std::vector<std::string> placements;
    AdListener* listener = nullptr;
    AdvertCard* card = nullptr;
    bool waitForClose = false;
    std::string gameId;
    bool testMode = false;
    bool initialised = false;
    std::string showing;
    bool started = false;
    double shownFor = 0.0;
    std::vector<std::function<void(AdListener&)>> pending;
};

}  // namespace inkloop::platform
