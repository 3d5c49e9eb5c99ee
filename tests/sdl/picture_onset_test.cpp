// The onset stamp of a present: its return, unless the program ran late after the server answered.
#include "platform/sdl/picture_onset.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using std::chrono::microseconds;

struct Present {
    const char* what;
    microseconds sent_to_return;
    microseconds onset_after_send;
};

// Presents one after another, each sent 20 ms after the last: a steady 300 us from the send to the
// return, then returns that come late by a little and by a lot.
TEST(PictureOnset, TheReturnUnlessItCameLateAfterTheRecentGaps) {
    std::vector<Present> presents;
    presents.push_back(
        {"the first present, with no gap to go by", microseconds(5000), microseconds(5000)});
    for (int i = 0; i < 20; ++i) {
        presents.push_back(
            {"a present like the ones before", microseconds(300), microseconds(300)});
    }
    presents.push_back(
        {"a return within twice the usual gap", microseconds(550), microseconds(550)});
    presents.push_back({"a return 5 ms after the send: the program ran late", microseconds(5000),
                        microseconds(600)});
    presents.push_back({"and one 12 ms after", microseconds(12000), microseconds(600)});
    presents.push_back(
        {"the late ones do not move the usual gap", microseconds(300), microseconds(300)});
    PresentGaps gaps;
    TimePoint sent = TimePoint{} + std::chrono::seconds(100);
    for (const Present& present : presents) {
        TimePoint onset = sdl_picture_onset(sent, sent + present.sent_to_return, gaps);
        EXPECT_EQ(onset - sent, present.onset_after_send) << present.what;
        sent += std::chrono::milliseconds(20);
    }
    // A present that had nothing to send has no send stamp: its return is its onset.
    TimePoint returned = sent + microseconds(5000);
    EXPECT_EQ(sdl_picture_onset(TimePoint{}, returned, gaps), returned);
}

}  // namespace
