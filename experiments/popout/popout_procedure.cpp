/*
 * Takes subjects one after another through both search tasks and gathers their times and trial
 * records. run_popout_experiment hands callbacks to run_subject_loop; the one for a subject runs
 * each task as practice blocks followed by one experiment block. A block draws conditions with
 * next_condition and settles them with record_trial until each has a right answer. Times by
 * condition go on to the class sums and result screens, while trial records become saved rows. An
 * early end is passed on through the shared escape_action, so it is tested after steps that wait
 * for the subject.
 */
#include "experiments/popout/popout_procedure.h"

#include <cstdio>

#include "experiments/popout/popout.h"
#include "experiments/popout/popout_results.h"
#include "experiments/popout/popout_trial.h"
#include "experiments/shared/random_order.h"
#include "experiments/shared/subject_loop.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "ui/book.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/waits.h"

namespace popout {

namespace {

const char* const ARC_TASK_TEXT =
    "In this part of the experiment you will be shown sets of various numbers of straight "
    "LINES. Your task is to identify whether a target ARC is present among them. You should "
    "attempt to do this as QUICKLY and as ACCURATELY as you can.";
const char* const LINE_TASK_TEXT =
    "In this part of the experiment you will be shown sets of various numbers of ARCS. Your "
    "task is to identify whether a target straight LINE is present among them. You should "
    "attempt to do this as QUICKLY and as ACCURATELY as you can.";
const char* const ARC_ANSWER_TEXT =
    "If the target (ARC) is present, you should press the RIGHT arrow key or the RIGHT mouse "
    "button. If it is not present you should press the LEFT arrow key or the LEFT mouse button";
const char* const LINE_ANSWER_TEXT =
    "If the target (LINE) is present, you should press the RIGHT arrow key or the RIGHT mouse "
    "button. If it is not present you should press the LEFT arrow key or the LEFT mouse button";
const char* const PRACTICE_TEXT =
    "You will first be allowed to practise this. After a period of practice you will be asked "
    "whether you wish to continue practising, or whether you are ready to start the "
    "experiment. Don't attempt the experiment proper until you are confident enough.";

// The pages are cleared again after the wait, so that the reminder and the first display start on
// a blank book.
void show_task_instructions(const char* task_text, const char* answer_text) {
    mouse_hide();
    clear_pages();
    setcolor(BLACK);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    text_on_left_page(52, "POP-OUT");
    text_on_left_page(72, "INSTRUCTIONS");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    draw_wrapped(45, 110, task_text);
    draw_wrapped(45, 226, answer_text);
    draw_wrapped(45, 318, PRACTICE_TEXT);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    text_on_right_page(200, "Hit a key or");
    text_on_right_page(230, "click mouse to");
    text_on_right_page(260, "start practice.");
    mouse_show();
    wait_key_or_click();
    mouse_hide();
    clear_pages();
    mouse_show();
}

// Seven lines, from y 130 down to 310. No colour is set here: the text relies on the one in force,
// and show_task_instructions, which run_task calls first, sets black.
void show_task_reminder(const char* target_line) {
    const char* const lines[] = {"Use RIGHT arrow key", "or RIGHT mouse",    target_line,
                                 "present, or LEFT",    "arrow key or LEFT", "mouse button if",
                                 "not present."};
    mouse_hide();
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    int y = 130;
    for (const char* text : lines) {
        text_on_left_page(y, text);
        y += 30;
    }
    mouse_show();
}

// False when the escape dialog ended the block early. Only the experiment block keeps times.
bool run_block(SearchTask task, int practice_block, int16_t* times,
               std::vector<SearchTrialRecord>& trials) {
    bool practice = practice_block != 0;
    SearchBlock block;
    start_block(block);
    // Cleared for practice too, so a non-zero time after a block can come only from an experiment
    // block.
    for (int c = 0; c < CONDITION_COUNT; ++c) times[c] = 0;
    int trial_number = 0;
    // The number of trials is not fixed: three wrong answers make a block of 23. While trials_left
    // is above 0 some condition is not yet done, which next_condition depends on.
    while (block.trials_left > 0) {
        int c = next_condition(block, random_mod(CONDITION_COUNT));
        SearchTrialResult result = run_search_trial(task, c);
        // Tested before the trial is stored, so a trial ended by an escape is neither saved nor
        // counted.
        if (escape_action != EscapeAction::Continue) return false;
        trials.push_back({task, practice_block, ++trial_number, c, result});
        // A condition stays done after its right answer, so its entry is written once per block.
        if (result.correct && !practice) times[c] = result.reaction_time;
        record_trial(block, c, result.correct != 0);
    }
    return true;
}

// Practice blocks, each after the instructions, until Do experiment; then the one
// experiment block.
void run_task(SearchTask task, int16_t* times, std::vector<SearchTrialRecord>& trials) {
    int want_practice = 1;
    int practice = 0;
    int practice_blocks = 0;
    do {
        // want_practice is the choice for the next pass, practice the kind of this one. When
        // practice_menu returns 0, practice is still 1 and the loop goes round once more; that
        // pass runs the experiment block and, with practice 0, ends the loop.
        practice = want_practice;
        if (practice) {
            if (task == SearchTask::ArcTarget) {
                show_arc_task_instructions();
            } else {
                show_line_task_instructions();
            }
            if (escape_action != EscapeAction::Continue) return;
            if (task == SearchTask::ArcTarget) {
                show_arc_task_reminder();
            } else {
                show_line_task_reminder();
            }
        }
        if (!run_block(task, practice ? ++practice_blocks : 0, times, trials)) return;
        if (practice) want_practice = practice_menu();
    } while (escape_action == EscapeAction::Continue && practice);
}

}  // namespace

// Sets up the rule the block keeps between trials: trials_left equals the number of conditions not
// done.
void start_block(SearchBlock& block) {
    for (bool& done : block.done) done = false;
    block.trials_left = CONDITION_COUNT;
}

// With 18, 19 and 0 done, a draw of 18 gives 1. At least one condition must be free when this is
// called.
int next_condition(SearchBlock& block, int draw) {
    int c = first_untaken(draw, block.done, CONDITION_COUNT);
    block.done[c] = true;
    return c;
}

// c must be the condition next_condition has just marked. A right answer takes 20 trials left to
// 19; a wrong one adds one and takes one off, so 20 stays 20 and still matches the free
// conditions.
void record_trial(SearchBlock& block, int c, bool correct) {
    if (!correct) {
        block.done[c] = false;
        block.trials_left++;
    }
    block.trials_left--;
}

// A non-zero hit goes before the key, so hit 1 together with Enter gives 1. The callers ignore
// results other than 1 and 2.
int popout_menu_choice(uint16_t code, int hit) {
    if (hit != 0) return hit;
    if (char_code(code) == KEY_ENTER_CHAR) return 2;
    return function_key_number(code);
}

void show_arc_task_instructions() {
    show_task_instructions(ARC_TASK_TEXT, ARC_ANSWER_TEXT);
}
void show_line_task_instructions() {
    show_task_instructions(LINE_TASK_TEXT, LINE_ANSWER_TEXT);
}
void show_arc_task_reminder() {
    show_task_reminder("button if ARC is");
}
void show_line_task_reminder() {
    show_task_reminder("button if LINE is");
}

int practice_menu() {
    mouse_hide();
    clear_pages();
    setcolor(BLACK);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    text_on_right_page(200, "End of");
    text_on_right_page(230, "practice");
    mouse_show();

    // The order fixes the choice numbers: the first entry is 1, More practice, and the second 2,
    // Do experiment.
    Button buttons[2] = {{375, 360, 0}, {375, 400, 0}};
    mouse_hide();
    draw_button(buttons[0].x, buttons[0].y, ButtonFace::F1);
    draw_button(buttons[1].x, buttons[1].y, ButtonFace::Ok);
    setcolor(BLACK);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    outtextxy(415, 364, "More practice");
    outtextxy(415, 404, "Do experiment");
    mouse_show();

    int px = 0, py = 0;
    for (;;) {
        uint16_t code = poll_input(px, py);
        int hit = track_buttons(2, buttons, px, py);
        if (code == 0) continue;
        if (char_code(code) == KEY_ESC_CHAR) {
            // This 0 looks like Do experiment, but run_task tests escape_action before going round
            // again, so no block follows.
            if (escape_dialog() != EscapeAction::Continue) return 0;
            continue;
        }
        int choice = popout_menu_choice(code, hit);
        if (choice != 1 && choice != 2) continue;
        // The mouse button must be up before the next screen, or the same press could count there
        // as well.
        wait_mouse_release();
        setcolor(BLACK);
        mouse_hide();
        return choice == 1 ? 1 : 0;
    }
}

void run_arc_target_task(int16_t* last_arc_target_times, std::vector<SearchTrialRecord>& trials) {
    run_task(SearchTask::ArcTarget, last_arc_target_times, trials);
}

void run_line_target_task(int16_t* last_line_target_times, std::vector<SearchTrialRecord>& trials) {
    run_task(SearchTask::LineTarget, last_line_target_times, trials);
}

// The eleven columns must stay in the order in which add_saved_rows pushes its values.
const ResultRow SAVED_HEADER = {"subject",
                                "task",
                                "block",
                                "trial",
                                "condition",
                                "non-target items",
                                "target present",
                                "response",
                                "right",
                                "reaction time (ms)",
                                "exact reaction time (ms)"};

namespace {

// Microseconds as milliseconds with three decimals; "" for no answer.
std::string exact_milliseconds(int64_t exact_us) {
    if (exact_us <= 0) return "";
    char text[32];
    // The remainder is padded to three digits: 572045 gives 572.045, where an unpadded one would
    // read 572.45.
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(exact_us / 1000),
                  static_cast<long long>(exact_us % 1000));
    return text;
}

}  // namespace

