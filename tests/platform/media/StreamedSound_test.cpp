// A track longer than the block cache: readers anywhere get the file's frames, the audio
// threads never wait, a cut file gives silence and an error, and a track never opens what a
// playlist or reference names.
#include "MediaFixtures.h"

#include "media/AudioExtraction.h"
#include "media/DataRef.h"
#include "media/Movies.h"
#include "media/StreamedSound.h"
#include "media/Tracks.h"
#include "platform/audio/Status.h"
#include "support/AudioFixtures.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace platform::media;
namespace status = platform::status;

namespace {

constexpr int kStreamRate = 44100;
// Longer than the cache holds, so that blocks are decoded on demand and dropped again.
constexpr int kFrames = int(StreamedSound::kBlockFrames) * (StreamedSound::kCacheBlocks + 40) + 123;

// A WAV of the fixture signal, long enough to stream; sample f of channel c is SampleAt.
const std::filesystem::path& LongWav() {
    static const std::filesystem::path file = [] {
        auto path = mediatest::TheFixtures().path("long.wav");
        testsupport::WriteWav16(path, kStreamRate, 2, testsupport::TestSignal(kFrames, 2, kStreamRate));
        return path;
    }();
    return file;
}

float SampleAt(int64_t frame, int channel) {
    static const std::vector<int16_t> signal = testsupport::TestSignal(kFrames, 2, kStreamRate);
    return float(signal[size_t(frame) * 2 + size_t(channel)]) / 32768.0f;
}

std::shared_ptr<const StreamedSound> OpenLong() {
    std::shared_ptr<const StreamedSound> sound;
    EXPECT_EQ(StreamedSound::Open(ContainerData{LongWav().string(), nullptr, ""}, 0, nullptr, &sound), 0);
    return sound;
}

// Frames [first, first + count) of channel 0 and 1 as read by `read`.
template <typename Read>
std::vector<std::vector<float>> Frames(int64_t first, int64_t count, Read read) {
    std::vector<std::vector<float>> planes(2, std::vector<float>(size_t(count), -9.0f));
    float* out[] = {planes[0].data(), planes[1].data()};
    read(first, count, out);
    return planes;
}

void ExpectSignal(const std::vector<std::vector<float>>& planes, int64_t first, const char* how) {
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < planes[0].size(); ++i)
            if (planes[size_t(c)][i] != SampleAt(first + int64_t(i), c)) {
                ADD_FAILURE() << how << ": frame " << first + int64_t(i) << " channel " << c;
                return;
            }
}

TEST(StreamedSound, WaitingReadersGetEveryFrameWhereverTheyRead) {
    const auto sound = OpenLong();
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->frames(), kFrames);
    std::mt19937 random(11);
    // Several readers at once, as the analyses of a load and a second movie read.
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&, seed = random()] {
            std::mt19937 own(seed);
            for (int i = 0; i < 12; ++i) {
                const int64_t first = std::uniform_int_distribution<int64_t>(0, kFrames - 5000)(own);
                const auto planes = Frames(first, 5000, [&](int64_t f, int64_t n, float* const* out) {
                    EXPECT_TRUE(sound->readWaiting(f, n, 2, out));
                });
                ExpectSignal(planes, first, "a waiting read");
            }
        });
    for (auto& reader : readers)
        reader.join();
    EXPECT_FALSE(sound->failed());
}

