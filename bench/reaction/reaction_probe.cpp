// Watches an X server from outside the program under test: stamps with CLOCK_MONOTONIC the moment
// a search display's pixels change on the server (DAMAGE on the root window), and presses the
// answer through XTEST a planned time after it. Driven by commands on standard input, one a line;
// answers on standard output, one a line:
//
//   window TIMEOUT_MS SUBSTRING   find a viewable window whose name holds SUBSTRING (the rest of
//                                 the line), give it the keyboard; answers "window ID X Y W H"
//                                 or "error ..."
//   layout SX0 SY0 SX1 SY1 GX0 GY0 GX1 GY1
//                                 the stimulus area S and the GET READY text area G, in window
//                                 pixels, both ends included
//   key KEYSYM                    press and release one key; answers "ok"
//   trials N correct|all MIN_MS MAX_MS WAIT_MS SEED
//                                 answer displays until N were judged correct (a green tick) or N
//                                 were shown; a "trial ..." line each, "missed ITEMS" for a
//                                 display whose onset came before the watch (seen only with its
//                                 feedback, never answered), then "done N" or, when no GET READY
//                                 came within WAIT_MS, "end timeout N"
//   snap FILE                     the stimulus area as it is now, as a PPM picture
//   quit
//
// A trial line: trial INDEX ONSET_NS KEY_NS PLANNED_MS TRUE_MS KEY ITEMS FEEDBACK TAKEN_MS.
// ONSET_NS is when the first damage of the display reached this process, KEY_NS when the key
// press had been written to the server; TRUE_MS is their difference. TAKEN_MS is how long after
// KEY_NS the server answered a round trip sent behind the key, so it had taken the key by then.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Sleeps to just before the deadline and spins the rest, so the key goes out on time even when
// the sleep wakes a little late.
void wait_until_ns(int64_t deadline_ns) {
    constexpr int64_t SPIN_NS = 1000000;
    int64_t sleep_to = deadline_ns - SPIN_NS;
    if (monotonic_ns() < sleep_to) {
        timespec until{};
        until.tv_sec = static_cast<time_t>(sleep_to / 1000000000);
        until.tv_nsec = static_cast<long>(sleep_to % 1000000000);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
        }
    }
    while (monotonic_ns() < deadline_ns) {
    }
}

struct Rect {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

enum class Shade : uint8_t { White, Black, Green, Red, Other };

Shade shade_of(unsigned long pixel) {
    int red = static_cast<int>((pixel >> 16) & 0xff);
    int green = static_cast<int>((pixel >> 8) & 0xff);
    int blue = static_cast<int>(pixel & 0xff);
    if (red > 200 && green > 200 && blue > 200) return Shade::White;
    if (red < 64 && green < 64 && blue < 64) return Shade::Black;
    if (green > 120 && red < 100 && blue < 100) return Shade::Green;
    if (red > 150 && green < 120 && blue < 120) return Shade::Red;
    return Shade::Other;
}

// The stimulus area as shades, row by row.
struct Frame {
    int width = 0, height = 0;
    std::vector<Shade> shades;
    std::vector<uint32_t> pixels;
    Shade at(int x, int y) const { return shades[static_cast<size_t>(y * width + x)]; }
};

struct FrameKind {
    int black = 0, black_outside_ready = 0, green = 0, red = 0;
};

struct Probe {
    Display* display = nullptr;
    Window root = 0;
    int damage_event = 0;
    Window target = 0;
    int origin_x = 0, origin_y = 0;
    Rect stimulus_area;  // window pixels
    Rect ready_area;     // window pixels, inside the stimulus area
    Frame last;
};

// Where the window is now, and the keyboard to it: a browser settles its place, size and focus
// after it first shows.
void locate(Probe& probe) {
    if (probe.target == 0) return;
    Window child = 0;
    XTranslateCoordinates(probe.display, probe.target, probe.root, 0, 0, &probe.origin_x,
                          &probe.origin_y, &child);
    XSetInputFocus(probe.display, probe.target, RevertToPointerRoot, CurrentTime);
    XSync(probe.display, False);
}

bool grab(Probe& probe, Frame& frame) {
    const Rect& area = probe.stimulus_area;
    XImage* image = XGetImage(probe.display, probe.root, probe.origin_x + area.x0,
                              probe.origin_y + area.y0, static_cast<unsigned>(area.width()),
                              static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    frame.width = area.width();
    frame.height = area.height();
    frame.shades.resize(static_cast<size_t>(frame.width * frame.height));
    frame.pixels.resize(frame.shades.size());
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            size_t i = static_cast<size_t>(y * frame.width + x);
            frame.pixels[i] = static_cast<uint32_t>(pixel);
            frame.shades[i] = shade_of(pixel);
        }
    }
    XDestroyImage(image);
    return true;
}

