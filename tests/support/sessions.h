// Whole-program sessions for the quorvane-sim tool, each made from a seed alone, so that a seed
// replays its session exactly: random keys, clicks, waits, printer states and closes of the
// window; and whole classes driven on purpose, up to and past the class limit, with tables,
// restarts and reports printed through a printer that goes off line and back. After a run, the
// findings: what went wrong that can be told from the tool's outputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SessionKind { Random, WholeClass };

// A report asked for with the printer ready (at last): the printer must hold it whole.
struct ExpectedReport {
    int class_size = 0;    // subjects finished when it was printed
    int failed_bytes = 0;  // what an attempt that failed part way sent just before it, 0 none
};

struct SessionSettings {
    // Every session saves its results with --results into its own folder, not only half.
    bool saved_results = false;
};

struct SessionPlan {
    uint64_t seed = 0;
    SessionKind kind = SessionKind::Random;
    int experiment_key = 1;  // its F key on the CONTENTS
    std::string script;
    std::vector<std::string> tool_options;  // --time, --no-mouse
    // The program's command line after its name: the printer port, and whatever else a
    // session runs with (--results).
    std::vector<std::string> program_args;
    bool mouse = true;
    bool closes_window = false;  // the script has a close
    // A random run with a mouse and no close ends by clicking its way back to the CONTENTS,
    // shot as "final".
    bool back_to_contents = false;
    // Whole classes: every report the printer must hold, in order, and the subjects finished
    // when the program ended.
    std::vector<ExpectedReport> reports;
    int finished_subjects = -1;
    int class_limit = 0;
    // Estimation: every estimate typed, in order (a report shows the finished subjects').
    std::vector<int> control_estimates;
    std::vector<int> subject_estimates;
    // With saved results: the folder given to --results, relative to the session's folder.
    std::string results_folder;
};

// The experiment comes from the seed, spread evenly over the eight, and so does the kind.
SessionPlan make_session(uint64_t seed, const SessionSettings& settings = {});
SessionPlan make_random_session(uint64_t seed, int experiment_key,
                                const SessionSettings& settings = {});
SessionPlan make_whole_class_session(uint64_t seed, int experiment_key,
                                     const SessionSettings& settings = {});

const char* experiment_name(int experiment_key);
const char* session_kind_name(SessionKind kind);
// The experiment's part of a saved results file's name: "muller-lyer".
std::string saved_file_part(int experiment_key);

struct SessionOutcome {
    int exit_code = -1;  // of the tool
    bool hung = false;   // stopped after the real-time bound
    double seconds = 0;
    std::string status;  // status.txt
    std::string output;  // the tool's standard output and errors
    std::string dir;
};

// Runs the tool at sim_path on the session in dir (made afresh; the script is dir/script.txt),
// stopping it after hang_seconds of real time.
SessionOutcome run_session(const std::string& sim_path, const SessionPlan& plan,
                           const std::string& dir, double hang_seconds);

// The command line that runs the session's script again into OUT.
std::string session_command(const std::string& sim_path, const SessionPlan& plan,
                            const std::string& dir);

// Everything wrong with the run, one line each; empty when nothing is.
std::vector<std::string> session_findings(const SessionPlan& plan, const SessionOutcome& outcome);

// The saved file of a session run with saved results, against the subjects it finished.
struct SavedResultsCheck {
    bool checked = false;
    std::string finding;  // "" when checked and right
};
SavedResultsCheck check_saved_results(const SessionPlan& plan, const SessionOutcome& outcome);

bool has_sanitizer_report(const std::string& output);
