// The Pop-out experiment run whole through the quorvane-sim tool: subjects through practice
// and experiment blocks with answers at scripted times, a restarted subject, the results
// screens and the printed reports. Both mouse buttons together are right for every display,
// so the scripts need not know which condition comes up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/processes.h"
#include "tests/support/screen.h"

namespace {

// A key once the program waits for input, then 50 ms for it to take the key, so that the next
// idle finds the program waiting again (keys do not hold the script up by themselves).
std::string press(const std::string& key) {
    return "idle\nkey " + key + "\nwait 50\n";
}
std::string click_at(int x, int y) {
    return "idle\nclick " + std::to_string(x) + " " + std::to_string(y) + "\nwait 50\n";
}

const std::string TO_POPOUT = press("Enter") + press("F4");

// One trial answered with both buttons wait_ms after the display: idle ends when the display
// is up and the answer wait polls. With a shot name, the display is shot first.
std::string answer(int wait_ms, const std::string& shot = "") {
    std::string script = "idle\n";
    if (!shot.empty()) script += "shot " + shot + "\n";
    return script + "wait " + std::to_string(wait_ms) + "\nclick 480 240 both\n";
}
// One trial left unanswered: the time-out after 5 s and the cross.
const char* const NO_ANSWER = "idle\nwait 5200\n";

std::string trials(int count, int wait_ms) {
    std::string script;
    for (int i = 0; i < count; ++i) script += answer(wait_ms);
    return script;
}

// Instruction screen, one practice block of 20 right answers, and how the End of practice
// menu is left.
std::string instructions_and_practice(const std::string& menu_answer) {
    return press("Enter") + trials(20, 300) + menu_answer;
}

// The report when every condition of both tasks has the same time: rows for the last
// subject and for the averages, with the middle heading as printed.
std::string uniform_report(const std::string& last_row, const std::string& average_row,
                           int heading_pad, const std::string& heading) {
    std::string report;
    report += printed_line(32, "POP-OUT RESULTS", 1);
    report += printed_line(29, "NUMBER OF NON-TARGETS", 1);
    report += printed_line(15, "  3    6    9   12   15   18   21   24   27   30 ", 2);
    report += printed_line(28, "RESULTS OF LAST SUBJECT", 2);
    const std::string row_of[2] = {last_row, average_row};
    for (int part = 0; part < 2; ++part) {
        if (part == 1) report += printed_line(heading_pad, heading, 2);
        report += printed_line(32, "Arcs With Target", 1) + printed_line(15, row_of[part], 2);
        report += printed_line(30, "Arcs Without Target", 1) + printed_line(15, row_of[part], 2);
        report += printed_line(31, "Lines With Target", 1) + printed_line(15, row_of[part], 2);
        report += printed_line(30, "Lines Without Target", 1) + printed_line(15, row_of[part], 2);
    }
    return report + "\f";
}

TEST(PopoutRun, TwoSubjectsARestartAndTheReports) {
    std::string script = TO_POPOUT;

    // Subject 1: every experiment answer 445 ms after the display: 45 hundredths.
    // First task: Do experiment by a click on the OK button.
    script += instructions_and_practice(click_at(390, 415));
    script += answer(445, "s1-experiment-display") + trials(19, 445);
    // Second task: a time-out in practice adds a trial; More practice (F1) brings the
    // instructions and a second practice block; then Enter.
    script += press("Enter") + trials(7, 300) + NO_ANSWER + trials(13, 300);
    script += "idle\nshot s1-practice-menu\n" + press("F1");
    script += press("Enter") + answer(300, "s1-practice-display") + trials(19, 300);
    script += press("Enter") + trials(20, 445);
    script += "idle\nshot s1-results\n" + press("F3") + press("F1");

    // Subject 2, interrupted: a whole first task at 999 ms, then Restart Subject in the
    // foreperiod of the second task's sixth experiment trial.
    script += instructions_and_practice(press("F2")) + trials(20, 999);
    script += instructions_and_practice(press("F2")) + trials(5, 999);
    script += "key Esc\nidle\nshot s2-escape\nkey F2\nwait 50\n";

    // Subject 2 again, with a new task order: 455 ms, 46 hundredths, and a time-out in the
    // first experiment block, which is given again.
    // In its first End of practice menu other keys do nothing, and Esc with Continue stays.
    script += instructions_and_practice(press("F3") + press("a") + press("Esc") + press("F1") +
                                        press("F2"));
    script += trials(10, 455) + NO_ANSWER + trials(10, 455);
    script += instructions_and_practice(press("Enter")) + trials(20, 455);
    script += "idle\nshot s2-results\n" + press("F3");
    // Class results, the graph of averages, back to the table, back to the menu.
    script += press("F2") + "idle\nshot table\n" + press("F1") + "idle\nshot averages\n";
    script += press("Enter") + "idle\nshot table-again\n" + press("Enter");
    script += "idle\nshot menu-again\n" + press("F4") + press("F1") + "idle\nshot contents\n";

    SimToolResult run = run_sim_tool("popout_two_subjects", script, {}, {"--time", "1000"});
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.status, "running");  // back on the contents page, waiting