// Drops the damage already read: its drawing is in the picture just grabbed.
void drop_queued_events(Probe& probe) {
    while (XEventsQueued(probe.display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(probe.display, &event);
    }
}

// The next change of the stimulus area's pixels, stamped when its first damage arrived; nothing
// when the deadline passed first.
std::optional<int64_t> next_change(Probe& probe, int64_t deadline_ns) {
    int fd = ConnectionNumber(probe.display);
    for (;;) {
        int64_t stamp = 0;
        if (XEventsQueued(probe.display, QueuedAfterReading) > 0) {
            stamp = monotonic_ns();
        } else {
            int64_t left_ns = deadline_ns - monotonic_ns();
            if (left_ns <= 0) return std::nullopt;
            pollfd waiting{fd, POLLIN, 0};
            int ready = poll(&waiting, 1, static_cast<int>(left_ns / 1000000) + 1);
            stamp = monotonic_ns();
            if (ready <= 0) continue;
            if (XEventsQueued(probe.display, QueuedAfterReading) == 0) continue;
        }
        Frame frame;
        if (!grab(probe, frame)) return std::nullopt;
        drop_queued_events(probe);
        if (frame.pixels == probe.last.pixels) continue;
        probe.last = std::move(frame);
        return stamp;
    }
}

FrameKind classify(const Probe& probe, const Frame& frame) {
    FrameKind kind;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            Shade shade = frame.at(x, y);
            if (shade == Shade::Black) {
                ++kind.black;
                if (!probe.ready_area.holds(x + probe.stimulus_area.x0, y + probe.stimulus_area.y0))
                    ++kind.black_outside_ready;
            } else if (shade == Shade::Green) {
                ++kind.green;
            } else if (shade == Shade::Red) {
                ++kind.red;
            }
        }
    }
    return kind;
}

bool is_ready_frame(const FrameKind& kind) {
    return kind.black > 50 && kind.black_outside_ready == 0 && kind.green == 0 && kind.red == 0;
}

// The items of a display: black pixels joined through any of their eight neighbours.
int count_items(const Frame& frame) {
    std::vector<uint8_t> seen(frame.shades.size(), 0);
    std::vector<int> stack;
    int items = 0;
    for (int start = 0; start < static_cast<int>(frame.shades.size()); ++start) {
        if (seen[static_cast<size_t>(start)] ||
            frame.shades[static_cast<size_t>(start)] != Shade::Black)
            continue;
        ++items;
        stack.push_back(start);
        seen[static_cast<size_t>(start)] = 1;
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            int x = i % frame.width, y = i / frame.width;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= frame.width || ny >= frame.height) continue;
                    size_t n = static_cast<size_t>(ny * frame.width + nx);
                    if (seen[n] || frame.shades[n] != Shade::Black) continue;
                    seen[n] = 1;
                    stack.push_back(static_cast<int>(n));
                }
            }
        }
    }
    return items;
}

void send_key(Probe& probe, const char* name, bool press) {
    KeyCode code = XKeysymToKeycode(probe.display, XStringToKeysym(name));
    XTestFakeKeyEvent(probe.display, code, press ? True : False, 0);
    XFlush(probe.display);
}

