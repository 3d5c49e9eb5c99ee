#include "ui/timing.h"

#include <algorithm>
#include <chrono>

#include "platform/devices.h"

namespace {

using std::chrono::microseconds;

constexpr int STEP_MS = 10;
// The calibration's sleeps: a thousand in two seconds, each a few milliseconds like a wait's.
constexpr microseconds SAMPLE_STEP = std::chrono::milliseconds(2);
// In the last hundredth before the second changes the steps are finer, so that the calibration
// sees the change, and ends, right after it.
constexpr microseconds FINE_STEP{250};
constexpr size_t LATENESS_PERCENTILE = 99;

// Each tone ends on a deadline counted from the first one's start, so a run of tones keeps its
// total length however late a single switch comes.
void tone(int tone_hz, TimePoint start, int end_ms) {
    speaker_on(tone_hz);
    wait_until(start + std::chrono::milliseconds(end_ms));
}

struct WakeSamples {
    TimePoint next_deadline;
    std::vector<microseconds> lateness;
};

// Sleeps to deadline after deadline of one grid until the time of day's second differs from the
// one in `now`; returns the time of day that showed the change. A wake so late that it missed
// grid points goes on at the next one still ahead.
TimeOfDay sleep_while_second_lasts(TimeOfDay now, WakeSamples& samples) {
    int second = now.seconds;
    while (now.seconds == second) {
        microseconds step = now.hundredths == 99 ? FINE_STEP : SAMPLE_STEP;
        samples.next_deadline += step;
        while (samples.next_deadline <= steady_now()) samples.next_deadline += step;
        TimePoint woke = sleep_until_woken(samples.next_deadline);
        samples.lateness.push_back(
            std::chrono::duration_cast<microseconds>(woke - samples.next_deadline));
        now = time_of_day();
    }
    return now;
}

}  // namespace

// The waits sleep to the wake margin before each deadline and spin the rest, so what they need
// to know is how late this machine wakes. The grid starts before the first read of the time of
// day, so that on a clock that only sleeps move on (the sim's) the changes of second fall on grid
// points and are seen the moment they come.
void calibrate_timing() {
    WakeSamples samples;
    samples.next_deadline = steady_now();
    TimeOfDay now = time_of_day();
    now = sleep_while_second_lasts(now, samples);
    sleep_while_second_lasts(now, samples);
    set_wake_margin(wake_margin_for(std::move(samples.lateness)));
}

microseconds wake_margin_for(std::vector<microseconds> lateness) {
    if (lateness.empty()) return MAX_WAKE_MARGIN;
    size_t rank = (lateness.size() * LATENESS_PERCENTILE + 99) / 100;  // rounded up
    auto at = lateness.begin() + static_cast<std::ptrdiff_t>(rank - 1);
    std::nth_element(lateness.begin(), at, lateness.end());
    return std::clamp(*at, MIN_WAKE_MARGIN, MAX_WAKE_MARGIN);
}

// Built on the steady clock: whole 10-ms steps on absolute deadlines, so the steps do not drift.
void timed_wait(int duration_ms) {
    int steps = duration_ms / STEP_MS;
    if (steps <= 0) return;
    TimePoint step_end = steady_now();
    for (int i = 0; i < steps; ++i) {
        step_end += std::chrono::milliseconds(STEP_MS);
        wait_until(step_end);
    }
}

void beep_click() {
    tone(1000, steady_now(), 10);
    speaker_off();
}

void beep_rising() {
    TimePoint start = steady_now();
    for (int k = 0; k <= 10; ++k) tone(500 + 50 * k, start, 20 * (k + 1));
    speaker_off();
}

void beep_low() {
    tone(256, steady_now(), 300);
    speaker_off();
}
