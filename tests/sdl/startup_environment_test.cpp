// The real program started in the environments a classroom machine can give it: no display, a
// working directory it cannot write to or that is gone, no sound or a broken sound driver, no
// HOME, an empty environment. Without a display it says so and ends with status 0; otherwise it
// shows the same screens as the headless run, finds its pictures (the Estimation bottle), ends
// with status 0 on F9, prints nothing and leaves its working directory as it was.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sdl/x_screen.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"
#include "tests/support/row_names.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int W = 640;
constexpr int H = 480;

enum class Folder { Fresh, ReadOnly, Removed };
enum class Outcome { Runs, NoDisplay };

struct Case {
    const char* name;
    const char* what;
    Folder folder;
    bool empty_environment;          // started as by env -i, with only `set` below
    std::vector<const char*> unset;  // taken out of the test's environment
    std::vector<const char*> set;    // NAME=VALUE; "DISPLAY" alone passes the test's own
    Outcome outcome;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case CASES[] = {
    {"no-display",
     "no DISPLAY",
     Folder::Fresh,
     false,
     {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
     {},
     Outcome::NoDisplay},
    {"read-only-folder",
     "a working directory it cannot write to",
     Folder::ReadOnly,
     false,
     {},
     {"DISPLAY"},
     Outcome::Runs},
    {"removed-folder",
     "a working directory removed before the start",
     Folder::Removed,
     false,
     {},
     {"DISPLAY"},
     Outcome::Runs},
    // This machine has no sound card: every driver SDL tries fails.
    {"no-sound-device",
     "no sound device",
     Folder::Fresh,
     false,
     {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"},
     {"DISPLAY"},
     Outcome::Runs},
    {"unknown-sound-driver",
     "SDL_AUDIODRIVER naming no driver",
     Folder::Fresh,
     false,
     {},
     {"DISPLAY", "SDL_AUDIODRIVER=nonsense"},
     Outcome::Runs},
    {"sound-into-missing-folder",
     "the disk sound driver writing into a missing folder",
     Folder::Fresh,
     false,
     {},
     {"DISPLAY", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/nonexistent-quorvane/audio.raw"},
     Outcome::Runs},
    {"no-home", "HOME unset", Folder::Fresh, false, {"HOME"}, {"DISPLAY"}, Outcome::Runs},
    {"empty-environment-with-display",
     "an empty environment but DISPLAY",
     Folder::Fresh,
     true,
     {},
     {"DISPLAY"},
     Outcome::Runs},
    {"empty-environment", "an empty environment", Folder::Fresh, true, {}, {}, Outcome::NoDisplay},
};

// The sanitizer build's leak check needs its options (which libraries' leaks to leave out) in
// any environment; they are the test run's, not the program's.
const char* const SANITIZER_VARIABLES[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};

std::vector<std::string> environment_of(const Case& c) {
    std::vector<std::string> entries;
    if (!c.empty_environment) {
        for (char** entry = environ; *entry; ++entry) {
            std::string text = *entry;
            std::string name = text.substr(0, text.find('='));
            bool dropped = false;
            for (const char* unset : c.unset) dropped |= name == unset;
            for (const char* set : c.set) {
                std::string given = set;
                dropped |= name == given.substr(0, given.find('='));
            }
            if (!dropped) entries.push_back(text);
        }
    } else {
        for (const char* name : SANITIZER_VARIABLES) {
            if (const char* value = std::getenv(name))
                entries.push_back(name + ("=" + std::string(value)));
        }
    }
    for (const char* set : c.set) {
        std::string given = set;
        if (given == "DISPLAY") {
            const char* display = std::getenv("DISPLAY");
            if (display) entries.push_back("DISPLAY=" + std::string(display));
        } else {
            entries.push_back(given);
        }
    }
    return entries;
}

// The working directory as the child sees it: made read-only for it alone, in a mount namespace
// of its own when it runs as root (whom the folder's mode does not stop), else by its mode.
bool make_read_only_for_child(const std::string& dir) {
    if (geteuid() != 0) return true;
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

constexpr int CHILD_SETUP_FAILED = 126;

// The folder's entries, each with its size and change time.
std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> entries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        struct stat info {};
        stat(entry.path().c_str(), &info);
        entries.insert(entry.path().filename().string() + " " + std::to_string(info.st_size) + " " +
                       std::to_string(info.st_ctim.tv_sec));
    }
    return entries;
}

struct Box {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
// The pointer rests at picture pixel 320,240; the bubbles rise through the bottle's liquid.
constexpr Box POINTER = {320, 240, 331, 256};
constexpr Box LIQUID = {55, 315, 250, 445};

int mismatches(const RgbImage& shot, const std::vector<Box>& left_out) {
    RgbImage picture = picture_from_fullscreen(capture_screen());
    if (picture.width != W || picture.height != H || shot.width != W) return W * H;
    int count = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            bool skipped = false;
            for (const Box& box : left_out) skipped |= box.holds(x, y);
            count += !skipped && picture.at(x, y) != shot.at(x, y);
        }
    }
    return count;
}

// Captures until the screen shows the shot; the last count of mismatches.
int wait_for_screen(const RgbImage& shot, const std::vector<Box>& left_out,
                    std::chrono::milliseconds timeout = 20000ms) {
    auto give_up = Clock::now() + timeout;
    int count = mismatches(shot, left_out);
    while (count != 0 && Clock::now() < give_up) {
        std::this_thread::sleep_for(100ms);
        count = mismatches(shot, left_out);
    }
    return count;
}

class StartupEnvironment : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under tools/with-xvfb";
        out_ = fresh_test_dir(std::string("startup-environment-") + GetParam().name);
        dir_ = out_ + "/working";
        std::filesystem::create_directories(dir_);
        if (GetParam().folder == Folder::ReadOnly && geteuid() != 0) chmod(dir_.c_str(), 0555);
    }
    void TearDown() override {
        if (program_ > 0) {
            kill(program_, SIGKILL);
            waitpid(program_, nullptr, 0);
        }
        chmod(dir_.c_str(), 0755);
    }

