// The coins of a win as the player sees them: the balance rises at once, the
// HUD counter one coin per landing coin, the win label counts down as they
// leave, and the landings are felt.
#include <algorithm>

#include "InterfaceFixture.h"
#include "platform/core/Transform.h"

using namespace inkloop;
using platform::RecordingHaptics;

namespace {
constexpr const char* HUD_COUNTER = "Canvas/Game/Coin/Text";
constexpr const char* WIN_LABEL = "Canvas/WinPanel/Card/Count";
}  // namespace

// Follows the coins from the win to the next level by sampling the labels and the scene after each
// frame, since the final state alone would not show how the counter got there.
class CoinFlightTest : public InterfaceFixture {
protected:
    int Counter() { return std::stoi(Label(HUD_COUNTER)); }
    // Flying coins are roots of the scene. The HUD's own Coin sits under Canvas/Game and is
    // therefore not counted.
    int CoinsInFlight() {
        int count = 0;
        for (const auto& root : session->Scene().Roots()) {
            count += root->Name() == "Coin" ? 1 : 0;
        }
        return count;
    }

    struct Flight {
        int rise = 0;          // the counter's whole rise
        int largestStep = 0;   // the most coins that landed in one frame
        int mostInFlight = 0;  // coins in the air at once
        bool iconPulsed = false;
    };
    // Runs frames until the next level has been built, watching the counter.
    Flight Watch(int startCounter) {
        Flight flight;
        int last = startCounter;
        const int starts = Manager().LevelStartCount();
        // The next level's start ends the watch; the limit of 600 frames keeps a flight that never
        // finishes from hanging the test.
        for (int frame = 0; frame < 600 && Manager().LevelStartCount() == starts; ++frame) {
            session->RunFrame();
            const int now = Counter();
            EXPECT_GE(now, last) << "the counter never goes back";
            // A counter going from 10 to 15 within one frame makes a step of 5.
            flight.largestStep = std::max(flight.largestStep, now - last);
            flight.mostInFlight = std::max(flight.mostInFlight, CoinsInFlight());
            // The pulse is brief, so one frame with an enlarged icon is remembered for the whole
            // flight.
            flight.iconPulsed |= At("Canvas/Game/Coin/Icon").GetTransform().LocalScale().x > 1.0f;
            last = now;
        }
        flight.rise = last - startCounter;
        return flight;
    }
};

TEST_F(CoinFlightTest, NoThanksFliesFiftyCoinsThatRaiseTheCounterOneByOne) {
    Start(2);
    session->RunFrame();
    WinLevel();
    EXPECT_EQ(GameGlobalStatic::coin, 50) << "the balance rose at the win";
    EXPECT_EQ(Counter(), 0);
    TapObject("Canvas/NoThanks");
    const Flight flight = Watch(0);
    EXPECT_EQ(flight.rise, 50);
    EXPECT_LE(flight.largestStep, 5) << "one wave of five lands per frame at most";
    EXPECT_GT(flight.mostInFlight, 5) << "coins are drawn on their way";
    EXPECT_TRUE(flight.iconPulsed);
    EXPECT_EQ(Label(WIN_LABEL), "+0");
    EXPECT_EQ(CoinsInFlight(), 0) << "every coin is gone when it lands";
    EXPECT_EQ(Label("Canvas/Game/Header/LevelText"), "关卡 3");
    // One continuous haptic from the first landing coin to the last.
    EXPECT_EQ(Haptics().Count(RecordingHaptics::CallKind::ContinuousStart), 1);
    EXPECT_EQ(Haptics().Count(RecordingHaptics::CallKind::ContinuousStop), 1);
    EXPECT_FALSE(Haptics().ContinuousRunning());
}

TEST_F(CoinFlightTest, AWatchedExtraCoinAdvertPaysAHundredCountsUpAndFliesAHundredAndFifty) {
    Start(2, "ready");
    session->RunSeconds(2.5);  // the watch has seen the advert ready
    WinLevel();
    TapObject("Canvas/WinPanel/Card/ExtraCoin");
    int balanceAtReward = -1;
    int highestLabel = 0;
    // The -1 marks a balance that has not moved yet; if 400 frames pass without a reward, it fails
    // the check for 150 below.
    for (int frame = 0; frame < 400 && balanceAtReward < 0; ++frame) {
        session->RunFrame();
        // The win has already paid 50, so the first other value is the reward: 50 + 100 = 150.
        if (GameGlobalStatic::coin != 50) {
            balanceAtReward = GameGlobalStatic::coin;
            EXPECT_EQ(Counter(), 0) << "the counter waits for the flight";
        }
    }
    EXPECT_EQ(balanceAtReward, 150) << "100 more at the advert's end, at once";
    EXPECT_FALSE(Shown("Canvas/NoThanks"));
    for (int frame = 0; frame < 40; ++frame) {
        session->RunFrame();
        // The label counts up and later down again, so its peak is kept. std::stoi accepts the
        // leading plus sign, reading "+150" as 150.
        highestLabel = std::max(highestLabel, std::stoi(Label(WIN_LABEL)));
    }
    EXPECT_EQ(highestLabel, 150);
    // Starting from the present counter, a rise of the full 150 also shows that no coin landed
    // during the count-up.
    const Flight flight = Watch(Counter());
    EXPECT_EQ(flight.rise, 150);
    EXPECT_EQ(Counter(), 150);
    EXPECT_EQ(Label(WIN_LABEL), "+0");
}

TEST_F(CoinFlightTest, LandingHapticsFollowTheDeviceAndTheSwitch) {
    struct Case {
        bool continuous;
        bool vibration;
        int transients;
        int continuousStarts;
    };
    // Without continuous haptics each of the 50 landings gives one transient. With vibration off
    // nothing is felt, whatever the device supports.
    for (const Case c : {Case{false, true, 50, 0}, Case{true, false, 0, 0}, Case{false, false, 0, 0}}) {
        Start(2);
        session->RunFrame();
        // The support flag is set before the probe, so that the probe meets the device of this
        // case.
        Haptics().continuousSupported = c.continuous;
        Ui().ProbeHaptics();
        // The tap flips the switch, so it is made only when the current setting differs from the
        // wanted one.
        if (GameGlobalStatic::vibrationOn != c.vibration) {
            Ui().TapVibration();
        }
        // Clears what the setup may have recorded, so that only calls from the win onwards are
        // counted.
        Haptics().calls.clear();
        WinLevel();
        TapObject("Canvas/NoThanks");
        Watch(Counter());
        EXPECT_EQ(Haptics().Count(RecordingHaptics::CallKind::Transient), c.transients) << c.continuous << c.vibration;
        EXPECT_EQ(Haptics().Count(RecordingHaptics::CallKind::ContinuousStart), c.continuousStarts);
        // Each case starts from an empty directory, so neither the coins nor the vibration setting
        // carries over to the next.
        session.reset();
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
    }
}
