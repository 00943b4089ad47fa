#pragma once

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// The figures the game benchmarks report frames in: CPU time of the calling
// thread (a frame's own cost, whatever else the machine runs) and quantiles.
namespace inkloop::bench {

inline double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The value at quantile q (0 to 1) of the values, the nearest rank; 0 for none.
inline double Quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0.0;
    }
    const auto at = static_cast<std::ptrdiff_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[static_cast<std::size_t>(at)];
}

}  // namespace inkloop::bench