    const std::string row45 = " 45   45   45   45   45   45   45   45   45   45 ";
    const std::string row46 = " 46   46   46   46   46   46   46   46   46   46 ";
    std::string expected = uniform_report(row45, row45, 26, "AVERAGE RESULTS OF 1 SUBJECT");
    // (45 + 46) / 2 truncates to 45; nothing of the restarted run's 100s is in the sums
    expected += uniform_report(row46, row45, 25, "AVERAGE RESULTS OF 2 SUBJECTS");
    EXPECT_EQ(std::string(run.printer.begin(), run.printer.end()), expected);

    // A display of the experiment block: items on the right page, the left page blank.
    auto display = load_shot(run.dir, "s1-experiment-display");
    ASSERT_FALSE(display.empty());
    EXPECT_GT(count_colour(display, 358, 29, 609, 449, BLACK), 20);
    EXPECT_EQ(count_colour(display, 30, 29, 281, 449, BLACK), 0);
    // In practice the reminder stays on the left page.
    auto practice = load_shot(run.dir, "s1-practice-display");
    ASSERT_FALSE(practice.empty());
    EXPECT_GT(count_colour(practice, 30, 120, 281, 340, BLACK), 100);
    EXPECT_GT(count_colour(practice, 358, 29, 609, 449, BLACK), 20);

    // The End of practice menu: its F1 and OK buttons.
    auto menu = load_shot(run.dir, "s1-practice-menu");
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(at(menu, 375, 360), LIGHTGRAY);
    EXPECT_EQ(at(menu, 375, 400), LIGHTGRAY);

    // The escape dialog over the GET READY screen.
    auto escape = load_shot(run.dir, "s2-escape");
    ASSERT_FALSE(escape.empty());
    EXPECT_EQ(at(escape, 210, 205), RED);

    // Charts: all four series at one level, yellow (drawn last) on top: 45 at y 376, 46 at 375.
    auto first = load_shot(run.dir, "s1-results");
    auto second = load_shot(run.dir, "s2-results");
    auto averages = load_shot(run.dir, "averages");
    auto menu_again = load_shot(run.dir, "menu-again");
    for (auto* shot : {&first, &second, &averages, &menu_again}) ASSERT_FALSE(shot->empty());
    EXPECT_EQ(at(first, 395, 376), YELLOW);
    EXPECT_EQ(at(second, 395, 375), YELLOW);
    EXPECT_EQ(at(second, 395, 376), LIGHTGRAY);
    EXPECT_EQ(at(averages, 395, 376), YELLOW);
    EXPECT_EQ(at(menu_again, 395, 375), YELLOW);
    // The legend's background, and the OK button under it on the graph of averages only.
    EXPECT_EQ(at(second, 52, 109), LIGHTGRAY);
    EXPECT_EQ(at(averages, 156, 401), LIGHTGRAY);
    EXPECT_EQ(at(second, 156, 401), WHITE);
    // After the class results the menu is back with its buttons.
    EXPECT_EQ(at(menu_again, 45, 280), LIGHTGRAY);
    EXPECT_EQ(at(menu_again, 45, 400), LIGHTGRAY);

    // The class table on the printer paper, with its two buttons.
    for (const char* name : {"table", "table-again"}) {
        auto table = load_shot(run.dir, name);
        ASSERT_FALSE(table.empty()) << name;
        EXPECT_EQ(at(table, 20, 20), BLACK) << name;  // sprocket hole
        EXPECT_EQ(at(table, 305, 400), LIGHTGRAY) << name;
        EXPECT_EQ(at(table, 305, 440), LIGHTGRAY) << name;
        EXPECT_GT(count_colour(table, 100, 78, 540, 390, BLACK), 1000) << name;
    }
}

// End Experiment through the escape dialog leaves at once, without the confirmation, and the
// class is gone: the next run of the experiment starts from no subjects.
TEST(PopoutRun, EndExperimentThroughTheEscapeDialog) {
    std::string script = TO_POPOUT;
    script += instructions_and_practice(press("F2")) + trials(20, 125);
    script += instructions_and_practice(press("F2")) + trials(20, 125);
    script += press("F1");  // a second subject, ended in the answer wait of its first trial
    script += press("Enter") + "idle\nwait 200\nkey Esc\nwait 50\n" + press("F3");
    script += "idle\nshot contents\n" + press("F4");
    script += instructions_and_practice(press("F2")) + trials(20, 205);
    script += instructions_and_practice(press("F2")) + trials(20, 205);
    script += press("F3");
    SimToolResult run = run_sim_tool("popout_end_by_escape", script, {}, {"--time", "5"});
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.status, "running");

    const std::string row21 = " 21   21   21   21   21   21   21   21   21   21 ";
    EXPECT_EQ(std::string(run.printer.begin(), run.printer.end()),
              uniform_report(row21, row21, 26, "AVERAGE RESULTS OF 1 SUBJECT"));
    // The contents page: its F4 button among the nine, not the confirmation's red box.
    auto contents = load_shot(run.dir, "contents");
    ASSERT_FALSE(contents.empty());
    EXPECT_EQ(at(contents, 388, 200), LIGHTGRAY);
    EXPECT_EQ(count_colour(contents, 45, 280, 270, 430, RED), 0);
}

}  // namespace
