// Robustness: the whole program driven by random keys, clicks and waits from a seeded
// generator, so that any failure replays from its seed. Each run must end normally within a
// generous real-time bound (longer means a hang) and with no sanitizer report; a run with a
// mouse then clicks its way back and must find the CONTENTS intact.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"
#include "tests/support/screen.h"

namespace {

constexpr double HANG_SECONDS = 30.0;
constexpr int RANDOM_STEPS = 400;

struct Point {
    int x, y;
};

// Clicks that lead back to the CONTENTS from wherever the program is (the escape dialog's End
// Experiment, the OK of a table or a message, the subject menu's End Experiment and its
// confirmation) and do nothing there; repeated, as one may open the next.
const char* const BACK_TO_CONTENTS =
    "release\nidle\nkey Esc\nidle\nclick 242 340\nidle\nclick 320 445\nidle\n"
    "click 170 415\nidle\nclick 157 385\nidle\nclick 60 415\nidle\nclick 80 345\nidle\n";
constexpr int BACK_TO_CONTENTS_ROUNDS = 4;
// Estimation's dialogs stand on the right page: the message box's OK, the menu's End
// Experiment and the confirmation's End Experiment (a place no CONTENTS button covers).
const char* const BACK_FROM_ESTIMATION =
    "release\nidle\nclick 485 165\nidle\nclick 380 195\nidle\nclick 400 118\nidle\n";
constexpr int ESTIMATION_KEY = 7;

// The middles of the buttons the program shows: subject menu, adjustment arrows and OK,
// escape dialog, end confirmation, message box OK, contents.
const std::vector<Point>& known_buttons() {
    static const std::vector<Point> points = [] {
        std::vector<Point> p;
        for (int y : {280, 320, 360, 400}) p.push_back({45, y});
        for (int y : {329, 369, 409}) p.push_back({570, y});
        for (int y : {245, 285, 325}) p.push_back({227, y});
        for (int y : {330, 370}) p.push_back({65, y});
        p.push_back({142, 370});
        for (int y = 80; y <= 400; y += 40) p.push_back({388, y});
        p.push_back({305, 430});                                     // class table OK
        p.push_back({155, 400});                                     // Pop-out results OK
        for (int y : {360, 400}) p.push_back({375, y});              // Pop-out practice menu
        for (int y : {320, 360, 400}) p.push_back({373, y});         // Stereotypes pages and OK
        for (int y = 150; y <= 390; y += 40) p.push_back({373, y});  // BSRI rating scale
        for (int y : {300, 340}) p.push_back({420, y});              // the sex question
        for (int y : {60, 100, 140, 180}) p.push_back({373, y});     // Estimation menu
        for (int y : {110, 150}) p.push_back({393, y});              // its confirmation
        p.push_back({470, 150});                                     // its message box
        for (int y : {230, 270, 320}) p.push_back({560, y});         // Body Language term chooser
        for (Point& point : p) point = {point.x + 15, point.y + 15};
        return p;
    }();
    return points;
}

const std::vector<std::string>& key_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"Up",  "Down",      "Left",   "Right", "Enter",
                                      "Esc", "Backspace", "Delete", "Space", "Tab"};
        for (int f = 1; f <= 10; ++f) n.push_back("F" + std::to_string(f));
        return n;
    }();
    return names;
}

// Every character a key types; '#' cannot be a key line's name (it starts a comment there).
const std::string TYPED_CHARACTERS =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
    "!@#$%^&*()-_=+[]{};:'\",.<>/?`~\\|";

struct Run {
    bool mouse = true;  // then the script ends by going back to the CONTENTS
    std::string script;
    std::vector<std::string> program_args;
    std::vector<std::string> tool_options;
};

// Random steps, with a bias per run: a share of moves that push the chosen experiment on
// (its answer keys, its long timed phases), and sometimes an Esc seldom enough for a class to
// get to its results, tables and reports.
class Monkey {
  public:
    explicit Monkey(uint32_t seed) : random_(seed) {}

