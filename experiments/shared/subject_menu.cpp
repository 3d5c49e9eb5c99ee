#include "experiments/shared/subject_menu.h"

#include "platform/graphics.h"
#include "ui/book.h"
#include "ui/dialogs.h"
#include "ui/input.h"

namespace {
constexpr int SUBJECT_MENU_ENTRIES = 4;
}  // namespace

void draw_subject_menu(int subject_index) {
    draw_subject_menu_labels(85, 284, subject_index == 39);
}

void draw_subject_menu_labels(int x, int top_y, bool class_full) {
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    setcolor(class_full ? LIGHTGRAY : BLACK);
    outtextxy(x, top_y, "Next Subject");
    setcolor(BLACK);
    outtextxy(x, top_y + 40, "Display Results");
    outtextxy(x, top_y + 80, "Print Results");
    setcolor(RED);
    outtextxy(x, top_y + 120, "End Experiment");
}

int run_subject_menu(const SubjectMenu& menu, int subject_index) {
    Button buttons[SUBJECT_MENU_ENTRIES];
    for (int i = 0; i < SUBJECT_MENU_ENTRIES; ++i) {
        buttons[i] = menu.buttons[i];
        buttons[i].pressed = 0;
    }
    auto draw_menu = [&] {
        mouse_hide();
        if (menu.draw_menu) {
            menu.draw_menu(subject_index);
        } else {
            draw_subject_buttons();
            draw_subject_menu(subject_index);
        }
        mouse_show();
    };
    auto redraw_menu = [&](int choice) {
        draw_menu();
        buttons[choice - 1].pressed = 0;
    };

    draw_menu();
    int px = 0, py = 0;
    for (;;) {
        int choice = run_menu_rule(SUBJECT_MENU_ENTRIES, buttons, px, py, menu.each_poll);
        switch (choice) {
            case 1:
                if (subject_index >= menu.last_index) {
                    if (menu.show_full) {
                        menu.show_full(menu.full_message);
                    } else {
                        show_message(menu.full_message);
                    }
                    redraw_menu(choice);
                    break;
                }
                mouse_hide();
                if (menu.clear_pages_on_next) clear_pages();
                return 1;
            case 2:
                buttons[choice - 1].pressed = 0;
                if (menu.display_results) menu.display_results();
                if (menu.redraw_after_display) {
                    menu.redraw_after_display();
                    redraw_menu(choice);
                }
                break;
            case 3:
                if (menu.print_results && menu.print_results() == 0) redraw_menu(choice);
                break;
            case 4: {
                mouse_hide();
                int answer = menu.confirm_end ? menu.confirm_end() : confirm_end_experiment();
                if (answer == 0) return 0;
                redraw_menu(choice);
                break;
            }
            default:
                break;
        }
    }
}
