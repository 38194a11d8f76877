// Streamed decoding against FFmpeg's own decode of the whole file, frame for frame, for each
// container a music library holds: read on, at random seeks, backwards block by block and
// across a loop's wrap.
#include "RawStreamFixtures.h"
#include "media/StreamDecoder.h"
#include "support/AudioFixtures.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

using namespace platform::media;

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kSeconds = 4; // a few seeks' worth, short enough for the sanitizers

struct Container {
    const char* file;
    std::vector<std::string> encoder; // ffmpeg arguments
    bool exactAfterSeeks = true;
    mediatest::Damage damage = mediatest::Damage::kNone;
    bool mono = false;
};

const std::vector<std::string> kNoHeaderMp3{"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"};
const std::vector<std::string> kAdts{"-c:a", "aac", "-b:a", "96k", "-aac_pns", "0"};

const Container kContainers[] = {
    // An MP3 says its exact length in its first frame: it is indexed after the open.
    {"cbr.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}},
    {"vbr.mp3", {"-c:a", "libmp3lame", "-q:a", "4"}},
    // VBR without a header: the container cannot say its length, the index does.
    {"vbr-no-header.mp3", kNoHeaderMp3},
    // Raw streams as libraries hold them: their frame headers place every packet.
    {"id3v2-tags.mp3", {"-c:a", "libmp3lame", "-q:a", "4"}, true, mediatest::Damage::kId3v2Tags},
    {"trailing-tags.mp3", kNoHeaderMp3, true, mediatest::Damage::kTrailingTags},
    {"cut.mp3", kNoHeaderMp3, true, mediatest::Damage::kCutMidFrame},
    // Cut with their header still stating the whole stream (a broken download): they end
    // where their packets end, not where the header says.
    {"cut-cbr-header.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, true, mediatest::Damage::kCutMidFrame},
    {"cut-vbr-header.mp3", {"-c:a", "libmp3lame", "-q:a", "4"}, true, mediatest::Damage::kCutMidFrame},
    {"cut-faststart.m4a",
     {"-c:a", "aac", "-b:a", "128k", "-aac_pns", "0", "-movflags", "+faststart"},
     true,
     mediatest::Damage::kCutMidFrame},
    {"cut.flac", {"-c:a", "flac"}, true, mediatest::Damage::kCutMidFrame},
    // One channel stays one channel, bit for bit.
    {"mono.mp3", {"-c:a", "libmp3lame", "-q:a", "4", "-ac", "1"}, true, mediatest::Damage::kNone, true},
    {"mono.wav", {"-c:a", "pcm_s16le", "-ac", "1"}, true, mediatest::Damage::kNone, true},
    // Junk the decoder reads as frames and loses: silence where they stand.
    {"junk.mp3", kNoHeaderMp3, true, mediatest::Damage::kJunkBetweenFrames},
    {"aac.m4a", {"-c:a", "aac", "-b:a", "128k", "-aac_pns", "0"}},
    // Noise substitution draws from the decoder's own noise generator, which no seek can
    // rebuild: the noisy bands differ after a seek (as loud as the noise they stand for).
    {"aac-noise-substitution.m4a", {"-c:a", "aac", "-b:a", "128k", "-aac_pns", "1"}, false},
    {"alac.m4a", {"-c:a", "alac"}},
    {"adts.aac", kAdts},
    // ADTS junk ends the headers' index: FFmpeg resyncs and reads on from there.
    {"junk.aac", kAdts, true, mediatest::Damage::kJunkBetweenFrames},
    {"cut.aac", kAdts, true, mediatest::Damage::kCutMidFrame},
    {"pcm.wav", {"-c:a", "pcm_s16le"}},
    {"pcm.aiff", {"-c:a", "pcm_s16be"}},
    {"lossless.flac", {"-c:a", "flac"}},
    {"vorbis.ogg", {"-c:a", "libvorbis"}},
};

using Planes = std::vector<std::vector<float>>;

class StreamedDecode : public testing::TestWithParam<Container> {
protected:
    void SetUp() override {
        file_ = dir_.path() / GetParam().file;
        std::vector<std::string> make{"ffmpeg",
                                      "-nostdin",
                                      "-v",
                                      "error",
                                      "-y",
                                      "-f",
                                      "lavfi",
                                      "-i",
                                      "aevalsrc=0.4*sin(440*2*PI*t)+0.1*random(0)|0.3*sin(554*2*PI*t)+0.1*"
                                      "random(1):s=44100:d=" +
                                          std::to_string(kSeconds)};
        make.insert(make.end(), GetParam().encoder.begin(), GetParam().encoder.end());
        make.push_back(file_.string());
        ASSERT_TRUE(testsupport::RunProgram(make));
        mediatest::Apply(GetParam().damage, file_);
        // FFmpeg's whole-file decode, as float, is what every streamed frame must equal: each
        // decoded frame where its time stamp puts it, a frame the decoder lost silent.
        const auto raw = dir_.path() / "reference.f32";
        ASSERT_TRUE(
            testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", file_.string(), "-af",
                                     "aresample=async=1:min_hard_comp=0", "-f", "f32le", raw.string()}));
        std::ifstream in(raw, std::ios::binary);
        std::vector<float> interleaved;
        float sample = 0;
        while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
            interleaved.push_back(sample);
        reference_.assign(size_t(channels()), {});
        for (size_t i = 0; i < interleaved.size(); ++i)
            reference_[i % size_t(channels())].push_back(interleaved[i]);
        std::atomic<bool> stop{false};
        ASSERT_EQ(StreamDecoder::Open(ContainerData{file_.string(), nullptr, ""}, 0, stop, &decoder_), 0);
    }

    int64_t length() const { return int64_t(reference_[0].size()); }
    int32_t channels() const { return GetParam().mono ? 1 : kChannels; }

    // Decodes [first, first + count) and compares it with the reference.
    void expectSame(int64_t first, int64_t count, const char* how) {
        Planes planes(size_t(channels()), std::vector<float>(size_t(count), -9.0f));
        std::vector<float*> out;
        for (auto& plane : planes)
            out.push_back(plane.data());
        EXPECT_TRUE(decoder_->decode(first, count, out.data(), stop_)) << how << " at " << first;
        for (int c = 0; c < channels(); ++c)
            for (int64_t i = 0; i < count; ++i) {
                const int64_t at = first + i;
                const float expected = at < length() ? reference_[size_t(c)][size_t(at)] : 0.0f;
                // Bit-identical: compare the bits, not a tolerance.
                if (std::memcmp(&planes[size_t(c)][size_t(i)], &expected, sizeof expected) != 0) {
                    ADD_FAILURE() << how << ": frame " << at << " channel " << c << " is "
                                  << planes[size_t(c)][size_t(i)] << ", expected " << expected;
                    return;
                }
            }
    }

    testsupport::TempDir dir_;
    std::filesystem::path file_;
    Planes reference_;
    std::unique_ptr<StreamDecoder> decoder_;
    std::atomic<bool> stop_{false};
};

