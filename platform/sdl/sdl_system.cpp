// Clocks, console and printer for the real program.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/backend.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/transports/transports.h"

namespace {

// The operating system may wake a sleeper a millisecond or more late; the last stretch of a
// wait is spun so that the deadline is met.
constexpr auto SPIN_MARGIN = std::chrono::milliseconds(1);
// A pause this short is an idle, polling or animation pause, which needs no precision: it is
// slept whole, so that loops that pause between looks or steps do not spin.
constexpr auto PLAIN_SLEEP_LIMIT = std::chrono::milliseconds(4);
// The window keeps answering the desktop during long waits.
constexpr auto PUMP_INTERVAL = std::chrono::milliseconds(20);

}  // namespace

void sdl_quit_at_exit() {
    static bool registered = false;
    if (!registered) std::atexit(SDL_Quit);
    registered = true;
}

TimePoint backend_now() {
    return SteadyClock::now();
}

void backend_note_clock_read() {}

void backend_sleep_until(TimePoint deadline) {
    TimePoint now = SteadyClock::now();
    if (deadline - now <= PLAIN_SLEEP_LIMIT) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    TimePoint sleep_end = deadline - SPIN_MARGIN;
    while (now < sleep_end) {
        std::this_thread::sleep_until(std::min(sleep_end, now + PUMP_INTERVAL));
        sdl_pump_while_waiting();
        now = SteadyClock::now();
    }
    while (SteadyClock::now() < deadline) {
    }
}

int64_t backend_calendar_seconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

void backend_note_look(bool) {}
void backend_note_key_read() {}

void backend_console_write(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void backend_printer_select(int index) {
    transport_select(index);
}
PrinterLine backend_printer_status() {
    return transport_status();
}
bool backend_printer_send(uint8_t byte) {
    return transport_send(byte);
}
