#include "ui/waits.h"

#include "platform/devices.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/timing.h"

namespace {

constexpr int RESPONSE_STEP_MS = 10;
constexpr int RESPONSE_TIME_OUT_STEPS = 500;

}  // namespace

bool key_or_click_pending(bool read_key_flag) {
    if (!key_waiting()) return clear_mouse_clicks() != 0;
    if (!read_key_flag) return true;
    if (char_code(read_key()) != KEY_ESC_CHAR) return true;
    if (escape_dialog() != EscapeAction::Continue) return true;
    return clear_mouse_clicks() != 0;
}

void wait_key_or_click() {
    mouse_show();
    wait_mouse_release();
    for (;;) {
        if (key_waiting()) {
            if (!is_esc(read_key())) break;
            if (escape_dialog() != EscapeAction::Continue) break;
            continue;
        }
        if (mouse_button_down()) break;
    }
    mouse_hide();
}

int await_response(int& ticks) {
    ticks = 0;
    // Steps run on absolute deadlines from the moment the display was out, so the time spent
    // polling never adds up.
    TimePoint step_end = present_now();
    for (;;) {
        if (key_waiting()) {
            int scan = scan_code(read_key());
            if (scan == SCAN_LEFT) return 1;
            if (scan == SCAN_RIGHT) return 2;
            if (scan == SCAN_ESC) {
                if (escape_dialog() != EscapeAction::Continue) return 0;
                // The time the dialog was open is not part of the reaction time.
                step_end = steady_now();
            }
        }
        int held = mouse_buttons_held();
        if (held != 0) return held;
        step_end += std::chrono::milliseconds(RESPONSE_STEP_MS);
        wait_until(step_end);
        if (++ticks >= RESPONSE_TIME_OUT_STEPS) return 0;
    }
}

// The program is busy showing something, not waiting for an answer, so these looks are made in
// passing too.
bool timed_steps_watching_esc(int steps) {
    for (int step = 0; step < steps; ++step) {
        timed_wait(100);
        while (key_waiting_in_passing()) {
            if (is_esc(read_key()) && escape_dialog() != EscapeAction::Continue) return false;
        }
    }
    return true;
}