    void start_program() {
        const Case& c = GetParam();
        std::vector<std::string> entries = environment_of(c);
        std::vector<char*> envp;
        for (std::string& entry : entries) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string out_path = out_ + "/stdout.txt";
        std::string err_path = out_ + "/stderr.txt";
        program_ = fork();
        if (program_ != 0) return;
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (c.folder == Folder::ReadOnly && !make_read_only_for_child(dir_)) {
            _exit(CHILD_SETUP_FAILED);
        }
        if (chdir(dir_.c_str()) != 0) _exit(CHILD_SETUP_FAILED);
        if (c.folder == Folder::Removed && rmdir(dir_.c_str()) != 0) _exit(CHILD_SETUP_FAILED);
        if (c.folder == Folder::ReadOnly) {
            // A folder the program could write to would make this row prove nothing.
            int probe = open("probe", O_WRONLY | O_CREAT, 0644);
            if (probe >= 0) {
                unlink("probe");
                _exit(CHILD_SETUP_FAILED);
            }
        }
        char* argv[] = {const_cast<char*>(QUORVANE_PROGRAM_PATH), nullptr};
        execve(QUORVANE_PROGRAM_PATH, argv, envp.data());
        _exit(127);
    }

    // The exit status, or -1 when still running at the timeout or killed by a signal.
    int wait_exit(std::chrono::milliseconds timeout) {
        auto give_up = Clock::now() + timeout;
        while (program_ > 0) {
            int status = 0;
            if (waitpid(program_, &status, WNOHANG) == program_) {
                program_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (Clock::now() > give_up) return -1;
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    std::string said() const {
        return "; standard output: \"" + read_text(out_ + "/stdout.txt") +
               "\", standard error: \"" + read_text(out_ + "/stderr.txt") + "\"";
    }

    std::string out_;
    std::string dir_;
    pid_t program_ = -1;
};

// Title -> CONTENTS; F7 Estimation, whose bottle is read from its picture file; Esc and End
// Experiment back to the CONTENTS; F9.
const char* const SCRIPT =
    "idle\nkey Enter\nidle\nwait 200\nshot contents\nkey F7\nidle\nwait 200\nshot bottle\n"
    "key Esc\nidle\nwait 200\nshot escape\nkey F3\nidle\nwait 300\nshot back\nkey F9\nidle\n";

TEST_P(StartupEnvironment, BehavesAsItAlwaysHas) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    std::set<std::string> before = listing(dir_);
    ASSERT_TRUE(xdotool("mousemove 640 512"));
    start_program();

    if (c.outcome == Outcome::NoDisplay) {
        int status = wait_exit(20000ms);
        ASSERT_NE(status, CHILD_SETUP_FAILED) << "the working directory could not be set up";
        EXPECT_EQ(status, 0) << said();
        EXPECT_EQ(read_text(out_ + "/stdout.txt"), "Cannot detect graphics card\n\r");
        EXPECT_FALSE(window_exists("Quorvane"));
    } else {
        // The headless run is the same for every row.
        static const SimToolResult sim = run_sim_tool("startup-environment-sim", SCRIPT);
        ASSERT_EQ(sim.status, "0");
        auto shot = [&](const char* name) { return read_png(sim.dir + "/" + name + ".png"); };
        RgbImage contents = shot("contents");
        ASSERT_EQ(contents.width, W);

        auto give_up = Clock::now() + 20s;
        while (!window_exists("Quorvane")) {
            int status = wait_exit(0ms);
            ASSERT_NE(status, CHILD_SETUP_FAILED) << "the working directory could not be set up";
            ASSERT_TRUE(program_ > 0) << "ended with status " << status << said();
            ASSERT_LT(Clock::now(), give_up) << "no window" << said();
            std::this_thread::sleep_for(50ms);
        }
        // The title takes any key; one pressed before it waits may go unseen, so it is pressed
        // again until the CONTENTS are there.
        give_up = Clock::now() + 20s;
        while (mismatches(contents, {POINTER}) != 0) {
            ASSERT_LT(Clock::now(), give_up) << "the CONTENTS never came" << said();
            ASSERT_TRUE(xdotool("key Return"));
            wait_for_screen(contents, {POINTER}, 2000ms);
        }
        ASSERT_TRUE(xdotool("key F7"));
        EXPECT_EQ(wait_for_screen(shot("bottle"), {POINTER, LIQUID}), 0)
            << "not the bottle of the headless run";
        ASSERT_TRUE(xdotool("key Escape"));
        EXPECT_EQ(wait_for_screen(shot("escape"), {POINTER, LIQUID}), 0);
        ASSERT_TRUE(xdotool("key F3"));
        EXPECT_EQ(wait_for_screen(contents, {POINTER}), 0) << "End Experiment left no CONTENTS";
        ASSERT_TRUE(xdotool("key F9"));
        EXPECT_EQ(wait_exit(10000ms), 0) << said();
        EXPECT_EQ(read_text(out_ + "/stdout.txt"), "");
    }
    if (c.folder == Folder::Removed) {
        EXPECT_FALSE(std::filesystem::exists(dir_)) << "the removed folder came back";
    } else {
        EXPECT_EQ(listing(dir_), before) << "the program wrote into its working directory";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StartupEnvironment, ::testing::ValuesIn(CASES), row_name<Case>);

}  // namespace
