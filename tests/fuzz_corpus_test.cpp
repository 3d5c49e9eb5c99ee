// The picture fuzzer's corpus, replayed: every input runs as the fuzzer runs it (under the
// sanitizers of ./test), the loader's verdict is the one its name gives ("pose-", "bottle-",
// "refused-"), a refused input is refused for the fault it stands for, and loading the same file
// from disk agrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/picture_files.h"
#include "tests/support/picture_input.h"
#include "tests/support/sim_harness.h"
#include "ui/pictures.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened comes back as an empty vector, so it would be replayed as an input
// of no bytes.
std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// A text shorter than the prefix compares unequal, so no length check is needed.
bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The fault each refused input stands for, as the loader names it: for the use its name gives
// ("refused-pose-sheet-", "refused-bottle-"), otherwise for both. A seed refused for another
// fault would no longer lead the fuzzer to the check it was made for.
const std::map<std::string, std::string> REFUSALS = {
    {"refused-11-bytes", "11 bytes long, too short to hold a bitmap's headers"},
    {"refused-65536-bytes", "65536 bytes long, more than the 65535"},
    {"refused-empty-file", "0 bytes long, too short"},
    {"refused-pose-sheet-offset-beyond-end", "pixel-data offset 38463 is beyond its end"},
    {"refused-bottle-offset-beyond-end", "pixel-data offset 4383 is beyond its end at 4382"},
    {"refused-pose-sheet-479-rows", "479 pixels high, not 480"},
    {"refused-bottle-40-byte-rows", "320 pixels wide, not 257 to 288"},
    {"refused-bottle-422-rows", "pixel data has 422 rows, more than 421"},
    {"refused-bottle-byte-over", "181 bytes of pixel data are not a whole number"},
    {"refused-bottle-no-pixel-data", "no pixel data"},
    {"refused-no-signature", "does not begin with \"BM\""},
    {"refused-all-zeros-of-a-sheet", "does not begin with \"BM\""},
    {"refused-all-zeros-of-a-bottle", "does not begin with \"BM\""},
    {"refused-os2-header", "info header of 12 bytes is none of a Windows bitmap's"},
    {"refused-header-longer-than-the-file", "too short for its 124-byte info header"},
    {"refused-4-bits-per-pixel", "4 bits per pixel, not 1"},
    {"refused-8-bits-per-pixel", "8 bits per pixel, not 1"},
    {"refused-24-bits-per-pixel", "24 bits per pixel, not 1"},
    {"refused-32-bits-per-pixel", "32 bits per pixel, not 1"},
    {"refused-compressed", "compressed (method 2)"},
    {"refused-pose-sheet-639-wide", "639 pixels wide, not 640"},
    {"refused-pose-sheet-481-high", "481 pixels high, not 480"},
    {"refused-pose-sheet-top-down", "stored top-down"},
    {"refused-bottle-256-wide", "256 pixels wide, not 257 to 288"},
    {"refused-bottle-289-wide", "289 pixels wide, not 257 to 288"},
    {"refused-bottle-height-not-its-rows", "119 pixels high, but its pixel data has 120 rows"},
    {"refused-bottle-top-down", "stored top-down"},
};

void expect_refused_for_its_fault(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto refusal = REFUSALS.find(name);
    ASSERT_NE(refusal, REFUSALS.end()) << "a refused input without its fault";
    ASSERT_GE(bytes.size(), PICTURE_INPUT_RECTANGLE_BYTES);
    const uint8_t* file = bytes.data() + PICTURE_INPUT_RECTANGLE_BYTES;
    size_t length = bytes.size() - PICTURE_INPUT_RECTANGLE_BYTES;
    std::vector<PictureUse> uses = {PictureUse::PoseSheet, PictureUse::Bottle};
    if (starts_with(name, "refused-pose-sheet-")) uses = {PictureUse::PoseSheet};
    if (starts_with(name, "refused-bottle-")) uses = {PictureUse::Bottle};
    for (PictureUse use : uses) {
        std::string why = picture_fault(file, length, use);
        EXPECT_NE(why.find(refusal->second), std::string::npos) << why;
    }
}

TEST(PictureFuzzCorpus, EveryInputReplaysWithTheVerdictItsNameGives) {
    std::vector<fs::path> inputs;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(std::string(QUORVANE_SOURCE_DIR) + "/tests/fuzz/corpus")) {
        inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());
    std::string data = fresh_test_dir("corpus-data");
    std::string here = fresh_test_dir("corpus-here");
    WorkingDirectoryScope in_here(here);
    DataDirScope data_dir(data.c_str());
    for (const fs::path& input : inputs) {
        std::string name = input.filename().string();
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = read_bytes(input);
        PictureInputResult result;
        bool loaded_as_sheet = false, loaded_as_bottle = false;
        ASSERT_TRUE(run_in_sim("wait 600000\n", [&] {
            result = run_picture_input(bytes.data(), bytes.size());
            if (bytes.size() < PICTURE_INPUT_RECTANGLE_BYTES) return;
            write_bytes(
                data + "/picture.bmp",
                std::vector<uint8_t>(bytes.begin() + PICTURE_INPUT_RECTANGLE_BYTES, bytes.end()));
            Picture picture;
            testing::internal::CaptureStderr();
            loaded_as_sheet = load_picture("picture.bmp", PictureUse::PoseSheet, picture);
            loaded_as_bottle = load_picture("picture.bmp", PictureUse::Bottle, picture);
            testing::internal::GetCapturedStderr();
        }));
        EXPECT_EQ(loaded_as_sheet, result.pose_sheet);
        EXPECT_EQ(loaded_as_bottle, result.bottle);
        if (starts_with(name, "pose-")) {
            EXPECT_TRUE(result.pose_sheet);
            EXPECT_FALSE(result.bottle);
        } else if (starts_with(name, "bottle-")) {
            EXPECT_FALSE(result.pose_sheet);
            EXPECT_TRUE(result.bottle);
        } else if (starts_with(name, "refused-")) {
            EXPECT_FALSE(result.pose_sheet);
            EXPECT_FALSE(result.bottle);
            expect_refused_for_its_fault(name, bytes);
        }
    }
}

}  // namespace