TEST(StreamedSound, AHoldServesReadersOfTheWholeTrackAndACancelledOneFallsBack) {
    // A load's analyses read the track in thirds on several threads; whatever becomes of the
    // hold's decoding, every frame is right.
    enum class Cancel { Never, AtOnce, Midway };
    for (const Cancel when : {Cancel::Never, Cancel::AtOnce, Cancel::Midway}) {
        SCOPED_TRACE(int(when));
        const auto sound = OpenLong();
        ASSERT_TRUE(sound);
        std::atomic<bool> cancel{when == Cancel::AtOnce};
        const auto hold = sound->holdLanes(cancel);
        ASSERT_TRUE(hold);
        // A second load of the same track shares the fill; it lets go before the reads.
        std::atomic<bool> neverCancelled{false};
        EXPECT_TRUE(sound->holdLanes(neverCancelled));
        constexpr int kReaders = 3;
        std::vector<std::thread> readers;
        for (int r = 0; r < kReaders; ++r)
            readers.emplace_back([&, r] {
                const int64_t from = int64_t(kFrames) * r / kReaders,
                              to = int64_t(kFrames) * (r + 1) / kReaders;
                for (int64_t first = from; first < to; first += 4096) {
                    if (when == Cancel::Midway && r == 0 && first > (to - from) / 2)
                        cancel.store(true);
                    const int64_t count = std::min<int64_t>(4096, to - first);
                    const auto planes = Frames(first, count, [&](int64_t f, int64_t n, float* const* out) {
                        EXPECT_TRUE(sound->readWaiting(f, n, 2, out));
                    });
                    ExpectSignal(planes, first, "a read under a hold");
                }
            });
        for (auto& reader : readers)
            reader.join();
    }
}

TEST(StreamedSound, TheAudioThreadNeverWaitsAndASeekReadiesItsBlock) {
    const auto sound = OpenLong();
    ASSERT_TRUE(sound);
    const int64_t far = kFrames - 3 * StreamedSound::kBlockFrames;
    const uint64_t missedBefore = sound->missedBlocks();
    // Nothing has asked for the end yet: an audio thread gets silence there, counted.
    const auto silent =
        Frames(far, 512, [&](int64_t f, int64_t n, float* const* out) { sound->read(f, n, 2, out); });
    EXPECT_EQ(silent[0], std::vector<float>(512, 0.0f));
    EXPECT_GT(sound->missedBlocks(), missedBefore);
    EXPECT_GE(StreamedSound::MissedBlocksOfAll(), sound->missedBlocks());

    // A seek readies the block it lands in (and the one before, for a reader going backwards).
    const int64_t target = 40 * StreamedSound::kBlockFrames + 100;
    sound->prefetch(target);
    const uint64_t missed = sound->missedBlocks();
    ExpectSignal(
        Frames(target, 256, [&](int64_t f, int64_t n, float* const* out) { sound->read(f, n, 2, out); }),
        target, "forwards after a seek");
    ExpectSignal(Frames(target - 356, 256,
                        [&](int64_t f, int64_t n, float* const* out) { sound->read(f, n, 2, out); }),
                 target - 356, "backwards after a seek");
    EXPECT_EQ(sound->missedBlocks(), missed);
    // Outside the sound is silence, and no miss.
    const auto outside =
        Frames(kFrames - 10, 20, [&](int64_t f, int64_t n, float* const* out) { sound->read(f, n, 2, out); });
    EXPECT_EQ(std::vector<float>(outside[0].begin() + 10, outside[0].end()), std::vector<float>(10, 0.0f));
}

TEST(StreamedSound, AReaderGoingOnFindsItsBlocksDecodedAhead) {
    const auto sound = OpenLong();
    ASSERT_TRUE(sound);
    // Read like a player at a steady pace, forwards then backwards, giving the worker time
    // between passes; a block missing now and then would still pass, never a wrong frame.
    int64_t position = 20 * StreamedSound::kBlockFrames;
    sound->prefetch(position);
    for (int direction : {1, -1})
        for (int pass = 0; pass < 40; ++pass) {
            const int64_t first = direction > 0 ? position : position - 1024;
            const auto planes = Frames(
                first, 1024, [&](int64_t f, int64_t n, float* const* out) { sound->read(f, n, 2, out); });
            if (planes[0] != std::vector<float>(1024, 0.0f))
                ExpectSignal(planes, first, "a steady reader");
            position += direction * 1024;
            sound->prefetch(position); // the waits a test takes instead of real time passing
        }
}

