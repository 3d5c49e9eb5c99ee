// The shared dialogs, the escape action and the subject menu protocol.
#pragma once

#include <functional>

enum EscapeAction : int { Continue = 0, RestartSubject = 1, EndExperiment = 2 };
extern EscapeAction escape_action;

void show_message(const char* text);
int confirm_end_experiment();  // 0 End Experiment, 1 Abort
EscapeAction escape_dialog();
void draw_subject_menu(int subject_index);

// One experiment's instance of the subject menu: only its parameters, the loop is shared.
struct SubjectMenu {
    int last_index = 39;                          // index of the last subject the class holds
    const char* full_message = "40 SUBJECTS TESTED!";
    std::function<void()> display_results;        // the class results screen
    // Where the results screen leaves the screen to the menu: clears it and draws the book and
    // the subject's results again. Empty where the results screen restores the book itself.
    std::function<void()> redraw_after_display;
    std::function<int()> print_results;           // 1 printed, 0 failed
};
// 1 Next Subject, 0 End Experiment.
int run_subject_menu(const SubjectMenu& menu, int subject_index);
