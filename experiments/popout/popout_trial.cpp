#include "experiments/popout/popout_trial.h"

#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "shell/book.h"
#include "ui/dialogs.h"
#include "ui/feedback.h"
#include "ui/input.h"
#include "ui/timing.h"

namespace {

constexpr int FOREPERIOD_STEP_MS = 100;

// Keys pressed before the display are thrown away so they never answer it. False when the
// escape dialog ended the trial. The looks are made in passing: the program is busy timing
// the foreperiod, not waiting for the user.
bool throw_away_early_keys() {
    while (key_waiting_in_passing()) {
        uint16_t code = read_key();
        if (char_code(code) == KEY_ESC_CHAR && escape_dialog() != Continue) return false;
    }
    return true;
}

// 1.0 to 3.0 s in 100-ms steps; false when the escape dialog ended the trial.
bool get_ready() {
    clear_right_page();
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    text_on_right_page(200, "GET READY");
    present_now();
    int steps = random_mod(21) + 10;
    for (int i = 0; i < steps; ++i) {
        timed_wait(FOREPERIOD_STEP_MS);
        if (!throw_away_early_keys()) return false;
    }
    return true;
}

}  // namespace

bool judge_response(int c, int response) {
    int wanted = condition_has_target(c) ? 2 : 1;
    return (response & wanted) != 0;
}

SearchTrialResult run_search_trial(SearchTask task, int c) {
    SearchTrialResult result{0, 0};
    mouse_hide();
    if (!get_ready()) return result;
    // A button still held from the last answer must not answer the display.
    wait_mouse_release();
    clear_right_page();
    draw_search_display(task, c);

    int ticks = 0;
    int response = await_response(ticks);
    result.reaction_time = static_cast<int16_t>(ticks);
    if (judge_response(c, response)) {
        result.correct = 1;
        show_tick();
    } else if (escape_action == Continue) {
        show_cross();
    }
    return result;
}
