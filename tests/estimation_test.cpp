// The bubbles of the Estimation experiment drawn and paced on the sim's clock: what a step
// draws and erases, and that steps end 10 ms apart whatever is done between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "experiments/estimation/estimation_screens.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/sim/sim.h"
#include "tests/estimation_bubbles.h"
#include "tests/support/screen.h"
#include "tests/support/sim_harness.h"

using namespace estimation;

namespace {

PixelSet rings_around(const std::vector<Pixel>& centres) {
    PixelSet pixels;
    for (const Pixel& c : centres) {
        PixelSet ring = ring_pixels(c);
        pixels.insert(ring.begin(), ring.end());
    }
    return pixels;
}

// The black pixels of the liquid painted in the test.
PixelSet black_in_liquid(const Screen& s) {
    PixelSet pixels;
    for (int y = 340; y <= 420; ++y) {
        for (int x = 60; x <= 250; ++x) {
            if (at(s, x, y) == BLACK) pixels.insert({x, y});
        }
    }
    return pixels;
}

TEST(EstimationBubbleStep, DrawsTheRingsOneRowUpAndErasesTheLastInTheLiquidsColour) {
    Screen first, second, drawn;
    run_in_sim("", [&] {
        setfillstyle(LIGHTGREEN);
        bar(60, 340, 250, 420);
        bubble_step(false);
        first = screen_now();
        bubble_step(true);
        second = screen_now();
        setfillstyle(WHITE);
        bar(0, 0, 20, 20);
        setcolor(RED);
        draw_bubble(10, 10);
        drawn = screen_now();
    });
    EXPECT_EQ(black_in_liquid(first), rings_around({{100, 411}, {200, 389}, {210, 399}}));
    EXPECT_EQ(black_in_liquid(second), rings_around({{100, 410}, {200, 388}, {210, 398}}));
    // The erased rings are liquid again, and nothing else in it changed.
    EXPECT_EQ(count_colour(second, 60, 340, 250, 420, LIGHTGREEN), 191 * 81 - 36);
    PixelSet red;
    for (int y = 0; y <= 20; ++y) {
        for (int x = 0; x <= 20; ++x) {
            if (at(drawn, x, y) == RED) red.insert({x, y});
        }
    }
    EXPECT_EQ(red, rings_around({{10, 10}}));
}

TEST(EstimationBubbleStep, StepsEnd10MsApartWhatEverIsDoneBetweenThem) {
    int64_t plain = 0, with_work = 0, after_pause = 0, after_tone = 0, restarted_pace = 0;
    run_in_sim("", [&] {
        int64_t start = sim_now_ms();
        for (int i = 0; i < 10; ++i) bubble_step(false);
        plain = sim_now_ms() - start;

        start = sim_now_ms();
        for (int i = 0; i < 10; ++i) {
            delay_ms(4);
            bubble_step(false);
        }
        with_work = sim_now_ms() - start;

        // A pause longer than a step: the pace starts again from its end.
        delay_ms(50);
        start = sim_now_ms();
        bubble_step(false);
        after_pause = sim_now_ms() - start;

        // A pause of exactly one step (a click tone) does not make up the missed step.
        delay_ms(10);
        start = sim_now_ms();
        bubble_step(false);
        after_tone = sim_now_ms() - start;
        start = sim_now_ms();
        for (int i = 0; i < 5; ++i) bubble_step(false);
        restarted_pace = sim_now_ms() - start;
    });
    EXPECT_EQ(plain, 100);
    EXPECT_EQ(with_work, 100);
    EXPECT_EQ(after_pause, 10);
    EXPECT_EQ(after_tone, 10);
    EXPECT_EQ(restarted_pace, 50);
}

TEST(EstimationBubbleStep, EachBubbleRisesToTheTopRowAndStartsAgainLowerDown) {
    // Bubble 2 starts at row 390 and reaches the top row 357 after 33 steps, bubble 3 after 43
    // and bubble 1 after 55; in 150 steps each starts again at least twice.
    std::vector<std::vector<Pixel>> steps;
    run_in_sim("", [&] {
        setfillstyle(LIGHTGREEN);
        bar(60, 340, 250, 420);
        for (int step = 0; step < 150; ++step) {
            bubble_step(false);
            steps.push_back(bubbles_in(screen_now()));
        }
    });
    ASSERT_EQ(steps.size(), 150u);
    int restarts = 0;
    for (size_t s = 1; s < steps.size(); ++s) {
        const std::vector<Pixel>& before = steps[s - 1];
        const std::vector<Pixel>& after = steps[s];
        // Rings that overlap are not whole; the generator's draws keep them apart here.
        ASSERT_EQ(after.size(), 3u) << "step " << s;
        for (const Pixel& p : after) {
            bool risen = std::find(before.begin(), before.end(), Pixel{p.first, p.second + 1}) !=
                         before.end();
            if (risen) continue;
            // A new start: drawn one row above its start row 388..412, in columns 75..232.
            EXPECT_GE(p.second, 387) << "step " << s;
            EXPECT_LE(p.second, 411) << "step " << s;
            restarts++;
        }
        int at_top = 0;
        for (const Pixel& p : before) at_top += p.second == 357;
        int new_ones = 0;
        for (const Pixel& p : after) {
            new_ones += std::find(before.begin(), before.end(), Pixel{p.first, p.second + 1}) ==
                        before.end();
        }
        EXPECT_EQ(new_ones, at_top) << "step " << s;
    }
    EXPECT_GE(restarts, 6);
}

}  // namespace
