// The 19 poses of "lang_sm.bmp": each figure and the rectangle of the picture it fills (columns
// x1 .. x2-1, rows y1 .. y2), in the order of the Body Language pose table.
#pragma once

#include <vector>

#include "tools/picturegen/figure.h"

struct PoseDrawing {
    const char* term;
    int x1, x2, y1, y2;
    FigurePose pose;
};

const std::vector<PoseDrawing>& pose_drawings();
