#include "ui/dialogs.h"

#include <cstdint>
#include <memory>

#include "platform/graphics.h"
#include "ui/book.h"
#include "ui/input.h"
#include "ui/timing.h"

EscapeAction escape_action = EscapeAction::Continue;

namespace {

// The subject-menu area of the left page, where the message box and the confirmation stand.
constexpr int BOX_LEFT = 45, BOX_TOP = 280, BOX_RIGHT = 270, BOX_BOTTOM = 430;
constexpr int OK_X = 142, OK_Y = 370;
constexpr int ESCAPE_LEFT = 207, ESCAPE_TOP = 200, ESCAPE_RIGHT = 432, ESCAPE_BOTTOM = 365;

void open_box() {
    open_dialog_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
}

void wipe_box() {
    wipe_dialog_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
}

void label(int x, int y, const char* text) {
    setcolor(YELLOW);
    outtextxy(x, y, text);
}

}  // namespace

void open_dialog_box(int left, int top, int right, int bottom) {
    mouse_hide();
    setfillstyle(RED);
    bar(left, top, right, bottom);
    setcolor(YELLOW);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void wipe_dialog_box(int left, int top, int right, int bottom) {
    setfillstyle(WHITE);
    bar(left, top, right, bottom);
}

void wait_enter_or_ok(int ok_x, int ok_y, const std::function<void()>& each_poll) {
    int px = 0, py = 0;
    for (;;) {
        uint16_t code = poll_input(px, py);
        if (char_code(code) == KEY_ENTER_CHAR) return;
        if (each_poll) each_poll();
        if (button_hit(ok_x, ok_y, px, py)) {
            mouse_hide();
            draw_button_down(ok_x, ok_y);
            mouse_show();
            wait_mouse_release();
            return;
        }
    }
}

void show_message(const char* text) {
    open_box();
    text_on_left_page(320, text);
    draw_button(OK_X, OK_Y, ButtonFace::Ok);
    beep_click();
    wait_enter_or_ok(OK_X, OK_Y);
    mouse_hide();
    wipe_box();
}

int confirm_end_experiment() {
    open_box();
    text_on_left_page(305, "RESULTS WILL BE LOST!");
    Button buttons[2] = {{65, 330, 0}, {65, 370, 0}};
    draw_button(65, 330, function_key_face(1));
    draw_button(65, 370, function_key_face(2));
    label(105, 343, "End Experiment");
    label(105, 383, "Abort");
    beep_click();

    int px = 0, py = 0;
    int choice = run_menu_rule(2, buttons, px, py);
    mouse_hide();
    wipe_box();
    return choice - 1;
}

EscapeAction escape_dialog() {
    mouse_hide();
    size_t size = imagesize(ESCAPE_LEFT, ESCAPE_TOP, ESCAPE_RIGHT, ESCAPE_BOTTOM);
    // Owned, so that the pixels are freed however the dialog is left (a run ended mid-dialog).
    std::unique_ptr<uint8_t[]> saved = allocate_image(size);
    if (!saved) return EscapeAction::Continue;
    getimage(ESCAPE_LEFT, ESCAPE_TOP, ESCAPE_RIGHT, ESCAPE_BOTTOM, saved.get());

    setfillstyle(RED);
    bar(ESCAPE_LEFT, ESCAPE_TOP, ESCAPE_RIGHT, ESCAPE_BOTTOM);
    setcolor(YELLOW);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    text_centred(225, "ESCAPE PRESSED!");
    Button buttons[3] = {{227, 245, 0}, {227, 285, 0}, {227, 325, 0}};
    for (int i = 0; i < 3; ++i) draw_button(buttons[i].x, buttons[i].y, function_key_face(i + 1));
    label(277, 268, "Continue");
    label(277, 308, "Restart Subject");
    label(277, 348, "End Experiment");
    beep_click();

    int px = 0, py = 0;
    int choice = run_menu_rule(3, buttons, px, py);
    mouse_hide();
    putimage(ESCAPE_LEFT, ESCAPE_TOP, saved.get());
    // The press that chose is not seen again by the caller.
    clear_mouse_clicks();
    setcolor(BLACK);
    escape_action = static_cast<EscapeAction>(choice - 1);
    return escape_action;
}
