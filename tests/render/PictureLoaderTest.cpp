#include "platform/render/PictureLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/content/Resources.h"
#include "platform/core/Log.h"

using namespace inkloop::platform;

namespace {

int timesAsked = 0;

const RenderLibraries* NoImageLibrary(std::string& error) {
    ++timesAsked;
    error = "libSDL2_image-2.0.so.0: cannot open shared object file";
    return nullptr;
}

}  // namespace

// Without SDL_image no picture can be read: the library is asked for once,
// one line says why, and every picture is then known as missing.
TEST(PictureLoader, WithoutItsLibraryOneLineSaysWhyAndEveryPictureIsMissing) {
    const Resources resources(std::filesystem::path(INKLOOP_SOURCE_DIR) / "resources");
    timesAsked = 0;
    LogCapture log;
    PictureLoader loader(&resources, NoImageLibrary);
    for (const char* name : {"Sprites/UI/Panel", "Sprites/UI/Backdrop", "Sprites/UI/Panel"}) {
        EXPECT_EQ(loader.Rasterise(name, 64, 32), nullptr) << name;
        EXPECT_TRUE(loader.IsMissing(name)) << name;
    }
    EXPECT_EQ(timesAsked, 1);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("cannot open shared object file")) << log.Text();
}
