#include "ui/input.h"

#include "platform/devices.h"
#include "ui/dialogs.h"
#include "ui/timing.h"

int16_t mouse_button_count = 0;

namespace {

constexpr int BOTH_BUTTONS = 3;
constexpr int RESPONSE_STEP_MS = 10;
constexpr int RESPONSE_TIME_OUT_STEPS = 500;

bool have_mouse() {
    return mouse_button_count > 0;
}

int buttons_held(int& x, int& y) {
    return mouse_driver_state(x, y) & BOTH_BUTTONS;
}

}  // namespace

void mouse_init() {
    mouse_button_count = 0;
    if (!mouse_driver_installed()) return;
    int buttons = mouse_driver_reset();
    if (buttons == 0) return;
    mouse_button_count = static_cast<int16_t>(buttons);
    // Light-pen emulation does not exist here, so switching it off is nothing to do.
    mouse_driver_show();
    mouse_hide();
}

void mouse_show() {
    if (have_mouse()) mouse_driver_show();
}

void mouse_hide() {
    if (have_mouse()) mouse_driver_hide();
}

bool mouse_button_down() {
    if (!have_mouse()) return false;
    int x = 0, y = 0;
    return buttons_held(x, y) != 0;
}

int mouse_pressed_at(int& x, int& y) {
    if (!have_mouse()) return 0;
    int mx = 0, my = 0;
    if (buttons_held(mx, my) != 0) {
        x = mx;
        y = my;
        return 1;
    }
    x = 0;
    y = 0;
    return 0;
}

int clear_mouse_clicks() {
    if (!have_mouse()) return 0;
    int left = mouse_driver_press_count(0);
    int right = mouse_driver_press_count(1);
    return left | right;
}

uint16_t poll_input(int& x, int& y) {
    mouse_show();
    if (key_waiting()) return read_key();
    return static_cast<uint16_t>(mouse_pressed_at(x, y));
}

bool key_or_click_pending(bool read_key_flag) {
    if (!key_waiting()) return clear_mouse_clicks() != 0;
    if (!read_key_flag) return true;
    if (char_code(read_key()) != KEY_ESC_CHAR) return true;
    if (escape_dialog() != Continue) return true;
    return clear_mouse_clicks() != 0;
}

void wait_key_or_click() {
    mouse_show();
    wait_mouse_release();
    for (;;) {
        if (key_waiting()) {
            if (!is_esc(read_key())) break;
            if (escape_dialog() != Continue) break;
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
                if (escape_dialog() != Continue) return 0;
                // The time the dialog was open is not part of the reaction time.
                step_end = steady_now();
            }
        }
        if (have_mouse()) {
            int x = 0, y = 0;
            int held = buttons_held(x, y);
            if (held != 0) return held;
        }
        step_end += std::chrono::milliseconds(RESPONSE_STEP_MS);
        wait_until(step_end);
        if (++ticks >= RESPONSE_TIME_OUT_STEPS) return 0;
    }
}

// Discarding keys and awaiting a release are looks in passing: the program is not waiting for
// the user when it finds nothing there.
void empty_keyboard_buffer() {
    while (key_waiting_in_passing()) read_key();
}

// The program is busy showing something, not waiting for an answer, so these looks are made in
// passing too.
bool timed_steps_watching_esc(int steps) {
    for (int step = 0; step < steps; ++step) {
        timed_wait(100);
        while (key_waiting_in_passing()) {
            if (is_esc(read_key()) && escape_dialog() != Continue) return false;
        }
    }
    return true;
}

void wait_mouse_release() {
    if (!have_mouse()) return;
    int x = 0, y = 0;
    while ((mouse_driver_state_in_passing(x, y) & BOTH_BUTTONS) != 0) {
    }
}
