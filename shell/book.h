// The open ring-bound book, its page clears, text placement on the pages, and the
// printer-paper frame of the class tables. Drawing only; nothing here waits for input.
#pragma once

#include <functional>

void draw_book();
// Pieces of the book that the closed cover of the title screen shares.
void draw_right_page_thickness();
void draw_punched_hole(int x, int y);  // black hole with a white crescent, centred at x,y
void draw_filled_disc(int x, int y, int radius, int colour);

void clear_pages();
void clear_left_page();
void clear_right_page();
void clear_right_to_309();
void clear_right_to_229();
void clear_right_to_209();
void clear_right_box();

// Centred in the page's column (left x 38..286, right x 361..613) or on the screen.
void text_on_left_page(int y, const char* text);
void text_on_right_page(int y, const char* text);
void text_centred(int y, const char* text);
// The shadow copy of a right-page title: 4 px right of and below text_on_right_page.
void title_on_right_page(int y, const char* text);

// printf-style text drawn at x,y; y then moves down by the height of "H" plus 2.
// Returns the number of characters formatted (the text drawn is cut at 140 characters).
int draw_formatted(int x, int& y, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Word-wrapped lines of at most 230 px; the caller's text is unchanged afterwards.
void draw_wrapped(int x, int y, const char* text);

// Hides the pointer and draws the continuous printer paper of the class tables.
void draw_results_frame();

// Depth of the 3-D bars of the results charts.
constexpr int CHART_BAR_DEPTH = 5;
// A legend entry of the "YOUR RESULTS" page: a 3-D swatch 45,top-65,top+30 filled with fill and
// outlined in black, and its label at (85, label_y) in the current font.
void draw_legend_swatch(int top, int fill, int label_y, const char* label);

// Where a class table of 40 subjects puts its columns: the subject numbers (odd ones left,
// even ones right) and each tested subject's values beside its number.
struct ClassTableColumns {
    const char* number_format;  // of the subject number, e.g. "#%d"
    int left_number_x;
    int right_number_x;
    int left_values_x;
    int right_values_x;
};

// The class table on the printer-paper frame: the title in Triplex size 2 at y 20, the headings
// in the 8 x 8 font at y 55, and a row of two subjects every 20 px from y 70. All 40 numbers are
// drawn; draw_values(x, y, subject) draws the values of each of the first tested subjects
// (0-based), in the 8 x 8 font.
void draw_class_table(const char* title, const char* headings, const ClassTableColumns& columns,
                      int tested,
                      const std::function<void(int x, int y, int subject)>& draw_values);
