// Synthetic picture files for the tests, and a working directory and data folder of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A one-bit BMP as the pictures are stored: a 62-byte header (pixel data at byte 62), palette
// entry 0 black and entry 1 white, rows bottom-up, each padded to a multiple of 4 bytes.
// black(x, y) tells the pixels, y counted from the top of the picture.
std::vector<uint8_t> one_bit_bmp(int width, int height,
                                 const std::function<bool(int x, int y)>& black);
// The 16-bit little-endian pixel-data offset at byte 10.
void set_pixel_data_offset(std::vector<uint8_t>& file, uint16_t offset);

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

// For the life of the object, the process works in folder.
struct WorkingDirectoryScope {
    explicit WorkingDirectoryScope(const std::string& folder);
    ~WorkingDirectoryScope();
    std::string previous;
};

// For the life of the object, $QUORVANE_DATA_DIR is folder (unset when folder is null).
struct DataDirScope {
    explicit DataDirScope(const char* folder);
    ~DataDirScope();
    bool was_set = false;
    std::string previous;
};
