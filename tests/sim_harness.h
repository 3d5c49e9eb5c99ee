// Running code on the headless backend from a test: in this process with a script, or the
// whole program through the quorvane-sim tool.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Runs body on a fresh sim backend following script. Returns true when body returned, false
// when the script ended first (the program was still running). The graphics screen is open.
bool run_in_sim(const std::string& script, const std::function<void()>& body, bool mouse = true,
                int64_t calendar_seconds = 0);

struct SimOptions {
    bool mouse = true;
    int64_t calendar_seconds = 0;
    int display_result = 0;        // a graphics result code the display answers with
    bool open_graphics = true;     // initgraph before the body
    bool short_of_memory = false;  // no memory for saved screen images
};
// The same with every option; the body runs with the graphics closed unless open_graphics.
bool run_in_sim_with(const std::string& script, const SimOptions& options,
                     const std::function<void()>& body);

// Where the shots of the latest in-process run go.
std::string in_sim_output_dir();

// A fresh empty folder under the build tree's test output.
std::string fresh_test_dir(const std::string& name);

struct SimToolResult {
    int exit_code = -1;  // of the tool itself
    std::string status;  // status.txt without the line end
    std::string dir;
    std::vector<uint8_t> printer;
    std::string tones;
    std::string console;
};

// Runs build/quorvane-sim with the script text; the outputs land in fresh_test_dir(name).
SimToolResult run_sim_tool(const std::string& name, const std::string& script,
                           const std::vector<std::string>& program_args = {},
                           const std::vector<std::string>& tool_options = {});

// The pixels of a shot as colour indices 0..15 (by palette), or empty when missing.
std::vector<uint8_t> load_shot(const std::string& dir, const std::string& name);

// The framebuffer now as colour indices.
std::vector<uint8_t> screen_now();

// Compares a screen with a golden PNG in tests/golden/ exactly; on a difference writes the
// actual and expected images beside the test output and returns false.
bool matches_golden(const std::vector<uint8_t>& screen, const std::string& golden_name);
