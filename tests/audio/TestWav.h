#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace inkloop::test {

// Writes a 16-bit stereo PCM WAV of a quiet 440 Hz tone. At 44100 Hz it is
// the mixer's own format, so the decoded length is exactly `frames`.
inline void WriteWav(const std::filesystem::path& file, int frames, int rate = 44100) {
    const std::uint16_t channels = 2;
    const std::uint16_t bits = 16;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * channels * bits / 8;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * channels * bits / 8);
    u16(channels * bits / 8);
    u16(bits);
    out.write("data", 4);
    u32(dataBytes);
    for (int i = 0; i < frames; ++i) {
        const auto sample = static_cast<std::int16_t>(1000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / rate));
        u16(static_cast<std::uint16_t>(sample));
        u16(static_cast<std::uint16_t>(sample));
    }
}

}  // namespace inkloop::test
