// A player level is proven only when its solution wins it headless and the
// content check passes on it, both asked of the game binary itself; the
// answer is kept in the data folder under the key of the level's contents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/LevelProof.h"
#include "support/ScratchContent.h"

using namespace inkloop;
namespace fs = std::filesystem;
using State = LevelProof::State;

class LevelProofTest : public ScratchContent {
protected:
    fs::path levels;

    void SetUp() override {
        ScratchContent::SetUp();
        levels = root / "shared";
        fs::create_directories(levels);
    }

    LevelProof MakeProof() const { return LevelProof(INKLOOP_BINARY, resources, data); }

    // The shipped level n as the player level NAME, with the solution of level `solution`.
    fs::path Level(const std::string& name, int n, int solution) const {
        return CopyAsPlayerLevel(levels, name, n, solution);
    }

    void Replace(const fs::path& file, const std::string& from, const std::string& to) {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        in.close();
        ASSERT_NE(text.find(from), std::string::npos);
        text.replace(text.find(from), from.size(), to);
        std::ofstream(file) << text;
    }
};

TEST_F(LevelProofTest, ALevelWhoseSolutionWinsIsProvenAndStaysSoInTheNextRun) {
    const fs::path level = Level("cups", 2, 2);
    {
        LevelProof proof = MakeProof();
        EXPECT_EQ(proof.StatusOf(level).state, State::NotChecked);
        const LevelProof::Status status = proof.ProveNow(level);
        EXPECT_EQ(status.state, State::Proven) << status.error;
    }
    // A new run reads the kept answer: nothing is run again.
    const LevelProof later(fs::path("/nonexistent/inkloop"), resources, data);
    EXPECT_EQ(later.StatusOf(level).state, State::Proven);
    EXPECT_EQ(std::distance(fs::directory_iterator(data / "proofs"), fs::directory_iterator()), 1)
        << "one record, and no copies left behind";
}

TEST_F(LevelProofTest, ASolutionThatDoesNotWinOrALevelThatFailsTheCheckIsNotProven) {
    LevelProof proof = MakeProof();
    // Level 1's strokes drawn on level 2 do not bring the bird home.
    const LevelProof::Status wrong = proof.ProveNow(Level("wrong", 2, 1));
    EXPECT_EQ(wrong.state, State::NotProven);
    EXPECT_EQ(wrong.error.rfind("the solution does not win the level: it ends in ", 0), 0u) << wrong.error;

    // A level the check refuses is not played at all; the error names the player's own file.
    const fs::path broken = Level("broken", 2, 2);
    Replace(broken, "Obstacles_Box", "Obstacles_Nothing");
    const LevelProof::Status refused = proof.ProveNow(broken);
    EXPECT_EQ(refused.state, State::NotProven);
    EXPECT_EQ(refused.error, broken.string() + ":24: Cup_1_1: template Prefabs/Obstacles/Nothing not found");

    const fs::path unsolved = Level("unsolved", 2, 2);
    fs::remove(levels / "unsolved.replay");
    EXPECT_FALSE(proof.Prove(unsolved));
    EXPECT_EQ(proof.StatusOf(unsolved).state, State::NotProven);
    EXPECT_EQ(proof.StatusOf(unsolved).error, "no solution: unsolved.replay is missing");
}

// Any change to the level, its configuration or its solution makes a new key:
// the old answer no longer applies and the level is checked again.
TEST_F(LevelProofTest, AnEditedLevelIsCheckedAgain) {
    const fs::path level = Level("cups", 2, 2);
    LevelProof proof = MakeProof();
    ASSERT_EQ(proof.ProveNow(level).state, State::Proven);
    for (const fs::path& file : {level, levels / "cups.config.xml", levels / "cups.replay"}) {
        std::ofstream(file, std::ios::app) << "\n";
        EXPECT_EQ(proof.StatusOf(level).state, State::NotChecked) << file;
        ASSERT_EQ(proof.ProveNow(level).state, State::Proven) << file;
    }
    // An edit that breaks the solution is found out.
    Replace(levels / "cups.replay", "circle 0.5 410.4 816 134", "circle 0.5 110 300 134");
    EXPECT_EQ(proof.StatusOf(level).state, State::NotChecked);
    EXPECT_EQ(proof.ProveNow(level).state, State::NotProven);
}

// A proof that arrives with shared files is not trusted: only the answers this
// game keeps in its own data folder count, and only in the form it writes them.
TEST_F(LevelProofTest, AForgedProofRecordIsNotTrusted) {
    const fs::path level = Level("gift", 2, 1);  // a solution that does not win
    const std::string key = *LevelProof::KeyOf(level);
    std::ofstream(levels / "gift.proof") << "proven\n";
    fs::create_directories(levels / "proofs");
    std::ofstream(levels / "proofs" / (key + ".txt")) << "proven\n";
    LevelProof proof = MakeProof();
    EXPECT_EQ(proof.StatusOf(level).state, State::NotChecked);

    fs::create_directories(data / "proofs");
    std::ofstream(data / "proofs" / (key + ".txt")) << "PROVEN by a friend\n";
    EXPECT_EQ(proof.StatusOf(level).state, State::NotChecked) << "a record not in the game's own form";
    EXPECT_EQ(proof.ProveNow(level).state, State::NotProven);
}
