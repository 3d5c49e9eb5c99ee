// The soak: COUNT whole-program sessions from FIRST-SEED on, spread over the eight experiments,
// random input and whole classes, run through quorvane-sim on all cores. Each session comes
// from its seed alone, so a finding's seed replays it: soak SEED 1.
//
// usage: soak [--saved-results] [--jobs N] [--keep DIR] [--keep-all] FIRST-SEED COUNT
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/sessions.h"

namespace {

// Far beyond any session's real time on the sanitizer build; the sim itself gives up an idle
// after ten minutes of program time, which it runs through in seconds.
constexpr double HANG_SECONDS = 300.0;

// Runs a range of seeded sessions in parallel and reports those with findings. Worker threads draw
// indexes from a shared atomic counter, turn each into a seed, and plan, run and judge that
// session without holding a lock. They then take the mutex here to add to the totals, where
// by_kind[0] counts random sessions and by_kind[1] the rest. main joins the workers before it
// reads the totals, so the summary needs no lock. The exit status is 0 without findings, 1 with
// some and 2 for a bad command line.
struct Tally {
    std::mutex mutex;
    int sessions = 0;
    int findings = 0;
    int by_kind[2] = {0, 0};
    int closed = 0;
    int full_classes = 0;
    int reports = 0;
    int saved_results = 0;
};

int usage() {
    std::fprintf(
        stderr,
        "usage: soak [--saved-results] [--jobs N] [--keep DIR] [--keep-all] FIRST-SEED COUNT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    SessionSettings settings;
    // hardware_concurrency may return 0 when the number of cores is unknown; at least one worker
    // must run.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::string keep_dir = std::string(QUORVANE_BINARY_DIR) + "/soak";
    bool keep_all = false;
    std::vector<std::string> numbers;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--saved-results") {
            settings.saved_results = true;
        } else if (arg == "--jobs" && i + 1 < argc) {
            // atoi gives 0 for text that is no number, so "--jobs x" runs one worker. A last
            // "--jobs" without a value fails this branch's test and ends in usage.
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (arg == "--keep-all") {
            keep_all = true;
        } else if (arg == "--keep" && i + 1 < argc) {
            keep_dir = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            numbers.push_back(arg);
        } else {
            return usage();
        }
    }
    if (numbers.size() != 2) return usage();
    char* end = nullptr;
    uint64_t first_seed = std::strtoull(numbers[0].c_str(), &end, 10);
    // strtoull stops at the first character it cannot use, so "12x" leaves end on the x and is
    // refused.
    if (*end != '\0') return usage();
    long long count = std::strtoll(numbers[1].c_str(), &end, 10);
    if (*end != '\0' || count < 1) return usage();
    std::filesystem::create_directories(keep_dir);
    // canonical needs an existing path, hence the creation just before. The absolute form lets the
    // printed commands work from another directory.
    keep_dir = std::filesystem::canonical(keep_dir).string();

    std::printf("soak: %lld sessions from seed %llu on %u cores, sessions in %s\n", count,
                static_cast<unsigned long long>(first_seed), jobs, keep_dir.c_str());
    std::fflush(stdout);
    Tally tally;
    std::atomic<long long> next{0};
    auto start = std::chrono::steady_clock::now();
    auto worker = [&] {
        // The atomic increment hands an index to one worker alone. With first seed 100 and count 3
        // the seeds are 100, 101 and 102, whichever threads take them.
        for (long long i = next++; i < count; i = next++) {
            uint64_t seed = first_seed + static_cast<uint64_t>(i);
            SessionPlan plan = make_session(seed, settings);
            std::string dir = keep_dir + "/" + std::to_string(seed);
            // The directory is named after the seed, so sessions running at the same time do not
            // share files.
            SessionOutcome outcome = run_session(QUORVANE_SIM_PATH, plan, dir, HANG_SECONDS);
            std::vector<std::string> findings = session_findings(plan, outcome);

            // Held to the end of the iteration, through the removal and the printing, so the lines
            // of one finding are not mixed with another's.
            std::lock_guard<std::mutex> lock(tally.mutex);
            tally.sessions++;
            tally.by_kind[plan.kind == SessionKind::Random ? 0 : 1]++;
            tally.closed += plan.closes_window ? 1 : 0;
            tally.full_classes += plan.finished_subjects == plan.class_limit ? 1 : 0;
            tally.reports += static_cast<int>(plan.reports.size());
            tally.saved_results += plan.results_folder.empty() ? 0 : 1;
            if (findings.empty()) {
                // A session without findings leaves nothing behind unless --keep-all is given; one
                // with findings keeps its directory for the replay.
                if (!keep_all) std::filesystem::remove_all(dir);
                continue;
            }
            tally.findings++;
            std::printf("FINDING seed %llu (%s, %s, status %s, %.1f s):\n",
                        static_cast<unsigned long long>(seed), experiment_name(plan.experiment_key),
                        session_kind_name(plan.kind), outcome.status.c_str(), outcome.seconds);
            for (const std::string& finding : findings) std::printf("  %s\n", finding.c_str());
            // The replay line repeats --saved-results because the plan is made from the settings
            // as well as the seed.
            std::printf("  kept in %s; replay: bench/soak.sh%s %llu 1\n  or by hand: %s\n",
                        dir.c_str(), settings.saved_results ? " --saved-results" : "",
                        static_cast<unsigned long long>(seed),
                        session_command(QUORVANE_SIM_PATH, plan, dir).c_str());
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned j = 0; j < jobs; ++j) threads.emplace_back(worker);
    // The worker refers to main's locals by reference, so main must not go on to leave them while
    // a thread still runs.
    for (std::thread& thread : threads) thread.join();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf(
        "sessions run: %d (%d random, %d whole classes of which %d to the class limit and past "
        "it; %d closed the window; %d reports asked for; %d saved their results)\nfindings: "
        "%d\ntime: %.1f s on %u cores\n",
        tally.sessions, tally.by_kind[0], tally.by_kind[1], tally.full_classes, tally.closed,
        tally.reports, tally.saved_results, tally.findings, seconds, jobs);
    return tally.findings == 0 ? 0 : 1;
}
