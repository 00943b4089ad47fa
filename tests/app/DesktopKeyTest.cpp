#include "platform/app/DesktopKey.h"

#include <gtest/gtest.h>

using namespace inkloop::platform;

// Each key's name reads back as that key; the second names of a key are its too.
TEST(DesktopKey, NamesReadBackAsTheirKeys) {
    for (DesktopKey key : {DesktopKey::Back, DesktopKey::Enter, DesktopKey::Undo, DesktopKey::Redo, DesktopKey::Save,
                           DesktopKey::Delete, DesktopKey::Snap, DesktopKey::PlayTest}) {
        EXPECT_EQ(DesktopKeyNamed(DesktopKeyName(key)), key) << DesktopKeyName(key);
    }
    EXPECT_EQ(DesktopKeyNamed("ctrl+shift+z"), DesktopKey::Redo);
    EXPECT_EQ(DesktopKeyNamed("backspace"), DesktopKey::Delete);
    EXPECT_FALSE(DesktopKeyNamed("ctrl+q"));
    EXPECT_FALSE(DesktopKeyNamed(""));
}
