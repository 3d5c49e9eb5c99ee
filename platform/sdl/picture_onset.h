// When a presented picture was on the screen, from the stamps around the call that sent it.
#pragma once

#include <array>
#include <chrono>

#include "platform/backend.h"

// How long the last presents took from sending their picture to the display server to returning.
struct PresentGaps {
    static constexpr int KEPT = 16;
    std::array<std::chrono::nanoseconds, KEPT> recent{};
    int count = 0;
    int next = 0;
};

// When a picture sent at `sent` by a present that returned at `returned` was on the screen: the
// return, which comes as soon as the server has drawn it, unless it came more than twice the
// recent median gap after the send (the gap is kept in `gaps` either way). Then the program was
// kept from running after the server had answered, and the onset is the send plus twice that
// median, so the stamp does not wait for the program's next turn. Without a send (nothing
// changed) or a history it is the return.
TimePoint sdl_picture_onset(TimePoint sent, TimePoint returned, PresentGaps& gaps);
