// The pure decisions of the two line-judgement experiments: task and condition orders, the
// adjustment step, percentages, alignment errors and the printed report lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "experiments/muller_lyer/muller_lyer_logic.h"
#include "experiments/poggendorff/poggendorff_logic.h"
#include "experiments/shared/line_adjustment.h"
#include "ui/input.h"

using namespace muller_lyer;
using poggendorff::alignment_error;
using poggendorff::probe_condition;

namespace {

// The report line from subject n, as the print loop makes it; n moves past its subjects.
std::string muller_lyer_line(const int16_t* ml, const int16_t* hz, int& n) {
    // The number of subjects comes from ml alone, so hz has to hold a value for each subject that
    // ml counts.
    return two_subject_report_line(muller_lyer::REPORT, muller_lyer::tested_subjects(ml), n,
                                   [&](int s) { return muller_lyer::subject_values(ml, hz, s); });
}
bool muller_lyer_continues(const int16_t* ml, int n) {
    // Here n is passed by value, so asking whether another line follows does not move the caller's
    // position.
    return two_subject_report_continues(muller_lyer::tested_subjects(ml), n);
}
std::string poggendorff_line(const int16_t* control, const int16_t* block, const int16_t* circles,
                             int& n) {
    return two_subject_report_line(
        poggendorff::REPORT, poggendorff::tested_subjects(control), n,
        [&](int s) { return poggendorff::subject_values(control, block, circles, s); });
}

TEST(MullerLyerOrder, OddRemainderPutsMullerLyerFirst) {
    // Each row gives the remainder, then the task expected first and the one expected second.
    struct Case {
        int remainder;
        int first;
        int second;
    } cases[] = {{1, 1, 2}, {0, 2, 1}};
    for (const Case& c : cases) {
        // Both slots start at 0, which is no task number in the table, so a slot that task_order
        // leaves unwritten fails the comparison.
        int order[2] = {0, 0};
        task_order(c.remainder, order);
        EXPECT_EQ(order[0], c.first) << c.remainder;
        EXPECT_EQ(order[1], c.second) << c.remainder;
    }
}

TEST(MullerLyerPercent, SingleFloatDivisorAndFormat) {
    // The text is padded to seven characters, so 11 px gives 11 / 1.66 = 6.63 with two leading
    // spaces, while 186 px fills the width with 112.05%.
    struct Case {
        int length;
        const char* text;
    } cases[] = {
        {166, "100.00%"}, {11, "  6.63%"}, {50, " 30.12%"},  {186, "112.05%"},
        {265, "159.64%"}, {86, " 51.81%"}, {167, "100.60%"}, {0, "  0.00%"},
    };
    for (const Case& c : cases) {
        char text[32];
        format_percent(text, sizeof text, c.length);
        EXPECT_STREQ(text, c.text) << c.length;
    }
    // The widened single-precision 1.66 is a little below 1.66, so 166 px is just over 100%.
    EXPECT_EQ(percent_of_standard(166), 166.0 / 1.659999966621399);
    // The excess is only about two millionths of a percent, which is why the table above still
    // shows 100.00% for the same 166 px.
    EXPECT_GT(percent_of_standard(166), 100.0);
}

TEST(MullerLyerLengths, MeasuredFromTheFixedEnds) {
    // These three rows fit 266 minus the position: 266 - 100 = 166, and the adjustment limits 80
    // and 255 give 186 and 11.
    EXPECT_EQ(muller_lyer_length(100), 166);
    EXPECT_EQ(muller_lyer_length(255), 11);
    EXPECT_EQ(muller_lyer_length(80), 186);
    // The horizontal task fits 380 minus the position instead, for example 380 - 214 = 166, the
    // standard length.
    EXPECT_EQ(horizon_length(214), 166);
    EXPECT_EQ(horizon_length(330), 50);
    EXPECT_EQ(horizon_length(115), 265);
}

TEST(MullerLyerReport, TwoSubjectsALineOddOnesLeft) {
    // The other 37 entries are zero and must not count as tested subjects, so the report has to
    // stop after the third.
    int16_t ml[40] = {100, 255, 80};
    int16_t hz[40] = {330, 115, 214};
    int n = 1;
    ASSERT_TRUE(muller_lyer_continues(ml, n));
    // Subject 1 has lengths 266 - 100 = 166 and 380 - 330 = 50, hence 100.00% and 30.12%; subject
    // 2 has 11 and 265, hence 6.63% and 159.64%.
    EXPECT_EQ(muller_lyer_line(ml, hz, n),
              "        #1       100.00%     30.12%"
              "             #2         6.63%    159.64%\n\r\n\r");
    EXPECT_EQ(n, 3);
    ASSERT_TRUE(muller_lyer_continues(ml, n));
    EXPECT_EQ(muller_lyer_line(ml, hz, n), "        #3       112.05%    100.00%\n\r\n\r");
    // A line with a single subject moves n by one, from 3 to 4, where a full line moves it by two.
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(muller_lyer_continues(ml, n));
}

TEST(MullerLyerReport, FullClassEndsWithSubjectsThirtyNineAndForty) {
    int16_t ml[40];
    int16_t hz[40];
    // Every slot is filled, so no zero entry ends the class early and the count has to stop at the
    // array's size.
    for (int i = 0; i < 40; ++i) {
        ml[i] = 255;
        hz[i] = 330;
    }
    int n = 39;
    ASSERT_TRUE(muller_lyer_continues(ml, n));
    // The two-digit numbers take one space from the gap behind them, so the percentages stay in
    // the same columns as for #1 and #2.
    EXPECT_EQ(muller_lyer_line(ml, hz, n),
              "        #39        6.63%     30.12%"
              "             #40        6.63%     30.12%\n\r\n\r");
    EXPECT_EQ(n, 41);
    // Lines start at odd subjects, so 40 is printed beside 39 and must not start a line of its
    // own, although forty subjects are tested.
    EXPECT_FALSE(muller_lyer_continues(ml, 40));
}

TEST(PoggendorffOrder, ProbesCyclicallyForTheNextConditionNotDone) {
    // A free start is taken as it is; otherwise the search moves up and wraps, so start 2 with
    // condition 2 done gives 0. Each row leaves at least one condition open.
    struct Case {
        int start;
        bool done[3];
        int chosen;
    } cases[] = {
        {0, {false, false, false}, 0}, {2, {false, false, false}, 2}, {0, {true, false, false}, 1},
        {2, {false, false, true}, 0},  {1, {true, true, false}, 2},   {0, {true, true, false}, 2},
        {1, {false, true, true}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probe_condition(c.start, c.done), c.chosen) << c.start;
    }
}

TEST(PoggendorffError, ZeroAtTheContinuingRow) {
    // The error is 213 minus the row: rows above 213 on the screen give positive errors, 213 - 180
    // = 33, and rows below give negative ones, 213 - 260 = -47.
    EXPECT_EQ(alignment_error(213), 0);
    EXPECT_EQ(alignment_error(180), 33);
    EXPECT_EQ(alignment_error(260), -47);
    EXPECT_EQ(alignment_error(228), -15);
}

TEST(PoggendorffReport, SignedErrorsLeftJustified) {
    int16_t control[40] = {213, 180, 260};
    int16_t block[40] = {228, 208, 203};
    int16_t circles[40] = {180, 260, 213};
    int n = 1;
    ASSERT_TRUE(two_subject_report_continues(poggendorff::tested_subjects(control), n));
    // Subject 1 is 213 - 213 = +0, 213 - 228 = -15 and 213 - 180 = +33; zero carries a plus sign
    // too.
    EXPECT_EQ(poggendorff_line(control, block, circles, n),
              "    #1       +0      -15     +33"
              "               #2       +33     +5      -47\n\r\n\r");
    EXPECT_EQ(n, 3);
    // The last field is padded to three characters, so +0 leaves a space before the line end.
    EXPECT_EQ(poggendorff_line(control, block, circles, n),
              "    #3       -47     +10     +0 \n\r\n\r");
    EXPECT_FALSE(two_subject_report_continues(poggendorff::tested_subjects(control), n));
}

TEST(AdjustmentStep, OneRowPerEventWithinTheLimits) {
    // Both limits are rows that can be reached: 81 moves up to 80, but 80 then stays at 80.
    const RowLimits ml = {80, 255};
    struct Case {
        int16_t row;
        int key;
        int16_t after;
    } cases[] = {
        {100, SCAN_UP, 99},    {100, SCAN_DOWN, 101}, {80, SCAN_UP, 80},
        {255, SCAN_DOWN, 255}, {81, SCAN_UP, 80},     {254, SCAN_DOWN, 255},
        {100, SCAN_LEFT, 100}, {100, 0, 100},         {100, SCAN_ESC, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adjusted_row(c.row, c.key, ml), c.after) << c.row << " " << c.key;
    }
}

TEST(AdjustmentStep, ButtonsStandForArrowsAndKeysGoByScanCode) {
    // Rows with code 1 test the buttons. The others hold the scan code in the high byte, so 0x4800
    // and 0x48E0 are both the up arrow whatever the low byte is. The last row has a down arrow and
    // button 1 together, and the button wins.
    struct Case {
        uint16_t code;
        int button;
        int key;
    } cases[] = {
        {1, 1, SCAN_UP},
        {1, 2, SCAN_DOWN},
        {1, 3, 0},
        {1, 0, 0},
        {0x4800, 0, SCAN_UP},
        {0x48E0, 0, SCAN_UP},
        {0x5000, 0, SCAN_DOWN},
        {0x011B, 0, SCAN_ESC},
        {0x4B00, 0, SCAN_LEFT},
        {0x5000, 1, SCAN_UP},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adjustment_key(c.code, c.button), c.key) << c.code << " " << c.button;
    }
}

}  // namespace