// The window decoded ahead of a player is as long in time at any rate: a 192 kHz sound goes
// through its blocks four times as fast as a 44.1 kHz one, and a second ahead of a player must
// be decoded all the same, or a worker held up for a quarter of a second leaves a gap.
TEST(StreamedSound, AHighRateSoundIsDecodedASecondAheadOfItsPlayer) {
    constexpr int kHighRate = 192000;
    const auto file = mediatest::TheFixtures().path("stream-192k.wav");
    const int frames = int(StreamedSound::kBlockFrames) * (StreamedSound::kCacheBlocks + 40);
    testsupport::WriteWav16(file, kHighRate, 2, testsupport::TestSignal(frames, 2, kHighRate));
    std::shared_ptr<const StreamedSound> sound;
    ASSERT_EQ(StreamedSound::Open(ContainerData{file.string(), nullptr, ""}, 0, nullptr, &sound), 0);
    const int64_t position = 20 * StreamedSound::kBlockFrames;
    sound->prefetch(position);
    Frames(position, 256, [&](int64_t f, int64_t n, float* const* out) { sound->read(f, n, 2, out); });
    EXPECT_TRUE(testsupport::WaitUntil([&] { return sound->decodedForTest(position + kHighRate); },
                                       std::chrono::seconds(10)));
}

// A deck that jumped back to its cue point leaves a reader where it played, and one stood at the
// cue point first: once the playing reader has outread them, their windows shrink, so that a
// 192 kHz sound (windows of 29 blocks: three would need 87 of the cache's 64) is still decoded a
// second ahead of its player.
TEST(StreamedSound, ReadersLeftBehindGiveTheCacheToThePlayingOne) {
    constexpr int kHighRate = 192000;
    constexpr int64_t kBlock = StreamedSound::kBlockFrames;
    const auto file = mediatest::TheFixtures().path("stream-192k-left-behind.wav");
    const int frames = int(kBlock) * (StreamedSound::kCacheBlocks + 40);
    testsupport::WriteWav16(file, kHighRate, 2, testsupport::TestSignal(frames, 2, kHighRate));
    std::shared_ptr<const StreamedSound> sound;
    ASSERT_EQ(StreamedSound::Open(ContainerData{file.string(), nullptr, ""}, 0, nullptr, &sound), 0);
    const auto read = [&](int64_t f, int64_t n, float* const* out) { sound->read(f, n, 2, out); };
    for (const int64_t block : {90, 2}) { // where it played, then its cue point
        sound->prefetch(block * kBlock);
        Frames(block * kBlock, 256, read);
    }
    int64_t position = 20 * kBlock; // and where it plays now, in a converter's pulls
    for (uint64_t pull = 0; pull < 2 * StreamedSound::kIdleReads; ++pull, position += 64)
        Frames(position, 64, read);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return sound->decodedForTest(position + kHighRate); },
                                       std::chrono::seconds(10)));
}

