// Running code on the headless backend inside the test process, and the checks that draw what
// they expect with the graphics library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "tests/support/screen.h"

// Runs body on a fresh sim backend, with every piece of program state at its start-up value,
// following script. Returns true when body returned, false when the script ended first (the
// program was still running, or the script closed the window). The graphics screen is open.
bool run_in_sim(const std::string& script, const std::function<void()>& body, bool mouse = true,
                int64_t calendar_seconds = 0);

struct SimOptions {
    bool mouse = true;
    int64_t calendar_seconds = 0;
    int display_result = 0;         // a graphics result code the display answers with
    bool open_graphics = true;      // initgraph before the body
    bool short_of_memory = false;   // no memory for saved screen images
    SimPrinterRoute printer_route;  // the printer in place of the simulated one
};
// The same with every option; the body runs with the graphics closed unless open_graphics.
bool run_in_sim_with(const std::string& script, const SimOptions& options,
                     const std::function<void()>& body);

// The same with the mouse driver found first, as the program does at start-up.
bool run_ui(const std::string& script, const std::function<void()>& body, bool mouse = true);

struct ProgramRun {
    int status = -1;
    int64_t ended_ms = 0;  // program time when it ended
    std::string console;
    int opened_display = 0;  // the display the program asked for, 0 when it opened none
};
// The whole program run in this process on the sim, with the arguments after the program name;
// opening the display answers display_result. A script that closes the window ends it with
// status 0, as the window's close button does.
ProgramRun run_program(std::vector<std::string> args, int display_result = 0,
                       const std::string& script = "");
// The same with every option (open_graphics is not used: the program opens its own).
ProgramRun run_program_with(std::vector<std::string> args, const SimOptions& options,
                            const std::string& script);

// Where the shots of the latest in-process run go.
std::string in_sim_output_dir();
// A shot of the latest in-process run; a failure and a screen of no colour when it is missing.
Screen shot(const std::string& name);

// Compares a screen with a golden PNG in tests/golden/ exactly; on a difference writes the
// actual and expected images beside the test output and returns false. With
// QUORVANE_UPDATE_GOLDEN set it writes the golden instead.
bool matches_golden(const Screen& screen, const std::string& golden_name);

// The whole screen in one colour, inside a run.
void fill_screen(int colour);

// A white screen with draw applied in black, by the graphics library alone. It runs a sim of
// its own, so it is for checking shots, not for use inside a run.
Screen drawn_on_white(const std::function<void()>& draw);

// The text in the 8 x 8 font with its top-left corner at x, y: ink of that colour exactly where
// the font inks it within its cells.
bool text_at(const Screen& shot, int x, int y, const std::string& text, int ink = BLACK);

// The message box with text in yellow in the 8 x 8 font centred on the left page at y 320, the
// box red above it.
bool message_shown(const Screen& shot, const std::string& text);

struct PageLine {
    int y;
    const char* text;
};
// These lines on a white screen, each in the triplex font at size 2 centred on the left page.
Screen left_page_lines(const std::vector<PageLine>& lines);
// The text area of the left page holds exactly these lines.
bool shows_left_page_lines(const Screen& shot, const std::vector<PageLine>& lines);
