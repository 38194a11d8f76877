// Prints the figures of the streaming movie layer, each against a baseline measured in this
// run (a 60-minute and a 5-minute MP3 are generated in a temporary folder first, and the
// 5-minute track made twelve times over into a 60-minute M4A (AAC) and FLAC):
//   first buffer   = time from opening the 60-minute file to its first buffer of sound -
//                    FFmpeg's in-process open of the same file and decode up to the same
//                    frame, the wait the movie layer adds to the container's own (target
//                    <= 100 ms: an M4A's sample tables cost FFmpeg as much as they cost us, so
//                    a share of the whole-file decode held the container's cost against us),
//                    for each format (an MP3 with and without its Xing/Info tag, M4A, ADTS
//                    AAC, FLAC); the ratio is printed beside it;
//   memory         = resident growth for a playing master and cue movie of the 60-minute
//                    track / the same for the 5-minute track (target <= 1.1), the middle of
//                    three measures each, taken in turn;
//   four decks     = blocks the audio threads found not decoded while four decks played with
//                    pitch kept, seeking, reversing and looping for 60 s on the null device (0);
//   extraction     = time to extract the 5-minute track whole as 16-bit mono / FFmpeg's
//                    decode of it in this process (target <= 1.5);
// The first buffer and the extraction run in turns with their baselines, round after round;
// each of those figures is the median of the rounds' ratios with its noise margin.
//   far seek       = a seek 50 minutes into the MP3 (with and without its tag) at once after
//                    its open, until its block is ready (target <= 250 ms, the longest a
//                    seek waits before it plays silence), no block missing after;
//   cancel         = time to dispose of a sound while its worker decodes (target <= 50 ms).
// Exits with 1 when a figure misses its target (by more than its margin, where it has one).
// Build it without sanitizers.
#include "fourcc/FourCC.h"
#include "media/AudioExtraction.h"
#include "media/DataRef.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/StreamedSound.h"
#include "media/Tracks.h"
#include "support/AudioFixtures.h"
#include "support/FfmpegDecode.h"
#include "support/Medians.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform::media;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kFirstBufferFrame = 1200; // past the encoder's delay, where the tones are
constexpr int kFirstBufferRounds = 9;
constexpr double kFirstBufferExtraMs = 100;
constexpr int kExtractionRounds = 5;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Generate(const std::string& file, double seconds) {
    // A synthetic stereo programme: two tones with noise, so the encoder has work to do.
    return testsupport::RunProgram(
        {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
         "aevalsrc=0.4*sin(440*2*PI*t)+0.1*random(0)|0.4*sin(554*2*PI*t)+0.1*random(1)"
         ":s=44100:d=" +
             std::to_string(seconds),
         "-c:a", "libmp3lame", "-b:a", "192k", "-compression_level", "9", file});
}

int32_t Open(const std::string& file, int32_t* movie, bool preservesPitch = false) {
    NewMovieProperties properties;
    properties.dataRef = DataRef{};
    properties.preservesPitch = preservesPitch;
    if (const int32_t err = DataRefFromURL(testsupport::FileURL(file), &*properties.dataRef))
        return err;
    return NewMovieFromProperties(properties, movie);
}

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
    std::printf("%-40s %10.4f  (target %s %.3f)  %s\n", name, value, atMost ? "<=" : ">=", target,
                met ? "ok" : "MISSED");
    return met;
}

// Prints a ratio figure under `name`; whether it is within the target.
bool ReportRatio(const char* name, const std::vector<double>& ours, const std::vector<double>& baseline,
                 double target) {
    const testsupport::Figure ratio = testsupport::RatioFigure(ours, baseline);
    std::printf("%-40s %s\n", name, testsupport::RatioText(ratio, ours.size(), target).c_str());
    return ratio.met(target);
}

