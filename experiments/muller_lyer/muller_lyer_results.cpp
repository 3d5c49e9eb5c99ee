#include "experiments/adjustment/adjustment.h"
#include "experiments/muller_lyer/muller_lyer_logic.h"
#include "experiments/muller_lyer/muller_lyer_screens.h"
#include "platform/graphics.h"
#include "printer/printer.h"
#include "shell/book.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/input.h"

namespace {

constexpr int CHART_BASE_Y = 420;
constexpr int LABEL_RISE = 15;

void chart_bar(int left, int right, int length, int fill) {
    setcolor(BLACK);
    setfillstyle(fill);
    bar3d(left, CHART_BASE_Y - length, right, CHART_BASE_Y, CHART_BAR_DEPTH, true);
}

void percent_label(int x, int length) {
    int y = CHART_BASE_Y - length - LABEL_RISE;
    draw_formatted(x, y, "%#6.2f%%", percent_of_standard(length));
}

}  // namespace

void show_muller_lyer_results(int16_t muller_lyer_row, int16_t horizon_row) {
    int l1 = muller_lyer_length(muller_lyer_row);
    int l2 = horizon_length(horizon_row);
    mouse_hide();
    setcolor(BLACK);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    text_on_left_page(42, "YOUR RESULTS");
    draw_legend_swatch(100, RED, 112, "Length to match");
    draw_legend_swatch(150, GREEN, 162, "Muller-Lyer");
    draw_legend_swatch(200, BLUE, 212, "Horizon");

    draw_line_chart_frame(120, 420);

    chart_bar(425, 445, STANDARD_LENGTH, RED);
    int y = CHART_BASE_Y - STANDARD_LENGTH - LABEL_RISE;
    draw_formatted(422, y, "100%%");
    chart_bar(485, 505, l1, GREEN);
    percent_label(472, l1);
    chart_bar(550, 570, l2, BLUE);
    percent_label(537, l2);
    mouse_show();
}

int muller_lyer_subject_menu(int16_t muller_lyer_row, int16_t horizon_row,
                             const int16_t* muller_lyer_ends, const int16_t* horizon_ends,
                             int16_t subject_index) {
    SubjectMenu menu;
    menu.display_results = [&] {
        show_muller_lyer_table(muller_lyer_row, horizon_row, muller_lyer_ends, horizon_ends,
                               subject_index);
    };
    menu.print_results = [&] { return print_muller_lyer_results(muller_lyer_ends, horizon_ends); };
    return run_subject_menu(menu, subject_index);
}

void show_muller_lyer_table(int16_t muller_lyer_row, int16_t horizon_row,
                            const int16_t* muller_lyer_ends, const int16_t* horizon_ends,
                            int16_t subject_index) {
    int tested = 0;
    while (tested < MULLER_LYER_CLASS_SIZE && muller_lyer_ends[tested] != 0) tested++;
    draw_class_table(
        "MULLER-LYER RESULTS", "Subject  Muller-Lyer  Horizon        Subject  Muller-Lyer  Horizon",
        {"#%d", 74, 370, 145, 440}, tested, [&](int x, int y, int subject) {
            draw_formatted(x, y, "%#6.2f%%    %#6.2f%%",
                           percent_of_standard(muller_lyer_length(muller_lyer_ends[subject])),
                           percent_of_standard(horizon_length(horizon_ends[subject])));
        });

    wait_class_table_closed(305, 430);

    mouse_hide();
    cleardevice();
    draw_book();
    show_muller_lyer_results(muller_lyer_row, horizon_row);
    draw_subject_buttons();
    draw_subject_menu(subject_index);
}

int print_muller_lyer_results(const int16_t* muller_lyer_ends, const int16_t* horizon_ends) {
    if (!print_indented(30, "MULLER-LYER RESULTS\n\r\n\r")) return finish_report(false);
    if (!print_indented(10, " Subject  Muller-Lyer  Horizon\n\r\n\r")) return finish_report(false);

    char line[MULLER_LYER_LINE_SIZE];
    int n = 1;
    while (muller_lyer_report_continues(muller_lyer_ends, n)) {
        format_muller_lyer_report_line(line, sizeof line, muller_lyer_ends, horizon_ends, n);
        if (!print_text(line)) return finish_report(false);
    }
    return finish_report(true);
}