// A WAV's header says how long it is, so its open decodes only the start and the tail; a
// file cut after its header was written is as long as what is left of it, read whole when
// the header is too far out for the tail's seeks.
TEST(StreamedSound, AFileCutBeforeItIsOpenedIsAsLongAsWhatIsLeft) {
    const auto file = mediatest::TheFixtures().path("cut-before.wav");
    const auto whole = std::filesystem::file_size(LongWav());
    const auto header = whole - uintmax_t(kFrames) * 4; // 16-bit stereo frames after the header
    for (const int64_t kept : {int64_t(kFrames) - 1000, int64_t(kFrames) / 2, int64_t(kFrames) / 6}) {
        SCOPED_TRACE(kept);
        std::filesystem::copy_file(LongWav(), file, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(file, header + uintmax_t(kept) * 4);
        std::shared_ptr<const StreamedSound> sound;
        ASSERT_EQ(StreamedSound::Open(ContainerData{file.string(), nullptr, ""}, 0, nullptr, &sound), 0);
        EXPECT_EQ(sound->frames(), kept);
        ExpectSignal(Frames(kept - 3000, 3000,
                            [&](int64_t f, int64_t n, float* const* out) {
                                EXPECT_TRUE(sound->readWaiting(f, n, 2, out));
                            }),
                     kept - 3000, "the last frames left");
    }
}

// The analyses of a load read at many places and then stop: their windows must not stay
// kept for good, or a deck scratching back over what it just played finds it gone.
TEST(StreamedSound, ReadersThatStoppedWaitingNoLongerHoldTheCache) {
    const auto sound = OpenLong();
    ASSERT_TRUE(sound);
    constexpr int64_t kBlock = StreamedSound::kBlockFrames;
    for (const int64_t block : {5, 15, 25, 35, 45}) // the analyses, done
        Frames(block * kBlock, 256, [&](int64_t f, int64_t n, float* const* out) {
            EXPECT_TRUE(sound->readWaiting(f, n, 2, out));
        });
    // A deck plays 30 blocks on, each read after the worker has caught up, then scratches back.
    int64_t position = 60 * kBlock;
    for (; position < 90 * kBlock; position += 256) {
        sound->prefetch(position);
        Frames(position, 256, [&](int64_t f, int64_t n, float* const* out) { sound->read(f, n, 2, out); });
    }
    const uint64_t missed = sound->missedBlocks();
    for (position -= 256; position >= 64 * kBlock; position -= 256)
        ExpectSignal(Frames(position, 256,
                            [&](int64_t f, int64_t n, float* const* out) { sound->read(f, n, 2, out); }),
                     position, "scratching back");
    EXPECT_EQ(sound->missedBlocks(), missed);
}

TEST(StreamedSound, AFileCutShortGivesSilenceAndAnError) {
    const auto file = mediatest::TheFixtures().path("cut.wav");
    std::filesystem::copy_file(LongWav(), file, std::filesystem::copy_options::overwrite_existing);
    int32_t movie = 0, extraction = 0;
    ASSERT_EQ(mediatest::OpenFromURL(file, &movie), 0);
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2); // a stick pulled
    ASSERT_EQ(MovieAudioExtractionBegin(movie, 0, &extraction), 0);
    ASSERT_EQ(SetMovieAudioExtractionTime(extraction, TimeRecord{kFrames - 20000, kStreamRate}), 0);
    std::vector<float> left(4096), right(4096);
    AudioBuffer buffers[] = {{1, uint32_t(left.size() * sizeof(float)), left.data()},
                             {1, uint32_t(right.size() * sizeof(float)), right.data()}};
    uint32_t frames = 4096, flags = 0;
    EXPECT_EQ(MovieAudioExtractionFillBuffer(extraction, &frames, buffers, &flags), status::kIOErr);
    EXPECT_EQ(MovieAudioExtractionEnd(extraction), 0);
    EXPECT_EQ(DisposeMovie(movie), 0);
}

