// Timed waits in whole 10-ms steps and the three speaker tones.
#pragma once

#include <chrono>
#include <vector>

#include "platform/backend.h"

// Bounds of the wake margin. Below the lower one a wait would be late by what the calibration
// cannot see (the window's events pumped after each sleep); above the upper one every 10-ms step
// would spin a fifth of a core.
constexpr std::chrono::microseconds MIN_WAKE_MARGIN{200};
constexpr std::chrono::microseconds MAX_WAKE_MARGIN{2000};

// Sleeps from one change of the time of day's second to the next but one (one to two seconds)
// in short steps, notes how late each wakes, and sets the wake margin of every later wait.
void calibrate_timing();
// The margin for sleeps that woke this late: the 99th percentile (by nearest rank) of the
// lateness, within the bounds; the upper bound when nothing was measured.
std::chrono::microseconds wake_margin_for(std::vector<std::chrono::microseconds> lateness);

// Waits duration_ms / 10 (truncated) steps of 10 ms; does not read input.
void timed_wait(int duration_ms);

void beep_click();   // 1000 Hz, 10 ms
void beep_rising();  // 500, 550, ..., 1000 Hz, 20 ms each
void beep_low();     // 256 Hz, 300 ms