// The first buffer of a fresh open, 512 frames read past the encoder's delay where the tones
// are, in wall seconds; -1 when it does not sound.
double FirstBufferSeconds(const std::string& file) {
    int32_t movie = 0;
    MovieSound sound;
    std::vector<float> left(512), right(512);
    float* out[] = {left.data(), right.data()};
    bool sounded = false;
    const double seconds = testsupport::WallSeconds([&] {
        if (Open(file, &movie) == 0 && GetMovieSound(movie, &sound) == 0) {
            sound.edits->read(kFirstBufferFrame, 512, 2, out);
            sounded = std::any_of(left.begin(), left.end(), [](float s) { return s != 0; });
        }
    });
    sound = {};
    DisposeMovie(movie); // the last movie of the track: the next run opens it afresh
    return sounded ? seconds : -1;
}

bool FirstBuffer(const char* format, const std::string& file) {
    bool decoded = true;
    const std::vector<std::vector<double>> seconds = testsupport::InTurns(
        kFirstBufferRounds,
        {[&] { return FirstBufferSeconds(file); },
         [&] {
             return testsupport::WallSeconds([&] {
                 decoded = testsupport::FfmpegDecodeOpening(file, kFirstBufferFrame + 512) && decoded;
             });
         }});
    const bool sounded = std::all_of(seconds[0].begin(), seconds[0].end(), [](double s) { return s >= 0; });
    std::printf(
        "60-minute %s: first buffer after %.1f ms, FFmpeg's open and decode to it %.1f ms (medians)%s\n",
        format, testsupport::Median(seconds[0]) * 1e3, testsupport::Median(seconds[1]) * 1e3,
        sounded && decoded ? "" : ": NO SOUND");
    const testsupport::Figure ratio = testsupport::RatioFigure(seconds[0], seconds[1]);
    const testsupport::Figure extra = testsupport::DifferenceFigure(testsupport::Scaled(seconds[0], 1e-3),
                                                                    testsupport::Scaled(seconds[1], 1e-3));
    std::printf("%-40s %.1f +- %.1f ms over %zu rounds (target <= %.0f): %s; ratio %.2f\n",
                (std::string(format) + " first buffer over FFmpeg's").c_str(), extra.median, extra.noise,
                seconds[0].size(), kFirstBufferExtraMs, extra.verdict(kFirstBufferExtraMs), ratio.median);
    return sounded && decoded && extra.met(kFirstBufferExtraMs);
}

// Resident growth of a playing master and cue movie of `file`. What earlier movies freed is
// given back to the system first: the growth then counts every page the track touches, not
// only those beyond what the allocator had kept free (which depends on what ran before).
double PlayingGrowth(const std::string& file) {
    malloc_trim(0);
    const size_t before = ResidentBytes();
    int32_t master = 0, cue = 0;
    if (Open(file, &master, true) != 0 || Open(file, &cue) != 0)
        return 0;
    StartMovie(master);
    StartMovie(cue);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    SetMovieTimeValue(master, 44100 * 100);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const size_t after = ResidentBytes();
    DisposeMovie(master);
    DisposeMovie(cue);
    return double(after - std::min(after, before));
}

bool MemoryRatio(const std::string& shortFile, const std::string& longFile) {
    PlayingGrowth(shortFile); // what the first movie of a run sets up once (devices, threads)
    constexpr int kRounds = 3;
    std::vector<double> shortGrowths, longGrowths;
    for (int round = 0; round < kRounds; ++round) {
        shortGrowths.push_back(PlayingGrowth(shortFile));
        longGrowths.push_back(PlayingGrowth(longFile));
    }
    std::sort(shortGrowths.begin(), shortGrowths.end());
    std::sort(longGrowths.begin(), longGrowths.end());
    const double shortGrowth = shortGrowths[kRounds / 2], longGrowth = longGrowths[kRounds / 2];
    std::printf("playing master and cue: 5 minutes %.2f MB (%.2f to %.2f), 60 minutes %.2f MB (%.2f to %.2f) "
                "resident, %+.3f MB for the hour\n",
                shortGrowth / 1e6, shortGrowths.front() / 1e6, shortGrowths.back() / 1e6, longGrowth / 1e6,
                longGrowths.front() / 1e6, longGrowths.back() / 1e6, (longGrowth - shortGrowth) / 1e6);
    return Report("memory 60 min / 5 min", longGrowth / std::max(shortGrowth, 1.0), 1.1, true);
}

