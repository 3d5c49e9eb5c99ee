// The closed-book title screen with its scrolling banner, and the edition page.
#pragma once

#include <cstdint>

constexpr int BANNER_TOP = 470;
constexpr int BANNER_ROWS = 8;
constexpr int BANNER_BYTES_PER_ROW = 80;

// The banner rows as a one-bit image, leftmost pixel in the most significant bit.
struct BannerImage {
    uint8_t bits[BANNER_ROWS][BANNER_BYTES_PER_ROW];
};

extern const char* const PRODUCT_TITLE_LINES[5];  // empty lines are left out
extern const char* const PUBLISHER_LINE;
extern const char* const BANNER_TEXT;

void show_title_screen();
void scroll_banner();
void show_edition_page();

BannerImage capture_banner();
// Row y of the banner turned left by shift pixels; pixels leaving at the left come back right.
bool banner_pixel_lit(const BannerImage& image, int row, int x, int shift);
