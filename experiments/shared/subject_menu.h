// The subject menu that follows each subject: Next Subject, Display Results, Print Results and
// End Experiment, with the class limit.
#pragma once

#include <functional>

#include "ui/buttons.h"

// The four labels beside draw_subject_buttons; Next Subject is grey for the last index, 39.
void draw_subject_menu(int subject_index);
// The four labels with their left edge at x, 40 px apart from top_y; Next Subject is grey when
// the class is full.
void draw_subject_menu_labels(int x, int top_y, bool class_full);

// One experiment's instance of the subject menu: only its parameters, the loop is shared.
// The fields after print_results default to the left-page menu of the shared screens; the
// right-page variant beside the bottle picture sets them all: its buttons and labels
// (draw_menu), its own message box (show_full) and confirmation (confirm_end), the bubbles
// that rise on every turn of the wait (each_poll), and pages that Next Subject leaves alone.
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
