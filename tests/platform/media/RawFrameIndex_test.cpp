// The packets of raw MP3 and ADTS streams found from their frame headers against those
// FFmpeg's own demuxer reads, position and time stamp, on files as libraries hold them.
#include "RawStreamFixtures.h"
#include "media/RawFrameIndex.h"
#include "support/AudioFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace platform::media;
using mediatest::Damage;

namespace {

struct Case {
    const char* name;
    std::vector<std::string> encoder; // ffmpeg arguments
    Damage damage = Damage::kNone;
    bool complete = true; // the headers reach the end of the data
    bool memory = false;  // read from bytes in memory
};

const std::vector<std::string> kVbr{"-c:a", "libmp3lame", "-q:a", "4"};
const std::vector<std::string> kNoTag{"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"};
const std::vector<std::string> kAdts{"-c:a", "aac", "-b:a", "96k", "-f", "adts"};

const Case kCases[] = {
    {"vbr_xing", kVbr},
    {"cbr_info", {"-c:a", "libmp3lame", "-b:a", "128k"}},
    {"vbr_no_tag", kNoTag},
    {"vbr_in_memory", kVbr, Damage::kNone, true, true},
    {"mpeg2_mono", {"-ar", "22050", "-ac", "1", "-c:a", "libmp3lame", "-b:a", "32k"}},
    {"id3v2_tags", kVbr, Damage::kId3v2Tags},
    {"ape_and_id3v1_tags", kNoTag, Damage::kTrailingTags},
    {"junk_between_frames", kNoTag, Damage::kJunkBetweenFrames},
    {"cut_mid_frame", kNoTag, Damage::kCutMidFrame},
    {"adts", kAdts},
    {"adts_cut_mid_frame", kAdts, Damage::kCutMidFrame},
    // FFmpeg's ADTS demuxer resyncs by a sync word alone: the scan leaves that to it.
    {"adts_junk_between_frames", kAdts, Damage::kJunkBetweenFrames, false},
};

class RawFrames : public testing::TestWithParam<Case> {};

TEST_P(RawFrames, PacketsAreThoseFFmpegReads) {
    const Case& c = GetParam();
    testsupport::TempDir dir;
    const bool adts = c.encoder.back() == "adts";
    const auto file = dir.path() / (std::string(c.name) + (adts ? ".aac" : ".mp3"));
    std::vector<std::string> make{
        "ffmpeg", "-nostdin", "-v",
        "error",  "-y",       "-f",
        "lavfi",  "-i",       "aevalsrc=0.4*sin(440*2*PI*t)+0.1*random(0)|0.3*sin(554*2*PI*t):s=44100:d=3"};
    make.insert(make.end(), c.encoder.begin(), c.encoder.end());
    make.push_back(file.string());
    ASSERT_TRUE(testsupport::RunProgram(make));
    mediatest::Apply(c.damage, file);
    const auto probed = mediatest::ProbePackets(file);
    ASSERT_GT(probed.size(), 20u);

    ContainerData data{file.string(), nullptr, ""};
    if (c.memory)
        data = ContainerData{"", std::make_shared<const std::string>(testsupport::ReadBytes(file)),
                             file.filename()};
    // FFmpeg's time bases for these streams: the least common multiples of their sample rates.
    const int64_t timeBase = adts ? 28224000 : 14112000;
    std::vector<mediatest::ProbedPacket> found;
    int64_t stamp = probed[0].stamp;
    const std::atomic<bool> stop{false};
    const RawAudioFormat format = adts ? RawAudioFormat::kAdts : RawAudioFormat::kMpegAudio;
    RawFrameIndex index(data, format);
    const RawScan scan = ScanRawFrames(data, format, probed[0].position, stop, [&](const RawPacket& packet) {
        found.push_back({stamp, packet.position});
        stamp += packet.samples * timeBase / packet.sampleRate;
        index.add(packet);
    });
    index.trim();
    EXPECT_EQ(scan.complete, c.complete);
    EXPECT_EQ(scan.packets, int64_t(found.size()));
    ASSERT_FALSE(found.empty());
    ASSERT_LE(found.size(), probed.size());
    for (size_t i = 0; i < found.size(); ++i) {
        ASSERT_EQ(found[i].position, probed[i].position) << "packet " << i;
        ASSERT_EQ(found[i].stamp, probed[i].stamp) << "packet " << i;
    }
    // The index keeps a few of them and finds every one again from those.
    ASSERT_EQ(index.packets(), scan.packets);
    for (size_t i = 0; i < found.size(); ++i)
        ASSERT_EQ(index.position(int64_t(i), stop), found[i].position) << "packet " << i;
    EXPECT_EQ(index.position(index.packets(), stop), -1);
    if (c.complete) // what FFmpeg reads after the last whole frame is junk, a tag or a cut frame
        for (size_t i = found.size(); i < probed.size(); ++i)
            EXPECT_GE(probed[i].position, scan.endPosition) << "packet " << i;
    else
        EXPECT_GT(found.size(), 5u) << "the frames before the junk";
}

TEST(RawFramesScan, WhenAskedAndOnDataThatIsNoStream) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "tone.mp3";
    ASSERT_TRUE(testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "sine=d=2", "-c:a", "libmp3lame", file.string()}));
    const ContainerData data{file.string(), nullptr, ""};
    int64_t packets = 0;
    const auto count = [&](const RawPacket&) { ++packets; };
    const std::atomic<bool> stopped{true};
    EXPECT_FALSE(ScanRawFrames(data, RawAudioFormat::kMpegAudio, 0, stopped, count).complete);
    EXPECT_EQ(packets, 0);
    const std::atomic<bool> go{false};
    // An MP3 read as ADTS, a missing file: nothing, not complete.
    EXPECT_FALSE(ScanRawFrames(data, RawAudioFormat::kAdts, 0, go, count).complete);
    EXPECT_FALSE(ScanRawFrames(ContainerData{(dir.path() / "none.mp3").string(), nullptr, ""},
                               RawAudioFormat::kMpegAudio, 0, go, count)
                     .complete);
    EXPECT_EQ(packets, 0);
}

INSTANTIATE_TEST_SUITE_P(RawStreams, RawFrames, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
