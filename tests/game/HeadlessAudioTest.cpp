#include <gtest/gtest.h>

#include <dlfcn.h>

#include "GameFixture.h"

// A headless game opens no sound device and does not even load SDL_mixer,
// whose libraries cost a start-up more than all the rest of the game's.
TEST_F(GameFixture, AHeadlessGameLoadsNoSoundLibrary) {
    Start(1);
    session->RunSeconds(0.5);
    EXPECT_EQ(dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr);
}
