// The command line's options: those that answer at once, unknown ones, and the printer port
// argument judged as before once the options are taken out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"
#include "tests/support/sim_harness.h"

namespace {

// Brackets keep argument boundaries visible in failure messages: {"--window", ""} prints as
// [--window][], so an empty argument still shows, while an empty list gives an empty string.
std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += "[" + arg + "]";
    return text;
}

TEST(Options, HelpNamesEveryOptionThePortsAndThePictureFolders) {
    ProgramRun run = run_program({"--help"});
    EXPECT_EQ(run.status, 0);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this line.
    EXPECT_EQ(run.console.rfind("usage: quorvane [OPTION...] [PRINTER-PORT]\n", 0), 0u);
    for (const char* part :
         {"--help", "--version", "--window", "--display N", "--list-displays", "--results DIR",
          "/dev/lp0", "/dev/usb/lp0", "CUPS", "lang_sm.bmp", "elixir.bmp", "$QUORVANE_DATA_DIR"}) {
        EXPECT_NE(run.console.find(part), std::string::npos) << part;
    }
    // Taken from the test process when it runs, so help has to print a resolved path and not just
    // a folder's name.
    std::string here = std::filesystem::current_path().string();
    EXPECT_NE(run.console.find(here), std::string::npos) << "the folders actually looked in";
    EXPECT_EQ(run.opened_display, 0) << "no window for --help";
    EXPECT_LT(run.ended_ms, 100) << "answered without the calibration";
}

