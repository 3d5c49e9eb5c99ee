// The bubbles of the Estimation experiment as they appear on the screen: rings 5 px across,
// black on the light-green liquid, centred on x 75..232, y 357..411.
#pragma once

#include <vector>

#include "tests/support/screen.h"

// The rows and columns the rings can cover.
constexpr int BUBBLE_ZONE_LEFT = 73, BUBBLE_ZONE_TOP = 355, BUBBLE_ZONE_RIGHT = 234,
              BUBBLE_ZONE_BOTTOM = 413;

// The twelve pixels of the ring around centre.
PixelSet ring_pixels(Pixel centre);
// The centres of the whole rings on liquid, in screen order.
std::vector<Pixel> bubbles_in(const Screen& shot);
// The shot with the rings' ink turned back into liquid: where the bubbles rise the liquid is
// all light green, so the black there is theirs.
Screen bubbles_wiped(Screen shot);