void add_saved_rows(std::vector<ResultRow>& rows, int subject_number,
                    const std::vector<SearchTrialRecord>& trials) {
    // Indexed by the low two bits of the response: 1 is absent, 2 present, and both bits together
    // give 3. The mask keeps the index inside the table.
    static const char* const responses[4] = {"none", "absent", "present", "both"};
    for (const SearchTrialRecord& trial : trials) {
        std::string block = trial.practice_block == 0
                                ? "experiment"
                                : "practice " + std::to_string(trial.practice_block);
        // Condition 12 is saved as 13, with 3 * (12 - 9) = 9 non-target items and the target
        // present. A reaction time of 57 hundredths becomes 570 ms.
        rows.push_back({std::to_string(subject_number),
                        trial.task == SearchTask::ArcTarget ? "arc target" : "line target", block,
                        std::to_string(trial.trial_number), std::to_string(trial.condition + 1),
                        std::to_string(3 * display_size_step(trial.condition)),
                        yes_no(condition_has_target(trial.condition)),
                        responses[trial.result.response & 3], yes_no(trial.result.correct != 0),
                        std::to_string(10 * trial.result.reaction_time),
                        exact_milliseconds(trial.result.exact_us)});
    }
}

void run_popout_experiment() {
    // The last times belong to one subject, the sums to the whole class. The callbacks hold these
    // locals by reference, so they must live until run_subject_loop returns.
    int16_t last_arc_target_times[CONDITION_COUNT] = {};
    int16_t last_line_target_times[CONDITION_COUNT] = {};
    int16_t arc_target_sums[CONDITION_COUNT] = {};
    int16_t line_target_sums[CONDITION_COUNT] = {};

    std::vector<SearchTrialRecord> trials;
    SavedRun saved = start_saved_run("popout", SAVED_HEADER);

    SubjectLoop loop;
    loop.run_subject = [&](int) {
        setcolor(BLACK);
        // The list holds one subject's trials, so saved_rows has to read it before the next
        // subject starts.
        trials.clear();
        bool arc_first = random_mod(2) != 0;
        for (int task = 0; task < 2 && escape_action == EscapeAction::Continue; ++task) {
            // Each task comes up once: with arc_first true the arc task is pass 0, with it false
            // pass 1. An ending escape in pass 0 skips pass 1.
            if ((task == 0) == arc_first) {
                run_arc_target_task(last_arc_target_times, trials);
            } else {
                run_line_target_task(last_line_target_times, trials);
            }
        }
    };
    // The times are added before the menu opens, because its class results divide the sums by
    // subject_index + 1. A second call for the same subject would count those times twice.
    loop.finish_subject = [&](int subject_index) {
        for (int c = 0; c < CONDITION_COUNT; ++c) {
            arc_target_sums[c] =
                static_cast<int16_t>(arc_target_sums[c] + last_arc_target_times[c]);
            line_target_sums[c] =
                static_cast<int16_t>(line_target_sums[c] + last_line_target_times[c]);
        }
        mouse_hide();
        clear_pages();
        draw_popout_results(last_line_target_times, last_arc_target_times, 0);
        mouse_show();
        return popout_subject_menu(last_line_target_times, last_arc_target_times, line_target_sums,
                                   arc_target_sums, subject_index + 1);
    };
    loop.saved_run = &saved;
    loop.saved_rows = [&](int subject_index, std::vector<ResultRow>& rows) {
        add_saved_rows(rows, subject_index + 1, trials);
    };
    run_subject_loop(loop);
    end_saved_run(saved);
}

// Times, sums and trial records are locals of run_popout_experiment and need no reset; the placed
// items are in global tables that outlast a run.
void reset_popout() {
    clear_item_tables();
}

}  // namespace popout
