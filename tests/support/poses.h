// The poses of the Body Language picture as the tests know them: the rectangles of the pose
// table, what the program draws of each from the committed picture file, and which of them a
// screen shows.
#pragma once

#include <vector>

#include "tests/support/screen.h"

// Columns x1 .. x2-1 and rows y1 .. y2 of "lang_sm.bmp", and the term that names the pose.
struct PoseRectangle {
    const char* term;
    int x1, x2, y1, y2;
};
constexpr int POSE_RECTANGLE_COUNT = 19;
extern const PoseRectangle POSE_RECTANGLES[POSE_RECTANGLE_COUNT];

// data/lang_sm.bmp of the source tree, byte for byte.
std::vector<uint8_t> committed_pose_picture();

// A white screen with pose 0..18 drawn on it by draw_picture_region from the committed file.
const Screen& pose_drawn(int pose);
// The pose the upper right page (358, 29)-(609, 209) shows exactly, or -1.
int pose_shown(const Screen& shot);
