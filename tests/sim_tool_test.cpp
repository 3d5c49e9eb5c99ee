// quorvane-sim's own contract: its command line, its script errors and its outputs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sim/sim.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"
#include "tests/support/screen.h"
#include "tests/support/sim_harness.h"

namespace {

struct ToolRun {
    int exit_code;
    std::string output;
};

// The tool with a raw command line (its output and errors captured together).
ToolRun run_tool_command(const std::string& arguments) {
    // popen hands the line to a shell, which splits the arguments; the redirection puts error
    // messages into the same pipe as normal output.
    std::string command = std::string(QUORVANE_SIM_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{-1, ""};
    if (!pipe) return run;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    // The loop above has read to the end of the output, so the tool cannot be left blocked on a
    // full pipe while pclose waits for it.
    int status = pclose(pipe);
    // -1 stands for a tool that did not exit normally, as it does for a pipe that could not be
    // opened.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SimTool, HelpDocumentsEveryCommand) {
    ToolRun run = run_tool_command("--help");
    EXPECT_EQ(run.exit_code, 0);
    for (const char* word : {"key NAME [N]",    "type TEXT",
                             "press X Y",       "release",
                             "move X Y",        "click X Y",
                             "wait MS",         "idle",
                             "shot NAME",       "printer ready|offline|absent",
                             "printer ready N", "close",
                             "printer.bin",     "tones.txt",
                             "console.txt",     "status.txt",
                             "--time",          "--no-mouse",
                             "late MS",         "kill write N"}) {
        EXPECT_NE(run.output.find(word), std::string::npos) << word;
    }
}

TEST(SimTool, BadScriptsAreRefusedWithTheirLine) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"idle\nfly 3\n", "line 2: unknown command 'fly'"},
        {"key NoSuchKey\n", "line 1: unknown key 'NoSuchKey'"},
        {"key a 0\n", "line 1: key count"},
        {"wait soon\n", "line 1: usage: wait MS"},
        {"wait -5\n", "line 1: usage: wait MS"},
        {"shot ../escape\n", "line 1: usage: shot NAME"},
        {"shot a/b\n", "line 1: usage: shot NAME"},
        {"click 10\n", "line 1: usage: click X Y"},
        {"press 1 2 middle\n", "line 1: button must be left, right or both"},
        {"printer jammed\n", "line 1: usage: printer ready|offline|absent"},
        {"printer ready 0\n", "line 1: usage: printer ready|offline|absent, or printer ready N"},
        {"printer ready soon\n", "line 1: usage: printer ready"},
        {"printer offline 3\n", "line 1: usage: printer ready"},
        {"printer ready 3 4\n", "line 1: usage: printer ready"},
        {"idle now\n", "line 1: idle takes no arguments"},
        {"close now\n", "line 1: close takes no arguments"},
        {"late\n", "line 1: usage: late MS"},
        {"late -1\n", "line 1: usage: late MS"},
        {"late 60001\n", "line 1: usage: late MS"},
        {"kill now\n", "line 1: usage: kill, or kill write N"},
        {"kill write\n", "line 1: usage: kill, or kill write N"},
        {"kill write 0\n", "line 1: usage: kill, or kill write N"},
        {"kill write 2 3\n", "line 1: usage: kill, or kill write N"},
    };
    for (const Case& c : cases) {
        std::string dir = fresh_test_dir("bad_script");
        std::ofstream(dir + "/script.txt") << c.script;
        ToolRun run = run_tool_command(dir + "/script.txt " + dir + "/out");
        EXPECT_EQ(run.exit_code, 2) << c.script;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.script << run.output;
        std::ifstream status(dir + "/out/status.txt");
        EXPECT_FALSE(status.good()) << "a refused script must not run: " << c.script;
    }
}

TEST(SimTool, BadCommandLinesAreRefused) {
    // Covers too few arguments, an option without its value, a value that is no number, an unknown
    // option and one argument too many.
    for (const char* arguments :
         {"", "only-one-argument", "--time", "--time soon a b", "--frobnicate a b", "a b c"}) {
        EXPECT_EQ(run_tool_command(arguments).exit_code, 2) << arguments;
    }
}

TEST(SimTool, CommentsAndKeyNamesParse) {
    std::vector<SimCommand> commands;
    std::string error;
    ASSERT_TRUE(
        sim_parse_script("# a comment\n  key F10 # trailing\n\nkey a 3\ntype Hi #1\n"
                         "click 5 6 right\nwait 0\n",
                         commands, error))
        << error;
    ASSERT_EQ(commands.size(), 7u);  // the click is a press, 100 ms and a release
    // Codes follow the PC BIOS layout: scan code in the high byte, character in the low byte. F10
    // has no character, hence 0x4400, while a is scan code 0x1E with character 0x61. The comment
    // line, the blank line and the trailing comment add no commands.
    EXPECT_EQ(commands[0].key_codes, std::vector<uint16_t>{0x4400});
    // A repeat count becomes several codes in one command, not several commands.
    EXPECT_EQ(commands[1].key_codes, (std::vector<uint16_t>{0x1E61, 0x1E61, 0x1E61}));
    // type keeps the rest of the line, '#' included.
    EXPECT_EQ(commands[2].key_codes,
              (std::vector<uint16_t>{0x2348, 0x1769, 0x3920, 0x0423, 0x0231}));
    EXPECT_EQ(commands[3].kind, SimCommand::Kind::Press);
    // Button value 2 is the right button named in the script.
    EXPECT_EQ(commands[3].buttons, 2);
    EXPECT_EQ(commands[4].duration_ms, 100);
    EXPECT_EQ(commands[5].kind, SimCommand::Kind::Release);

    // A and a share scan code 0x1E and differ only in the character byte, 0x41 against 0x61. F11
    // maps to 0, the result for a name that is not known.
    struct Named {
        const char* name;
        uint16_t code;
    } names[] = {{"F1", 0x3B00},        {"F9", 0x4300},     {"Esc", 0x011B},   {"Enter", 0x1C0D},
                 {"Backspace", 0x0E08}, {"Delete", 0x5300}, {"Up", 0x4800},    {"Down", 0x5000},
                 {"Left", 0x4B00},      {"Right", 0x4D00},  {"Space", 0x3920}, {"Tab", 0x0F09},
                 {"A", 0x1E41},         {"7", 0x0837},      {"?", 0x353F},     {"F11", 0}};
    for (const Named& n : names) EXPECT_EQ(sim_key_code(n.name), n.code) << n.name;
}

