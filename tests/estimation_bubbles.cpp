#include "tests/estimation_bubbles.h"

namespace {

const int RING[12][2] = {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {-2, 0}, {-2, 1},
                         {2, -1},  {2, 0},  {2, 1},  {-1, 2},  {0, 2},  {1, 2}};

bool whole_ring_at(const Screen& shot, int x, int y) {
    for (const auto& d : RING) {
        if (at(shot, x + d[0], y + d[1]) != BLACK) return false;
    }
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (at(shot, x + dx, y + dy) != LIGHTGREEN) return false;
        }
    }
    return true;
}

}  // namespace

PixelSet ring_pixels(Pixel centre) {
    PixelSet pixels;
    for (const auto& d : RING) pixels.insert({centre.first + d[0], centre.second + d[1]});
    return pixels;
}

std::vector<Pixel> bubbles_in(const Screen& shot) {
    std::vector<Pixel> found;
    for (int y = 357; y <= 411; ++y) {
        for (int x = 75; x <= 232; ++x) {
            if (whole_ring_at(shot, x, y)) found.push_back({x, y});
        }
    }
    return found;
}

Screen bubbles_wiped(Screen shot) {
    for (int y = BUBBLE_ZONE_TOP; y <= BUBBLE_ZONE_BOTTOM; ++y) {
        for (int x = BUBBLE_ZONE_LEFT; x <= BUBBLE_ZONE_RIGHT; ++x) {
            uint8_t& pixel = shot[static_cast<size_t>(y) * SCREEN_WIDTH + x];
            if (pixel == BLACK) pixel = LIGHTGREEN;
        }
    }
    return shot;
}
