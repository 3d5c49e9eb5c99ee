// One search trial: the GET READY foreperiod, the display, the timed answer, its judgement
// and the feedback mark.
#pragma once

#include <cstdint>

#include "experiments/popout/popout_display.h"

namespace popout {

struct SearchTrialResult {
    int16_t correct;        // 1 correct, 0 wrong, a time-out or ended by the escape dialog
    int16_t reaction_time;  // 10-ms steps from the presented display to the answer, 0..499
    int16_t response = 0;   // as await_response gives it
    // The same time exact, from the display's onset to the answer's arrival; 0 without an answer.
    int64_t exact_us = 0;
};

// An answer of await_response (0 none, bit 1 left = absent, bit 2 right = present) for
// condition c; both buttons are right for every display, no answer is wrong.
bool judge_response(int c, int response);

// The caller tells a trial ended by the escape dialog from escape_action.
SearchTrialResult run_search_trial(SearchTask task, int c);

}  // namespace popout
