#include "tests/support/poses.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tests/support/sim_harness.h"
#include "ui/pictures.h"

const PoseRectangle POSE_RECTANGLES[POSE_RECTANGLE_COUNT] = {
    {"Affected", 467, 500, 332, 403},      {"Attentive", 178, 252, 235, 277},
    {"Curious", 100, 152, 48, 84},         {"Determined", 265, 320, 125, 189},
    {"Excited", 376, 442, 223, 294},       {"Indifferent", 290, 345, 29, 97},
    {"Puzzled", 204, 225, 30, 94},         {"Rejecting", 388, 428, 35, 99},
    {"Searching", 440, 527, 151, 181},     {"Self-satisfied", 79, 158, 116, 191},
    {"Shy", 289, 312, 324, 400},           {"Sneaking", 196, 249, 330, 390},
    {"Stealthy", 370, 409, 127, 194},      {"Stretching", 471, 520, 224, 290},
    {"Surprised", 116, 152, 322, 393},     {"Thinking", 363, 437, 340, 372},
    {"Violent anger", 280, 340, 223, 293}, {"Watching", 469, 511, 36, 99},
    {"Welcoming", 191, 243, 126, 191},
};

std::vector<uint8_t> committed_pose_picture() {
    std::ifstream in(std::string(QUORVANE_SOURCE_DIR) + "/data/lang_sm.bmp", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const Screen& pose_drawn(int pose) {
    static const std::vector<Screen> drawings = [] {
        std::vector<uint8_t> file = committed_pose_picture();
        std::vector<Screen> screens;
        for (const PoseRectangle& r : POSE_RECTANGLES) {
            screens.push_back(drawn_on_white([&] {
                auto bytes = std::make_unique<uint8_t[]>(file.size());
                std::copy(file.begin(), file.end(), bytes.get());
                Picture picture;
                if (picture_from_bytes(std::move(bytes), file.size(), PictureUse::PoseSheet,
                                       picture) != "") {
                    return;
                }
                draw_picture_region(picture, static_cast<int16_t>(r.x1), static_cast<int16_t>(r.x2),
                                    static_cast<int16_t>(r.y1), static_cast<int16_t>(r.y2));
            }));
        }
        return screens;
    }();
    return drawings.at(static_cast<size_t>(pose));
}

int pose_shown(const Screen& shot) {
    if (shot.size() != size_t(SCREEN_WIDTH * SCREEN_HEIGHT)) return -1;
    for (int pose = 0; pose < POSE_RECTANGLE_COUNT; ++pose) {
        if (same_region(shot, pose_drawn(pose), 358, 29, 609, 209)) return pose;
    }
    return -1;
}
