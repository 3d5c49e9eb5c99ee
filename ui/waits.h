// The waits for a subject's answer, in which Esc opens the escape dialog. When the dialog
// answers Restart Subject or End Experiment, each ends at once (escape_action tells the caller).
#pragma once

// With read_key, a waiting key is read; Esc opens the escape dialog and counts as pending only
// when it ended the wait. Without it, the key stays waiting.
bool key_or_click_pending(bool read_key);
void wait_key_or_click();
// 0 no answer (time-out or Esc), 1 left, 2 right, 3 both; ticks = 10-ms steps since the
// display was presented.
int await_response(int& ticks);
// Waits steps x 100 ms while something is shown, reading every key typed meanwhile; Esc opens
// the escape dialog. False when the dialog asked to restart the subject or end the experiment.
bool timed_steps_watching_esc(int steps);
