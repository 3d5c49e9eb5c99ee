// Clocks, console and printer for the real program.
#include <SDL.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/backend.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/transports/transports.h"

namespace {

// The operating system may wake a sleeper late; the last stretch of a wait, as long as this
// machine's measured lateness, is spun so that the deadline is met.
std::chrono::microseconds wake_margin = DEFAULT_WAKE_MARGIN;
// A pause this short is an idle, polling or animation pause, which needs no precision: it is
// slept whole, so that loops that pause between looks or steps do not spin.
constexpr auto PLAIN_SLEEP_LIMIT = std::chrono::milliseconds(4);
// The window keeps answering the desktop during long waits.
constexpr auto PUMP_INTERVAL = std::chrono::milliseconds(20);

// Port index of the print service, whose calls can take seconds (its connect and answer
// time-outs); the printer devices never block.
constexpr int PRINT_SERVICE_INDEX = 3;

enum class PrinterCall { Status, Send };

// A print-service call runs on this worker while the main thread keeps the window live. The
// worker and what it shares are never destroyed, as the program may end around a call.
struct PrinterWorker {
    std::mutex mutex;
    std::condition_variable posted;
    std::condition_variable finished;
    bool call_waiting = false;
    bool call_done = false;
    PrinterCall call = PrinterCall::Status;
    uint8_t byte = 0;
    PrinterLine line = PrinterLine::NotReady;
    bool sent = false;
};

int printer_index = 0;
// Set on the main thread while it waits for the worker.
bool printer_call_running = false;

void run_printer_calls(PrinterWorker* worker) {
    std::unique_lock<std::mutex> lock(worker->mutex);
    for (;;) {
        worker->posted.wait(lock, [worker] { return worker->call_waiting; });
        worker->call_waiting = false;
        PrinterCall call = worker->call;
        uint8_t byte = worker->byte;
        lock.unlock();
        PrinterLine line = PrinterLine::NotReady;
        bool sent = false;
        if (call == PrinterCall::Status) {
            line = transport_status();
        } else {
            sent = transport_send(byte);
        }
        lock.lock();
        worker->line = line;
        worker->sent = sent;
        worker->call_done = true;
        worker->finished.notify_one();
    }
}

PrinterWorker& printer_worker() {
    static PrinterWorker* worker = [] {
        auto* made = new PrinterWorker;
        std::thread(run_printer_calls, made).detach();
        return made;
    }();
    return *worker;
}

struct PrinterAnswer {
    PrinterLine line;
    bool sent;
};

// Hands the call to the worker and pumps the window until it is done; a closed window ends the
// program in the meantime.
PrinterAnswer call_printer(PrinterCall call, uint8_t byte) {
    PrinterWorker& worker = printer_worker();
    std::unique_lock<std::mutex> lock(worker.mutex);
    worker.call = call;
    worker.byte = byte;
    worker.call_done = false;
    worker.call_waiting = true;
    worker.posted.notify_one();
    printer_call_running = true;
    TimePoint next_pump = SteadyClock::now() + PUMP_INTERVAL;
    while (!worker.finished.wait_until(lock, next_pump, [&worker] { return worker.call_done; })) {
        lock.unlock();
        sdl_pump_while_waiting();
        lock.lock();
        next_pump += PUMP_INTERVAL;
    }
    printer_call_running = false;
    return {worker.line, worker.sent};
}

}  // namespace

void sdl_end_program() {
    // The worker may be inside the print service's library: nothing it uses may be torn down
    // under it, so the process ends without exit handlers, and without the window's teardown
    // (which waits for the window manager): the display server takes the window away with
    // the connection.
    if (printer_call_running) _exit(0);
    backend_close_display();
    std::exit(0);
}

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
    TimePoint sleep_end = deadline - wake_margin;
    while (now < sleep_end) {
        std::this_thread::sleep_until(std::min(sleep_end, now + PUMP_INTERVAL));
        sdl_pump_while_waiting();
        now = SteadyClock::now();
    }
    while (SteadyClock::now() < deadline) {
    }
}

// The lowest real-time priority is enough to come before every ordinary process. The thread
// spends the timed wait asleep on the input, so it takes nothing from the display server it
// waits on; children started meanwhile (print commands) begin at ordinary priority. It is taken
// only within the process's rtprio limit, which is how the system grants it to a user: root
// may take it regardless, but a machine that gives no user real-time priority gives it to this
// program under no account either.
void backend_set_timing_priority(bool raised) {
    static bool is_raised = false;
    static int saved_policy = SCHED_OTHER;
    static sched_param saved_param{};
    if (raised == is_raised) return;
    if (!raised) {
        sched_setscheduler(0, saved_policy, &saved_param);
        is_raised = false;
        return;
    }
    saved_policy = sched_getscheduler(0);
    // A program started at real-time priority already has what it needs.
    if (saved_policy < 0 || saved_policy == SCHED_FIFO || saved_policy == SCHED_RR) return;
    if (sched_getparam(0, &saved_param) != 0) return;
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) != 0 ||
        limit.rlim_cur < static_cast<rlim_t>(param.sched_priority))
        return;
    is_raised = sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

void backend_set_wake_margin(std::chrono::microseconds margin) {
    wake_margin = margin;
}

TimePoint backend_sleep_plainly_until(TimePoint deadline) {
    std::this_thread::sleep_until(deadline);
    return SteadyClock::now();
}

int64_t backend_calendar_seconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

void backend_note_look(bool) {}
void backend_note_key_read() {}

bool backend_can_allocate(size_t) {
    return true;
}

void backend_console_write(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void backend_printer_select(int index) {
    printer_index = index;
    transport_select(index);
}
PrinterLine backend_printer_status() {
    if (printer_index != PRINT_SERVICE_INDEX) return transport_status();
    return call_printer(PrinterCall::Status, 0).line;
}
bool backend_printer_send(uint8_t byte) {
    if (printer_index != PRINT_SERVICE_INDEX) return transport_send(byte);
    return call_printer(PrinterCall::Send, byte).sent;
}
