#include "experiments/popout/popout_display.h"

#include "platform/graphics.h"
#include "platform/random.h"

namespace popout {

LineItem line_items[ITEM_TABLE_SIZE];
ArcItem arc_items[ITEM_TABLE_SIZE];

const PlacementRange LINE_PLACEMENT[4] = {
    {378, 589, 69, 379},  // LineKind::Vertical
    {378, 559, 69, 409},  // LineKind::Horizontal
    {399, 589, 69, 388},  // LineKind::DownLeft
    {378, 568, 69, 388},  // LineKind::DownRight
};
const PlacementRange ARC_PLACEMENT = {387, 580, 78, 401};

const ClashRange LINE_AMONG_LINES[4][4] = {
    // placed LineKind::Vertical
    {{-32, 2, -32, 32}, {-32, 2, -2, 32}, {-2, 32, -32, 32}, {-32, 2, -32, 32}},
    // placed LineKind::Horizontal
    {{-2, 32, -32, 2}, {-32, 32, -2, 2}, {-2, 62, -32, 2}, {-32, 32, -32, 2}},
    // placed LineKind::DownLeft
    {{-32, 2, -32, 32}, {-62, 2, -2, 32}, {-32, 32, -32, 32}, {-62, 32, -32, 32}},
    // placed LineKind::DownRight
    {{-2, 32, -32, 32}, {-32, 32, -2, 32}, {-2, 62, -32, 32}, {-32, 32, -32, 32}},
};
const ClashRange ARC_AMONG_LINES[4] = {
    {-11, 11, -11, 41},  // LineKind::Vertical
    {-11, 41, -11, 11},  // LineKind::Horizontal
    {-41, 11, -11, 41},  // LineKind::DownLeft
    {-11, 41, -11, 41},  // LineKind::DownRight
};
const ClashRange ARC_AMONG_ARCS = {-26, 32, -32, 32};
const ClashRange LINE_AMONG_ARCS[4] = {
    {-11, 11, -41, 11},  // LineKind::Vertical
    {-41, 11, -11, 11},  // LineKind::Horizontal
    {-11, 41, -41, 11},  // LineKind::DownLeft
    {-41, 11, -41, 11},  // LineKind::DownRight
};

namespace {

constexpr int ARC_RADIUS = 19;

// Centre offsets of the arc's circle from the reference point, by orientation.
constexpr int ARC_CENTRE[8][2] = {{-9, 9}, {0, 9},  {9, 9},   {9, 0},
                                  {9, -9}, {0, -9}, {-9, -9}, {-9, 0}};

int random_in(int low, int high) {
    return low + random_mod(high - low + 1);
}

// Kind first, then x, then y: the order the random numbers are taken in.
LineItem random_line_candidate() {
    LineItem item;
    item.kind = static_cast<LineKind>(random_mod(4));
    const PlacementRange& range = LINE_PLACEMENT[line_kind_index(item.kind)];
    item.x = static_cast<int16_t>(random_in(range.x_low, range.x_high));
    item.y = static_cast<int16_t>(random_in(range.y_low, range.y_high));
    return item;
}

ArcItem random_arc_candidate() {
    ArcItem item;
    item.x = static_cast<int16_t>(random_in(ARC_PLACEMENT.x_low, ARC_PLACEMENT.x_high));
    item.y = static_cast<int16_t>(random_in(ARC_PLACEMENT.y_low, ARC_PLACEMENT.y_high));
    return item;
}

void draw_random_line(LineKind kind, int x, int y) {
    draw_line_item(kind, x, y, random_mod(2) == 1);
}

}  // namespace

void draw_line_item(LineKind kind, int x, int y, bool long_form) {
    setcolor(BLACK);
    int length = long_form ? 30 : 24;
    int d = long_form ? 21 : 17;
    switch (kind) {
        case LineKind::Vertical:
            line(x + 2, y, x - 1, y + length);
            break;
        case LineKind::Horizontal:
            line(x, y + 2, x + length, y - 1);
            break;
        case LineKind::DownLeft:
            line(x + 2, y, x - d - 1, y + d);
            break;
        case LineKind::DownRight:
            line(x + 2, y, x + d - 1, y + d);
            break;
    }
}

void draw_quarter_arc(int x, int y, int q) {
    setcolor(BLACK);
    arc(x + ARC_CENTRE[q][0], y + ARC_CENTRE[q][1], 45 * q, 45 * q + 90, ARC_RADIUS);
}

int try_place_line(LineKind kind, int x, int y) {
    for (int i = 0; i < ITEM_TABLE_SIZE && line_items[i].x != 0; ++i) {
        const LineItem& placed = line_items[i];
        if (in_clash_range(LINE_AMONG_LINES[line_kind_index(placed.kind)][line_kind_index(kind)],
                           x - placed.x, y - placed.y)) {
            return 0;
        }
    }
    draw_random_line(kind, x, y);
    return 1;
}

int try_place_arc_among_lines(int x, int y) {
    for (int i = 0; i < ITEM_TABLE_SIZE && line_items[i].x != 0; ++i) {
        const LineItem& placed = line_items[i];
        if (in_clash_range(ARC_AMONG_LINES[line_kind_index(placed.kind)], x - placed.x,
                           y - placed.y))
            return 0;
    }
    draw_quarter_arc(x, y, random_mod(8));
    return 1;
}

int arc_clear_of_arcs(int x, int y) {
    for (int i = 0; i < ITEM_TABLE_SIZE && arc_items[i].x != 0; ++i) {
        if (in_clash_range(ARC_AMONG_ARCS, x - arc_items[i].x, y - arc_items[i].y)) return 0;
    }
    return 1;
}

int try_place_line_among_arcs(LineKind kind, int x, int y) {
    for (int i = 0; i < ITEM_TABLE_SIZE && arc_items[i].x != 0; ++i) {
        if (in_clash_range(LINE_AMONG_ARCS[line_kind_index(kind)], x - arc_items[i].x,
                           y - arc_items[i].y)) {
            return 0;
        }
    }
    draw_random_line(kind, x, y);
    return 1;
}

void clear_item_tables() {
    for (LineItem& item : line_items) item = LineItem{0, 0, LineKind::Vertical};
    for (ArcItem& item : arc_items) item = ArcItem{0, 0};
}

void draw_line_display(int n) {
    for (LineItem& item : line_items) item = LineItem{0, 0, LineKind::Vertical};
    for (int i = 0; i < 3 * n; ++i) {
        LineItem candidate;
        do {
            candidate = random_line_candidate();
        } while (!try_place_line(candidate.kind, candidate.x, candidate.y));
        line_items[i] = candidate;
    }
}

ArcItem place_target_arc() {
    ArcItem candidate;
    do {
        candidate = random_arc_candidate();
    } while (!try_place_arc_among_lines(candidate.x, candidate.y));
    return candidate;
}

void draw_arc_display(int n) {
    for (ArcItem& item : arc_items) item = ArcItem{0, 0};
    for (int i = 0; i < 3 * n; ++i) {
        ArcItem candidate;
        do {
            candidate = random_arc_candidate();
        } while (!arc_clear_of_arcs(candidate.x, candidate.y));
        arc_items[i] = candidate;
        draw_quarter_arc(candidate.x, candidate.y, random_mod(8));
    }
}

LineItem place_target_line() {
    LineItem candidate;
    do {
        candidate = random_line_candidate();
    } while (!try_place_line_among_arcs(candidate.kind, candidate.x, candidate.y));
    return candidate;
}

SearchDisplay draw_search_display(SearchTask task, int c) {
    int n = display_size_step(c);
    SearchDisplay display{
        static_cast<int16_t>(3 * n), condition_has_target(c), {0, 0, LineKind::Vertical}, {0, 0}};
    if (task == SearchTask::ArcTarget) {
        draw_line_display(n);
        if (display.has_target) display.target_arc = place_target_arc();
    } else {
        draw_arc_display(n);
        if (display.has_target) display.target_line = place_target_line();
    }
    return display;
}

}  // namespace popout
