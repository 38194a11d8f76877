/*
 * Makes audio files on demand and gives tests the means to open, extract and measure them. Fixture
 * looks for a file in the shared folder and has Make create it if it is missing; Make writes it
 * directly, patches another fixture or runs an external program, asking Fixture in turn for the
 * inputs. The folder and the source signal live in one object that TheFixtures creates on first
 * use and shares for the rest of the process.
 */
#include "MediaFixtures.h"

#include "fourcc/FourCC.h"
#include "media/AudioExtraction.h"
#include "media/DataRef.h"
#include "media/Tracks.h"
#include "support/AudioFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

namespace mediatest {

namespace {

// Changes the first sound sample entry of an MP4 from 'mp4a' to 'drms', as an
// iTunes-protected file has it.
void MarkProtected(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::string bytes = testsupport::ReadBytes(from);
    const size_t stsd = bytes.find("stsd");
    // Searching from "stsd" onwards skips any "mp4a" earlier in the file. A missing "stsd" passes
    // npos on, so one assertion covers both failures.
    const size_t entry = stsd == std::string::npos ? stsd : bytes.find("mp4a", stsd);
    ASSERT_NE(entry, std::string::npos);
    // Both codes are four bytes long, so the sizes and offsets stored elsewhere in the file stay
    // right.
    bytes.replace(entry, 4, "drms");
    std::ofstream(to, std::ios::binary) << bytes;
}

// How each fixture is made: a command whose "{out}" is the fixture's path and whose
// "{name}" is the path of another fixture, made first.
struct Recipe {
    const char* name;
    // One argument per element. A placeholder must be a whole element: "{out}" inside a longer
    // word would be passed on as it stands.
    std::vector<std::string> command;
};

// Must stay above kRecipes, whose initialiser reads it through FFmpeg; globals in one file are
// initialised in the order they are defined. -nostdin and -y keep ffmpeg from waiting for an
// answer.
const std::vector<std::string> kFFmpeg{"ffmpeg", "-nostdin", "-v", "error", "-y"};

std::vector<std::string> FFmpeg(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kFFmpeg.begin(), kFFmpeg.end());
    arguments.push_back("{out}");
    return arguments;
}

const Recipe kRecipes[] = {
    {"signal.aiff", {"sox", "{signal.wav}", "{out}"}},
    {"signal.flac", FFmpeg({"-i", "{signal.wav}", "-c:a", "flac"})},
    {"signal-alac.m4a", FFmpeg({"-i", "{signal.wav}", "-c:a", "alac"})},
    {"signal-aac.m4a", FFmpeg({"-i", "{signal.wav}", "-c:a", "aac", "-b:a", "128k"})},
    {"signal.mp3", FFmpeg({"-i", "{signal.wav}", "-c:a", "libmp3lame", "-b:a", "192k"})},
    {"signal.ogg", FFmpeg({"-i", "{signal.wav}", "-c:a", "libvorbis"})},
    {"video-only.mp4",
     FFmpeg({"-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=10", "-c:v", "mpeg4"})},
    // Cover art, which is the file's metadata and no track.
    {"cover-art.mp3",
     FFmpeg({"-i", "{signal.mp3}", "-f", "lavfi", "-i", "color=c=red:s=32x32:d=1", "-map", "0", "-map", "1",
             "-frames:v", "1", "-c:a", "copy", "-c:v", "png", "-disposition:v", "attached_pic"})},
    // Two sound tracks: a disabled stereo one, then an enabled mono one.
    {"second-track-enabled.m4a", FFmpeg({"-f",
                                         "lavfi",
                                         "-i",
                                         "sine=frequency=500:duration=1",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "sine=frequency=900:duration=1",
                                         "-filter_complex",
                                         "[0][0]amerge[stereo]",
                                         "-map",
                                         "[stereo]",
                                         "-map",
                                         "1",
                                         "-c:a",
                                         "alac",
                                         "-disposition:a:0",
                                         "0",
                                         "-disposition:a:1",
                                         "default"})},
};

// Recursion runs through Fixture: cover-art.mp3 asks for signal.mp3, which asks for signal.wav,
// which is written from memory and ends the chain. A recipe that led back to itself would never
// end, since its file does not exist until its command has run.
void Make(const std::string& name, const std::filesystem::path& out) {
    if (name == "signal.wav") {
        testsupport::WriteWav16(out, kRate, kChannels, TheFixtures().signal);
        return;
    }
    if (name == "protected.m4a") {
        MarkProtected(Fixture("signal-aac.m4a"), out);
        return;
    }
    for (const auto& recipe : kRecipes) {
        if (recipe.name != name)
            continue;
        std::vector<std::string> command;
        // "{signal.mp3}" loses its braces and becomes that fixture's path, while a word such as
        // "[stereo]" goes through unchanged.
        for (const auto& word : recipe.command) {
            if (word == "{out}")
                command.push_back(out.string());
            else if (word.size() > 2 && word.front() == '{' && word.back() == '}')
                command.push_back(Fixture(word.substr(1, word.size() - 2)).string());
            else
                command.push_back(word);
        }
        EXPECT_TRUE(testsupport::RunProgram(command)) << "cannot make " << name;
        return;
    }
    ADD_FAILURE() << "no recipe for " << name;
}

} // namespace