std::optional<Window> find_window(Display* display, Window parent, const std::string& part) {
    Window root_return = 0, parent_return = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        XTextProperty name;
        if (XGetWMName(display, children[i], &name) && name.value != nullptr) {
            std::string text(reinterpret_cast<const char*>(name.value), name.nitems);
            XFree(name.value);
            if (text.find(part) != std::string::npos) found = children[i];
        }
        if (!found) found = find_window(display, children[i], part);
    }
    if (children != nullptr) XFree(children);
    return found;
}

void command_window(Probe& probe, std::istringstream& words) {
    int timeout_ms = 0;
    words >> timeout_ms >> std::ws;
    std::string part;
    std::getline(words, part);
    int64_t deadline = monotonic_ns() + int64_t{timeout_ms} * 1000000;
    std::optional<Window> window;
    while (!(window = find_window(probe.display, probe.root, part)) && monotonic_ns() < deadline) {
        timespec pause{0, 50000000};
        nanosleep(&pause, nullptr);
    }
    if (!window) {
        std::cout << "error no window named " << part << std::endl;
        return;
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(probe.display, *window, &attributes);
    probe.target = *window;
    XRaiseWindow(probe.display, *window);
    locate(probe);
    std::cout << "window " << *window << ' ' << probe.origin_x << ' ' << probe.origin_y << ' '
              << attributes.width << ' ' << attributes.height << std::endl;
}

void command_trials(Probe& probe, std::istringstream& words) {
    int wanted = 0, wait_ms = 0;
    std::string mode;
    double min_ms = 0, max_ms = 0;
    uint64_t seed = 0;
    words >> wanted >> mode >> min_ms >> max_ms >> wait_ms >> seed;
    bool until_correct = mode == "correct";
    std::mt19937_64 generator(seed);
    std::uniform_real_distribution<double> planned_ms(min_ms, max_ms);
    locate(probe);
    if (!grab(probe, probe.last)) {
        std::cout << "error cannot read the screen" << std::endl;
        return;
    }
    drop_queued_events(probe);
    int counted = 0, index = 0;
    while (counted < wanted) {
        // GET READY first, so that the frame after it is the display. A display that is
        // followed by feedback while this waits came before the watch could stamp its onset and
        // went unanswered: it is told as missed, so that its time-out in the program's results
        // is not taken for another trial's.
        int64_t deadline = monotonic_ns() + int64_t{wait_ms} * 1000000;
        FrameKind now = classify(probe, probe.last);
        std::optional<int> unanswered_items;
        while (!is_ready_frame(now)) {
            if (now.green > 0 || now.red > 0) {
                if (unanswered_items) {
                    std::cout << "missed " << *unanswered_items << std::endl;
                    unanswered_items.reset();
                    if (!until_correct && ++counted >= wanted) {
                        std::cout << "done " << counted << std::endl;
                        return;
                    }
                }
            } else if (now.black_outside_ready > 0) {
                unanswered_items = count_items(probe.last);
            }
            if (!next_change(probe, deadline)) {
                std::cout << "end timeout " << counted << std::endl;
                return;
            }
            now = classify(probe, probe.last);
        }
        // The display is the first picture after it with items outside the GET READY text; a
        // blank picture may come between. The bound is on the whole wait, not on each change,
        // so a picture that keeps changing unrecognised ends the block instead of the bench
        // waiting for ever.
        int64_t display_deadline = monotonic_ns() + 10000000000;
        std::optional<int64_t> onset;
        FrameKind kind;
        do {
            onset = next_change(probe, display_deadline);
            if (!onset) {
                std::cout << "end timeout " << counted << std::endl;
                return;
            }
            kind = classify(probe, probe.last);
        } while (kind.black_outside_ready == 0 && kind.green == 0 && kind.red == 0);
        if (kind.green > 0 || kind.red > 0) continue;
        int items = count_items(probe.last);
        // 3n items without the target, 3n + 1 with it.
        const char* answer = items % 3 == 1 ? "Right" : "Left";
        double plan = planned_ms(generator);
        int64_t key_due = *onset + static_cast<int64_t>(plan * 1e6);
        wait_until_ns(key_due);
        send_key(probe, answer, true);
        int64_t key_sent = monotonic_ns();
        XSync(probe.display, False);
        int64_t key_taken = monotonic_ns();
        wait_until_ns(key_sent + 40000000);
        send_key(probe, answer, false);
        std::string feedback = "none";
        if (next_change(probe, monotonic_ns() + 2000000000)) {
            FrameKind after = classify(probe, probe.last);
            if (after.green > 0) feedback = "tick";
            if (after.red > 0) feedback = "cross";
        }
        ++index;
        if (!until_correct || feedback == "tick") ++counted;
        char line[256];
        std::snprintf(line, sizeof line, "trial %d %lld %lld %.4f %.4f %s %d %s %.4f", index,
                      static_cast<long long>(*onset), static_cast<long long>(key_sent), plan,
                      static_cast<double>(key_sent - *onset) / 1e6, answer, items, feedback.c_str(),
                      static_cast<double>(key_taken - key_sent) / 1e6);
        std::cout << line << std::endl;
    }
    std::cout << "done " << counted << std::endl;
}

void command_snap(Probe& probe, std::istringstream& words) {
    std::string path;
    words >> path;
    Frame frame;
    locate(probe);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || !grab(probe, frame)) {
        if (file != nullptr) std::fclose(file);
        std::cout << "error cannot write " << path << std::endl;
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", frame.width, frame.height);
    for (uint32_t pixel : frame.pixels) {
        unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                static_cast<unsigned char>(pixel >> 8),
                                static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
    std::cout << "ok" << std::endl;
}

// A window that went away between two requests is not fatal: the next "window" finds another.
int ignore_error(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

int main() {
    Probe probe;
    probe.display = XOpenDisplay(nullptr);
    if (probe.display == nullptr) {
        std::cerr << "reaction_probe: cannot open the display\n";
        return 1;
    }
    int damage_error = 0, xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(probe.display, &probe.damage_event, &damage_error) ||
        !XTestQueryExtension(probe.display, &xtest_event, &xtest_error, &major, &minor)) {
        std::cerr << "reaction_probe: the X server lacks DAMAGE or XTEST\n";
        return 1;
    }
    XSetErrorHandler(ignore_error);
    probe.root = DefaultRootWindow(probe.display);
    XDamageCreate(probe.display, probe.root, XDamageReportRawRectangles);
    XSync(probe.display, False);

    // The observer stands in for a light sensor and a hand: it must not queue behind the load.
    sched_param priority{};
    priority.sched_priority = 50;
    bool realtime = sched_setscheduler(0, SCHED_FIFO, &priority) == 0;
    if (realtime) mlockall(MCL_CURRENT | MCL_FUTURE);
    std::cout << "probe realtime " << (realtime ? 1 : 0) << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "window") {
            command_window(probe, words);
        } else if (command == "layout") {
            Rect& s = probe.stimulus_area;
            Rect& g = probe.ready_area;
            words >> s.x0 >> s.y0 >> s.x1 >> s.y1 >> g.x0 >> g.y0 >> g.x1 >> g.y1;
            std::cout << "ok" << std::endl;
        } else if (command == "key") {
            std::string name;
            words >> name;
            locate(probe);
            send_key(probe, name.c_str(), true);
            wait_until_ns(monotonic_ns() + 30000000);
            send_key(probe, name.c_str(), false);
            std::cout << "ok" << std::endl;
        } else if (command == "trials") {
            command_trials(probe, words);
        } else if (command == "snap") {
            command_snap(probe, words);
        } else if (command == "quit") {
            break;
        } else {
            std::cout << "error unknown command " << command << std::endl;
        }
    }
    XCloseDisplay(probe.display);
    return 0;
}
