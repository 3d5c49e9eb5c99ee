#include "ui/timing.h"

#include <chrono>

#include "platform/devices.h"

float reads_per_10ms = 0.0f;

namespace {

constexpr int STEP_MS = 10;

int seconds_now() {
    return time_of_day().seconds;
}

// Each tone ends on a deadline counted from the first one's start, so a run of tones keeps its
// total length however late a single switch comes.
void tone(int tone_hz, TimePoint start, int end_ms) {
    speaker_on(tone_hz);
    wait_until(start + std::chrono::milliseconds(end_ms));
}

}  // namespace

// Interrupts are left alone: masking them here would stop the clock that is read. The counter
// is wide because a fast machine reads the clock far more than 32767 times a second.
void calibrate_timing() {
    int start = seconds_now();
    int second = start;
    while (second == start) second = seconds_now();
    int64_t count = 0;
    int now = second;
    while (now == second) {
        now = seconds_now();
        ++count;
    }
    reads_per_10ms = static_cast<float>(count / 100.0);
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
