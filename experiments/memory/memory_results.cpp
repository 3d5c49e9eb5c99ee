#include "experiments/memory/memory_logic.h"
#include "experiments/memory/memory_screens.h"
#include "platform/graphics.h"
#include "printer/printer.h"
#include "shell/book.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/input.h"

namespace {

constexpr int BAR_BASE_Y = 420;
constexpr int PIXELS_PER_REPLY = 20;

void triplex() {
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
}
void small_text() {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void chart_bar(int left, int right, int label_x, int count, int fill) {
    int top = BAR_BASE_Y - PIXELS_PER_REPLY * count;
    setcolor(BLACK);
    setfillstyle(fill);
    bar3d(left, top, right, BAR_BASE_Y, CHART_BAR_DEPTH, true);
    int label_y = top - 15;
    draw_formatted(label_x, label_y, "%d", count);
}

}  // namespace

void draw_memory_chart(int16_t repeat_count, int16_t image_count) {
    mouse_hide();
    setcolor(BLACK);
    triplex();
    text_on_left_page(42, "YOUR RESULTS");

    draw_legend_swatch(100, RED, 112, "Repeat (max 10)");
    draw_legend_swatch(150, GREEN, 162, "Image (max 10)");

    rectangle(370, 120, 600, 430);
    line(410, 170, 410, 420);
    line(410, 420, 580, 420);

    small_text();
    text_on_right_page(130, "Differences in correct");
    text_on_right_page(150, "replies.");
    chart_bar(425, 475, 443, repeat_count, RED);
    chart_bar(515, 565, 536, image_count, GREEN);
    mouse_show();
}

int memory_subject_menu(int16_t repeat_count, int16_t image_count, const int16_t* repeat_scores,
                        const int16_t* image_scores, int16_t subject_index) {
    SubjectMenu menu;
    menu.display_results = [&] {
        show_memory_table(repeat_count, image_count, repeat_scores, image_scores, subject_index);
    };
    menu.print_results = [&] { return print_memory_results(repeat_scores, image_scores); };
    return run_subject_menu(menu, subject_index);
}

void show_memory_table(int16_t repeat_count, int16_t image_count, const int16_t* repeat_scores,
                       const int16_t* image_scores, int16_t subject_index) {
    int tested = 0;
    while (tested < MEMORY_CLASS_SIZE && repeat_scores[tested] != no_subject_marker) tested++;
    draw_class_table("MEMORY RESULTS", "Subject  Repeat  Image              Subject  Repeat  Image",
                     {"%2d", 96, 386, 177, 464}, tested, [&](int x, int y, int subject) {
                         draw_formatted(x, y, "%2d     %2d", repeat_scores[subject],
                                        image_scores[subject]);
                     });

    constexpr int ok_x = 305;
    constexpr int ok_y = 430;
    draw_button(ok_x, ok_y, BUTTON_OK);
    wait_enter_or_ok(ok_x, ok_y);

    mouse_hide();
    cleardevice();
    draw_book();
    draw_memory_chart(repeat_count, image_count);
    draw_subject_buttons();
    draw_subject_menu(subject_index);
}

int print_memory_results(const int16_t* repeat_scores, const int16_t* image_scores) {
    if (print_indented(27, "MEMORY RESULTS\n\r\n\r") == 0) return finish_report(false);
    if (print_indented(10, " Subject  Repeat  Image\n\r\n\r") == 0) return finish_report(false);

    char line[REPORT_LINE_SIZE];
    int n = 1;
    while (memory_report_continues(repeat_scores, n)) {
        format_memory_report_line(line, repeat_scores, image_scores, n);
        if (print_text(line) == 0) return finish_report(false);
    }
    return finish_report(true);
}
