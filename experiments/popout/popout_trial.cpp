#include "experiments/popout/popout_trial.h"

#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "ui/book.h"
#include "ui/dialogs.h"
#include "ui/feedback.h"
#include "ui/input.h"
#include "ui/timing.h"
#include "ui/waits.h"

namespace popout {

namespace {

// 1.0 to 3.0 s in 100-ms steps; keys pressed meanwhile are thrown away so they never answer the
// display. False when the escape dialog ended the trial.
bool get_ready() {
    clear_right_page();
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    text_on_right_page(200, "GET READY");
    present_now();
    return timed_steps_watching_esc(random_mod(21) + 10);
}

}  // namespace

bool judge_response(int c, int response) {
    int wanted = condition_has_target(c) ? 2 : 1;
    return (response & wanted) != 0;
}

SearchTrialResult run_search_trial(SearchTask task, int c) {
    SearchTrialResult result{};
    mouse_hide();
    if (!get_ready()) return result;
    // A button still held from the last answer must not answer the display.
    wait_mouse_release();
    clear_right_page();
    draw_search_display(task, c);

    ResponseTime time;
    int response = await_response(time);
    result.reaction_time = static_cast<int16_t>(time.ticks);
    result.exact_us = time.exact_us;
    result.response = static_cast<int16_t>(response);
    if (judge_response(c, response)) {
        result.correct = 1;
        show_tick();
    } else if (escape_action == EscapeAction::Continue) {
        show_cross();
    }
    return result;
}

}  // namespace popout
