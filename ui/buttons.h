// Bevelled 31 x 31 buttons and the menu rule that turns polls into choices.
#pragma once

#include <cstdint>
#include <functional>

struct Button {
    int16_t x;
    int16_t y;
    int16_t pressed;
};

// What a button shows: an arrow, "OK", or the caption of a function key F1..F9.
enum class ButtonFace : int {
    UpArrow = 1,
    DownArrow = 2,
    Ok = 3,
    F1 = 4,  // F1..F9 follow one another
};
inline ButtonFace function_key_face(int function_key) {
    return static_cast<ButtonFace>(static_cast<int>(ButtonFace::F1) + function_key - 1);
}

void draw_button(int x, int y, ButtonFace face);
void draw_button_down(int x, int y);
void draw_button_up(int x, int y);
bool button_hit(int x, int y, int px, int py);
int track_buttons(int count, Button* buttons, int px, int py);

void draw_contents_buttons();
void draw_adjust_buttons();
void draw_subject_buttons();
void draw_estimation_buttons();

// The menu rule's decision for one poll: the choice 1..count, or 0 to poll again.
int menu_choice(uint16_t code, int hit, int count);
// Polls and tracks the buttons until a choice 1..count is made, waits for the release of a
// held button, and returns the choice. px, py are the loop's pointer variables.
int run_menu_rule(int count, Button* buttons, int& px, int& py);
// The same, calling each_poll after every poll and tracking (a wait that keeps an animation
// going).
int run_menu_rule(int count, Button* buttons, int& px, int& py,
                  const std::function<void()>& each_poll);
