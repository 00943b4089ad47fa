// The level select's pictures: made once, kept in the data folder, made again
// when missing or older than their level file; a folder that cannot be
// written only means no pictures. The game's own renderer writes a real PNG.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/ProcessThumbnailRenderer.h"
#include "platform/render/PictureFiles.h"
#include "support/ScratchContent.h"
#include "ui/LevelThumbnails.h"

using namespace inkloop;
namespace fs = std::filesystem;

namespace {

// Writes its picture at once, and counts what it was asked for.
class FakeRenderer final : public ThumbnailRenderer {
public:
    // The temporary stream closes at the end of its statement, so the picture is complete on disk
    // before Start returns. The real renderer differs here, as its work goes on in another
    // process.
    bool Start(int realLevel, const fs::path& file) override {
        levels.push_back(realLevel);
        std::ofstream(file) << "picture of " << realLevel;
        return true;
    }
    // Requests by file go to a list of their own, so a test can tell whether a picture was asked
    // for by level number or by level file.
    bool StartFile(const fs::path& levelFile, const fs::path& file) override {
        files.push_back(levelFile);
        std::ofstream(file) << "picture of " << levelFile;
        return true;
    }
    // The file is already written when a start returns, so each poll can report success at once.
    std::optional<bool> Poll() override { return true; }
    // Requests are kept in order with repeats, so comparing the whole list also catches a picture
    // rendered once too often.
    std::vector<int> levels;
    std::vector<fs::path> files;
};

}  // namespace

class LevelThumbnailsTest : public ScratchContent {
protected:
    fs::path Folder() { return data / "thumbnails"; }
    // Level files all last changed at this moment.
    fs::file_time_type levelTime = fs::file_time_type::clock::now() - std::chrono::hours(1);
    LevelThumbnails Make(std::shared_ptr<ThumbnailRenderer> renderer) {
        // The lambda reads levelTime through the fixture at each call, so a test can change it
        // later. It ignores its argument: all numbered levels share the one time. The renderer
        // pointer is shared, so the test can still inspect its lists afterwards.
        return LevelThumbnails(Folder(), [this](int) { return std::optional(levelTime); }, std::move(renderer));
    }
    // Asks for a picture until it is ready (at most a few updates).
    std::string Ready(LevelThumbnails& thumbnails, int level) {
        // Asking comes before updating, so a picture that is already there is returned without an
        // Update. After five empty answers the result is an empty string, which the blocked folder
        // test expects.
        for (int i = 0; i < 5; ++i) {
            if (std::string name = thumbnails.PictureFor(level); !name.empty()) {
                return name;
            }
            thumbnails.Update();
        }
        return {};
    }
    std::string ReadyFile(LevelThumbnails& thumbnails, const fs::path& levelFile) {
        for (int i = 0; i < 5; ++i) {
            if (std::string name = thumbnails.PictureForFile(levelFile); !name.empty()) {
                return name;
            }
            thumbnails.Update();
        }
        return {};
    }
};

TEST_F(LevelThumbnailsTest, APictureIsMadeOnceAndReusedByTheNextRun) {
    auto renderer = std::make_shared<FakeRenderer>();
    {
        // The block ends the first run's object, so the next one has only the files in the folder
        // to go by.
        LevelThumbnails thumbnails = Make(renderer);
        EXPECT_EQ(thumbnails.PictureFor(3), "") << "not made yet";
        const std::string name = Ready(thumbnails, 3);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(platform::PictureFiles::Find(name), Folder() / "3.png");
        EXPECT_EQ(Ready(thumbnails, 3), name);
    }
    LevelThumbnails nextRun = Make(renderer);
    // PictureFor is called directly, without Ready, so no Update has run that could have made the
    // picture anew.
    EXPECT_FALSE(nextRun.PictureFor(3).empty()) << "the cached file is used at once";
    EXPECT_EQ(renderer->levels, std::vector<int>{3});
}

