// How the looks at the input wait: one that waits for a person sleeps until something happens,
// one made in passing or in a loop that watches the clock keeps to short sleeps.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/devices.h"
#include "platform/sim/sim.h"
#include "tests/support/sim_harness.h"

namespace {

using namespace std::chrono_literals;

TEST(QuietWaits, AWaitForAKeySleepsUntilTheKeyAndWakesOnTime) {
    int64_t read_ms = -1;
    int64_t polls = -1;
    ASSERT_TRUE(run_in_sim("wait 1000\nkey a\n", [&] {
        read_key();
        read_ms = sim_now_ms();
        polls = sim_event_polls();
    }));
    EXPECT_EQ(read_ms, 1000) << "the key is read the moment it comes";
    // A look a millisecond would be well over 1000 polls.
    EXPECT_LT(polls, 150);
    EXPECT_GT(polls, 5);
}

TEST(QuietWaits, AClickWakesAWaitForTheMouse) {
    int64_t pressed_ms = -1;
    ASSERT_TRUE(run_ui("wait 733\npress 100 100\nwait 50\nrelease\n", [&] {
        int x = 0, y = 0;
        while (mouse_driver_state(x, y) == 0) {
        }
        pressed_ms = sim_now_ms();
    }));
    EXPECT_EQ(pressed_ms, 733);
}

TEST(QuietWaits, LooksInPassingKeepTheirShortSleep) {
    int64_t polls = -1;
    ASSERT_TRUE(run_in_sim("wait 1000\n", [&] {
        while (sim_now_ms() < 100) key_waiting_in_passing();
        polls = sim_event_polls();
    }));
    EXPECT_GE(polls, 100 * 4) << "about five looks a millisecond";
}

// A loop that looks for a key until a time of its own must not sleep past that time.
TEST(QuietWaits, ALoopThatWatchesTheClockIsNotOverslept) {
    int64_t ended_ms = -1;
    ASSERT_TRUE(run_in_sim("wait 1000\n", [&] {
        TimePoint deadline = steady_now() + 37ms;
        while (!key_waiting() && steady_now() < deadline) {
        }
        ended_ms = sim_now_ms();
    }));
    EXPECT_GE(ended_ms, 37);
    EXPECT_LE(ended_ms, 38);
}

}  // namespace
