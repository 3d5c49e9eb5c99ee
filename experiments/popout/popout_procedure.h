// The practice and experiment blocks of the two search tasks and the subject loop.
#pragma once

#include <cstdint>
#include <vector>

#include "experiments/popout/popout_display.h"
#include "experiments/popout/popout_trial.h"
#include "experiments/shared/saved_results.h"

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

// One trial as the saved results keep it.
struct SearchTrialRecord {
    SearchTask task = SearchTask::ArcTarget;
    int practice_block = 0;  // 1, 2, ... for practice blocks, 0 for the experiment block
    int trial_number = 0;    // within its block, from 1
    int condition = 0;
    SearchTrialResult result{0, 0};
};

// Fill the times (20 entries, by condition) in the experiment block; they are 0 from the
// start of every block. Every trial, practice and repeated ones too, is added to trials. The
// caller reads escape_action afterwards.
void run_arc_target_task(int16_t* last_arc_target_times, std::vector<SearchTrialRecord>& trials);
void run_line_target_task(int16_t* last_line_target_times, std::vector<SearchTrialRecord>& trials);

// The saved results: a row per trial in the order they were run.
extern const ResultRow SAVED_HEADER;
void add_saved_rows(std::vector<ResultRow>& rows, int subject_number,
                    const std::vector<SearchTrialRecord>& trials);

}  // namespace popout
