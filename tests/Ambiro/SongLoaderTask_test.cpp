/*
 * Runs the song loader's task on generated files and compares its message sequence, results and
 * movie handles with expected ones. A test fills a record's settings, has a MessageLog in place,
 * runs the task and then takes the messages that carry the record's address. Expected sequences
 * are joined from short parts in sending order, so a missing, extra or misplaced message fails.
 * Several tests follow who owns the movies: handed back after success, disposed after a failure,
 * or left to the record's destructor. The last ones destroy records while their tasks run.
 */
#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/CalculateAutoGain.h"
#include "Ambiro/SendMessages.h"
#include "Ambiro/SongLoaderBackgroundThread.h"
#include "Ambiro/iPhoneSupport.h"
#include "Ambiro/phone/PhoneFixtures.h"
#include "LoaderFixtures.h"
#include "TaskExceptions.h"
#include "media/Movies.h"
#include "media/Tracks.h"
#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/Status.h"
#include "support/AudioFixtures.h"
#include "tasks/EventQueue.h"
#include "tasks/TaskStatus.h"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace Ambiro;
using namespace ambirotest;
using platform::audio::DeviceRegistry::kNullDeviceUniqueID;
using platform::audio::DeviceRegistry::kVirtualDeviceUniqueID;

constexpr int kRate = 44100;

// Shares its name with the scope in Fatal::kTaskWeight. Lookup before :: considers only
// namespaces, types and templates, so the function does not hide that scope.
Message Fatal(uint32_t status, int32_t err, uint32_t progress = 0) {
    return Message{kSongLoaderMessage_FatalError, status, progress, 0.0, err};
}

std::vector<Message> Stages(std::initializer_list<uint32_t> statuses) {
    std::vector<Message> messages;
    for (const uint32_t status : statuses)
        messages.push_back(StageMessage(status));
    return messages;
}

// Stages 1 to 7 of a load that opens its movies without failure; stage 3 names movie 1.
std::vector<Message> OpeningStages(int32_t movie1) {
    // Movie handles are known only after a run, so the caller passes the one it found. The message
    // field is a double, which holds any int32_t exactly.
    return {StageMessage(1), StageMessage(2), StageMessage(3, double(movie1)),
            StageMessage(4), StageMessage(5), StageMessage(6),
            StageMessage(7)};
}

// The fold appends the parts from left to right, so the order of the arguments is the order of the
// messages; an empty part adds nothing.
template <typename... Parts>
std::vector<Message> Join(const Parts&... parts) {
    std::vector<Message> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}

