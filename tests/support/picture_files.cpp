#include "tests/support/picture_files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

void put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

}  // namespace

std::vector<uint8_t> one_bit_bmp(int width, int height,
                                 const std::function<bool(int x, int y)>& black) {
    constexpr size_t HEADER = 62;
    size_t stride = static_cast<size_t>((width + 31) / 32) * 4;
    std::vector<uint8_t> file(HEADER + stride * static_cast<size_t>(height), 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<uint32_t>(file.size()));
    put32(file, 10, HEADER);
    put32(file, 14, 40);
    put32(file, 18, static_cast<uint32_t>(width));
    put32(file, 22, static_cast<uint32_t>(height));
    put16(file, 26, 1);
    put16(file, 28, 1);
    put32(file, 34, static_cast<uint32_t>(stride * static_cast<size_t>(height)));
    put32(file, 54, 0x000000);
    put32(file, 58, 0xFFFFFF);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &file[HEADER + stride * static_cast<size_t>(height - 1 - y)];
        for (size_t x = 0; x < stride * 8; ++x) {
            bool ink = static_cast<int>(x) < width ? black(static_cast<int>(x), y) : false;
            if (!ink) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return file;
}

void set_pixel_data_offset(std::vector<uint8_t>& file, uint16_t offset) {
    put16(file, 10, offset);
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

WorkingDirectoryScope::WorkingDirectoryScope(const std::string& folder)
    : previous(std::filesystem::current_path().string()) {
    std::filesystem::current_path(folder);
}

WorkingDirectoryScope::~WorkingDirectoryScope() {
    std::error_code error;
    std::filesystem::current_path(previous, error);
}

DataDirScope::DataDirScope(const char* folder) {
    const char* now = std::getenv("QUORVANE_DATA_DIR");
    was_set = now != nullptr;
    if (was_set) previous = now;
    if (folder) {
        setenv("QUORVANE_DATA_DIR", folder, 1);
    } else {
        unsetenv("QUORVANE_DATA_DIR");
    }
}

DataDirScope::~DataDirScope() {
    if (was_set) {
        setenv("QUORVANE_DATA_DIR", previous.c_str(), 1);
    } else {
        unsetenv("QUORVANE_DATA_DIR");
    }
}
