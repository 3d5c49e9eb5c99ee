#include "tests/support/processes.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/files.h"

pid_t start_process(const std::vector<std::string>& args, const std::string& output_path) {
    pid_t child = fork();
    if (child == 0) {
        if (!output_path.empty()) {
            int fd = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                // Both descriptors share one open file and so one write position; opening the path
                // twice would let errors overwrite output.
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
        }
        // execvp wants writable char pointers, so they point into this copy, which must live until
        // the exec.
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (std::string& arg : copy) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the parent's exit handlers and the stdio
        // buffers copied by fork; 127 is the shell's code for a command not found.
        _exit(127);
    }
    return child;
}

int exit_code_of(int wait_status) {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

int run_process(const std::vector<std::string>& args, const std::string& output_path) {
    pid_t child = start_process(args, output_path);
    int wait_status = 0;
    if (child < 0 || waitpid(child, &wait_status, 0) != child) return -1;
    return exit_code_of(wait_status);
}

std::vector<std::string> sim_tool_command(const std::string& script_path, const std::string& dir,
                                          const std::vector<std::string>& program_args,
                                          const std::vector<std::string>& tool_options) {
    std::vector<std::string> args = {QUORVANE_SIM_PATH};
    args.insert(args.end(), tool_options.begin(), tool_options.end());
    args.push_back(script_path);
    args.push_back(dir);
    if (!program_args.empty()) {
        args.push_back("--");
        args.insert(args.end(), program_args.begin(), program_args.end());
    }
    return args;
}

std::string read_status(const std::string& dir) {
    std::string status = read_text(dir + "/status.txt");
    while (!status.empty() && status.back() == '\n') status.pop_back();
    return status;
}

namespace {

// What a finished sim run left in its folder.
void read_sim_outputs(SimToolResult& result) {
    result.status = read_status(result.dir);
    std::string printer = read_text(result.dir + "/printer.bin");
    result.printer.assign(printer.begin(), printer.end());
    result.tones = read_text(result.dir + "/tones.txt");
    result.console = read_text(result.dir + "/console.txt");
}

}  // namespace

SimToolResult run_sim_tool(const std::string& name, const std::string& script,
                           const std::vector<std::string>& program_args,
                           const std::vector<std::string>& tool_options) {
    SimToolResult result;
    result.dir = fresh_test_dir(name);
    std::string script_path = result.dir + "/script.txt";
    std::ofstream(script_path) << script;
    result.exit_code =
        run_process(sim_tool_command(script_path, result.dir, program_args, tool_options));
    read_sim_outputs(result);
    return result;
}

int wait_for_exit(pid_t child, int limit_ms) {
    if (child < 0) return -1;
    int wait_status = 0;
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    bool ended = false;
    if (pidfd >= 0) {
        pollfd watch = {pidfd, POLLIN, 0};
        int ready;
        do {
            ready = poll(&watch, 1, limit_ms);
        } while (ready < 0 && errno == EINTR);
        close(pidfd);
        ended = ready > 0;
    } else {
        // Without process descriptors: a look every 10 ms.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        while (!ended && std::chrono::steady_clock::now() < end) {
            ended = waitpid(child, &wait_status, WNOHANG) == child;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ended) return exit_code_of(wait_status);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &wait_status, 0);
        return -2;
    }
    if (waitpid(child, &wait_status, 0) != child) return -1;
    return exit_code_of(wait_status);
}

SimToolResult run_sim_tool_within(int limit_ms, const std::string& name, const std::string& script,
                                  const std::vector<std::string>& program_args) {
    SimToolResult result;
    result.dir = fresh_test_dir(name);
    std::string script_path = result.dir + "/script.txt";
    std::ofstream(script_path) << script;
    pid_t child = start_process(sim_tool_command(script_path, result.dir, program_args),
                                result.dir + "/output.txt");
    result.exit_code = wait_for_exit(child, limit_ms);
    read_sim_outputs(result);
    return result;
}

namespace {

struct UnprivilegedUser {
    uid_t uid;
    gid_t gid;
};

UnprivilegedUser unprivileged_user() {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) return {65534, 65534};
    return {nobody->pw_uid, nobody->pw_gid};
}

}  // namespace

pid_t start_unprivileged_process(const std::vector<std::string>& args, const std::string& folder,
                                 const std::string& output_path) {
    UnprivilegedUser user = unprivileged_user();
    bool root = geteuid() == 0;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int fd = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        if (root && (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0 ||
                     setuid(0) == 0)) {
            _exit(UNPRIVILEGED_START_FAILED);
        }
        // A build tree the user may not reach is no place for the run, not a failure of it.
        if (chdir(folder.c_str()) != 0 || access(argv[0], X_OK) != 0) {
            _exit(UNPRIVILEGED_START_FAILED);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

bool give_to_unprivileged_user(const std::string& path) {
    if (geteuid() != 0) return true;
    UnprivilegedUser user = unprivileged_user();
    return chown(path.c_str(), user.uid, user.gid) == 0;
}

SimToolResult run_screenshot_script(const std::string& name, const std::string& script) {
    std::string text = read_text(std::string(QUORVANE_SOURCE_DIR) + "/tools/screenshots/" + script);
    if (text.empty()) return SimToolResult{};
    return run_sim_tool(name, text);
}

std::string printed_line(int indent, const std::string& text, int line_ends) {
    std::string line(static_cast<size_t>(indent), ' ');
    line += text;
    for (int i = 0; i < line_ends; ++i) line += "\n\r";
    return line;
}

std::vector<SimTone> parse_tones(const std::string& text) {
    std::vector<SimTone> tones;
    std::istringstream in(text);
    SimTone tone;
    while (in >> tone.start_ms >> tone.tone_hz >> tone.duration_ms) tones.push_back(tone);
    return tones;
}

std::string tone_letters(const std::vector<SimTone>& tones) {
    std::string letters;
    for (size_t i = 0; i < tones.size(); ++i) {
        const SimTone& t = tones[i];
        if (t.tone_hz == 1000 && t.duration_ms == 10) {
            letters += 'c';
        } else if (t.tone_hz == 256 && t.duration_ms == 300) {
            letters += 'X';
        } else if (t.tone_hz == 500 && i + 10 < tones.size()) {
            // The rising tone is eleven tones of 20 ms: 500, 550 and so on up to 1000 Hz. i += 10
            // and the loop's own ++i step past all eleven; a broken run gives ? for its first tone
            // alone, and the next tone is judged afresh.
            bool rising = true;
            for (size_t step = 0; step <= 10; ++step) {
                rising = rising && tones[i + step].tone_hz == 500 + 50 * static_cast<int>(step) &&
                         tones[i + step].duration_ms == 20;
            }
            letters += rising ? 'T' : '?';
            if (rising) i += 10;
        } else {
            letters += '?';
        }
    }
    return letters;
}
