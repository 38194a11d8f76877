// Prints three figures of the movie layer, each against a baseline measured in this run:
//   decode ratio  = time to make a movie of a 5-minute file / time of
//                   `ffmpeg -i FILE -f f32le -y /dev/null` (target <= 1.15), MP3 and AAC;
//   memory ratio  = resident memory growth for two movies of one track / decoded PCM size (<= 1.1);
//   extraction    = track duration / time to extract it whole as 16-bit mono (>= 200).
// Exits with 1 when a figure misses its target. Build it without sanitizers.
#include "fourcc/FourCC.h"
#include "media/AudioExtraction.h"
#include "media/DataRef.h"
#include "media/Movies.h"
#include "media/Tracks.h"
#include "support/AudioFixtures.h"
#include "support/BestTime.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform::media;

namespace {

constexpr int kRuns = 5; // the best of several: the machine is shared
constexpr double kSeconds = 300;

double BestSeconds(const std::function<void()>& run) {
    return testsupport::BestWallSeconds(kRuns, run);
}

bool Generate(const std::string& codec, const std::string& bitrate, const std::string& file, double seconds) {
    // A synthetic stereo programme: two tones with noise, so the encoder has work to do.
    return testsupport::RunProgram(
        {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
         "aevalsrc=0.4*sin(440*2*PI*t)+0.1*random(0)|0.4*sin(554*2*PI*t)+0.1*random(1)"
         ":s=44100:d=" +
             std::to_string(seconds),
         "-c:a", codec, "-b:a", bitrate, file});
}

int32_t Open(const std::string& file, int32_t* movie) {
    NewMovieProperties properties;
    properties.dataRef = DataRef{};
    if (const int32_t err = DataRefFromURL(testsupport::FileURL(file), &*properties.dataRef))
        return err;
    return NewMovieFromProperties(properties, movie);
}

// Resident memory of the process: the decoded planes are mapped outside the heap.
size_t ResidentBytes() {
    size_t pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu %zu", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

bool Report(const char* name, double value, double target, bool atMost) {
    const bool met = atMost ? value <= target : value >= target;
    std::printf("%-34s %8.3f  (target %s %.2f)  %s\n", name, value, atMost ? "<=" : ">=", target,
                met ? "ok" : "MISSED");
    return met;
}

double FFmpegDecodeSeconds(const std::string& file) {
    return BestSeconds([&] {
        testsupport::RunProgram(
            {"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-f", "f32le", "-y", "/dev/null"});
    });
}

// `startup`: FFmpeg's time for a file of a tenth of a second, which is mostly its start;
// the ratio without it is printed for information, the target is on the ratio with it.
bool DecodeRatio(const char* name, const std::string& file, double startup) {
    const double ffmpeg = FFmpegDecodeSeconds(file);
    bool opened = true;
    const double ours = BestSeconds([&] {
        int32_t movie = 0;
        opened = opened && Open(file, &movie) == 0;
        DisposeMovie(movie); // the last movie of the track: the next run decodes again
    });
    std::printf("%s: movie %.3f s, ffmpeg %.3f s (of which start-up %.3f s; ratio without it %.3f)\n", name,
                ours, ffmpeg, startup, ours / std::max(ffmpeg - startup, 1e-3));
    return opened && Report((std::string(name) + " decode ratio").c_str(), ours / ffmpeg, 1.15, true);
}

bool MemoryRatio(const std::string& file) {
    const size_t before = ResidentBytes();
    int32_t master = 0, cue = 0;
    if (Open(file, &master) != 0 || Open(file, &cue) != 0)
        return false;
    const size_t after = ResidentBytes();
    MovieSound sound;
    GetMovieSound(master, &sound);
    const double pcmBytes = double(sound.edits->frames()) * sound.channels * sizeof(float);
    std::printf("two movies: %.1f MB resident, decoded PCM %.1f MB\n", double(after - before) / 1e6,
                pcmBytes / 1e6);
    sound = {};
    DisposeMovie(master);
    DisposeMovie(cue);
    return Report("two movies / decoded PCM", double(after - before) / pcmBytes, 1.1, true);
}

bool ExtractionSpeed(const std::string& file) {
    int32_t movie = 0;
    if (Open(file, &movie) != 0)
        return false;
    std::vector<uint8_t> block(2 * 4096);
    uint64_t frames = 0;
    const double seconds = BestSeconds([&] {
        int32_t extraction = 0;
        MovieAudioExtractionBegin(movie, 0, &extraction);
        StreamDescription format{44100, platform::FourCC("lpcm"), 0x26, 2, 1, 2, 1, 16, 0};
        SetMovieAudioExtractionDescription(extraction, format);
        uint32_t flags = 0;
        frames = 0;
        while (!(flags & kExtractionComplete)) {
            AudioBuffer buffer{1, uint32_t(block.size()), block.data()};
            uint32_t count = 4096;
            if (MovieAudioExtractionFillBuffer(extraction, &count, {&buffer, 1}, &flags) != 0)
                break;
            frames += count;
        }
        MovieAudioExtractionEnd(extraction);
    });
    DisposeMovie(movie);
    std::printf("extraction: %.1f s of audio in %.4f s\n", double(frames) / 44100, seconds);
    return Report("16-bit mono extraction x real time", double(frames) / 44100 / seconds, 200, false);
}

} // namespace

int main() {
    testsupport::TempDir dir;
    const std::string mp3 = (dir.path() / "programme.mp3").string();
    const std::string aac = (dir.path() / "programme.m4a").string();
    const std::string tiny = (dir.path() / "tiny.mp3").string();
    if (!Generate("libmp3lame", "320k", mp3, kSeconds) || !Generate("aac", "256k", aac, kSeconds) ||
        !Generate("libmp3lame", "320k", tiny, 0.1)) {
        std::fprintf(stderr, "ffmpeg could not make the test files\n");
        return 1;
    }
    const double startup = FFmpegDecodeSeconds(tiny);
    bool met = DecodeRatio("MP3 320 kbit/s", mp3, startup);
    met = DecodeRatio("AAC 256 kbit/s", aac, startup) && met;
    met = MemoryRatio(mp3) && met;
    met = ExtractionSpeed(mp3) && met;
    return met ? 0 : 1;
}
