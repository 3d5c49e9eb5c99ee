// The picture fuzzer's corpus, replayed: every input runs as the fuzzer runs it (under the
// sanitizers of ./test), the loader's verdict is the one its name gives ("pose-", "bottle-",
// "refused-"), and loading the same file from disk agrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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

TEST(PictureFuzzCorpus, EveryInputReplaysWithTheVerdictItsNameGives) {
    std::vector<fs::path> inputs;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(std::string(QUORVANE_SOURCE_DIR) + "/tests/fuzz/corpus")) {
        inputs.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting makes every run replay the inputs in the
    // same sequence.
    std::sort(inputs.begin(), inputs.end());
    // With no inputs the loop below would pass without checking anything.
    ASSERT_FALSE(inputs.empty());
    std::string data = fresh_test_dir("corpus-data");
    std::string here = fresh_test_dir("corpus-here");
    // The picture is written under data, not here, so its bare name does not resolve against the
    // working directory.
    WorkingDirectoryScope in_here(here);
    DataDirScope data_dir(data.c_str());
    for (const fs::path& input : inputs) {
        std::string name = input.filename().string();
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = read_bytes(input);
        PictureInputResult result;
        // These stay false when the input is too short to hold a file, so both verdicts must then
        // be false too.
        bool loaded_as_sheet = false, loaded_as_bottle = false;
        ASSERT_TRUE(run_in_sim("wait 600000\n", [&] {
            result = run_picture_input(bytes.data(), bytes.size());
            // Stepping past the rectangle in a shorter input would be undefined; exactly that many
            // bytes gives an empty file, which is still loaded.
            if (bytes.size() < PICTURE_INPUT_RECTANGLE_BYTES) return;
            write_bytes(
                data + "/picture.bmp",
                std::vector<uint8_t>(bytes.begin() + PICTURE_INPUT_RECTANGLE_BYTES, bytes.end()));
            Picture picture;
            testing::internal::CaptureStderr();
            loaded_as_sheet = load_picture("picture.bmp", PictureUse::PoseSheet, picture);
            loaded_as_bottle = load_picture("picture.bmp", PictureUse::Bottle, picture);
            // Ends the capture, which must happen before the next input starts another; the text
            // is dropped.
            testing::internal::GetCapturedStderr();
        }));
        EXPECT_EQ(loaded_as_sheet, result.pose_sheet);
        EXPECT_EQ(loaded_as_bottle, result.bottle);
        // A name with none of the three prefixes gets only the agreement checks above.
        if (starts_with(name, "pose-")) {
            EXPECT_TRUE(result.pose_sheet);
            EXPECT_FALSE(result.bottle);
        } else if (starts_with(name, "bottle-")) {
            EXPECT_FALSE(result.pose_sheet);
            EXPECT_TRUE(result.bottle);
        } else if (starts_with(name, "refused-")) {
            EXPECT_FALSE(result.pose_sheet);
            EXPECT_FALSE(result.bottle);
        }
    }
}

}  // namespace
