// The benchmarks' clock, and the figures they take from repeated runs.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

inline double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The shortest of `runs` runs of `step`, which returns its own time.
inline double best_of(int runs, const auto& step) {
    double shortest = 1e300;
    for (int r = 0; r < runs; ++r) shortest = std::min(shortest, step());
    return shortest;
}

// "best 1.2 ms, median 1.5 ms" of runs timed in seconds.
inline std::string best_and_median(const std::vector<double>& seconds) {
    char text[80];
    std::snprintf(text, sizeof text, "best %.1f ms, median %.1f ms", best(seconds) * 1e3, median(seconds) * 1e3);
    return text;
}

}  // namespace bench
