// A watcher of the SDL backend's calls, for benchmarks that time the toolkit from inside the
// program. Each hook is optional; unset, the backend only tests the pointer.
#pragma once

#include "platform/backend.h"

struct SdlObserver {
    // Asked first at each event poll; true when it filled in an event, which the poll returns.
    bool (*poll_event)(BackendEvent& event) = nullptr;
    // Told the moment each present returns.
    void (*presented)(TimePoint shown) = nullptr;
    // Told of each speaker switch before it takes effect.
    void (*speaker)(int tone_hz) = nullptr;
};

inline SdlObserver sdl_observer;
