// Screen checks shared by the end-to-end tests of the two line-judgement experiments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "tests/sim_harness.h"
#include "ui/book.h"

namespace line_judgement {

using Screen = std::vector<uint8_t>;

inline int pixel(const Screen& s, int x, int y) {
    return s.at(static_cast<size_t>(y) * SCREEN_WIDTH + x);
}

inline bool same_region(const Screen& a, const Screen& b, int left, int top, int right,
                        int bottom) {
    if (a.size() != b.size() || a.empty()) return false;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (pixel(a, x, y) != pixel(b, x, y)) return false;
        }
    }
    return true;
}

// Equal everywhere except inside the rectangle.
inline bool same_outside(const Screen& a, const Screen& b, int left, int top, int right,
                         int bottom) {
    if (a.size() != b.size() || a.empty()) return false;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            bool inside = x >= left && x <= right && y >= top && y <= bottom;
            if (!inside && pixel(a, x, y) != pixel(b, x, y)) return false;
        }
    }
    return true;
}

inline bool all_colour(const Screen& s, int left, int top, int right, int bottom, int colour) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (pixel(s, x, y) != colour) return false;
        }
    }
    return true;
}

inline int count_colour(const Screen& s, int left, int top, int right, int bottom, int colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) n += pixel(s, x, y) == colour;
    }
    return n;
}

inline int count_in_column(const Screen& s, int x, int top, int bottom, int colour) {
    return count_colour(s, x, top, x, bottom, colour);
}

// A white screen with draw applied, drawn by the graphics library alone.
inline Screen reference(const std::function<void()>& draw) {
    Screen screen;
    run_in_sim("", [&] {
        setfillstyle(WHITE);
        bar(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
        setcolor(BLACK);
        draw();
        screen = screen_now();
    });
    return screen;
}

// Black in exactly the same pixels of the rectangle.
inline bool same_ink(const Screen& a, const Screen& b, int left, int top, int right, int bottom) {
    if (a.size() != b.size() || a.empty()) return false;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if ((pixel(a, x, y) == BLACK) != (pixel(b, x, y) == BLACK)) return false;
        }
    }
    return true;
}

struct PageLine {
    int y;
    const char* text;
};

// Lines in the triplex font at size 2, each centred on the left page.
inline Screen left_page_lines(const std::vector<PageLine>& lines) {
    return reference([&] {
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
        for (const PageLine& l : lines) text_on_left_page(l.y, l.text);
    });
}

// The text area of the left page holds exactly these lines.
inline bool shows_instructions(const Screen& shot, const std::vector<PageLine>& lines) {
    return same_ink(shot, left_page_lines(lines), 36, 40, 278, 400);
}

// The text in the 8 x 8 font with its top-left corner at x, y: black exactly where the font
// inks it within its cells.
inline bool text_at(const Screen& shot, int x, int y, const std::string& text) {
    Screen ref = reference([&] {
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        outtextxy(x, y, text.c_str());
    });
    int right = x + 8 * static_cast<int>(text.size()) - 1;
    for (int yy = y; yy < y + 8; ++yy) {
        for (int xx = x; xx <= right; ++xx) {
            if ((pixel(shot, xx, yy) == BLACK) != (pixel(ref, xx, yy) == BLACK)) return false;
        }
    }
    return true;
}

// The first black pixel going down column x from row top to row bottom, or -1.
inline int first_black_in_column(const Screen& s, int x, int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
        if (pixel(s, x, y) == BLACK) return y;
    }
    return -1;
}

// The escape dialog's red box 207,200-432,365.
inline bool escape_dialog_shown(const Screen& s) {
    return pixel(s, 208, 201) == RED && pixel(s, 431, 364) == RED && pixel(s, 300, 210) == RED;
}

// The red message box of the left page, 45,280-270,430.
inline bool message_box_shown(const Screen& s) {
    return pixel(s, 46, 281) == RED && pixel(s, 269, 429) == RED;
}

// An adjustment button (x, y) in its pressed look: the top bevel turns dark grey.
inline bool button_pressed(const Screen& s, int x, int y) {
    return pixel(s, x + 12, y + 2) == DARKGRAY;
}

}  // namespace line_judgement