TEST_F(LevelThumbnailsTest, AMissingOrStalePictureIsMadeAgain) {
    auto renderer = std::make_shared<FakeRenderer>();
    {
        LevelThumbnails thumbnails = Make(renderer);
        ASSERT_FALSE(Ready(thumbnails, 1).empty());
        ASSERT_FALSE(Ready(thumbnails, 2).empty());
    }
    fs::remove(Folder() / "1.png");
    // The shared time now lies ten seconds after 2.png was written. The remade picture is still
    // older than that, yet Ready has to return it, and the list below allows only one new render
    // of it in this run.
    levelTime = fs::last_write_time(Folder() / "2.png") + std::chrono::seconds(10);  // level 2 edited since
    LevelThumbnails nextRun = Make(renderer);
    EXPECT_FALSE(Ready(nextRun, 1).empty());
    EXPECT_FALSE(Ready(nextRun, 2).empty());
    // The first 1, 2 come from the first run; the second pair is level 1 for its missing file and
    // level 2 for its outdated one.
    EXPECT_EQ(renderer->levels, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(LevelThumbnailsTest, AFolderThatCannotBeWrittenMeansPlaceholdersNotErrors) {
    // A regular file cannot hold a subfolder, so creating the thumbnails folder beneath it fails
    // whatever rights the test runs with.
    std::ofstream(data / "blocked") << "a file where the folder would go";
    auto renderer = std::make_shared<FakeRenderer>();
    LevelThumbnails thumbnails(data / "blocked" / "thumbnails", {}, renderer);
    EXPECT_EQ(Ready(thumbnails, 1), "");
    EXPECT_EQ(Ready(thumbnails, 1), "") << "and it is not tried again and again";
    // The attempt counts as one started render although the fake was never called: the folder
    // problem stops it before the renderer is reached.
    EXPECT_EQ(thumbnails.RendersStarted(), 1);
    EXPECT_TRUE(renderer->levels.empty());
}

// A player level's picture is made from its own file, as mine/NAME.png, and
// again when the level or its configuration (its theme) is newer.
TEST_F(LevelThumbnailsTest, APlayerLevelsPictureIsMadeFromItsFileAndAgainWhenItChanges) {
    const fs::path mine = root / "levels";
    fs::create_directories(mine);
    const fs::path level = mine / "cups.xml";
    // A bare scene is enough, since the fake renderer writes only the path into its picture and
    // does not open the level.
    std::ofstream(level) << "<scene/>";
    auto renderer = std::make_shared<FakeRenderer>();
    {
        LevelThumbnails thumbnails = Make(renderer);
        ASSERT_FALSE(ReadyFile(thumbnails, level).empty());
        EXPECT_EQ(renderer->files, std::vector<fs::path>{level});
        EXPECT_TRUE(fs::exists(Folder() / "mine" / "cups.png"));
        EXPECT_TRUE(renderer->levels.empty());
    }
    LevelThumbnails reused = Make(renderer);
    ASSERT_FALSE(ReadyFile(reused, level).empty());
    EXPECT_EQ(renderer->files.size(), 1u) << "reused while not older than its files";

    const auto picture = fs::last_write_time(Folder() / "mine" / "cups.png");
    std::ofstream(mine / "cups.config.xml") << "<LevelConfig theme=\"2\"/>";
    // The time is set explicitly because a file written just after the picture could carry nearly
    // the same timestamp. The level file stays untouched, so the second render can only come from
    // the configuration.
    fs::last_write_time(mine / "cups.config.xml", picture + std::chrono::seconds(10));
    LevelThumbnails afterEdit = Make(renderer);
    ASSERT_FALSE(ReadyFile(afterEdit, level).empty());
    EXPECT_EQ(renderer->files.size(), 2u) << "its configuration changed since";
}

TEST_F(LevelThumbnailsTest, TheGameRendersALevelAsAPngWithItsOffscreenBackend) {
    auto renderer = std::make_shared<ProcessThumbnailRenderer>(INKLOOP_BINARY, resources, 1);
    LevelThumbnails thumbnails = Make(renderer);
    EXPECT_EQ(thumbnails.PictureFor(1), "");
    std::string name;
    // The render is another process: poll until it ends (bounded by its own time limit).
    for (int i = 0; i < 6000 && name.empty(); ++i) {
        // Update moves the render forward and PictureFor then asks for the result. With a pause of
        // 10 ms after each empty answer, 6000 rounds wait about a minute at least before giving
        // up.
        thumbnails.Update();
        name = thumbnails.PictureFor(1);
        if (name.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_FALSE(name.empty());
    std::ifstream png(Folder() / "1.png", std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    // A PNG file begins with one non-text byte followed by the letters PNG, so the comparison
    // skips the first byte and takes three.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_FALSE(fs::exists(Folder() / "1.part.png"));

    // And a player's level file, played with --level-file.
    const fs::path level = root / "cups.xml";
    // The copy lies directly in the scratch root, not in a levels folder, and its picture is still
    // expected as mine/cups.png, named after the file alone.
    fs::copy_file(resources / "Levels/2.xml", level);
    // The loop runs only while the name is empty, so keeping level 1's name here would end it
    // before the player level was ever asked for.
    name.clear();
    for (int i = 0; i < 6000 && name.empty(); ++i) {
        thumbnails.Update();
        name = thumbnails.PictureForFile(level);
        if (name.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_FALSE(name.empty());
    std::ifstream minePng(Folder() / "mine" / "cups.png", std::ios::binary);
    minePng.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}