    Run make_run(int experiment_key) {
        experiment_ = experiment_key;
        purposeful_ = between(0, 90);
        shy_of_esc_ = below(2) == 0;
        Run run;
        std::ostringstream s;
        s << "idle\nkey Enter\nidle\nkey F" << experiment_key << "\n";
        for (int i = 0; i < RANDOM_STEPS; ++i) {
            if (below(100) < purposeful_) {
                favoured_step(s);
            } else {
                random_step(s);
            }
        }
        if (held_) s << "release\n";
        run.tool_options = {"--time", std::to_string(below(2'000'000'000))};
        run.mouse = below(4) != 0;
        if (run.mouse) {
            for (int i = 0; i < BACK_TO_CONTENTS_ROUNDS; ++i) {
                s << BACK_TO_CONTENTS;
                if (experiment_key == ESTIMATION_KEY) s << BACK_FROM_ESTIMATION;
            }
            s << "shot final\n";
        } else {
            run.tool_options.push_back("--no-mouse");
        }
        run.script = s.str();
        if (below(3) != 0) run.program_args = {std::to_string(1 + below(4))};
        return run;
    }

  private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    template <typename T>
    const T& one_of(const std::vector<T>& items) {
        return items[static_cast<size_t>(below(static_cast<int>(items.size())))];
    }
    char typed_character() {
        return TYPED_CHARACTERS[static_cast<size_t>(
            below(static_cast<int>(TYPED_CHARACTERS.size())))];
    }
    std::string buttons() {
        int b = below(8);
        return b == 0 ? " right" : b == 1 ? " both" : b == 2 ? " left" : "";
    }
    // Quit ends the run, so F9 comes seldom.
    std::string key_name() {
        std::string name = one_of(key_names());
        if (name == "F9" && below(4) != 0) name = "F1";
        if (name == "Esc" && shy_of_esc_ && below(5) != 0) name = "Enter";
        return name;
    }
    Point somewhere() {
        if (below(2) == 0) {
            Point p = one_of(known_buttons());
            return {p.x + between(-3, 3), p.y + between(-3, 3)};
        }
        return {between(-20, 660), between(-20, 500)};
    }
    void key_line(std::ostringstream& s, const std::string& name, int most) {
        s << "key " << name;
        // Further presses of a multi-key line wait for the program to read each one, which it
        // does not while a button is held: the line would wait minutes of program time.
        if (!held_ && most > 1 && below(3) == 0) s << ' ' << between(2, most);
        s << '\n';
    }
    void click(std::ostringstream& s, Point p) {
        s << "click " << p.x << ' ' << p.y << '\n';
        held_ = false;
    }

    void favoured_step(std::ostringstream& s) {
        int kind = below(10);
        switch (experiment_) {
            case 1:
            case 2:
                if (kind < 3) {
                    key_line(s, kind == 0 ? "Up" : "Down", 40);
                } else if (kind < 6) {
                    key_line(s, "Enter", 1);
                } else if (kind < 8) {
                    click(s, one_of(known_buttons()));
                } else {
                    s << "wait " << between(50, 3000) << '\n';
                }
                break;
            case 3:
                // A timed phase only looks at the input in passing, so idle waits it out.
                if (kind < 4 && !held_) {
                    s << "idle\ntype ";
                    for (int n = between(1, 12); n > 0; --n) s << char('a' + below(26));
                    s << '\n';
                } else if (kind < 7) {
                    key_line(s, kind == 4 ? "Backspace" : "Enter", 3);
                } else {
                    s << "wait " << between(5000, 12000) << '\n';
                }
                break;
            case 5:
                // Mostly ratings, by key or on the scale, so that subjects get through their
                // sixty items to the sex question and the results.
                if (kind < 5) {
                    if (held_) s << "release\n";
                    held_ = false;
                    s << "idle\nkey F" << between(1, 7) << '\n';
                } else if (kind < 8) {
                    click(s, {between(373, 403), between(150, 420)});
                } else if (kind < 9) {
                    click(s, one_of(known_buttons()));
                } else {
                    key_line(s, below(2) == 0 ? "F1" : "F2", 1);
                }
                break;
            case ESTIMATION_KEY:
                // Numbers and names typed and taken, sometimes too long or too big; the menu's
                // keys; waits in which the bubbles rise.
                if (kind < 3 && !held_) {
                    s << "idle\ntype ";
                    for (int n = between(1, 6); n > 0; --n) s << char('0' + below(10));
                    s << "\nkey Enter\n";
                } else if (kind < 5 && !held_) {
                    s << "idle\ntype ";
                    for (int n = between(1, 11); n > 0; --n) s << char('a' + below(26));
                    s << "\nkey Enter\n";
                } else if (kind < 7) {
                    key_line(s, "F" + std::to_string(between(1, 4)), 1);
                } else if (kind < 8) {
                    key_line(s, below(2) == 0 ? "Backspace" : "Enter", 3);
                } else {
                    s << "wait " << between(50, 2000) << '\n';
                }
                break;
            case 8:
                // Mostly a move and a choice, so that subjects get through their forty
                // adjectives; else the page turns, the list's buttons and waits.
                if (kind < 4) {
                    key_line(s, kind < 2 ? "Down" : "Up", 6);
                    key_line(s, kind % 2 == 0 ? "Enter" : "F3", 1);
                } else if (kind < 6) {
                    click(s, {between(358, 609), between(45, 320)});
                    click(s, {388, 415});
                } else if (kind < 8) {
                    key_line(s, kind == 6 ? "F1" : "F2", 3);
                } else if (kind < 9) {
                    click(s, one_of(known_buttons()));
                } else {
                    s << "wait " << between(50, 2000) << '\n';
                }
                break;
            case 6:
                // Mostly terms moved and confirmed, so that subjects get through their nineteen
                // poses; then the sex question's and the menu's keys, the buttons and waits.
                if (kind < 2) {
                    key_line(s, kind == 0 ? "Up" : "Down", 8);
                } else if (kind < 6) {
                    key_line(s, "Enter", 1);
                } else if (kind < 7) {
                    click(s, {575, 335});
                } else if (kind < 8) {
                    key_line(s, below(2) == 0 ? "F1" : "F2", 1);
                } else if (kind < 9) {
                    click(s, one_of(known_buttons()));
                } else {
                    s << "wait " << between(50, 1500) << '\n';
                }
                break;
            default:
                // Answers after idle come once the display is up, not in the foreperiod.
                if (kind < 6) {
                    if (held_) s << "release\n";
                    held_ = false;
                    s << "idle\nkey " << (kind < 3 ? "Left" : "Right") << '\n';
                } else if (kind < 8) {
                    key_line(s, kind == 6 ? "Enter" : "Space", 1);
                } else {
                    s << "wait " << between(200, 4000) << '\n';
                }
                break;
        }
    }

    void random_step(std::ostringstream& s) {
        int kind = below(100);
        if (held_ && kind >= 40 && kind < 47) kind = 30;
        if (kind < 30) {
            key_line(s, key_name(), 6);
        } else if (kind < 40) {
            char c = typed_character();
            if (c == '#' || c == ' ') c = 'x';
            key_line(s, std::string(1, c), 1);
        } else if (kind < 47) {
            s << "type ";
            for (int n = between(1, 24); n > 0; --n) s << typed_character();
            s << '\n';
        } else if (kind < 62) {
            Point p = somewhere();
            s << "click " << p.x << ' ' << p.y << buttons() << '\n';
            held_ = false;
        } else if (kind < 67) {
            Point p = somewhere();
            s << "press " << p.x << ' ' << p.y << buttons() << '\n';
            held_ = true;
        } else if (kind < 72) {
            s << "release\n";
            held_ = false;
        } else if (kind < 75) {
            Point p = somewhere();
            s << "move " << p.x << ' ' << p.y << '\n';
        } else if (kind < 88) {
            int length = below(10) == 0 ? between(2000, 12000) : between(0, 1500);
            s << "wait " << length << '\n';
        } else if (kind < 97) {
            // Idle with a button held runs on for minutes of program time before it gives up.
            if (held_) s << "release\n";
            held_ = false;
            s << "idle\n";
        } else {
            static const std::vector<std::string> STATES = {"ready", "offline", "absent"};
            s << "printer " << one_of(STATES) << '\n';
        }
    }

    std::mt19937 random_;
    int experiment_ = 1;
    int purposeful_ = 0;  // percent of steps
    bool shy_of_esc_ = false;
    bool held_ = false;
};

struct Outcome {
    int exit_code = -1;
    bool hung = false;
    double seconds = 0;
    std::string status;
    std::string output;  // the tool's stdout and stderr
    std::string dir;
    std::string script_path;
};

// Like run_sim_tool, but keeps the tool's own output and stops it when it overruns.
Outcome run_with_bound(const std::string& name, const Run& run) {
    Outcome outcome;
    outcome.dir = fresh_test_dir(name);
    outcome.script_path = outcome.dir + "/script.txt";
    std::ofstream(outcome.script_path) << run.script;
    std::string output_path = outcome.dir + "/tool-output.txt";

    auto start = std::chrono::steady_clock::now();
    pid_t child = start_process(
        sim_tool_command(outcome.script_path, outcome.dir, run.program_args, run.tool_options),
        output_path);
    int wait_status = 0;
    for (;;) {
        pid_t done = waitpid(child, &wait_status, WNOHANG);
        outcome.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done == child) break;
        if (outcome.seconds > HANG_SECONDS) {
            outcome.hung = true;
            kill(child, SIGKILL);
            waitpid(child, &wait_status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    outcome.exit_code = exit_code_of(wait_status);
    outcome.status = read_status(outcome.dir);
    outcome.output = read_text(output_path);
    return outcome;
}

std::string describe(const Run& run, uint32_t seed, const Outcome& outcome) {
    std::ostringstream d;
    d << "seed " << seed << ", script " << outcome.script_path << "\nreplay: " << QUORVANE_SIM_PATH;
    for (const std::string& option : run.tool_options) d << ' ' << option;
    d << ' ' << outcome.script_path << " OUT";
    if (!run.program_args.empty()) d << " --";
    for (const std::string& arg : run.program_args) d << ' ' << arg;
    return d.str();
}

bool has_sanitizer_report(const std::string& output) {
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                             "runtime error:", "SUMMARY:"}) {
        if (output.find(mark) != std::string::npos) return true;
    }
    return false;
}

// Where a screen differs from the CONTENTS as first drawn, or "" when it does not. A contents
// button once pressed and released (a held click on an experiment not there yet) keeps the
// released look, whose shadow is dark grey where the first look's is black.
std::string contents_difference(const std::vector<uint8_t>& screen) {
    static const Screen golden = load_golden("contents");
    if (golden.empty()) return "no golden CONTENTS";
    if (screen.size() != golden.size()) return "no final shot";
    auto released_shadow = [](int x, int y) {
        if (y < 80 || y > 430 || (y - 80) % 40 > 30) return false;
        int top = 80 + (y - 80) / 40 * 40;
        return (x == 390 && y >= top + 3 && y <= top + 28) ||
               (y == top + 28 && x >= 390 && x <= 415);
    };
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            uint8_t got = screen[static_cast<size_t>(y * 640 + x)];
            uint8_t want = golden[static_cast<size_t>(y * 640 + x)];
            if (got == want || (released_shadow(x, y) && want == BLACK && got == DARKGRAY))
                continue;
            return "colour " + std::to_string(got) + " at (" + std::to_string(x) + ", " +
                   std::to_string(y) + ") where the CONTENTS has " + std::to_string(want);
        }
    }
    return "";
}

// Seeds 1..runs; QUORVANE_MONKEY_RUNS=N runs more of them for a longer soak.
void run_seeds(int experiment_key, uint32_t runs) {
    if (const char* more = std::getenv("QUORVANE_MONKEY_RUNS"))
        runs = static_cast<uint32_t>(std::atoi(more));
    for (uint32_t seed = 1; seed <= runs; ++seed) {
        Run run =
            Monkey(seed * 10 + static_cast<uint32_t>(experiment_key)).make_run(experiment_key);
        Outcome outcome = run_with_bound(
            "monkey-F" + std::to_string(experiment_key) + "-" + std::to_string(seed), run);
        std::string where = describe(run, seed, outcome);
        std::ofstream(outcome.dir + "/replay.txt") << where << '\n';
        std::printf("monkey F%d seed %u: %.1f s, status %s\n", experiment_key, seed,
                    outcome.seconds, outcome.status.c_str());
        if (outcome.hung) {
            ADD_FAILURE() << "no end after " << HANG_SECONDS << " s; " << where;
            continue;
        }
        bool sane_status = outcome.status == "running" || outcome.status == "0";
        bool reported = has_sanitizer_report(outcome.output);
        std::string broken;
        if (run.mouse && outcome.status == "running") {
            broken = contents_difference(load_shot(outcome.dir, "final"));
        }
        EXPECT_EQ(outcome.exit_code, 0) << where << "\n" << outcome.output;
        EXPECT_TRUE(sane_status) << "status '" << outcome.status << "'; " << where;
        EXPECT_FALSE(reported) << where << "\n" << outcome.output;
        EXPECT_EQ(broken, "") << "the way back did not end on an intact CONTENTS (" << outcome.dir
                              << "/final.png); " << where;
        // Only a failing run's folder is kept, to be replayed.
        if (outcome.exit_code == 0 && sane_status && !reported && broken.empty()) {
            std::filesystem::remove_all(outcome.dir);
        }
    }
}

TEST(Monkey, MullerLyer) {
    run_seeds(1, 20);
}

TEST(Monkey, Poggendorff) {
    run_seeds(2, 20);
}

TEST(Monkey, Memory) {
    run_seeds(3, 20);
}

TEST(Monkey, PopOut) {
    run_seeds(4, 20);
}

TEST(Monkey, Bsri) {
    run_seeds(5, 20);
}

TEST(Monkey, Estimation) {
    run_seeds(ESTIMATION_KEY, 20);
}

TEST(Monkey, BodyLanguage) {
    run_seeds(6, 20);
}

TEST(Monkey, Stereotypes) {
    run_seeds(8, 20);
}

}  // namespace
