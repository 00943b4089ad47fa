/*
 * Plays adverts out on the frame clock and reports them through a queue of listener calls.
 * Initialise and Show change state or queue calls but do not call the listener themselves;
 * OnAdvance moves the advert along, asks Ending whether it is over and then delivers the queue.
 * The placement in showing doubles as the busy mark: while it is set, IsReady is false and a
 * further Show fails.
 */
#include "platform/services/LocalAdService.h"

namespace inkloop::platform {

namespace {
// Real time adds up frame periods; an advert ends on the first frame at or
// after its length, give or take this rounding.
constexpr double END_SLACK = 1e-6;
}  // namespace

std::optional<AdMode> ParseAdMode(std::string_view text) {
    if (text == "ready") {
        return AdMode::Ready;
    }
    if (text == "never") {
        return AdMode::Never;
    }
    if (text == "skip") {
        return AdMode::Skip;
    }
    if (text == "fail") {
        return AdMode::Fail;
    }
    return std::nullopt;
}

LocalAdService::LocalAdService(AdMode startMode, double seconds) : mode(startMode), showSeconds(seconds) {}

void LocalAdService::Initialise(const std::string& id, bool test) {
    gameId = id;
    testMode = test;
    initialised = true;
    if (mode == AdMode::Never) {
        return;
    }
    for (const std::string& placement : placements) {
        // Each call owns a copy of the name, since the list may be replaced before the queue is
        // delivered.
        Later([placement](AdListener& l) { l.OnAdReady(placement); });
    }
}

bool LocalAdService::IsReady(const std::string& placement) const {
    // The Fail mode still counts as ready; its failure comes from Show.
    return initialised && mode != AdMode::Never && showing.empty();
}

void LocalAdService::Later(std::function<void(AdListener&)> call) { pending.push_back(std::move(call)); }

void LocalAdService::Fail(const std::string& placement, const std::string& message) {
    Later([message](AdListener& l) { l.OnAdError(message); });
    Later([placement](AdListener& l) { l.OnAdFinished(placement, AdShowResult::Failed); });
}

void LocalAdService::Show(const std::string& placement) {
    if (!IsReady(placement)) {
        Fail(placement, "advert '" + placement + "' is not ready");
        return;
    }
    if (mode == AdMode::Fail) {
        Fail(placement, "advert '" + placement + "' failed to play");
        return;
    }
    showing = placement;
    // The first OnAdvance after this reports the start and adds no time, so the length counts from
    // that frame.
    started = false;
    shownFor = 0.0;
    if (card != nullptr) {
        card->Open(placement);
        card->SetSecondsLeft(showSeconds);
    }
}

std::optional<AdShowResult> LocalAdService::Ending() {
    // The Skip mode changes only the result; without a choice on the card the advert still runs
    // its full length.
    const AdShowResult played = mode == AdMode::Skip ? AdShowResult::Skipped : AdShowResult::Finished;
    if (card != nullptr && card->IsOpen()) {
        card->SetSecondsLeft(showSeconds - shownFor);
        if (std::optional<AdShowResult> choice = card->Choice()) {
            return *choice == AdShowResult::Skipped ? AdShowResult::Skipped : played;
        }
    }
    // Frame periods meant to total 3 seconds may sum to 2.9999999; that passes the limit of
    // 2.999999, so no extra frame is played.
    if (shownFor < showSeconds - END_SLACK) {
        return std::nullopt;
    }
    if (card != nullptr && card->IsOpen() && waitForClose) {
        card->OfferClose();
        return std::nullopt;
    }
    return played;
}

void LocalAdService::OnAdvance(float deltaTime, float unscaledDeltaTime) {
    if (!showing.empty()) {
        if (!started) {
            started = true;
            Later([placement = showing](AdListener& l) { l.OnAdStarted(placement); });
        } else {
            shownFor += unscaledDeltaTime;
        }
        if (const std::optional<AdShowResult> result = started ? Ending() : std::nullopt) {
            Later([placement = showing, result = *result](AdListener& l) { l.OnAdFinished(placement, result); });
            // The mode can change while an advert runs, so it is looked at again here.
            if (mode != AdMode::Never) {
                Later([placement = showing](AdListener& l) { l.OnAdReady(placement); });
            }
            // Cleared before the queue is delivered, so a listener told of the finish can call
            // Show again at once.
            showing.clear();
            if (card != nullptr) {
                card->Close();
            }
        }
    }
    // Calls made by the listener from here wait for the next frame.
    auto due = std::move(pending);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    pending.clear();
    for (auto& call : due) {
        // Checked for each call, as an earlier one may change the listener. Without a listener the
        // calls are dropped, not kept.
        if (listener != nullptr) {
            call(*listener);
        }
    }
}

}  // namespace inkloop::platform
