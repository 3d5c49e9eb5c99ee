// Robustness: the whole program driven by random keys, clicks, waits, printer states and closes
// of the window from a seeded generator, and by whole classes driven on purpose, so that any
// failure replays from its seed. Each run must end within a generous real-time bound (longer
// means a hang), with no sanitizer report and a sane status; a random run with a mouse then
// clicks its way back and must find the CONTENTS intact, and a whole class's printer must hold
// every report asked for, whole. bench/soak.sh runs many more of these.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/sessions.h"

namespace {

constexpr double HANG_SECONDS = 30.0;

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return all;
}

// Runs the session and fails with its findings and how to replay it; a clean run's folder goes.
std::vector<std::string> run_and_check(const SessionPlan& plan, const std::string& name) {
    std::string dir = fresh_test_dir(name);
    SessionOutcome outcome = run_session(QUORVANE_SIM_PATH, plan, dir, HANG_SECONDS);
    std::vector<std::string> findings = session_findings(plan, outcome);
    std::string replay = session_command(QUORVANE_SIM_PATH, plan, dir);
    std::ofstream(dir + "/replay.txt") << replay << '\n';
    std::printf("%s seed %llu: %.1f s, status %s\n", name.c_str(),
                static_cast<unsigned long long>(plan.seed), outcome.seconds,
                outcome.status.c_str());
    EXPECT_TRUE(findings.empty()) << name << " seed " << plan.seed << joined(findings)
                                  << "\nreplay: " << replay << "\n"
                                  << outcome.output;
    if (findings.empty()) std::filesystem::remove_all(dir);
    return findings;
}

// Seeds 1..runs; QUORVANE_MONKEY_RUNS=N runs more of them.
void run_seeds(int experiment_key, uint32_t runs) {
    if (const char* more = std::getenv("QUORVANE_MONKEY_RUNS"))
        runs = static_cast<uint32_t>(std::atoi(more));
    for (uint32_t seed = 1; seed <= runs; ++seed) {
        uint64_t session_seed = seed * 10 + static_cast<uint32_t>(experiment_key);
        run_and_check(make_random_session(session_seed, experiment_key),
                      "monkey-F" + std::to_string(experiment_key));
    }
    for (uint32_t seed = 1; seed <= 2; ++seed) {
        uint64_t session_seed = seed * 10 + static_cast<uint32_t>(experiment_key);
        run_and_check(make_whole_class_session(session_seed, experiment_key),
                      "class-F" + std::to_string(experiment_key));
    }
}

TEST(Monkey, MullerLyer) {
    run_seeds(1, 20);
}

TEST(Monkey, Poggendorff) {
    run_seeds(2, 20);
}

TEST(Monkey, Memory) {
    run_seeds(3, 20);
}

TEST(Monkey, PopOut) {
    run_seeds(4, 20);
}

TEST(Monkey, Bsri) {
    run_seeds(5, 20);
}

TEST(Monkey, BodyLanguage) {
    run_seeds(6, 20);
}

TEST(Monkey, Estimation) {
    run_seeds(7, 20);
}

TEST(Monkey, Stereotypes) {
    run_seeds(8, 20);
}

// The whole-class checks see a report that is missing, cut short or unlike its twin, in every
// experiment: a whole class with a failed attempt before a report and two reports of the same
// class, run once, then held against a printer that lost a report's last byte, one that
// printed something else, and a plan that asked for one report more or for another class.
TEST(Monkey, WholeClassChecksSeeReportsMissingCutShortOrChanged) {
    for (int experiment_key = 1; experiment_key <= 8; ++experiment_key) {
        SCOPED_TRACE(experiment_name(experiment_key));
        SessionPlan plan;
        for (uint64_t seed = 1; plan.reports.size() < 3; ++seed) {
            SessionPlan candidate = make_whole_class_session(seed, experiment_key);
            bool failed_part_way = false, twins = false;
            for (size_t i = 0; i < candidate.reports.size(); ++i) {
                failed_part_way = failed_part_way || candidate.reports[i].failed_bytes > 0;
                twins = twins || (i > 0 && candidate.reports[i].class_size ==
                                               candidate.reports[i - 1].class_size);
            }
            if (failed_part_way && twins && !candidate.closes_window) plan = candidate;
        }
        std::string dir = fresh_test_dir("class-checks");
        SessionOutcome outcome = run_session(QUORVANE_SIM_PATH, plan, dir, HANG_SECONDS);
        ASSERT_EQ(session_findings(plan, outcome), std::vector<std::string>{});
        const std::string printed = read_text(dir + "/printer.bin");
        auto findings_with = [&](const std::string& bytes, const SessionPlan& against) {
            std::ofstream(dir + "/printer.bin", std::ios::binary) << bytes;
            return session_findings(against, outcome);
        };

        std::string cut = printed;
        cut.erase(cut.size() - 2, 1);
        EXPECT_FALSE(findings_with(cut, plan).empty()) << "a byte short";
        // A letter changed in the later of two reports of the same class.
        size_t twin = 1;
        while (plan.reports[twin].class_size != plan.reports[twin - 1].class_size) twin++;
        size_t start = 0;
        for (size_t i = 0; i < twin; ++i) start = printed.find('\f', start) + 1;
        size_t letter =
            printed.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                  start + static_cast<size_t>(plan.reports[twin].failed_bytes * 2));
        ASSERT_LT(letter, printed.find('\f', start));
        std::string changed = printed;
        changed[letter] = changed[letter] == 'X' ? 'Y' : 'X';
        EXPECT_FALSE(findings_with(changed, plan).empty()) << "a letter changed";
        std::string no_feed = printed.substr(0, printed.size() - 1);
        EXPECT_FALSE(findings_with(no_feed, plan).empty()) << "the last form feed missing";
        SessionPlan one_more = plan;
        one_more.reports.push_back(one_more.reports.back());
        EXPECT_FALSE(findings_with(printed, one_more).empty()) << "a report more asked for";
        SessionPlan other_class = plan;
        other_class.reports.back().class_size += other_class.reports.back().class_size > 1 ? -1 : 1;
        EXPECT_FALSE(findings_with(printed, other_class).empty()) << "a class of another size";
        EXPECT_EQ(findings_with(printed, plan), std::vector<std::string>{});
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
