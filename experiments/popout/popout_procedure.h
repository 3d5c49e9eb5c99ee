// The practice and experiment blocks of the two search tasks and the subject loop.
#pragma once

#include <cstdint>

#include "experiments/popout/popout_display.h"

namespace popout {

// One block: one correct answer for each of the 20 conditions, wrong ones given again later.
struct SearchBlock {
    bool done[CONDITION_COUNT];
    int16_t trials_left;
};

void start_block(SearchBlock& block);
// The condition of the next trial from a draw of random mod 20: the draw itself, or the next
// one not yet done going round after 19; it is marked done.
int next_condition(SearchBlock& block, int draw);
// A wrong answer gives the condition back and adds a trial.
void record_trial(SearchBlock& block, int c, bool correct);

// The choice of a poll in the End of practice menu and the class results (0 for nothing):
// the button under the pointer, else Enter as 2, else the function-key number.
int popout_menu_choice(uint16_t code, int hit);

void show_arc_task_instructions();
void show_line_task_instructions();
void show_arc_task_reminder();
void show_line_task_reminder();
int practice_menu();  // 1 More practice, 0 Do experiment (also after a non-zero escape)

// Fill the times (20 entries, by condition) in the experiment block; they are 0 from the
// start of every block. The caller reads escape_action afterwards.
void run_arc_target_task(int16_t* last_arc_target_times);
void run_line_target_task(int16_t* last_line_target_times);

}  // namespace popout
