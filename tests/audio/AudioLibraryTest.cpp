/*
 * Loads a folder of generated sounds into an AudioLibrary and checks which names it holds and what
 * it logs. Resources resolves the folder's name, the AudioSystem decodes each file, and the
 * library keeps one clip per file stem. The silent backend is enough, because only names and
 * durations are compared.
 */
#include "platform/audio/AudioLibrary.h"

#include <gtest/gtest.h>

#include <fstream>

#include "AudioTestFolder.h"
#include "TestWav.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"

using namespace inkloop::platform;
using inkloop::test::WriteWav;

namespace {

class AudioLibraryTest : public inkloop::test::AudioTestFolder {};

TEST_F(AudioLibraryTest, LoadsEveryClipOfTheFolderByStem) {
    const auto audios = folder / "Audios";
    WriteWav(audios / "Teddy.wav", 4410);
    WriteWav(audios / "UI_Click_Aftertap_mono.wav", 2205);
    // The decoder reads the content, not the name: a WAV under .ogg stands in
    // for an OGG file, and gives Cheers two files.
    WriteWav(audios / "Cheers.ogg", 8820);
    WriteWav(audios / "Cheers.wav", 441);
    std::ofstream(audios / "README.txt") << "not a sound";
    std::ofstream(audios / "Broken.wav") << "RIFF garbage";
    WriteWav(folder / "Elsewhere.wav", 441);

    AudioSystem audio(AudioBackendKind::Silent);
    Resources resources(folder);
    AudioLibrary library;
    LogCapture log;
    // Three stems remain: Cheers counts once for its two files, Broken does not decode, and
    // Elsewhere lies outside the folder.
    EXPECT_EQ(library.LoadFolder(audio, resources, "Audios"), 3);
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"Cheers", "Teddy", "UI_Click_Aftertap_mono"}));
    ASSERT_TRUE(library.Find("Cheers"));
    // 8820 frames at 44100 Hz last 0.2 s, while the .wav of the same name would give 0.01 s. The
    // duration thus tells which file won.
    EXPECT_DOUBLE_EQ(library.Find("Cheers")->Duration(), 0.2);  // the .ogg, first in name order
    EXPECT_DOUBLE_EQ(library.Find("UI_Click_Aftertap_mono")->Duration(), 0.05);
    EXPECT_FALSE(library.Find("Elsewhere"));
    EXPECT_FALSE(library.Find("Broken"));
    EXPECT_TRUE(log.Contains("two sound clips named 'Cheers'")) << log.Text();
    EXPECT_TRUE(log.Contains("Broken.wav")) << log.Text();
    // The duplicate and the broken file take one line each; the text file is passed over without
    // one.
    EXPECT_EQ(log.Lines(), 2);
}

TEST_F(AudioLibraryTest, MissingFolderLoadsNothing) {
    AudioSystem audio(AudioBackendKind::Silent);
    Resources resources(folder);
    AudioLibrary library;
    EXPECT_EQ(library.LoadFolder(audio, resources, "NoSuchFolder"), 0);
    EXPECT_EQ(library.Count(), 0u);
}

}  // namespace