const Fixtures& TheFixtures() {
    // Never destroyed, as a thread may still read a fixture while the process exits; only the
    // folder goes then (a file being read stays readable once removed).
    static const Fixtures* fixtures = [] {
        auto* f = new Fixtures;
        f->signal = testsupport::TestSignal(kFrames, kChannels, kRate);
        // atexit takes a plain function pointer, so the lambda can't capture anything; it reaches
        // the folder through the static pointer, which is set by the time the process exits.
        std::atexit([] {
            // With an error code remove_all reports failure without throwing; an exception leaving
            // an exit handler would terminate the process.
            std::error_code ignored;
            std::filesystem::remove_all(fixtures->dir.path(), ignored);
        });
        return f;
    }();
    return *fixtures;
}

// The file on disk is the cache. The lock is held while a fixture is made, so another thread
// asking for it waits and doesn't open a half-written file.
std::filesystem::path Fixture(const std::string& name) {
    static std::recursive_mutex lock; // recipes make the fixtures they start from
    std::lock_guard guard(lock);
    const auto file = TheFixtures().path(name);
    if (!std::filesystem::exists(file))
        Make(name, file);
    return file;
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

// The reference points into the caller's string, which is why the bytes are handed back: the
// string must stay alive and unchanged while they may still be read. Memory has no file name, so
// the name goes along as a hint.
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
        // In: the room in each buffer. Out: the frames delivered, which may be fewer in the last
        // block, so no more than that number is appended below.
        uint32_t frames = blockFrames;
        if (MovieAudioExtractionFillBuffer(extraction, &frames, buffers, &flags) != 0) {
            ADD_FAILURE() << "fill failed";
            // Leaves the loop without returning, so the extraction is still ended and the frames
            // gathered so far are returned.
            break;
        }
        for (size_t c = 0; c < planes.size(); ++c)
            planes[c].insert(planes[c].end(), block[c].begin(), block[c].begin() + frames);
    }
    EXPECT_EQ(MovieAudioExtractionEnd(extraction), 0);
    return planes;
}

// Samples are interleaved by frame. Dividing by 32768 maps 16-bit values to floats from -1 up to
// just under 1; 16384 becomes 0.5.
float SignalAt(int frame, int channel) {
    return float(TheFixtures().signal[size_t(frame) * kChannels + size_t(channel)]) / 32768.0f;
}

int32_t SoundTrack(int32_t movie) {
    int32_t track = 0;
    EXPECT_EQ(platform::media::GetMovieIndTrackType(movie, 1, platform::FourCC("ears"),
                                                    platform::media::kMovieTrackCharacteristic |
                                                        platform::media::kMovieTrackEnabledOnly,
                                                    &track),
              0);
    return track;
}

// Correlates the signal with a cosine and a sine at hz, so the result doesn't depend on the tone's
// phase; the factor 2 / count makes a sine of amplitude 0.5 give 0.5. At least one second of
// signal must follow from, or count is 0 and the division has no meaning.
double ToneLevel(const std::vector<float>& signal, int sampleRate, double hz, size_t from) {
    // Rounds down to whole seconds, in which tones of whole hertz complete whole cycles and don't
    // leak into each other: 100000 samples at 44100 give 88200.
    const size_t count = (signal.size() - from) / size_t(sampleRate) * size_t(sampleRate);
    double re = 0, im = 0;
    for (size_t i = 0; i < count; ++i) {
        const double phase = 2 * M_PI * hz * double(i) / sampleRate;
        re += signal[from + i] * std::cos(phase);
        im += signal[from + i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / double(count);
}

double Decibels(double level) {
    // The floor keeps silence finite: a level of 0 gives -240 dB instead of minus infinity.
    return 20 * std::log10(std::max(level, 1e-12));
}

} // namespace mediatest
