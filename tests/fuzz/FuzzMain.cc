// The libFuzzer program of one reader, picked at build time by
// INKLOOP_FUZZ_TARGET (see CMakeLists.txt). Named .cc so that the test
// programs, which glob for .cpp, leave it out.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return inkloop::fuzz::INKLOOP_FUZZ_TARGET(data, size);
}
