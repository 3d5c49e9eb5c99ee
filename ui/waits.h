// The waits for a subject's answer, in which Esc opens the escape dialog. When the dialog
// answers Restart Subject or End Experiment, each ends at once (escape_action tells the caller).
#pragma once

#include <chrono>
#include <cstdint>

// With read_key, a waiting key is read; Esc opens the escape dialog and counts as pending only
// when it ended the wait. Without it, the key stays waiting.
bool key_or_click_pending(bool read_key);
void wait_key_or_click();

constexpr int RESPONSE_STEP_MS = 10;
// An answer in this step or later is a time-out.
constexpr int RESPONSE_TIME_OUT_STEPS = 500;
// The 10-ms step whose poll sees an answer that reached the backend this long after the
// display's onset: 0 for one already there at the onset, k for one in (10 (k - 1), 10 k] ms.
int response_step(std::chrono::nanoseconds since_onset);

// What await_response measured, both from the display's onset to the answer's stamp and without
// the time the escape dialog was open: ticks in 10-ms steps (RESPONSE_TIME_OUT_STEPS for a
// time-out), exact_us to the microsecond (0 for a time-out).
struct ResponseTime {
    int ticks = 0;
    int64_t exact_us = 0;
};
// 0 no answer (time-out or Esc), 1 left, 2 right, 3 both.
int await_response(ResponseTime& time);
int await_response(int& ticks);

// Waits steps x 100 ms while something is shown, reading every key typed meanwhile; Esc opens
// the escape dialog. False when the dialog asked to restart the subject or end the experiment.
bool timed_steps_watching_esc(int steps);