TEST(Options, VersionIsOneLine) {
    ProgramRun run = run_program({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console.rfind("quorvane ", 0), 0u);
    // The first newline must also be the last character, which rules out a second line. On empty
    // output both sides would be npos, since size() - 1 wraps round, so the prefix check above is
    // what catches that case.
    EXPECT_EQ(run.console.find('\n'), run.console.size() - 1);
    // The bare name, space and newline make 10 characters, so at least one character of version
    // text must stand between them.
    EXPECT_GT(run.console.size(), std::string("quorvane \n").size());
    EXPECT_EQ(run.opened_display, 0);
}

// Whatever else is on the line, an option that only prints answers and nothing is opened.
TEST(Options, PrintingOptionsWinOverAPortArgument) {
    // Two ports alone would be refused for their number. Comparing with a plain --help run shows
    // that they neither stop the answer nor alter it.
    ProgramRun help = run_program({"7", "--help", "8"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.console, run_program({"--help"}).console);
    ProgramRun version = run_program({"--window", "--version", "2"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.console, run_program({"--version"}).console);
}

TEST(Options, UnknownOrMalformedOptionsAreOneLineErrorsWithStatusOne) {
    struct Case {
        std::vector<std::string> args;
        // The complete console text including its newline, so extra output before or after the
        // error fails the case too.
        const char* message;
    } cases[] = {
        {{"--bogus"}, "quorvane: unknown option --bogus (see quorvane --help)\n"},
        {{"2", "--colour=red"}, "quorvane: unknown option --colour (see quorvane --help)\n"},
        {{"--"}, "quorvane: unknown option -- (see quorvane --help)\n"},
        {{"--window=yes"}, "quorvane: the option --window takes no value (see quorvane --help)\n"},
        {{"--display"}, "quorvane: --display needs a display number (see quorvane --help)\n"},
        {{"--display", "0"},
         "quorvane: --display needs a display number from 1, not '0' (see quorvane --help)\n"},
        {{"--display=x2"},
         "quorvane: --display needs a display number from 1, not 'x2' (see quorvane --help)\n"},
        {{"--display", "2b", "1"},
         "quorvane: --display needs a display number from 1, not '2b' (see quorvane --help)\n"},
        // The first fault is the one named, before --help is even looked at.
        {{"--bad", "--help"}, "quorvane: unknown option --bad (see quorvane --help)\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run = run_program(c.args);
        EXPECT_EQ(run.status, 1) << joined(c.args);
        EXPECT_EQ(run.console, c.message) << joined(c.args);
        EXPECT_EQ(run.opened_display, 0) << joined(c.args);
    }
}

// Once the options are out, the rest is judged exactly as a command line without options was,
// after the calibration, in the old words.
TEST(Options, RemainingArgumentsKeepTheOldRulesAndMessages) {
    // A single dash does not make an option: -1 and -window stay behind as port arguments, and so
    // does an empty string. The count is judged before the values, so "a" and "b" together give
    // the parameter message although neither is a port number.
    struct Case {
        std::vector<std::string> args;
        // Unlike the option errors, these messages end without a newline.
        const char* message;
    } cases[] = {
        {{"--window", "7"}, "Illegal parallel port number"},
        {{"--display", "1", "0"}, "Illegal parallel port number"},
        {{"-1", "--window"}, "Illegal parallel port number"},
        {{"-window"}, "Illegal parallel port number"},
        {{"--window", ""}, "Illegal parallel port number"},
        {{"1", "--window", "2"}, "Illegal number of parameters."},
        {{"--display=1", "a", "b"}, "Illegal number of parameters."},
    };
    for (const Case& c : cases) {
        ProgramRun run = run_program(c.args);
        EXPECT_EQ(run.status, 1) << joined(c.args);
        EXPECT_EQ(run.console, c.message) << joined(c.args);
        // The lower bound shows that the calibration ran before the arguments were judged; --help,
        // which skips it, must end within 100 ms.
        EXPECT_GE(run.ended_ms, 1000) << joined(c.args);
        EXPECT_EQ(run.opened_display, 0) << joined(c.args);
    }
}

// Calls the parser directly, without starting the program. When an option is repeated the last one
// counts, so display 1 followed by 2 gives 2, and --results takes the next argument as its value
// even if it looks like a port: "2", "3" leaves only "3".
TEST(Options, ParsedOptionsAndWhatRemains) {
    struct Case {
        std::vector<std::string> args;
        bool windowed;
        // 0 stands for no --display given; it cannot clash with a choice, because accepted numbers
        // start at 1.
        int display_number;
        std::vector<std::string> remaining;
        // The default lets rows without --results leave this field out.
        std::string results_folder = "";
    } cases[] = {
        {{}, false, 0, {}},
        {{"3"}, false, 0, {"3"}},
        {{"--window"}, true, 0, {}},
        {{"2", "--display", "3"}, false, 3, {"2"}},
        {{"--display=12", "--window", "4"}, true, 12, {"4"}},
        {{"--display", "1", "--display", "2"}, false, 2, {}},
        {{"x", "--window", "y"}, true, 0, {"x", "y"}},
        {{"--results", "2", "3"}, false, 0, {"3"}, "2"},
        {{"4", "--results=class a", "--window"}, true, 0, {"4"}, "class a"},
    };
    for (Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The name goes in before any pointer is taken, because inserting moves the strings and
        // would leave earlier pointers dangling.
        args.insert(args.begin(), "quorvane");
        std::vector<char*> argv;
        // These pointers refer into args, which therefore has to stay alive and unchanged while
        // the parsed options are examined.
        for (std::string& arg : args) argv.push_back(arg.data());
        ProgramOptions options;
        std::string error;
        ASSERT_TRUE(parse_options(static_cast<int>(argv.size()), argv.data(), options, error))
            << joined(c.args) << ": " << error;
        EXPECT_EQ(options.windowed, c.windowed) << joined(c.args);
        EXPECT_EQ(options.display_number, c.display_number) << joined(c.args);
        std::vector<std::string> remaining;
        // Index 0 holds the program name, which the parser keeps in front, so the comparison
        // starts at 1.
        for (size_t i = 1; i < options.remaining.size(); ++i) {
            remaining.push_back(options.remaining[i]);
        }
        EXPECT_EQ(remaining, c.remaining) << joined(c.args);
        EXPECT_EQ(options.results_folder, c.results_folder) << joined(c.args);
        // Stops the test before index 0 is read from an empty list.
        ASSERT_FALSE(options.remaining.empty());
        EXPECT_STREQ(options.remaining[0], "quorvane");
    }
}

// The display the program asks its backend for, as the sim tool reports it.
TEST(Options, DisplayChoiceReachesTheBackend) {
    // program_args go to the program, pointer_display to the simulated desktop. Without --display
    // the display under the pointer is used, so pointer 3 gives 3; with --display 1 the pointer on
    // 3 is overruled.
    struct Case {
        std::vector<std::string> program_args;
        std::string pointer_display;
        const char* display_txt;
    } cases[] = {
        {{}, "1", "1 fullscreen\n"},
        {{}, "3", "3 fullscreen\n"},
        {{"--display", "1"}, "3", "1 fullscreen\n"},
        {{"--display=2", "4"}, "1", "2 fullscreen\n"},
        {{"--window"}, "2", "2 window\n"},
        {{"--window", "--display", "3"}, "1", "3 window\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.program_args) + " pointer on " + c.pointer_display);
        SimToolResult run = run_sim_tool(
            "display_choice", "idle\nshot first\n", c.program_args,
            {"--displays", "1024x768,1920x1080,800x600", "--pointer-display", c.pointer_display});
        // exit_code belongs to the sim tool and status to the program it ran, so a program that
        // fails still leaves exit_code at 0.
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.status, "running");
        EXPECT_EQ(read_text(run.dir + "/display.txt"), c.display_txt);
    }
}

TEST(Options, ADisplayThatIsNotThereIsAStartUpError) {
    // Display 3 is well formed and passes parsing; it can be refused only once the backend's two
    // displays are known.
    SimToolResult run = run_sim_tool("display_missing", "", {"--display", "3"},
                                     {"--displays", "1024x768,1920x1080"});
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.status, "1");
    EXPECT_EQ(run.console,
              "quorvane: there is no display 3 (2 found; see quorvane --list-displays)\n");
    EXPECT_FALSE(std::filesystem::exists(run.dir + "/display.txt"));
}

TEST(Options, ListDisplaysNumbersThemWithTheirSizes) {
    SimToolResult run = run_sim_tool("display_list", "", {"--list-displays"},
                                     {"--displays", "1024x768,1920x1080,800x600"});
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.status, "0");
    // The displays stand side by side, so each x offset is the sum of the widths before it: 0,
    // then 1024, then 1024 + 1920 = 2944.
    EXPECT_EQ(run.console,
              "1: 1024 x 768 at 0,0  sim-1\n"
              "2: 1920 x 1080 at 1024,0  sim-2\n"
              "3: 800 x 600 at 2944,0  sim-3\n");
    // Listing only queries the displays; no display choice is recorded because none is opened.
    EXPECT_FALSE(std::filesystem::exists(run.dir + "/display.txt"));
}

}  // namespace
