// A watcher of the SDL backend's calls, for benchmarks that time the toolkit from inside the
// program and tests that count what the backend did. Each hook is optional; unset, the backend
// only tests the pointer.
#pragma once

#include "platform/backend.h"

struct SdlObserver {
    // Told each present's onset stamp (sdl_picture_onset) as the present returns.
    void (*presented)(TimePoint shown) = nullptr;
    // Told of each speaker switch, with its stamp, before it takes effect.
    void (*speaker)(int tone_hz, TimePoint stamp) = nullptr;
    // Told of each switch between full screen and a window once it is made.
    void (*switched)(bool fullscreen) = nullptr;
};

inline SdlObserver sdl_observer;

// From any thread: an arrow key pressed on the window, queued as the window system's events are
// and waking a wait on the input as they do. Returns the moment it was queued.
TimePoint sdl_send_arrow_key(bool right);
