/*
 * Runs code against the simulated platform and collects what it leaves behind. In-process runs go
 * through run_in_sim_with, which parses the script, points the backend at a new output folder,
 * resets the program and then calls the body. run_sim_tool instead starts the separate tool as a
 * child process, waits for it and reads its output files back. Both take their folders from
 * fresh_test_dir, and screens from either are compared as vectors of palette indices.
 */
#include "tests/sim_harness.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/sim/sim.h"
#include "shell/startup.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing output and an empty one look
// the same to callers.
std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Shots are mostly long runs of one colour, so the palette is looked up only when it changes.
std::vector<uint8_t> load_png_indices(const std::string& path) {
    std::vector<uint32_t> rgb;
    int width = 0, height = 0;
    if (!read_png_rgb(path, rgb, width, height)) return {};
    std::vector<uint8_t> indices(rgb.size());
    uint32_t last_rgb = ~0u;
    uint8_t last_index = 0xFF;
    for (size_t i = 0; i < rgb.size(); ++i) {
        if (rgb[i] != last_rgb) {
            last_rgb = rgb[i];
            // 0xFF marks a colour outside the 16 palette entries. If two entries share a colour,
            // the higher index wins, because the loop below does not stop at a match.
            last_index = 0xFF;
            for (int colour = 0; colour < 16; ++colour) {
                if (palette_rgb[colour] == last_rgb) last_index = static_cast<uint8_t>(colour);
            }
        }
        indices[i] = last_index;
    }
    return indices;
}

// Replaced by each in-process run, so a test must load its shots before it starts another.
std::string latest_in_sim_dir;

}  // namespace

std::string in_sim_output_dir() {
    return latest_in_sim_dir;
}

// A bad script throws before a folder is made or the backend touched. The backend is configured
// before program_reset and initgraph, so both run under the new settings.
bool run_in_sim_with(const std::string& script, const SimOptions& options,
                     const std::function<void()>& body) {
    SimConfig config;
    std::string error;
    if (!sim_parse_script(script, config.script, error)) {
        throw std::runtime_error("bad test script: " + error);
    }
    config.output_dir = fresh_test_dir("in_sim");
    latest_in_sim_dir = config.output_dir;
    config.calendar_seconds = options.calendar_seconds;
    config.mouse = options.mouse;
    config.display_result = options.display_result;
    config.short_of_memory = options.short_of_memory;
    sim_configure(config);
    program_reset();
    // The end of the script arrives as an exception that unwinds out of the body: statements after
    // the interrupted call do not run, but values already stored through captured references
    // remain. Other exceptions pass on to the test.
    try {
        // Any result but GR_OK throws, so a test of a failing display has to turn open_graphics
        // off and call initgraph in its own body.
        if (options.open_graphics && initgraph() != GR_OK) {
            throw std::runtime_error("initgraph failed on the sim");
        }
        body();
    } catch (const SimScriptEnded&) {
        return false;
    }
    return true;
}

bool run_in_sim(const std::string& script, const std::function<void()>& body, bool mouse,
                int64_t calendar_seconds) {
    SimOptions options;
    options.mouse = mouse;
    options.calendar_seconds = calendar_seconds;
    return run_in_sim_with(script, options, body);
}

std::string fresh_test_dir(const std::string& name) {
    // The counter separates folders within a process and the process id separates test processes
    // running side by side. Process ids get reused, so leftovers under the same name are removed
    // first.
    static int counter = 0;
    std::string dir = std::string(QUORVANE_BINARY_DIR) + "/test-output/" + name + "-" +
                      std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

SimToolResult run_sim_tool(const std::string& name, const std::string& script,
                           const std::vector<std::string>& program_args,
                           const std::vector<std::string>& tool_options) {
    SimToolResult result;
    result.dir = fresh_test_dir(name);
    std::string script_path = result.dir + "/script.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the child starts.
    std::ofstream(script_path) << script;

    std::vector<std::string> args = {QUORVANE_SIM_PATH};
    args.insert(args.end(), tool_options.begin(), tool_options.end());
    args.push_back(script_path);
    args.push_back(result.dir);
    if (!program_args.empty()) {
        args.push_back("--");
        args.insert(args.end(), program_args.begin(), program_args.end());
    }
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        // These pointers refer into args, which must not change before execv.
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit keeps the child from running the test process's
        // exit handlers, and the caller sees exit code 127.
        _exit(127);
    }
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    // A tool ended by a signal has no exit status and is reported as -1.
    result.exit_code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.status = read_file(result.dir + "/status.txt");
    while (!result.status.empty() && result.status.back() == '\n') result.status.pop_back();
    std::string printer = read_file(result.dir + "/printer.bin");
    result.printer.assign(printer.begin(), printer.end());
    result.tones = read_file(result.dir + "/tones.txt");
    result.console = read_file(result.dir + "/console.txt");
    return result;
}

std::vector<uint8_t> load_shot(const std::string& dir, const std::string& name) {
    return load_png_indices(dir + "/" + name + ".png");
}

std::vector<uint8_t> screen_now() {
    // The pixels are copied, so later drawing does not alter the returned screen.
    const uint8_t* pixels = framebuffer_pixels();
    return std::vector<uint8_t>(pixels, pixels + SCREEN_WIDTH * SCREEN_HEIGHT);
}

bool matches_golden(const std::vector<uint8_t>& screen, const std::string& golden_name) {
    std::string golden_path =
        std::string(QUORVANE_SOURCE_DIR) + "/tests/golden/" + golden_name + ".png";
    // Being set is enough, whatever the value: the golden is rewritten and nothing is compared.
    if (std::getenv("QUORVANE_UPDATE_GOLDEN")) {
        write_screen_png(golden_path, screen.data());
        return true;
    }
    std::vector<uint8_t> expected = load_png_indices(golden_path);
    if (expected == screen) return true;
    std::string dir = fresh_test_dir("golden-" + golden_name);
    write_screen_png(dir + "/actual.png", screen.data());
    // A missing golden loads as empty and so counts as a difference, but then only actual.png is
    // written.
    if (!expected.empty()) write_screen_png(dir + "/expected.png", expected.data());
    return false;
}
