/*
 * Builds edit lists over a known ramp and checks them by the samples they read back. Edits chain
 * because slice and inserted return a new list and leave their source as it was, which lets one
 * track serve several edits in a test.
 */
#include "media/EditList.h"

#include <gtest/gtest.h>
#include <memory>
#include <numeric>

using namespace platform::media;

namespace {

// A mono buffer whose sample n is n + 1, so every read names the frames it came from.
std::shared_ptr<const PcmBuffer> Ramp(int frames) {
    std::vector<float> plane(size_t(frames), 0.0f);
    std::iota(plane.begin(), plane.end(), 1.0f);
    return std::make_shared<const PcmBuffer>(44100, std::vector<std::vector<float>>{plane});
}

std::vector<float> Read(const EditList& edits, int64_t start, int64_t count) {
    // Filled with -1, which neither the ramp nor silence contains, so a frame that read leaves
    // unwritten is noticed.
    std::vector<float> out(size_t(count), -1.0f);
    float* planes[] = {out.data()};
    edits.read(start, count, 1, planes);
    return out;
}

TEST(EditList, SliceAndInsertBuildALoopWithLeadingSilence) {
    const auto pcm = Ramp(100);
    const EditList track({Segment{100, pcm, 0}});
    // slice(10, 4) holds samples 11 to 14; two silent frames put in at 0 move them to frames 2 to
    // 5, six frames in all.
    const EditList loop = EditList().inserted(0, track.slice(10, 4)).inserted(0, Silence(2));
    EXPECT_EQ(loop.frames(), 6);
    EXPECT_EQ(Read(loop, 0, 6), (std::vector<float>{0, 0, 11, 12, 13, 14}));
    // Before the start and past the end is silence.
    EXPECT_EQ(Read(loop, -2, 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(Read(loop, 5, 3), (std::vector<float>{14, 0, 0}));
    EXPECT_EQ(Read(loop, 6, 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(Read(loop, 1000, 2), (std::vector<float>{0, 0}));
}

TEST(EditList, InsertSplitsASegmentAndPutBackPiecesJoin) {
    const auto pcm = Ramp(10);
    const EditList track({Segment{10, pcm, 0}});
    // The cut at frame 4 leaves samples 1 to 4, three silent frames, then samples 5 to 10.
    const EditList split = track.inserted(4, Silence(3));
    EXPECT_EQ(split.segments().size(), 3u);
    EXPECT_EQ(Read(split, 2, 7), (std::vector<float>{3, 4, 0, 0, 0, 5, 6}));
    // Cutting the silence out again gives one continuous segment.
    const EditList joined = split.slice(0, 4).inserted(4, split.slice(7, 6));
    // The second slice starts at 7, which is 4 + 3, the first frame after the silence. Both pieces
    // then meet at source frame 4 of the same buffer, so they can be one segment.
    ASSERT_EQ(joined.segments().size(), 1u);
    EXPECT_EQ(Read(joined, 0, 10), Read(track, 0, 10));
}

TEST(EditList, CutsAtTheEndAndFillsGapsWithSilence) {
    const auto pcm = Ramp(10);
    const EditList track({Segment{10, pcm, 0}});
    EXPECT_EQ(track.slice(8, 50).frames(), 2);
    EXPECT_EQ(track.slice(20, 5).frames(), 0);
    // The list is two frames long, so inserting at 5 must first fill frames 2 to 4 with silence.
    const EditList padded = track.slice(0, 2).inserted(5, track.slice(0, 1));
    EXPECT_EQ(Read(padded, 0, 6), (std::vector<float>{1, 2, 0, 0, 0, 1}));
}

} // namespace
