// How exact the toolkit's timing is on the real backend: the error of timed_wait, of the
// reaction-time count of await_response against a response scripted at a known moment, and of
// the speaker switches against the tones' schedule.
//
// It watches three calls of the SDL backend through its observer: the event poll, which hands in
// the scripted key at its moment; the present, whose return is the display's onset; and the
// speaker switch, whose call times are the tones' real starts and stops.
// Run it without a display: SDL_VIDEODRIVER=dummy, or under tools/with-xvfb.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/keymap.h"
#include "platform/sdl/sdl_observer.h"
#include "ui/input.h"
#include "ui/timing.h"
#include "ui/waits.h"

namespace {

struct Watch {
    bool key_pending = false;
    TimePoint key_due{};
    TimePoint key_handed_in{};
    TimePoint last_present{};
    std::vector<TimePoint> speaker_calls;
    std::vector<int> speaker_tones;
};
Watch watch;

bool hand_in_scripted_key(BackendEvent& event) {
    if (!watch.key_pending || SteadyClock::now() < watch.key_due) return false;
    watch.key_pending = false;
    watch.key_handed_in = SteadyClock::now();
    event = BackendEvent{};
    event.kind = BackendEventKind::Key;
    event.key_code = keymap::LEFT;
    return true;
}

void note_present(TimePoint shown) {
    watch.last_present = shown;
}

void note_speaker(int tone_hz) {
    watch.speaker_calls.push_back(SteadyClock::now());
    watch.speaker_tones.push_back(tone_hz);
}

double ms(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char* name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
    std::printf("%-44s n %4zu  median %7.3f  p99 %7.3f  min %7.3f  max %7.3f ms\n", name,
                values.size(), at(0.5), at(0.99), values.front(), values.back());
}

void bench_timed_wait() {
    struct Case {
        int duration_ms, runs;
        const char* name;
    } cases[] = {{10, 300, "timed_wait(10) late by"},
                 {100, 60, "timed_wait(100) late by"},
                 {500, 16, "timed_wait(500) late by"}};
    timed_wait(100);  // the first present of the screen and the first sleeps out of the way
    for (const Case& c : cases) {
        std::vector<double> late;
        for (int i = 0; i < c.runs; ++i) {
            TimePoint start = steady_now();
            timed_wait(c.duration_ms);
            late.push_back(ms(steady_now() - start) - c.duration_ms);
        }
        report(c.name, late);
    }
}

// The pixel that changes before each display, so that each one is presented anew.
void change_display(int i) {
    putpixel(600, 400, i % 2 ? WHITE : BLACK);
}

void bench_await_response() {
    constexpr int TRIALS = 40;
    std::vector<double> count_error, poll_late, onset_cost;
    std::srand(12345);
    for (int i = 0; i < TRIALS; ++i) {
        change_display(i);
        int delay_ms = 150 + std::rand() % 851;  // 150..1000 ms after the call, any phase
        TimePoint called = steady_now();
        watch.key_due = called + std::chrono::milliseconds(delay_ms) +
                        std::chrono::microseconds(std::rand() % 1000);
        watch.key_pending = true;
        int ticks = 0;
        int answer = await_response(ticks);
        TimePoint onset = watch.last_present;
        if (answer != 1 || onset < called) {
            std::printf("trial %d: answer %d, onset %s\n", i, answer,
                        onset < called ? "missing" : "ok");
            continue;
        }
        // The count against the true time from onset to the response; by design it is the
        // number of whole steps, so 0 <= error < 10 ms when every poll wakes on time.
        count_error.push_back(10.0 * ticks - ms(watch.key_due - onset));
        // How late the poll that saw the response woke after its deadline onset + ticks * 10.
        poll_late.push_back(ms(watch.key_handed_in - onset) - 10.0 * ticks);
        onset_cost.push_back(ms(onset - called));
    }
    report("await_response count*10 - true RT", count_error);
    report("await_response seeing poll late by", poll_late);
    report("await_response present before onset", onset_cost);

    std::vector<double> timeout_late;
    for (int i = 0; i < 3; ++i) {
        change_display(i);
        int ticks = 0;
        await_response(ticks);
        timeout_late.push_back(ms(steady_now() - watch.last_present) - 10.0 * ticks);
    }
    report("await_response 500-step time-out late by", timeout_late);
}

void bench_tones() {
    struct Case {
        const char* name;
        void (*tone)();
        std::vector<int> schedule_ms;  // the planned switch times from the start
    } cases[] = {
        {"beep_click", beep_click, {0, 10}},
        {"beep_rising", beep_rising, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220}},
        {"beep_low", beep_low, {0, 300}},
    };
    for (const Case& c : cases) {
        std::vector<double> start_late, switch_late, stop_late;
        for (int run = 0; run < 20; ++run) {
            watch.speaker_calls.clear();
            watch.speaker_tones.clear();
            TimePoint start = steady_now();
            c.tone();
            if (watch.speaker_calls.size() != c.schedule_ms.size()) {
                std::printf("%s: %zu speaker calls, %zu planned\n", c.name,
                            watch.speaker_calls.size(), c.schedule_ms.size());
                break;
            }
            for (size_t k = 0; k < c.schedule_ms.size(); ++k) {
                double late = ms(watch.speaker_calls[k] - start) - c.schedule_ms[k];
                if (k == 0) {
                    start_late.push_back(late);
                } else if (k + 1 == c.schedule_ms.size()) {
                    stop_late.push_back(late);
                } else {
                    switch_late.push_back(late);
                }
            }
        }
        std::string name = c.name;
        report((name + " speaker on late by").c_str(), start_late);
        if (!switch_late.empty()) report((name + " next tone late by").c_str(), switch_late);
        report((name + " speaker off late by").c_str(), stop_late);
    }
}

}  // namespace

int main() {
    sdl_observer.poll_event = hand_in_scripted_key;
    sdl_observer.presented = note_present;
    sdl_observer.speaker = note_speaker;
    if (initgraph() != GR_OK) {
        std::fprintf(stderr, "timing_bench: the graphics screen did not open\n");
        return 1;
    }
    calibrate_timing();
    std::printf("wake margin %.3f ms (calibration: how long before a deadline a wait spins)\n",
                wake_margin().count() / 1000.0);
    bench_timed_wait();
    bench_await_response();
    bench_tones();
    closegraph();
    return 0;
}
