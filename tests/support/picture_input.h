// One input of the picture fuzzer, also replayed from its corpus by an ordinary test: a
// rectangle (x1, x2, y1, y2, four 16-bit little-endian numbers) and then the bytes of a file.
#pragma once

#include <cstddef>
#include <cstdint>

struct PictureInputResult {
    bool pose_sheet = false;  // accepted as a pose sheet
    bool bottle = false;      // accepted as a bottle
};

constexpr size_t PICTURE_INPUT_RECTANGLE_BYTES = 8;

// Runs the loader's checks for both uses on the file, and draws it: as a pose sheet (the region
// of the rectangle) or a bottle when accepted so; when refused both ways, with each drawing
// as it stands, to show that neither reads outside what a picture holds. Aborts when a drawing
// breaks its rules (only rows 0..199 change for a region, black outside the cleared page).
// Needs the graphics screen open.
PictureInputResult run_picture_input(const uint8_t* data, size_t size);
