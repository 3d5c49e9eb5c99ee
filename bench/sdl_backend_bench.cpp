// What the SDL backend costs: opening the display (the window shown), its first present of the
// whole picture, the threads and memory it leaves, a present of a small change, the precision of
// its waits, how soon the speaker follows a switch, and closing the display.
// Run it under tools/with-xvfb; with SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE=FILE it also
// measures the speaker (from the samples written to FILE).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"

namespace {

using namespace std::chrono_literals;

// Measures the platform backend from outside and prints one summary line per measurement. main
// opens the display over a pixel buffer it owns, lets start-up events pass, then times presents
// and sleeps, and times tones when the environment names a disk audio file. The benches gather raw
// figures in a vector and hand it to report, which reduces them to mean, median, p99 and maximum.
// The display must be open before the benches run, and the buffer outlives their presents.
double micros(SteadyClock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Sorts the caller's vector in place, so the order of measurement is lost. It must hold at least
// one value. A quantile is the element at the rounded-down rank: of 300 values the median is index
// 149 and p99 index 296.
void report(const char* name, std::vector<double>& values, const char* unit) {
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values) sum += v;
    auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
    std::printf("%-36s mean %8.1f  median %8.1f  p99 %8.1f  max %8.1f %s\n", name,
                sum / values.size(), at(0.5), at(0.99), values.back(), unit);
}

void drain_events() {
    BackendEvent event;
    while (backend_poll_event(event)) {
    }
}

void bench_presents(std::vector<uint8_t>& pixels) {
    std::vector<double> costs;
    for (int i = 0; i < 300; ++i) {
        // Walks down the diagonal, one row and one column per frame: i = 2 writes index 1282. 300
        // steps stay inside the 480 rows.
        pixels[static_cast<size_t>(i) * 640 + i] = static_cast<uint8_t>(i % 16);
        FrameToShow frame;
        frame.pixels = pixels.data();
        frame.pointer_visible = i % 2 == 0;
        frame.pointer_x = i;
        frame.pointer_y = i;
        TimePoint start = SteadyClock::now();
        TimePoint shown = backend_present(frame);
        costs.push_back(micros(shown - start));
        drain_events();
        // Comes after the cost is taken, so neither the pause nor the event polling counts towards
        // a present.
        std::this_thread::sleep_for(5ms);
    }
    report("present", costs, "us");
}

void bench_waits() {
    for (auto duration : {1ms, 3ms, 10ms}) {
        std::vector<double> late;
        for (int i = 0; i < 300; ++i) {
            TimePoint deadline = backend_now() + duration;
            backend_sleep_until(deadline);
            // A wake before the deadline would show as a negative lateness.
            late.push_back(micros(backend_now() - deadline));
        }
        char name[64];
        std::snprintf(name, sizeof name, "sleep_until %lld ms, lateness",
                      static_cast<long long>(duration.count()));
        report(name, late, "us");
    }
}

// Gives an empty vector when the file cannot be opened; an odd last byte is dropped.
std::vector<int16_t> samples_in(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Low byte first: 0x34 0x12 becomes 0x1234. Without the unsigned casts a negative char
        // would spread its sign over the high byte.
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return samples;
}

// The disk driver writes samples as a sound card would play them (through a buffered file, so
// the moment of a switch cannot be read from the file's growth, only the tone's length).
void bench_speaker(const char* path) {
    std::vector<double> lengths;
    for (int i = 0; i < 30; ++i) {
        backend_speaker(0);
        std::this_thread::sleep_for(150ms);
        // The search starts here, past the tones of earlier rounds.
        size_t from = samples_in(path).size();
        backend_speaker(1000);
        backend_sleep_until(backend_now() + 10ms);
        backend_speaker(0);
        std::this_thread::sleep_for(60ms);
        std::vector<int16_t> samples = samples_in(path);
        size_t first = from;
        while (first < samples.size() && samples[first] == 0) ++first;
        size_t last = first;
        while (last < samples.size() && samples[last] != 0) ++last;
        if (first >= samples.size()) continue;
        // At 48000 samples a second, a run of 480 non-zero samples is 10 ms.
        lengths.push_back((last - first) * 1000.0 / 48000);
    }
    if (lengths.empty()) {
        std::printf("speaker: no sound reached %s\n", path);
        return;
    }
    report("10 ms tone, length as played", lengths, "ms");
}

// A line of /proc/self/status ("Threads", "VmRSS"), its number.
long own_status(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name + ":", 0) != 0) continue;
        std::istringstream value(line.substr(name.size() + 1));
        long number = 0;
        value >> number;
        return number;
    }
    return -1;
}

}  // namespace

int main() {
    std::vector<uint8_t> pixels(640 * 480, 1);
    long resident_before_kb = own_status("VmRSS");
    TimePoint opening = SteadyClock::now();
    int result = backend_open_display(pixels.data());
    TimePoint opened = SteadyClock::now();
    if (result != 0) {
        std::fprintf(stderr, "sdl_backend_bench: the display did not open (%d)\n", result);
        return 1;
    }
    FrameToShow whole;
    whole.pixels = pixels.data();
    TimePoint shown = backend_present(whole);
    std::printf("open (the window shown)  %8.1f ms\n", micros(opened - opening) / 1000);
    std::printf("first present (whole)    %8.1f ms\n", micros(shown - opened) / 1000);
    std::printf("threads after open       %8ld\n", own_status("Threads"));
    std::printf("resident added by open   %8.1f MB\n",
                (own_status("VmRSS") - resident_before_kb) / 1024.0);
    for (int i = 0; i < 20; ++i) {
        drain_events();
        std::this_thread::sleep_for(10ms);
    }
    bench_presents(pixels);
    bench_waits();
    const char* audio_file = std::getenv("SDL_DISKAUDIOFILE");
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (audio_file && driver && std::string(driver) == "disk") bench_speaker(audio_file);
    TimePoint closing = SteadyClock::now();
    backend_close_display();
    std::printf("close                    %8.1f ms\n", micros(SteadyClock::now() - closing) / 1000);
    return 0;
}