TEST(SimTool, OutputsOfARun) {
    // The command line error reaches the console; the exit status is the program's.
    auto rejected = run_sim_tool("tool_rejected", "", {"7"});
    // Two statuses are kept apart: the tool exits with 0 because it did its job, while status.txt
    // holds the program's own 1.
    EXPECT_EQ(rejected.exit_code, 0);
    EXPECT_EQ(rejected.status, "1");
    EXPECT_EQ(rejected.console, "Illegal parallel port number");
    EXPECT_TRUE(rejected.printer.empty());
    EXPECT_EQ(rejected.tones, "");

    // A script that ends first leaves the program running.
    auto running = run_sim_tool("tool_running", "idle\nshot first\n");
    // When the script ends first there is no program status to record, so the word "running" takes
    // its place.
    EXPECT_EQ(running.status, "running");
    EXPECT_EQ(load_shot(running.dir, "first").size(), 640u * 480u);

    // Tones: the escape dialog's click, 1000 Hz for 10 ms, at the moment the dialog opened.
    auto tones = run_sim_tool("tool_tones",
                              "idle\nkey Enter\nidle\nkey F3\nidle\nwait 1000\nkey Esc\n"
                              "idle\nkey F3\n");
    std::istringstream lines(tones.tones);
    int64_t start_ms = -1, tone_hz = 0, duration_ms = 0;
    // Each line holds start, frequency and duration. Only the first is parsed, so an earlier tone
    // from another screen would be read instead and fail the checks below.
    ASSERT_TRUE(lines >> start_ms >> tone_hz >> duration_ms) << tones.tones;
    // The script waits 1000 ms before pressing Esc, so the dialog's click cannot start sooner.
    EXPECT_GT(start_ms, 1000);
    EXPECT_EQ(tone_hz, 1000);
    EXPECT_EQ(duration_ms, 10);
    EXPECT_EQ(tones.status, "running");
}

// The window's close button ends the program where it is, with status 0: nothing after it in
// the script happens, and a report waiting for its printer sends nothing.
TEST(SimTool, CloseEndsTheProgramAtOnceWithStatusZero) {
    // Shared key sequences that the cases join to reach later screens. The trial is played twice
    // before the end confirmation and before the report.
    const std::string to_muller_lyer = "idle\nkey Enter\nidle\nkey F1\nidle\n";
    const std::string muller_lyer_trial = "wait 30\nkey Enter\nwait 30\nkey Down 20\nkey Enter\n";
    struct Case {
        const char* where;
        std::string before;
    } cases[] = {
        {"title screen", "idle\n"},
        {"CONTENTS", "idle\nkey Enter\nidle\n"},
        {"mid-trial", to_muller_lyer + "wait 30\nkey Enter\nwait 30\nkey Down 7\n"},
        {"escape dialog", to_muller_lyer + "wait 30\nkey Esc\nidle\n"},
        {"Memory's timed pairs", "idle\nkey Enter\nidle\nkey F3\nidle\nkey Enter\nwait 3000\n"},
        {"end confirmation",
         to_muller_lyer + muller_lyer_trial + muller_lyer_trial + "idle\nkey F4\nidle\n"},
        {"report waiting for an off-line printer", to_muller_lyer + muller_lyer_trial +
                                                       muller_lyer_trial +
                                                       "idle\nprinter offline\nkey F3\nwait 500\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The commands after close act as traps: a program still running would find its printer
        // ready, let the 3000 ms pass and have the second shot taken.
        SimToolResult run = run_sim_tool(
            "close",
            c.before + "shot before\nclose\nprinter ready\nwait 3000\nshot after\nkey F9\n");
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.status, "0");
        // The first shot proves that the script got as far as the close, so the missing second
        // shot cannot come from an earlier failure.
        EXPECT_EQ(load_shot(run.dir, "before").size(), 640u * 480u);
        EXPECT_FALSE(std::ifstream(run.dir + "/after.png").good());
        // This matters most for the waiting report, which could print once the printer turned
        // ready if the program were still alive.
        EXPECT_TRUE(run.printer.empty());
    }

    // The same inside a test process.
    ProgramRun closed = run_program({}, 0, "idle\nkey Enter\nidle\nwait 4000\nclose\nwait 9000\n");
    EXPECT_EQ(closed.status, 0);
    EXPECT_GE(closed.ended_ms, 4000);
    EXPECT_LT(closed.ended_ms, 9000);
}

}  // namespace
