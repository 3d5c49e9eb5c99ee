// A private X server of a chosen screen size, and what its DAMAGE extension reports as drawn.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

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