TEST_P(StreamedDecode, EveryFrameEqualsTheWholeFileDecode) {
    ASSERT_EQ(decoder_->channels(), channels());
    ASSERT_EQ(decoder_->sampleRate(), kRate);
    EXPECT_EQ(decoder_->frames(), length()) << "the exact length";

    constexpr int64_t kBlock = 8192;
    for (int64_t first = 0; first < length(); first += kBlock)
        expectSame(first, kBlock, "reading on");
    {
        // A decoder that only reads on from the start (a load's whole-track fill) needs no index.
        auto indexed = std::move(decoder_);
        ASSERT_EQ(StreamDecoder::OpenFromStart(ContainerData{file_.string(), nullptr, ""}, 0, length(), stop_,
                                               &decoder_),
                  0);
        for (int64_t first = 0; first < length(); first += kBlock)
            expectSame(first, kBlock, "reading on from the start alone");
        decoder_ = std::move(indexed);
    }

    if (!GetParam().exactAfterSeeks)
        return;
    std::mt19937 random(7);
    for (int i = 0; i < 12; ++i) {
        const int64_t first = std::uniform_int_distribution<int64_t>(0, length() - 1)(random);
        expectSame(first, std::uniform_int_distribution<int64_t>(1, 5000)(random), "at a random seek");
    }

    // The seeks above landed on what FFmpeg had read so far; those below on the whole index.
    EXPECT_TRUE(decoder_->indexRest(stop_));
    for (int64_t first = (length() - 1) / kBlock * kBlock; first >= 0; first -= kBlock)
        expectSame(first, kBlock, "backwards");

    // A loop of 1.3 s in the middle, wrapping three times.
    const int64_t loopStart = length() / 3, loopEnd = loopStart + 57330;
    for (int pass = 0; pass < 3; ++pass) {
        expectSame(loopEnd - 3000, 3000, "at a loop's end");
        expectSame(loopStart, 3000, "after a loop's wrap");
    }
    expectSame(length() - 100, 300, "across the end");
}

INSTANTIATE_TEST_SUITE_P(EveryContainer, StreamedDecode, testing::ValuesIn(kContainers),
                         [](const testing::TestParamInfo<Container>& param) {
                             std::string name = param.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
