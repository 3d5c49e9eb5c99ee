// How the benches print a series of measurements: one line of its order statistics.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

inline double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// name, count, median, mean, standard deviation, 99th percentile, min and max, in ms.
inline void report(const char* name, std::vector<double> values) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
    double sum = 0;
    for (double v : values) sum += v;
    double mean = sum / values.size();
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    double sd = values.size() > 1 ? std::sqrt(squares / (values.size() - 1)) : 0.0;
    std::printf(
        "%-44s n %4zu  median %7.4f  mean %7.4f  sd %6.4f  p99 %7.4f  min %7.4f  max %7.4f ms\n",
        name, values.size(), at(0.5), mean, sd, at(0.99), values.front(), values.back());
}
