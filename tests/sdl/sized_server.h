// A private X server of a chosen screen size, what its DAMAGE extension reports as drawn, and
// where the 640 x 480 picture lands on a screen of any size.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/png.h"

// The largest 4:3 area that fits, centred, its size rounded down.
struct Placement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
Placement placement_on(int screen_width, int screen_height);

// The picture pixel at this offset into an area of span screen pixels over count picture
// pixels: the one whose span holds the screen pixel's centre (the second of two on whose border
// it lies).
int picture_pixel(int offset, int span, int count);

// The whole screen showing the picture: black bars around its area, each screen pixel of the
// area the picture pixel mapped to it.
RgbImage picture_on_screen(const RgbImage& picture, int screen_width, int screen_height);

// A private virtual X server of one screen of the given size, started by start() and stopped
// when the record goes; DISPLAY names it meanwhile, and the one before is given back after.
struct SizedXServer {
    pid_t pid = -1;
    std::string previous_display;
    bool had_display = false;
    bool start(int width, int height);
    ~SizedXServer();
};

// A rectangle of the screen, in root-window pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The drawing done on the screen of DISPLAY: every rectangle drawn into since the watch began
// or since the last take.
struct DamageWatch {
    void* connection = nullptr;
    int event_base = 0;
    bool start();
    // What was drawn until nothing more has come for the quiet time.
    std::vector<ScreenRect> take(int quiet_ms);
    ~DamageWatch();
};
