// Child processes of the tests: any program, and the quorvane-sim tool run as its users run it,
// with what its outputs hold.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/sim.h"

// Starts args[0] (a path, or a name looked up on PATH) with the rest as its arguments; its
// output and errors go to output_path when one is given. The child's pid, or -1.
pid_t start_process(const std::vector<std::string>& args, const std::string& output_path = "");
// The exit status in a status that waitpid gave, or -1 when the child did not exit by itself.
int exit_code_of(int wait_status);
// Starts the program and waits for its end: its exit status, or -1.
int run_process(const std::vector<std::string>& args, const std::string& output_path = "");

struct SimToolResult {
    int exit_code = -1;  // of the tool itself
    std::string status;  // status.txt without the line end
    std::string dir;
    std::vector<uint8_t> printer;
    std::string tones;
    std::string console;
};

// The command line that runs quorvane-sim on the script file, writing into dir.
std::vector<std::string> sim_tool_command(const std::string& script_path, const std::string& dir,
                                          const std::vector<std::string>& program_args = {},
                                          const std::vector<std::string>& tool_options = {});
// A run's status.txt without its line end: the exit status, or "running".
std::string read_status(const std::string& dir);

// Runs quorvane-sim with the script text; the outputs land in fresh_test_dir(name).
SimToolResult run_sim_tool(const std::string& name, const std::string& script,
                           const std::vector<std::string>& program_args = {},
                           const std::vector<std::string>& tool_options = {});

// Waits for the child's end for at most limit_ms, asleep until it comes: its exit status, or -1;
// a child still running then is killed, and the result is -2.
int wait_for_exit(pid_t child, int limit_ms);

// The same as run_sim_tool, killed when it has not ended within limit_ms (exit_code -2), for a
// run that may hang.
SimToolResult run_sim_tool_within(int limit_ms, const std::string& name, const std::string& script,
                                  const std::vector<std::string>& program_args = {});

// As start_process, in folder, and as the user nobody when the tests run as root, so that a
// file's permissions stop it as they stop a teacher. A child that cannot give up root, or then
// reach folder or args[0], exits with UNPRIVILEGED_START_FAILED before the program starts.
pid_t start_unprivileged_process(const std::vector<std::string>& args, const std::string& folder,
                                 const std::string& output_path);
constexpr int UNPRIVILEGED_START_FAILED = 125;
// Makes path belong to the user the unprivileged child runs as; false when it cannot.
bool give_to_unprivileged_user(const std::string& path);

// Runs a screenshot script of the README, tools/screenshots/<script>, the same way; exit_code
// -1 when the script cannot be read.
SimToolResult run_screenshot_script(const std::string& name, const std::string& script);

// A line of a printed report as the program sends it: indent spaces, the text, the line ends
// ("\n\r" each).
std::string printed_line(int indent, const std::string& text, int line_ends);

// The lines of a tones.txt: start ms, Hz and duration ms.
std::vector<SimTone> parse_tones(const std::string& text);
// A letter a tone: c the click, T the rising tone of a tick, X the low tone of a cross, ?
// anything else.
std::string tone_letters(const std::vector<SimTone>& tones);
