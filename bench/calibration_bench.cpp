// The start-up calibration on the real backend: how long it takes, how much of a core it uses,
// the wake margin it measures; then what a margin costs and buys in timed waits: for the measured
// margin and for fixed ones, how late timed_wait(10) ends and how much of a core the waiting
// thread uses meanwhile.
// Run it without a display: SDL_VIDEODRIVER=dummy, or under tools/with-xvfb.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/graphics.h"
#include "ui/timing.h"

namespace {

using std::chrono::microseconds;

double ms(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The calling thread's processor time: what its sleeping and spinning cost, whatever the
// display's own threads do.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

microseconds bench_calibration() {
    constexpr int RUNS = 5;
    std::vector<microseconds> margins;
    for (int run = 0; run < RUNS; ++run) {
        double cpu_start = thread_cpu_ms();
        TimePoint start = steady_now();
        calibrate_timing();
        double took = ms(steady_now() - start);
        double cpu = thread_cpu_ms() - cpu_start;
        margins.push_back(wake_margin());
        std::printf(
            "calibration %d: took %8.3f ms, cpu %6.2f ms (%4.2f %% of a core), margin %.3f ms\n",
            run + 1, took, cpu, 100.0 * cpu / took, wake_margin().count() / 1000.0);
    }
    std::sort(margins.begin(), margins.end());
    return margins[margins.size() / 2];
}

// How late plain sleeps wake: the calibration's short ones and ones as long as a 10-ms step's.
void bench_sleeps() {
    struct Case {
        const char* name;
        microseconds length;
        int count;
    } cases[] = {{"plain sleep of 2 ms", microseconds(2000), 500},
                 {"plain sleep of 9.8 ms", microseconds(9800), 200}};
    for (const Case& c : cases) {
        std::vector<double> late;
        TimePoint deadline = steady_now();
        for (int i = 0; i < c.count; ++i) {
            deadline = std::max(deadline + c.length, steady_now() + c.length);
            late.push_back(ms(sleep_until_woken(deadline) - deadline));
        }
        std::printf("%-22s woke late by median %6.3f p99 %6.3f max %6.3f ms\n", c.name,
                    quantile(late, 0.5), quantile(late, 0.99), quantile(late, 1.0));
    }
}

void bench_margin(const std::string& name, microseconds margin) {
    constexpr int WAITS = 300;
    set_wake_margin(margin);
    timed_wait(10);
    std::vector<double> late;
    double cpu_start = thread_cpu_ms();
    TimePoint first = steady_now();
    for (int i = 0; i < WAITS; ++i) {
        TimePoint start = steady_now();
        timed_wait(10);
        late.push_back(ms(steady_now() - start) - 10.0);
    }
    double wall = ms(steady_now() - first);
    double cpu = thread_cpu_ms() - cpu_start;
    std::printf(
        "%-22s margin %6.3f ms  timed_wait(10) late by median %6.3f p99 %6.3f max %6.3f ms"
        "  cpu %5.2f %% of a core\n",
        name.c_str(), margin.count() / 1000.0, quantile(late, 0.5), quantile(late, 0.99),
        quantile(late, 1.0), 100.0 * cpu / wall);
}

}  // namespace

int main() {
    if (initgraph() != GR_OK) {
        std::fprintf(stderr, "calibration_bench: the graphics screen did not open\n");
        return 1;
    }
    microseconds measured = bench_calibration();
    bench_sleeps();
    bench_margin("measured (median run)", measured);
    bench_margin("none", microseconds(0));
    bench_margin("lower bound", MIN_WAKE_MARGIN);
    bench_margin("fixed 1 ms", microseconds(1000));
    bench_margin("upper bound", MAX_WAKE_MARGIN);
    closegraph();
    return 0;
}