TEST(SongLoaderTask, LocalTrackWithAllThreeAnalyses) {
    // A second of silence, then drums at 128 BPM limited to half scale (a peak level of 65)
    // for 29 seconds.
    Tracks tracks;
    SongLoaderData record;
    // The last argument is the silence in frames: kRate frames are one second, and the first drum
    // sound then falls on frame 44,100.
    LoadOnNullDevice(record, tracks.floats("drums.wav", kRate, LimitedDrums(128, kRate, 30, kRate)));
    record.settings.CalculateStartPoint = true;
    record.settings.NumberOfSecondsForStartPoint = 5;
    record.settings.CalculateAutoGain = true;
    record.settings.NumberOfSecondsForAutoGain = 6;
    record.settings.CalculateBPM = true;
    MessageLog log;

    ASSERT_EQ(RunToEnd(record), kAmbiroNoErr);
    EXPECT_EQ(record.results.FoundStartPoint, 1.0);
    EXPECT_EQ(record.results.FoundAutoGain, 65.0);
    // The tempo is estimated from sound, so 2 per cent is allowed: 128 * 0.02 = 2.56, or 125.44 to
    // 130.56.
    EXPECT_NEAR(record.results.FoundBPM, 128.0, 128.0 * 0.02);
    EXPECT_EQ(record.results.DurationOfFirstSoundTrack, 30.0);
    EXPECT_TRUE(record.results.TaskFinished);
    EXPECT_EQ(record.results.OutputMovieHandle[1], 0);

    // Start point: blocks of 4,096 frames until the one holding frame 44,100.
    std::vector<Message> startPoint{StageMessage(Stage::kStartPointBegins)};
    // Each message carries the frames fed before its block: 0, 4096 and so on to 10 * 4096 =
    // 40,960. That eleventh block covers frames 40,960 to 45,055 and so holds frame 44,100, which
    // ends the search.
    for (uint32_t fed = 0; fed <= 40960; fed += 4096)
        startPoint.push_back({kSongLoaderMessage_Progress, Progress::kStartPointBlock, fed, 0.0, 0});
    // The found stage carries the place twice, as seconds in the value and as a frame in the
    // progress field: 44100 / 44100 = 1.0.
    startPoint.push_back(StageMessage(Stage::kStartPointFound, 1.0, 44100));
    startPoint.push_back(StageMessage(Stage::kStartPointOver, 1.0));
    // Auto gain: six windows, at seconds 6, 10, 13, 16, 20 and 23, each at 65.
    std::vector<Message> autoGain{StageMessage(Stage::kAutoGainBegins)};
    for (uint32_t window = 1; window <= 6; ++window)
        autoGain.push_back({kSongLoaderMessage_Progress, Progress::kAutoGainWindow, window, 65.0, 0});
    autoGain.push_back(StageMessage(Stage::kAutoGainOver, 65.0));
    // BPM: the 323 blocks of the 30 seconds, the tracker's estimate (a tempo value, half
    // the BPM) after the block that completed its 24 seconds, then the finished analysis.
    const std::vector<Message> messages = log.take(record);
    // The estimate's place is taken from the log and not fixed here, because the block at which
    // the tracker has enough sound depends on the onset it finds. The bounds below keep that place
    // within one second of audio.
    const auto estimate = std::find_if(messages.begin(), messages.end(), [](const Message& m) {
        return m.type == kSongLoaderMessage_Stage && m.status == Stage::kInitialEstimate;
    });
    ASSERT_NE(estimate, messages.end());
    const auto blocksBeforeEstimate =
        uint32_t(std::count_if(messages.begin(), estimate, [](const Message& m) {
            return m.type == kSongLoaderMessage_Progress && m.status == Progress::kBPMBlock;
        }));
    // The tracker buffers 24 s from the block of the first onset, a second into the song.
    EXPECT_GE(blocksBeforeEstimate * 4096, uint32_t(25 * kRate));
    // In whole blocks the two limits admit 270 to 279: 25 * 44100 / 4096 is 269.2 and 26 * 44100 /
    // 4096 is 279.9.
    EXPECT_LE(blocksBeforeEstimate * 4096, uint32_t(26 * kRate));
    EXPECT_NEAR(estimate->value, 64.0, 64.0 * 0.02);
    std::vector<Message> bpm{StageMessage(Stage::kBPMBegins)};
    // 30 * 44100 = 1,323,000 frames make 323 blocks: 322 full ones hold 1,318,912 and the last
    // holds the remaining 4,088.
    for (uint32_t block = 0; block < 323; ++block) {
        bpm.push_back({kSongLoaderMessage_Progress, Progress::kBPMBlock, block * 4096, 0.0, 0});
        // Counting starts at 0, so block + 1 blocks have been reported by now, and the estimate is
        // slipped in right behind the last of them.
        if (block + 1 == blocksBeforeEstimate)
            bpm.push_back(StageMessage(Stage::kInitialEstimate, estimate->value));
    }
    bpm.push_back(StageMessage(Stage::kAllAudioFed));
    // The doubling is done in float and then widened, because the messages are compared for exact
    // equality.
    bpm.push_back(StageMessage(Stage::kPreAnalysisFinished, double(2.0f * float(estimate->value))));
    bpm.push_back(StageMessage(Stage::kFinalTempo, record.results.FoundBPM));
    bpm.push_back(StageMessage(Stage::kBPMOver, record.results.FoundBPM));

    EXPECT_EQ(messages, Join(OpeningStages(record.results.OutputMovieHandle[0]), startPoint, autoGain, bpm,
                             Stages({Stage::kMoviesHandedBack})));
}