// A cancelled load must not wait for the read in progress: its extraction stops at once,
// with its own status, while another reader of the same track (a second deck's load, under
// the same hold) still gets every frame.
TEST(StreamedSound, ACancelStopsAnExtractionsReadAndNoOtherReader) {
    int32_t movie = 0;
    ASSERT_EQ(mediatest::OpenFromURL(LongWav(), &movie), 0);
    std::atomic<bool> cancel{false}, other{false};
    const auto hold = HoldMovieSoundLanes(movie, cancel);
    const auto otherHold = HoldMovieSoundLanes(movie, other);
    ASSERT_TRUE(hold);
    const int64_t far = kFrames - 30000; // nothing decoded there yet, by the fill or the worker
    int32_t cancelled = 0, reading = 0;
    ASSERT_EQ(MovieAudioExtractionBegin(movie, 0, &cancelled), 0);
    ASSERT_EQ(MovieAudioExtractionBegin(movie, 0, &reading), 0);
    ASSERT_EQ(SetMovieAudioExtractionCancel(cancelled, &cancel), 0);
    EXPECT_EQ(SetMovieAudioExtractionCancel(0, &cancel), status::kInvalidExtraction);
    std::vector<float> left(20000), right(20000);
    AudioBuffer buffers[] = {{1, uint32_t(left.size() * sizeof(float)), left.data()},
                             {1, uint32_t(right.size() * sizeof(float)), right.data()}};
    uint32_t flags = 0, frames = 20000;
    ASSERT_EQ(MovieAudioExtractionFillBuffer(cancelled, &frames, buffers, &flags), 0); // not cancelled yet
    cancel.store(true);
    for (const int64_t at : {int64_t(20000), far}) { // inside what the fill holds, and past it
        SCOPED_TRACE(at);
        ASSERT_EQ(SetMovieAudioExtractionTime(cancelled, TimeRecord{at, kStreamRate}), 0);
        frames = 20000;
        EXPECT_EQ(MovieAudioExtractionFillBuffer(cancelled, &frames, buffers, &flags), kExtractionCancelled);
    }
    ASSERT_EQ(SetMovieAudioExtractionTime(reading, TimeRecord{far, kStreamRate}), 0);
    frames = 20000;
    ASSERT_EQ(MovieAudioExtractionFillBuffer(reading, &frames, buffers, &flags), 0);
    ASSERT_EQ(frames, 20000u);
    ExpectSignal({left, right}, far, "another reader after the cancel");
    EXPECT_EQ(MovieAudioExtractionEnd(cancelled), 0);
    EXPECT_EQ(MovieAudioExtractionEnd(reading), 0);
    EXPECT_EQ(DisposeMovie(movie), 0);

    // Below the extraction, with and without a fill: a waiting read gives up at its cancel.
    const auto sound = OpenLong();
    ASSERT_TRUE(sound);
    const auto fill = sound->holdLanes(other);
    for (const int64_t at : {int64_t(0), far}) {
        Frames(at, 5000, [&](int64_t f, int64_t n, float* const* out) {
            EXPECT_FALSE(sound->readWaiting(f, n, 2, out, &cancel));
        });
    }
}

// A loader cancelled while it opens its track (destroyed, or the program quitting) must not
// wait for the open: the cancel reaches the probe and the index of every container.
TEST(StreamedSound, AnOpenStopsAtItsLoadersCancel) {
    const std::atomic<bool> cancelled{true};
    for (const char* name :
         {"signal.wav", "signal.aiff", "signal.flac", "signal-aac.m4a", "signal.mp3", "signal.ogg"}) {
        SCOPED_TRACE(name);
        const auto file = mediatest::Fixture(name);
        std::shared_ptr<const StreamedSound> sound;
        EXPECT_EQ(StreamedSound::Open(ContainerData{file.string(), nullptr, ""}, 0, &cancelled, &sound),
                  status::kIOErr);
        EXPECT_FALSE(sound);
        DataRef ref;
        ASSERT_EQ(DataRefFromURL(testsupport::FileURL(file), &ref), 0);
        NewMovieProperties properties;
        properties.dataRef = ref;
        properties.cancel = &cancelled;
        int32_t movie = 0;
        EXPECT_EQ(NewMovieFromProperties(properties, &movie), status::kIOErr);
        EXPECT_EQ(movie, 0);
        // The same open not cancelled: the flag is read during the open only.
        const std::atomic<bool> going{false};
        properties.cancel = &going;
        ASSERT_EQ(NewMovieFromProperties(properties, &movie), 0);
        EXPECT_EQ(DisposeMovie(movie), 0);
    }
}

TEST(StreamedSound, ATrackNeverOpensWhatAPlaylistOrReferenceNames) {
    const auto& f = mediatest::TheFixtures();
    const std::string local = mediatest::Fixture("signal.wav").string();
    const std::filesystem::path files[] = {
        f.dir.write("concat.ffconcat", "ffconcat version 1.0\nfile '" + local + "'\n"),
        f.dir.write("list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nhttp://127.0.0.1:9/a.mp3\n"
                                 "#EXT-X-ENDLIST\n"),
        f.dir.write("local.m3u8",
                    "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + local + "\n#EXT-X-ENDLIST\n"),
    };
    for (const auto& file : files) {
        int32_t movie = 0;
        EXPECT_EQ(mediatest::OpenFromURL(file, &movie), status::kNoMovieFound) << file;
        std::string bytes;
        EXPECT_EQ(mediatest::OpenFromMemory(file, &bytes, &movie), status::kNoMovieFound) << file;
    }
}

} // namespace
