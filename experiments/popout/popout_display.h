// The search displays: the two item shapes, their placement ranges and clash tables, and the
// rejection sampling that builds one display for a condition.
#pragma once

#include <cstdint>

namespace popout {

enum class SearchTask : int16_t {
    ArcTarget = 0,   // a display of lines; the target is an arc
    LineTarget = 1,  // a display of arcs; the target is a line
};

enum class LineKind : int16_t { Vertical = 0, Horizontal = 1, DownLeft = 2, DownRight = 3 };
// The tables below are indexed by line kind.
inline int line_kind_index(LineKind kind) {
    return static_cast<int>(kind);
}

struct LineItem {
    int16_t x;
    int16_t y;
    LineKind kind;
};

struct ArcItem {
    int16_t x;
    int16_t y;
};

// The placed non-target items of the display being built. The first entry whose x is 0 ends
// the list (real x values are never below 378); at most 30 are stored, so one stays 0.
constexpr int ITEM_TABLE_SIZE = 31;
extern LineItem line_items[ITEM_TABLE_SIZE];
extern ArcItem arc_items[ITEM_TABLE_SIZE];
// Both tables empty, as at start-up.
void clear_item_tables();

constexpr int CONDITION_COUNT = 20;

// Where a reference point may be drawn from: x and y ranges, both ends included.
struct PlacementRange {
    int16_t x_low, x_high, y_low, y_high;
};
extern const PlacementRange LINE_PLACEMENT[4];  // by LineKind
extern const PlacementRange ARC_PLACEMENT;

// A candidate clashes with a placed item when dx = x - px and dy = y - py both lie in the
// closed ranges.
struct ClashRange {
    int16_t dx_low, dx_high, dy_low, dy_high;
};
// [placed kind][candidate kind]
extern const ClashRange LINE_AMONG_LINES[4][4];
// [placed line kind], candidate the target arc
extern const ClashRange ARC_AMONG_LINES[4];
extern const ClashRange ARC_AMONG_ARCS;
// [candidate line kind], placed an arc
extern const ClashRange LINE_AMONG_ARCS[4];

inline bool in_clash_range(const ClashRange& range, int dx, int dy) {
    return dx >= range.dx_low && dx <= range.dx_high && dy >= range.dy_low && dy <= range.dy_high;
}

// 3n non-target items for condition c: n is c + 1 for 0..9 and c - 9 for 10..19.
inline int display_size_step(int c) {
    return c <= 9 ? c + 1 : c - 9;
}
inline bool condition_has_target(int c) {
    return c >= 10;
}

// One line item in black, long or short form.
void draw_line_item(LineKind kind, int x, int y, bool long_form);
// The quarter circle of radius 19 for orientation q (0..7) around the reference point.
void draw_quarter_arc(int x, int y, int q);

// Each returns 1 after drawing the item (its length or orientation drawn at random) and 0
// when the place clashes; they do not store anything.
int try_place_line(LineKind kind, int x, int y);
int try_place_arc_among_lines(int x, int y);
int arc_clear_of_arcs(int x, int y);  // only tests: 1 free, 0 clash
int try_place_line_among_arcs(LineKind kind, int x, int y);

// Place and draw 3n non-targets (n 1..10) into the zeroed table, or the target among them.
// The targets are not stored; the place chosen is returned.
void draw_line_display(int n);
ArcItem place_target_arc();
void draw_arc_display(int n);
LineItem place_target_line();

// What a display holds: the non-targets are in the task's table.
struct SearchDisplay {
    int16_t non_targets;
    bool has_target;
    LineItem target_line;  // SearchTask::LineTarget
    ArcItem target_arc;    // SearchTask::ArcTarget
};
// The whole display for condition c of the task, drawn on the right page as it stands.
SearchDisplay draw_search_display(SearchTask task, int c);

}  // namespace popout
