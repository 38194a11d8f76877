// Prints the figures of the streaming movie layer, each against a baseline measured in this
// run (a 60-minute and a 5-minute MP3 are generated in a temporary folder first, and the
// 5-minute track made twelve times over into a 60-minute M4A (AAC) and FLAC):
//   first buffer   = time from opening the 60-minute file to its first buffer of sound /
//                    FFmpeg's decode of the whole file (target <= 0.02), for each format (an
//                    MP3 with and without its Xing/Info tag, M4A, ADTS AAC, FLAC);
//   memory         = resident growth for a playing master and cue movie of the 60-minute
//                    track / the same for the 5-minute track (target <= 1.1), the middle of
//                    three measures each, taken in turn;
//   four decks     = blocks the audio threads found not decoded while four decks played with
//                    pitch kept, seeking, reversing and looping for 60 s on the null device (0);
//   extraction     = time to extract the 5-minute track whole as 16-bit mono / FFmpeg's
//                    decode of it in this process (target <= 1.5);
//   far seek       = a seek 50 minutes into the MP3 (with and without its tag) at once after
//                    its open, until its block is ready (target <= 250 ms, the longest a
//                    seek waits before it plays silence), no block missing after;
//   cancel         = time to dispose of a sound while its worker decodes (target <= 50 ms).
// Exits with 1 when a figure misses its target. Build it without sanitizers.
#include "fourcc/FourCC.h"
#include "media/AudioExtraction.h"
#include "media/DataRef.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/StreamedSound.h"
#include "media/Tracks.h"
#include "support/AudioFixtures.h"
#include "support/BestTime.h"
#include "support/FfmpegDecode.h"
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

double FFmpegDecodeSeconds(const std::string& file, int runs) {
    return testsupport::BestWallSeconds(runs, [&] {
        testsupport::RunProgram(
            {"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-f", "f32le", "-y", "/dev/null"});
    });
}

bool FirstBuffer(const char* format, const std::string& file, double wholeDecode) {
    bool sounded = true;
    const double seconds = testsupport::BestWallSeconds(3, [&] {
        int32_t movie = 0;
        MovieSound sound;
        std::vector<float> left(512), right(512);
        float* out[] = {left.data(), right.data()};
        sounded = sounded && Open(file, &movie) == 0 && GetMovieSound(movie, &sound) == 0;
        if (sounded) {
            sound.edits->read(1200, 512, 2, out); // past the encoder's delay, where the tones are
            sounded = std::any_of(left.begin(), left.end(), [](float s) { return s != 0; });
        }
        sound = {};
        DisposeMovie(movie); // the last movie of the track: the next run opens it afresh
    });
    std::printf("60-minute %s: first buffer after %.3f s, whole decode %.3f s\n", format, seconds,
                wholeDecode);
    const std::string name = std::string(format) + " first buffer / whole-file decode";
    return sounded && Report(name.c_str(), seconds / wholeDecode, 0.02, true);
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
    // The same work on FFmpeg's side: the file decoded whole in this process.
    const double wholeDecode = testsupport::BestWallSeconds(3, [&] { testsupport::FfmpegDecodeWhole(file); });
    uint64_t frames = 0;
    const double seconds = testsupport::BestWallSeconds(3, [&] {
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
    });
    std::printf("open and extract 5 minutes: %.3f s (%.0f x real time), whole decode %.3f s\n", seconds,
                double(frames) / 44100 / seconds, wholeDecode);
    return Report("open and extraction / whole-file decode", seconds / wholeDecode, 1.5, true);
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
    const double hourDecode = FFmpegDecodeSeconds(hour, 1);
    bool met = FirstBuffer("MP3", hour, hourDecode);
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
    met = FirstBuffer("MP3 without its tag", untagged, hourDecode) && met;
    met = FirstBuffer("M4A", m4a, FFmpegDecodeSeconds(m4a, 1)) && met;
    met = FirstBuffer("ADTS", adts, FFmpegDecodeSeconds(adts, 1)) && met;
    met = FirstBuffer("FLAC", flac, FFmpegDecodeSeconds(flac, 1)) && met;
    met = MemoryRatio(five, hour) && met;
    met = Extraction(five) && met;
    met = FarSeekAtOpen("MP3", hour) && met;
    met = FarSeekAtOpen("MP3 without its tag", untagged) && met;
    met = Cancel(hour) && met;
    met = FourDecks(decks) && met;
    return met ? 0 : 1;
}