// Two ways to cut the analysis short. With the stop flag it ends after 272 blocks, 272 * 4096 =
// 1,114,112 frames or about 25.3 seconds, and skips stages 18 to 20. With fraction 0 no block is
// fed, yet those stages are still sent and the result stays 0.0.
TEST(SongLoaderTask, TheBPMAnalysisStopsAtTheEstimateOrFeedsNothing) {
    Tracks tracks;
    const auto file = tracks.floats("drums.wav", kRate, LimitedDrums(128, kRate, 30, kRate));
    const struct {
        const char* name;
        double fraction;
        bool stop;
        std::vector<uint32_t> stages; // from stage 12 on, progress left out
        size_t blocks;                // progress messages of the analysis
    } cases[] = {
        {"stop on the initial estimate", 1.0, true, {12, 17, 13, 14}, 272},
        {"fraction 0", 0.0, false, {12, 18, 19, 20, 13, 14}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SongLoaderData record;
        LoadOnNullDevice(record, file);
        record.settings.CalculateBPM = true;
        record.settings.FractionOfSongForBPM = c.fraction;
        record.settings.StopBPMCalculationOnInitialEstimate = c.stop;
        MessageLog log;
        ASSERT_EQ(RunToEnd(record), kAmbiroNoErr);
        std::vector<Message> messages = log.take(record);
        // These seven are removed by position before the filter runs, so nothing but the BPM
        // analysis and the final stage remains.
        messages.erase(messages.begin(), messages.begin() + 7); // the opening stages
        // std::erase_if returns how many elements it removed, so filtering out the progress
        // messages also counts them.
        const auto progress =
            std::erase_if(messages, [](const Message& m) { return m.type != kSongLoaderMessage_Stage; });
        std::vector<uint32_t> stages;
        for (const Message& m : messages)
            stages.push_back(m.status);
        EXPECT_EQ(stages, c.stages);
        EXPECT_EQ(progress, c.blocks);
        // Stage 13 carries the result: with the stop flag, twice the estimate of stage 17.
        EXPECT_EQ(messages[messages.size() - 2].value, record.results.FoundBPM);
        if (c.stop)
            EXPECT_EQ(record.results.FoundBPM, double(2.0f * float(messages[1].value)));
        else
            EXPECT_EQ(record.results.FoundBPM, 0.0);
    }
}

TEST(SongLoaderTask, OpensOneMoviePerDeviceWithOneSoundTrackInFrames) {
    Tracks tracks;
    // A movie with a video track and two sound tracks: only the first sound track stays.
    const auto a = tracks.tone("a.wav", ToneSpec{kRate, 0, 3 * kRate, 0.5, 441.0});
    // Half the amplitude of the first tone, so that the level measured at the end tells which
    // track was kept.
    const auto b = tracks.tone("b.wav", ToneSpec{kRate, 0, 3 * kRate, 0.25, 882.0});
    const auto file = tracks.path() / "mixed.mp4";
    // The -map options fix the track order as video, a.wav, b.wav. Without them ffmpeg would pick
    // a single audio stream, and there would be no second sound track to remove.
    ASSERT_TRUE(testsupport::RunProgram({"ffmpeg",   "-nostdin", "-v",
                                         "error",    "-y",       "-f",
                                         "lavfi",    "-i",       "testsrc=duration=3:size=64x48:rate=10",
                                         "-i",       a.string(), "-i",
                                         b.string(), "-map",     "0:v",
                                         "-map",     "1:a",      "-map",
                                         "2:a",      "-c:v",     "mpeg4",
                                         "-c:a",     "aac",      file.string()}));
    SongLoaderData record;
    LoadOnNullDevice(record, file);
    record.settings.NumberOfMoviesNeeded = 2;
    record.settings.AudioDeviceUID2 = std::string(kVirtualDeviceUniqueID);
    record.settings.UsePitchLock = true;
    MessageLog log;

    ASSERT_EQ(RunToEnd(record), kAmbiroNoErr);
    EXPECT_EQ(log.take(record), Join(OpeningStages(record.results.OutputMovieHandle[0]), Stages({14})));
    const std::string devices[] = {std::string(kNullDeviceUniqueID), std::string(kVirtualDeviceUniqueID)};
    for (size_t i = 0; i < 2; ++i) {
        const int32_t movie = record.results.OutputMovieHandle[i];
        int32_t tracksLeft = 0, scale = 0, track = 0, media = 0;
        uint32_t mediaType = 0;
        std::string device;
        bool preservesPitch = false;
        ASSERT_EQ(platform::media::GetMovieTrackCount(movie, &tracksLeft), 0);
        EXPECT_EQ(tracksLeft, 1);
        ASSERT_EQ(platform::media::GetMovieIndTrack(movie, 1, &track), 0);
        ASSERT_EQ(platform::media::GetTrackMedia(track, &media), 0);
        ASSERT_EQ(platform::media::GetMediaType(media, &mediaType), 0);
        EXPECT_EQ(mediaType, platform::FourCC("soun"));
        // With the sample rate as time scale, movie times count sample frames; the duration of 2 *
        // kRate checked in a later test relies on it.
        ASSERT_EQ(platform::media::GetMovieTimeScale(movie, &scale), 0);
        EXPECT_EQ(scale, kRate);
        ASSERT_EQ(platform::media::GetMovieAudioDevice(movie, &device), 0);
        EXPECT_EQ(device, devices[i]);
        ASSERT_EQ(platform::media::GetMoviePreservesPitch(movie, &preservesPitch), 0);
        EXPECT_TRUE(preservesPitch);
    }
    // The sound track kept is the first, the half-scale one (a peak level near 65).
    SongLoaderData measure;
    EXPECT_EQ(CalculateAutoGain(measure, record.results.OutputMovieHandle[0], 1), kAmbiroNoErr);
    // AAC is lossy and works in frames of 1,024 samples, so neither the level nor the duration
    // comes out exact; 0.05 seconds is 2,205 sample frames.
    EXPECT_NEAR(measure.results.FoundAutoGain, 65.0, 4.0);
    EXPECT_NEAR(record.results.DurationOfFirstSoundTrack, 3.0, 0.05);
    // Movies handed back are no longer disposed of by the record, so the test has to do it.
    DisposeAllMovies(record.results);
}

TEST(SongLoaderTask, AFileWithoutSoundEndsWithFatalSixAndDisposesEveryMovie) {
    Tracks tracks;
    SongLoaderData record;
    LoadOnNullDevice(record, tracks.videoOnly());
    record.settings.NumberOfMoviesNeeded = 2;
    record.settings.AudioDeviceUID2 = std::string(kVirtualDeviceUniqueID);
    MessageLog log;

    EXPECT_EQ(RunToEnd(record), kAmbiroMissing);
    const std::vector<Message> messages = log.take(record);
    ASSERT_EQ(messages.size(), 5u);
    // By now the record's handle is 0 again, but the message of stage 3 still names the movie.
    const auto movie1 = int32_t(messages[2].value);
    EXPECT_EQ(messages,
              (std::vector<Message>{StageMessage(1), StageMessage(2), StageMessage(3, double(movie1)),
                                    StageMessage(4), Fatal(Fatal::kNoSoundTrack, -1, 0)}));
    EXPECT_FALSE(MovieIsLive(movie1));
    EXPECT_EQ(record.results.OutputMovieHandle[0], 0);
    EXPECT_EQ(record.results.OutputMovieHandle[1], 0);
}

TEST(SongLoaderTask, AnUnknownSecondDeviceFailsTheOpeningAndLeavesMovieOneToTheDestructor) {
    Tracks tracks;
    const auto file = tracks.tone("tone.wav", ToneSpec{});
    MessageLog log;
    int32_t movie1 = 0;
    {
        SongLoaderData record;
        LoadOnNullDevice(record, file);
        record.settings.NumberOfMoviesNeeded = 2;
        record.settings.AudioDeviceUID2 = "no.such.device";
        EXPECT_EQ(RunToEnd(record), platform::status::kUnknownAudioDevice);
        EXPECT_EQ(log.take(record), (std::vector<Message>{StageMessage(1), StageMessage(2),
                                                          Fatal(Fatal::kOpeningMovies,
                                                                platform::status::kUnknownAudioDevice)}));
        movie1 = record.results.OutputMovieHandle[0];
        // Unlike a file without sound, a failed opening leaves movie 1 open and in its slot. The
        // task is not marked finished, and the destructor then disposes of the movie without the
        // force setting.
        EXPECT_TRUE(MovieIsLive(movie1));
        EXPECT_EQ(record.results.OutputMovieHandle[1], 0);
        EXPECT_FALSE(record.results.TaskFinished);
    }
    EXPECT_FALSE(MovieIsLive(movie1));
}

TEST(SongLoaderTask, RefusesBadSettingsWithFatalMessages) {
    Tracks tracks;
    const auto file = tracks.tone("tone.wav", ToneSpec{});
    // A row spoils one setting through configure; lambdas without captures convert to the function
    // pointer. The result is the same code that the fatal message carries.
    const struct {
        const char* name;
        void (*configure)(SongLoaderSettings&);
        std::vector<Message> messages;
        int32_t result;
    } cases[] = {
        // The record holds two movies: no other count may be opened.
        {"no movie",
         [](SongLoaderSettings& s) { s.NumberOfMoviesNeeded = 0; },
         {StageMessage(1), StageMessage(2), Fatal(Fatal::kOpeningMovies, platform::status::kParamErr)},
         platform::status::kParamErr},
        {"three movies",
         [](SongLoaderSettings& s) { s.NumberOfMoviesNeeded = 3; },
         {StageMessage(1), StageMessage(2), Fatal(Fatal::kOpeningMovies, platform::status::kParamErr)},
         platform::status::kParamErr},
        {"no file location",
         [](SongLoaderSettings& s) { s.FileLocation.clear(); },
         {StageMessage(1), StageMessage(2), Fatal(Fatal::kOpeningMovies, kAmbiroMissing)},
         kAmbiroMissing},
        {"no device",
         [](SongLoaderSettings& s) { s.AudioDeviceUID1.clear(); },
         {StageMessage(1), StageMessage(2), Fatal(Fatal::kOpeningMovies, kAmbiroMissing)},
         kAmbiroMissing},
        {"not a local file",
         [](SongLoaderSettings& s) { s.FileLocation = "http://example.invalid/a.mp3"; },
         {StageMessage(1), StageMessage(2),
          Fatal(Fatal::kOpeningMovies, platform::status::kCouldNotResolveDataRef)},
         platform::status::kCouldNotResolveDataRef},
        // A weight the task service refuses is fatal before stage 1.
        {"task weight 0",
         [](SongLoaderSettings& s) { s.TaskWeight = 0; },
         {Fatal(Fatal::kTaskWeight, platform::tasks::kStatusParameter)},
         platform::tasks::kStatusParameter},
        // The phone copy is refused until the loader reaches the phone file service.
        {"phone track",
         [](SongLoaderSettings& s) { s.iPhoneDevicePtr = 7; },
         {StageMessage(1), StageMessage(25), Fatal(Fatal::kPhoneCopy, kAmbiroPhoneFile)},
         kAmbiroPhoneFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        SongLoaderData record;
        LoadOnNullDevice(record, file);
        c.configure(record.settings);
        EXPECT_EQ(RunToEnd(record), c.result);
        EXPECT_EQ(log.take(record), c.messages);
        EXPECT_EQ(record.results.OutputMovieHandle[0], 0);
        EXPECT_FALSE(record.results.TaskFinished);
    }
}

TEST(SongLoaderTask, AnExceptionEndsTheTaskWithTheFatalErrorLastAndNoMovieLeft) {
    Tracks tracks;
    const auto file = tracks.tone("tone.wav", ToneSpec{});
    for (const auto& c : ambirotest::TaskExceptions()) {
        SCOPED_TRACE(c.code);
        MessageLog log;
        SongLoaderData record;
        LoadOnNullDevice(record, file);
        // RunSongLoaderTask is called directly here, so the test itself copies the settings into
        // the job, from which LoadMoviesForBackgroundThread reads.
        record.job = record.settings;
        // The movies are open when the failure comes, as for an allocation in an analysis.
        const int32_t result = RunSongLoaderTask(record, [&](SongLoaderData& r) -> int32_t {
            EXPECT_EQ(LoadMoviesForBackgroundThread(r), kAmbiroNoErr);
            // The exception leaves the task's body with the movies already open. RunSongLoaderTask
            // has to catch it, turn it into its code and dispose of the movies before it returns.
            std::rethrow_exception(c.error);
        });
        EXPECT_EQ(result, c.code);
        EXPECT_EQ(log.take(record), (std::vector<Message>{Fatal(Fatal::kUnexpected, c.code)}));
        EXPECT_EQ(record.results.OutputMovieHandle[0], 0);
        EXPECT_FALSE(record.results.TaskFinished);
    }
}

TEST(SongLoaderTask, AppliesATaskWeightBeforeStageOne) {
    Tracks tracks;
    SongLoaderData record;
    LoadOnNullDevice(record, tracks.tone("tone.wav", ToneSpec{}));
    record.settings.TaskWeight = 50;
    MessageLog log;
    EXPECT_EQ(RunToEnd(record), kAmbiroNoErr);
    EXPECT_EQ(log.take(record), Join(OpeningStages(record.results.OutputMovieHandle[0]), Stages({14})));
}

TEST(SongLoaderTask, AProtectedTrackSkipsTheAnalysesButGetsItsDuration) {
    Tracks tracks;
    SongLoaderData record;
    LoadOnNullDevice(record, tracks.protectedTrack(ToneSpec{kRate, 0, 3 * kRate, 0.5, 441.0}));
    // All three are asked for, so the missing analysis stages are due to the protection and not to
    // the settings.
    record.settings.CalculateStartPoint = true;
    record.settings.CalculateAutoGain = true;
    record.settings.CalculateBPM = true;
    MessageLog log;

    EXPECT_EQ(RunToEnd(record), kAmbiroNoErr);
    EXPECT_EQ(log.take(record), Join(OpeningStages(record.results.OutputMovieHandle[0]), Stages({14})));
    EXPECT_TRUE(record.FirstSoundTrackIsAProtectedAAC());
    EXPECT_NEAR(record.results.DurationOfFirstSoundTrack, 3.0, 0.05);
    // These are the values a new record starts with; the skipped analyses have not touched them.
    EXPECT_EQ(record.results.FoundStartPoint, -1.0);
    EXPECT_EQ(record.results.FoundAutoGain, -1.0);
    EXPECT_EQ(record.results.FoundBPM, 0.0);
}

TEST(SongLoaderTask, ATrackUnderTwoSecondsHasNoAutoGain) {
    Tracks tracks;
    SongLoaderData record;
    LoadOnNullDevice(record, tracks.tone("short.wav", ToneSpec{kRate, 0, kRate * 19 / 10, 0.5, 441.0}));
    record.settings.CalculateAutoGain = true;
    record.settings.NumberOfSecondsForAutoGain = 10;
    MessageLog log;

    EXPECT_EQ(RunToEnd(record), kAmbiroNoErr);
    // A track that is too short is no fatal error: two analysis errors are sent, the result stays
    // -1.0, and the load goes on to stage 14 and finishes.
    const std::vector<Message> autoGain{
        StageMessage(Stage::kAutoGainBegins),
        {kSongLoaderMessage_AnalysisError, AnalysisError::kSongTooShort, 0, 0.0, 0},
        {kSongLoaderMessage_AnalysisError, AnalysisError::kAutoGainFailed, 0, 0.0, kAmbiroMissing},
        StageMessage(Stage::kAutoGainOver, -1.0)};
    EXPECT_EQ(log.take(record),
              Join(OpeningStages(record.results.OutputMovieHandle[0]), autoGain, Stages({14})));
    EXPECT_EQ(record.results.FoundAutoGain, -1.0);
    EXPECT_TRUE(record.results.TaskFinished);
}

TEST(SongLoaderTask, APhoneTrackIsCopiedIntoMemoryAndOpenedThere) {
    Tracks tracks;
    const ToneSpec toneSpec{kRate, 0, 20 * kRate, 0.5, 441.0};
    const std::string bytes = testsupport::ReadBytes(tracks.tone("phone.wav", toneSpec));
    const std::string path = "/iTunes_Control/Music/F01/ABCD.wav";
    // The service is shared by the process, so the backend put in here stays until it is replaced;
    // the last line of the test does that.
    auto& service = platform::PhoneFileService::Shared();
    service.UseBackend(
        Ambiro::test::FakePhoneWithFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end())));
    SongLoaderData record;
    record.settings.iPhoneDevicePtr = 1;
    // The connection is opened after the backend has been set, since it has to lead to the phone
    // that holds the file.
    record.settings.iPhoneAFCConnectionPtr = Ambiro::test::OpenConnectionToPhone(service);
    record.settings.FileLocation = path;
    record.settings.FileName = "ABCD.wav";
    record.settings.AudioDeviceUID1 = std::string(kNullDeviceUniqueID);
    record.settings.CalculateStartPoint = false;
    record.settings.CalculateAutoGain = false;
    record.settings.CalculateBPM = false;
    MessageLog log;

    ASSERT_EQ(RunToEnd(record), kAmbiroNoErr);
    ASSERT_EQ(record.results.iPhoneTrackSize, bytes.size());
    // The track takes two transfers: the first reports the share that kiPhoneTransferBytes makes
    // of the file, the second 100. The completion stage carries the address of the copy as a
    // double, exact as long as the address is below 2 to the 53rd.
    const std::vector<Message> copy{
        StageMessage(Stage::kTaskStarted),
        StageMessage(Stage::kPhoneCopyBegins),
        {kSongLoaderMessage_Progress, Progress::kPhoneCopy, PercentCopied(kiPhoneTransferBytes, bytes.size()),
         0, 0},
        {kSongLoaderMessage_Progress, Progress::kPhoneCopy, 100, 0, 0},
        StageMessage(Stage::kPhoneCopyComplete,
                     double(reinterpret_cast<uintptr_t>(record.results.iPhoneTrack.data())))};
    std::vector<Message> opening = OpeningStages(record.results.OutputMovieHandle[0]);
    // Stage 1 already heads the copy messages, so it is dropped from the opening stages.
    opening.erase(opening.begin());
    EXPECT_EQ(log.take(record), Join(copy, opening, Stages({14})));
    EXPECT_DOUBLE_EQ(record.results.DurationOfFirstSoundTrack, 20.0);
    service.UseBackend(std::make_unique<platform::FakePhoneBackend>());
}

