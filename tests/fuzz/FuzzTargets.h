#pragma once

#include <cstddef>
#include <cstdint>

// One entry point a reader, shared by the libFuzzer programs (tests/fuzz/
// FuzzMain.cc, built with clang) and the corpus test that replays every
// kept input under the main build's sanitizers. Each returns 0 and aborts
// when the reader breaks a promise: it may refuse any input, but a refusal
// names its place and whatever it accepts is within the content limits.
namespace inkloop::fuzz {

int LevelReader(const std::uint8_t* data, std::size_t size);
int TemplateReader(const std::uint8_t* data, std::size_t size);
int DataAssets(const std::uint8_t* data, std::size_t size);
int ReplayReader(const std::uint8_t* data, std::size_t size);
int PrefsValues(const std::uint8_t* data, std::size_t size);

}  // namespace inkloop::fuzz
