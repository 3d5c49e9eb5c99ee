// Draws the program's icon with its own graphics library: an open ring-bound book, black
// outlines on white pages, the rings across the spine, as every screen of the program shows it.
//   icongen FILE.png   a 64 x 64 PNG with a transparent background
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/graphics.h"

namespace {

constexpr int SIZE = 64;

void draw_icon() {
    setfillstyle(BLACK);
    bar(0, 0, SIZE - 1, SIZE - 1);
    // The pages, each with the edges of the pages under it.
    setfillstyle(DARKGRAY);
    bar(3, 11, 30, 56);
    bar(33, 11, 60, 56);
    setfillstyle(WHITE);
    bar(2, 9, 29, 54);
    bar(34, 9, 61, 54);
    setcolor(BLUE);
    rectangle(2, 9, 29, 54);
    rectangle(34, 9, 61, 54);
    // Lines of text on the left page, a figure on the right.
    setcolor(BLACK);
    for (int y = 16; y <= 44; y += 7) line(7, y, 24, y);
    line(40, 40, 56, 40);
    line(48, 22, 48, 40);
    // The rings, three at the top and three at the bottom.
    for (int ring = 0; ring < 6; ++ring) {
        int y = ring < 3 ? 14 + ring * 5 : 39 + (ring - 3) * 5;
        setfillstyle(LIGHTGRAY);
        bar(27, y - 1, 36, y + 1);
        setcolor(DARKGRAY);
        line(27, y + 1, 36, y + 1);
    }
}

// The framebuffer's top-left corner, black taken as transparent.
bool write_icon(const char* path) {
    const uint8_t* pixels = framebuffer_pixels();
    std::vector<uint8_t> rgba;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            int colour = pixels[y * SCREEN_WIDTH + x] & 15;
            uint32_t rgb = palette_rgb[colour];
            rgba.push_back(static_cast<uint8_t>(rgb >> 16));
            rgba.push_back(static_cast<uint8_t>(rgb >> 8));
            rgba.push_back(static_cast<uint8_t>(rgb));
            rgba.push_back(colour == BLACK ? 0 : 255);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = SIZE;
    image.height = SIZE;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path, 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "icongen: %s: %s\n", path, image.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: icongen FILE.png\n", stderr);
        return 2;
    }
    draw_icon();
    return write_icon(argv[1]) ? 0 : 1;
}