TEST(SongLoaderTask, APhoneTrackIsOpenedFromItsCopyInMemory) {
    Tracks tracks;
    const auto file = tracks.tone("phone.wav", ToneSpec{kRate, 0, 2 * kRate, 0.5, 441.0});
    SongLoaderData record;
    // No task runs here, so the job is filled directly. No FileLocation is given: with a device
    // pointer set, the loader opens the bytes held in iPhoneTrack.
    record.job.iPhoneDevicePtr = 7;
    record.job.FileName = "phone.wav";
    record.job.AudioDeviceUID1 = std::string(kNullDeviceUniqueID);
    const std::string bytes = testsupport::ReadBytes(file);
    record.results.iPhoneTrack.assign(bytes.begin(), bytes.end());
    record.results.iPhoneTrackSize = bytes.size();

    ASSERT_EQ(LoadMoviesForBackgroundThread(record), kAmbiroNoErr);
    int64_t duration = 0;
    ASSERT_EQ(platform::media::GetMovieDuration(record.results.OutputMovieHandle[0], &duration), 0);
    EXPECT_EQ(duration, 2 * kRate);
}

TEST(SongLoaderTask, DestroyingTheRecordDisposesMoviesItStillOwns) {
    Tracks tracks;
    const auto file = tracks.tone("tone.wav", ToneSpec{});
    const struct {
        const char* name;
        bool force;
        bool keeps;
    } cases[] = {{"handed over", false, true}, {"forced", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t movie = 0;
        {
            SongLoaderData record;
            LoadOnNullDevice(record, file);
            ASSERT_EQ(RunToEnd(record), kAmbiroNoErr);
            // The destructor goes by the settings as they are when the record dies, so the change
            // works although the task has ended.
            record.settings.ForceDisposalOfMoviesOnDestroy = c.force;
            movie = record.results.OutputMovieHandle[0];
        }
        EXPECT_EQ(MovieIsLive(movie), c.keeps);
        platform::media::DisposeMovie(movie);
    }
}

TEST(SongLoaderTask, RunThreadStartsOneTaskOnly) {
    Tracks tracks;
    SongLoaderData record;
    LoadOnNullDevice(record, tracks.tone("tone.wav", ToneSpec{}));
    EXPECT_EQ(RunToEnd(record), kAmbiroNoErr);
    EXPECT_NE(record.TaskID, 0u);
    // The first task has already ended, and a second start is still refused: a record runs one
    // task in its lifetime.
    EXPECT_EQ(record.RunThread(0), platform::tasks::kStatusTaskRunning);
}

// Holds the task inside its first message until the record has been asked to stop, so
// that the record is destroyed while its task is certainly running.
class FirstMessageGate {
public:
    FirstMessageGate() {
        // Takes what earlier loads left, so that the next message wakes the queue up.
        platform::tasks::MainEventQueue().dispatchPending();
        // The hook runs on the thread that sends the message, so waiting here holds the task
        // itself. The wait gives up the mutex, which the other side needs to see arrived_ and to
        // set open_. open_ is never reset, so later messages pass at once.
        platform::tasks::MainEventQueue().setWakeUpHook([this] {
            std::unique_lock lock(mutex_);
            arrived_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        });
    }
    // The hook captures this, so it has to be gone before the members are.
    ~FirstMessageGate() { platform::tasks::MainEventQueue().setWakeUpHook(nullptr); }

    // Waits for the task to reach the gate, then opens it once `record` is cancelled.
    std::thread openWhenCancelled(const SongLoaderData& record) {
        {
            std::unique_lock lock(mutex_);
            // The caller is held here until the task is inside the hook; a record destroyed
            // earlier might have no task under way.
            changed_.wait(lock, [this] { return arrived_; });
        }
        // The record may be read from this thread while its destructor runs on another: the
        // destructor waits for the task, and the task cannot get past the gate until this loop has
        // seen the cancellation.
        return std::thread([this, &record] {
            while (!record.cancelled())
                std::this_thread::yield();
            std::lock_guard lock(mutex_);
            open_ = true;
            changed_.notify_all();
        });
    }

private:
    std::mutex mutex_;
    // Both waits share this variable, hence notify_all and a predicate on each wait.
    std::condition_variable changed_;
    bool arrived_ = false;
    bool open_ = false;
};

TEST(SongLoaderTask, DestroyingTheRecordWhileItsTaskRunsStopsAndJoinsIt) {
    Tracks tracks;
    auto record = std::make_unique<SongLoaderData>();
    LoadOnNullDevice(*record, tracks.tone("tone.wav", ToneSpec{kRate, 0, 30 * kRate, 0.5, 441.0}));
    record->settings.CalculateStartPoint = true;
    record->settings.CalculateAutoGain = true;
    record->settings.NumberOfSecondsForAutoGain = 20;
    // The messages name the record by its address, looked up after it is gone; volatile so that
    // the optimiser does not take the lookup for a use of the freed record.
    const volatile uintptr_t address = reinterpret_cast<uintptr_t>(record.get());
    MessageLog log;
    std::thread opener;
    {
        // The gate has to be up before the task starts, or its first message could slip through.
        FirstMessageGate gate;
        ASSERT_EQ(record->RunThread(0), 0);
        // Must come before the reset: the destructor waits for a task that only this thread can
        // release.
        opener = gate.openWhenCancelled(*record);
        record.reset();
        // The thread uses the gate's members, so it is joined while the gate still exists.
        opener.join();
    }
    // The task went on to open its movie, saw the cancellation and ended without a word.
    platform::tasks::MainEventQueue().dispatchPending();
    EXPECT_EQ(log.take(reinterpret_cast<const void*>(address)), Stages({1, 2}));
}

TEST(SongLoaderTask, DestroyingRecordsAtAnyMomentOfTheirTasksIsClean) {
    Tracks tracks;
    const auto file = tracks.tone("tone.wav", ToneSpec{kRate, 20000, 20 * kRate, 0.5, 441.0});
    MessageLog log;
    // Delays run from 0 to 36 ms in steps of 4, ten records in all, each destroyed at the end of
    // its pass. How far a task gets depends on timing, so no messages are compared.
    for (int delayMs = 0; delayMs < 40; delayMs += 4) {
        SongLoaderData record;
        LoadOnNullDevice(record, file);
        record.settings.NumberOfMoviesNeeded = 2;
        record.settings.AudioDeviceUID2 = std::string(kVirtualDeviceUniqueID);
        record.settings.CalculateStartPoint = true;
        record.settings.NumberOfSecondsForStartPoint = 10;
        record.settings.CalculateAutoGain = true;
        record.settings.NumberOfSecondsForAutoGain = 15;
        ASSERT_EQ(record.RunThread(0), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
}

} // namespace
