// The iTunesDB's block reader: small reads, reads larger than a block, moves within the block in
// hand and beyond it, and the end of the file, each giving the file's own bytes.
#include "library/ipod/BlockReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(BlockReader, GivesTheFilesBytesWhateverTheReadsAndMoves) {
    const testsupport::TempDir folder;
    // Bytes that tell their position apart, over several blocks.
    std::string content(700'000, '\0');
    for (size_t at = 0; at < content.size(); ++at)
        content[at] = char((at * 7 + at / 251) & 0xFF);
    const QString path = QString::fromStdString(folder.write("iTunesDB", content).string());
    BlockReader reader(path);
    ASSERT_TRUE(reader.Open()) << reader.ErrorString().toStdString();
    EXPECT_EQ(reader.Size(), int64_t(content.size()));

    struct Step {
        const char* what;
        int64_t move; // before the read
        int64_t count;
    };
    const Step steps[] = {
        {"a tag", 0, 4},
        {"a header", 0, 120},
        {"a skip within the block", 1000, 16},
        {"a read across the block's end", 260'800, 400},
        {"a read larger than a block", 0, 300'000},
        {"a skip beyond the block", 50'000, 8},
        {"back within the block", -8, 8},
        {"back before the block", -200'000, 12},
        {"past the end", 0, 700'000},
    };
    int64_t position = 0;
    std::string read;
    for (const Step& step : steps) {
        ASSERT_TRUE(reader.Move(step.move)) << step.what;
        position += step.move;
        EXPECT_EQ(reader.Position(), position) << step.what;
        read.assign(size_t(step.count), '\0');
        const int64_t expected = std::min<int64_t>(step.count, int64_t(content.size()) - position);
        ASSERT_EQ(reader.Read(read.data(), step.count), expected) << step.what;
        EXPECT_EQ(read.substr(0, size_t(expected)), content.substr(size_t(position), size_t(expected)))
            << step.what;
        position += expected;
        EXPECT_EQ(reader.Position(), position) << step.what;
    }
    EXPECT_FALSE(reader.Move(-position - 1));
}

TEST(BlockReader, AMissingFileDoesNotOpen) {
    BlockReader reader(QStringLiteral("/nonexistent/iTunesDB"));
    EXPECT_FALSE(reader.Open());
    EXPECT_FALSE(reader.ErrorString().isEmpty());
}

} // namespace