bool FourDecks(const std::vector<std::string>& files) {
    std::vector<int32_t> decks;
    for (const auto& file : files) {
        int32_t movie = 0;
        if (Open(file, &movie, true) != 0)
            return false;
        decks.push_back(movie);
    }
    const uint64_t missedBefore = StreamedSound::MissedBlocksOfAll();
    std::mt19937 random(3);
    const auto start = Clock::now();
    for (int step = 0; SecondsSince(start) < 60; ++step) {
        for (size_t d = 0; d < decks.size(); ++d) {
            const int32_t movie = decks[d];
            switch ((step + int(d)) % 4) {
            case 0: // a cue jump
                SetMovieTimeValue(movie, std::uniform_int_distribution<int64_t>(0, 44100LL * 3500)(random));
                SetMovieRate(movie, 0x10000 + int32_t(d) * 0x1000);
                break;
            case 1: // backwards
                SetMovieRate(movie, -0x10000);
                break;
            case 2: // a loop over the track's end
                SetMovieLooping(movie, true);
                SetMovieTimeValue(movie, 44100LL * 3600 - 20000);
                SetMovieRate(movie, 0x18000);
                break;
            default: // a slow scratch
                SetMovieRate(movie, -0x4000);
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    for (const int32_t movie : decks)
        DisposeMovie(movie);
    const auto missed = double(StreamedSound::MissedBlocksOfAll() - missedBefore);
    std::printf("four decks for 60 s: %.0f blocks missing\n", missed);
    return Report("four decks: blocks missing", missed, 0, true);
}

bool Extraction(const std::string& file) {
    uint64_t frames = 0;
    // The same work on FFmpeg's side: the file decoded whole in this process.
    const std::vector<std::vector<double>> seconds = testsupport::WallSecondsInTurns(
        kExtractionRounds,
        {[&] {
             int32_t movie = 0, extraction = 0;
             Open(file, &movie);
             MovieAudioExtractionBegin(movie, 0, &extraction);
             StreamDescription format{44100, platform::FourCC("lpcm"), 0x26, 2, 1, 2, 1, 16, 0};
             SetMovieAudioExtractionDescription(extraction, format);
             std::vector<uint8_t> block(2 * 4096);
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
             DisposeMovie(movie);
         },
         [&] { testsupport::FfmpegDecodeWhole(file); }});
    const double extracting = testsupport::Median(seconds[0]);
    std::printf("open and extract 5 minutes: %.3f s (%.0f x real time), whole decode %.3f s (medians)\n",
                extracting, double(frames) / 44100 / extracting, testsupport::Median(seconds[1]));
    return ReportRatio("open and extraction / whole-file decode", seconds[0], seconds[1], 1.5);
}

// A cue jump 50 minutes in at once after the open. Target: ready within the seek's wait (250 ms).
bool FarSeekAtOpen(const char* format, const std::string& file) {
    double worst = 0;
    uint64_t missed = 0;
    for (int i = 0; i < 3; ++i) {
        std::shared_ptr<const StreamedSound> sound;
        if (StreamedSound::Open(ContainerData{file, nullptr, ""}, 0, nullptr, &sound) != 0)
            return false;
        const int64_t target = 44100LL * (3000 + 60 * i);
        const auto start = Clock::now();
        sound->prefetch(target);
        worst = std::max(worst, SecondsSince(start));
        std::vector<float> left(512), right(512);
        float* out[] = {left.data(), right.data()};
        const uint64_t before = sound->missedBlocks();
        sound->read(target, 512, 2, out);
        missed += sound->missedBlocks() - before;
    }
    std::printf("60-minute %s: a seek 50 minutes in at the open ready after %.1f ms at worst, %llu blocks "
                "missing\n",
                format, worst * 1000, static_cast<unsigned long long>(missed));
    const std::string name = std::string(format) + " far seek at the open (ms)";
    return Report(name.c_str(), worst * 1000, 250, true) && missed == 0;
}

bool Cancel(const std::string& file) {
    std::shared_ptr<const StreamedSound> sound;
    const auto opening = Clock::now();
    if (StreamedSound::Open(ContainerData{file, nullptr, ""}, 0, nullptr, &sound) != 0)
        return false;
    std::printf("60-minute MP3: opened in %.3f s\n", SecondsSince(opening));
    double worst = 0;
    for (int i = 0; i < 5; ++i) {
        std::vector<float> left(512), right(512);
        float* out[] = {left.data(), right.data()};
        sound->read(44100LL * 600 * (i + 1), 512, 2, out); // sends the worker off decoding there
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto start = Clock::now();
        sound.reset();
        worst = std::max(worst, SecondsSince(start));
        if (i < 4 && StreamedSound::Open(ContainerData{file, nullptr, ""}, 0, nullptr, &sound) != 0)
            return false;
    }
    return Report("dispose during a decode (ms)", worst * 1000, 50, true);
}

} // namespace

int main() {
    testsupport::TempDir dir;
    const std::string hour = (dir.path() / "hour.mp3").string();
    const std::string five = (dir.path() / "five.mp3").string();
    if (!Generate(hour, 3600) || !Generate(five, 300)) {
        std::fprintf(stderr, "ffmpeg could not make the test files\n");
        return 1;
    }
    std::vector<std::string> decks;
    for (int d = 0; d < 4; ++d) { // four tracks, not one shared
        decks.push_back((dir.path() / ("deck" + std::to_string(d) + ".mp3")).string());
        std::filesystem::copy_file(hour, decks.back());
    }
    bool met = FirstBuffer("MP3", hour);
    // The M4A's packets are copied (its sample tables are written afresh); a FLAC frame
    // carries its own sample number, so the FLAC is encoded whole.
    // The ADTS and the MP3 without its tag are the same packets, copied: raw streams whose
    // packets no table lists.
    const std::string part = (dir.path() / "five.m4a").string(), m4a = (dir.path() / "hour.m4a").string(),
                      flac = (dir.path() / "hour.flac").string(), adts = (dir.path() / "hour.aac").string(),
                      untagged = (dir.path() / "untagged.mp3").string();
    if (!testsupport::RunProgram(
            {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", five, "-c:a", "aac", part}) ||
        !testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-stream_loop", "11", "-i", part,
                                  "-c", "copy", m4a}) ||
        !testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-stream_loop", "11", "-i", five,
                                  "-c:a", "flac", flac}) ||
        !testsupport::RunProgram(
            {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", m4a, "-c", "copy", adts}) ||
        !testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", hour, "-c", "copy",
                                  "-write_xing", "0", untagged})) {
        std::fprintf(stderr, "ffmpeg could not make the M4A, FLAC, ADTS and untagged MP3 files\n");
        return 1;
    }
    met = FirstBuffer("MP3 without its tag", untagged) && met;
    met = FirstBuffer("M4A", m4a) && met;
    met = FirstBuffer("ADTS", adts) && met;
    met = FirstBuffer("FLAC", flac) && met;
    met = MemoryRatio(five, hour) && met;
    met = Extraction(five) && met;
    met = FarSeekAtOpen("MP3", hour) && met;
    met = FarSeekAtOpen("MP3 without its tag", untagged) && met;
    met = Cancel(hour) && met;
    met = FourDecks(decks) && met;
    return met ? 0 : 1;
}
