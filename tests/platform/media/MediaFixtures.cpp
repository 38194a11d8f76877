#include "MediaFixtures.h"

#include "media/AudioExtraction.h"
#include "media/DataRef.h"
#include "support/AudioFixtures.h"

#include <fstream>
#include <gtest/gtest.h>

namespace mediatest {

namespace {

// Changes the first sound sample entry of an MP4 from 'mp4a' to 'drms', as an
// iTunes-protected file has it.
void MarkProtected(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::string bytes = testsupport::ReadBytes(from);
    const size_t stsd = bytes.find("stsd");
    const size_t entry = stsd == std::string::npos ? stsd : bytes.find("mp4a", stsd);
    ASSERT_NE(entry, std::string::npos);
    bytes.replace(entry, 4, "drms");
    std::ofstream(to, std::ios::binary) << bytes;
}

void Generate(Fixtures& f) {
    f.signal = testsupport::TestSignal(kFrames, kChannels, kRate);
    testsupport::WriteWav16(f.path("signal.wav"), kRate, kChannels, f.signal);
    const std::string wav = f.path("signal.wav").string();
    const auto ffmpeg = [&](std::vector<std::string> codec, const std::string& out) {
        std::vector<std::string> args{"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", wav};
        args.insert(args.end(), codec.begin(), codec.end());
        args.push_back(f.path(out).string());
        ASSERT_TRUE(testsupport::RunProgram(args)) << out;
    };
    ASSERT_TRUE(testsupport::RunProgram({"sox", wav, f.path("signal.aiff").string()}));
    ffmpeg({"-c:a", "flac"}, "signal.flac");
    ffmpeg({"-c:a", "alac"}, "signal-alac.m4a");
    ffmpeg({"-c:a", "aac", "-b:a", "128k"}, "signal-aac.m4a");
    ffmpeg({"-c:a", "libmp3lame", "-b:a", "192k"}, "signal.mp3");
    ffmpeg({"-c:a", "libvorbis"}, "signal.ogg");
    ASSERT_TRUE(testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc=duration=1:size=64x48:rate=10", "-c:v", "mpeg4",
                                         f.path("video-only.mp4").string()}));
    MarkProtected(f.path("signal-aac.m4a"), f.path("protected.m4a"));
}

} // namespace

const Fixtures& TheFixtures() {
    static Fixtures* fixtures = [] {
        auto* f = new Fixtures;
        Generate(*f);
        return f;
    }();
    return *fixtures;
}

int32_t OpenFromURL(const std::filesystem::path& file, int32_t* movie, bool preservesPitch, int32_t context) {
    platform::media::DataRef ref;
    if (const int32_t err = platform::media::DataRefFromURL(testsupport::FileURL(file), &ref))
        return err;
    platform::media::NewMovieProperties properties;
    properties.dataRef = ref;
    properties.preservesPitch = preservesPitch;
    properties.audioContext = context;
    return platform::media::NewMovieFromProperties(properties, movie);
}

int32_t OpenFromMemory(const std::filesystem::path& file, std::string* bytes, int32_t* movie) {
    *bytes = testsupport::ReadBytes(file);
    platform::media::NewMovieProperties properties;
    properties.dataRef =
        platform::media::DataRefFromMemory(bytes->data(), bytes->size(), file.filename().string());
    return platform::media::NewMovieFromProperties(properties, movie);
}

std::vector<std::vector<float>> ExtractFloat(int32_t movie, uint32_t blockFrames) {
    using namespace platform::media;
    int32_t extraction = 0;
    EXPECT_EQ(MovieAudioExtractionBegin(movie, 0, &extraction), 0);
    StreamDescription format;
    EXPECT_EQ(GetMovieAudioExtractionDescription(extraction, &format), 0);
    std::vector<std::vector<float>> planes(format.channelsPerFrame);
    std::vector<std::vector<float>> block(format.channelsPerFrame, std::vector<float>(blockFrames));
    std::vector<AudioBuffer> buffers(format.channelsPerFrame);
    uint32_t flags = 0;
    while (!(flags & kExtractionComplete)) {
        for (size_t c = 0; c < buffers.size(); ++c)
            buffers[c] = AudioBuffer{1, uint32_t(blockFrames * sizeof(float)), block[c].data()};
        uint32_t frames = blockFrames;
        if (MovieAudioExtractionFillBuffer(extraction, &frames, buffers, &flags) != 0) {
            ADD_FAILURE() << "fill failed";
            break;
        }
        for (size_t c = 0; c < planes.size(); ++c)
            planes[c].insert(planes[c].end(), block[c].begin(), block[c].begin() + frames);
    }
    EXPECT_EQ(MovieAudioExtractionEnd(extraction), 0);
    return planes;
}

float SignalAt(int frame, int channel) {
    return float(TheFixtures().signal[size_t(frame) * kChannels + size_t(channel)]) / 32768.0f;
}

} // namespace mediatest
