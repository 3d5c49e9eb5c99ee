// The shared dialogs, the escape action and the subject menu protocol.
#pragma once

#include <functional>

#include "ui/buttons.h"

enum EscapeAction : int { Continue = 0, RestartSubject = 1, EndExperiment = 2 };
extern EscapeAction escape_action;

void show_message(const char* text);
// Waits for Enter or a press on the OK button at ok_x, ok_y, which is then drawn pressed until
// the release; every other key is read and ignored. Message boxes and class tables close so.
void wait_enter_or_ok(int ok_x, int ok_y);
int confirm_end_experiment();  // 0 End Experiment, 1 Abort
EscapeAction escape_dialog();
// For tests: while set, the escape dialog cannot get the memory to save the screen under it.
void set_escape_dialog_memory_short(bool short_of_memory);
void draw_subject_menu(int subject_index);

// One experiment's instance of the subject menu: only its parameters, the loop is shared.
// The fields after print_results default to the left-page menu of the shared screens; an
// experiment with its own menu (the right-page variant) sets them.
struct SubjectMenu {
    int last_index = 39;  // index of the last subject the class holds
    const char* full_message = "40 SUBJECTS TESTED!";
    std::function<void()> display_results;  // the class results screen
    // Where the results screen leaves the screen to the menu: clears it and draws the book and
    // the subject's results again. Empty where the results screen restores the book itself.
    std::function<void()> redraw_after_display;
    std::function<int()> print_results;  // 1 printed, 0 failed

    Button buttons[4] = {{45, 280, 0}, {45, 320, 0}, {45, 360, 0}, {45, 400, 0}};
    // Draws the buttons and labels; empty: draw_subject_buttons and draw_subject_menu.
    std::function<void(int subject_index)> draw_menu;
    std::function<void(const char* text)> show_full;  // empty: show_message
    std::function<int()> confirm_end;                 // empty: confirm_end_experiment
    std::function<void()> each_poll;                  // called on every turn of the menu's wait
    bool clear_pages_on_next = true;
};
// 1 Next Subject, 0 End Experiment.
int run_subject_menu(const SubjectMenu& menu, int subject_index);
