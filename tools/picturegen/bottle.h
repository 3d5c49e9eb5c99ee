// The bottle of "elixir.bmp", drawn on the screen where the Estimation experiment shows the
// picture: the file's bottom row on screen row 449, its leftmost column at x 30.
#pragma once

constexpr int BOTTLE_LEFT = 30;
constexpr int BOTTLE_WIDTH = 288;  // 36-byte rows; the program shows the left 256 columns
constexpr int BOTTLE_ROWS = 290;
constexpr int BOTTLE_TOP = 449 - BOTTLE_ROWS + 1;

// Black lines on the screen, within columns BOTTLE_LEFT .. BOTTLE_LEFT+255 and rows
// BOTTLE_TOP .. 449. The liquid is one region closed by black that holds the point (100, 400)
// and the whole area x 73..234, y 355..414 where the bubbles rise.
void draw_bottle();
