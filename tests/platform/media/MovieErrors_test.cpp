/*
 * Checks what the movie calls return when there is no sound, no readable data or no live handle.
 * Each test brings about one such state, then reads the status codes and, where it matters, the
 * output variables. Handles to a movie's tracks and media die with the movie, while an audio
 * extraction keeps its own handle until it is ended.
 */
#include "MediaFixtures.h"

#include "fourcc/FourCC.h"
#include "media/AudioExtraction.h"
#include "media/Tracks.h"
#include "platform/audio/AudioContext.h"
#include "platform/audio/Status.h"

#include <gtest/gtest.h>

using namespace platform::media;
namespace status = platform::status;

namespace {

TEST(MovieErrors, FileWithoutSoundOpensWithoutSoundTrack) {
    int32_t movie = 0, track = -1, extraction = 0, count = 0;
    ASSERT_EQ(mediatest::OpenFromURL(mediatest::Fixture("video-only.mp4"), &movie), 0);
    EXPECT_EQ(GetMovieTrackCount(movie, &count), 0);
    EXPECT_EQ(count, 1); // the picture track
    // Finding no match is not an error here: the call returns 0 and writes track 0 over the -1.
    // GetMovieSound reports the same lack as a status.
    EXPECT_EQ(GetMovieIndTrackType(movie, 1, platform::FourCC("ears"),
                                   kMovieTrackCharacteristic | kMovieTrackEnabledOnly, &track),
              0);
    EXPECT_EQ(track, 0);
    MovieSound sound;
    EXPECT_EQ(GetMovieSound(movie, &sound), status::kNoSoundTrackInMovie);
    EXPECT_EQ(MovieAudioExtractionBegin(movie, 0, &extraction), status::kNoSoundTrackInMovie);
    EXPECT_EQ(DisposeMovie(movie), 0);
}

TEST(MovieErrors, UnreadableDataGivesAnErrorAndNoMovie) {
    const auto& f = mediatest::TheFixtures();
    f.dir.write("garbage.mp3", std::string(5000, '\x5a'));
    struct Case {
        std::filesystem::path file;
        int32_t status;
    };
    const Case cases[] = {
        {f.path("missing.wav"), status::kFileNotFound},
        {f.path("garbage.mp3"), status::kNoMovieFound},
        {f.dir.path(), status::kNoMovieFound}, // a folder
    };
    for (const auto& c : cases) {
        // 777 marks the variable, so that a write of even 0 on failure would show.
        int32_t movie = 777;
        EXPECT_EQ(mediatest::OpenFromURL(c.file, &movie), c.status) << c.file;
        EXPECT_EQ(movie, 777) << "the caller's handle is left alone";
    }
    std::string bytes;
    int32_t movie = 777;
    EXPECT_EQ(mediatest::OpenFromMemory(f.path("garbage.mp3"), &bytes, &movie), status::kNoMovieFound);
    NewMovieProperties empty;
    // Null data of length 0 is a bad argument, not a file of unknown kind, hence another status
    // than for the garbage bytes.
    empty.dataRef = DataRefFromMemory(nullptr, 0, "x.mp3");
    EXPECT_EQ(NewMovieFromProperties(empty, &movie), status::kParamErr);
    EXPECT_EQ(movie, 777);
}

TEST(MovieErrors, StaleContextIsRefused) {
    int32_t context = 0, movie = 0;
    ASSERT_EQ(platform::audio::AudioContextCreateForDevice("quendal.virtual", &context), 0);
    ASSERT_EQ(platform::audio::AudioContextRelease(context), 0);
    // The file itself opens well elsewhere, so the status can only come from the released context.
    EXPECT_EQ(mediatest::OpenFromURL(mediatest::Fixture("signal.wav"), &movie, false, context),
              status::kInvalidAudioContext);
}

TEST(MovieErrors, DisposedHandlesTurnStale) {
    int32_t movie = 0, track = 0, media = 0, extraction = 0, scale = 0;
    ASSERT_EQ(mediatest::OpenFromURL(mediatest::Fixture("signal.wav"), &movie), 0);
    // Taken while the movie lives, as the checks after its disposal need ids that were once valid.
    ASSERT_EQ(GetMovieIndTrack(movie, 1, &track), 0);
    ASSERT_EQ(GetTrackMedia(track, &media), 0);
    ASSERT_EQ(MovieAudioExtractionBegin(movie, 0, &extraction), 0);
    ASSERT_EQ(DisposeMovie(movie), 0);

    int64_t duration = 0;
    bool enabled = false;
    EXPECT_EQ(DisposeMovie(movie), status::kInvalidMovie);
    EXPECT_EQ(GetMovieTimeScale(movie, &scale), status::kInvalidMovie);
    EXPECT_EQ(GetTrackEnabled(track, &enabled), status::kInvalidTrack);
    EXPECT_EQ(GetMediaDuration(media, &duration), status::kInvalidMedia);
    EXPECT_EQ(GetMovieTimeScale(track, &scale), status::kInvalidMovie) << "a track id is no movie id";
    EXPECT_EQ(GetMovieTimeScale(0, &scale), status::kInvalidMovie);

    float sample[16];
    AudioBuffer buffers[2] = {{1, sizeof sample, sample}, {1, sizeof sample, sample}};
    uint32_t frames = 4, flags = 0;
    // There is room for 16 floats a channel and only 4 frames are asked for, so the status is not
    // about buffer size.
    EXPECT_EQ(MovieAudioExtractionFillBuffer(extraction, &frames, buffers, &flags), status::kInvalidMovie);
    // The extraction outlives its movie as a handle: filling fails, but it can still be ended,
    // once.
    EXPECT_EQ(MovieAudioExtractionEnd(extraction), 0);
    EXPECT_EQ(MovieAudioExtractionEnd(extraction), status::kInvalidExtraction);
}

TEST(MovieErrors, DisposingATrackRemovesItFromItsMovie) {
    int32_t movie = 0, track = 0, count = 0;
    ASSERT_EQ(mediatest::OpenFromURL(mediatest::Fixture("signal.wav"), &movie), 0);
    ASSERT_EQ(GetMovieIndTrack(movie, 1, &track), 0);
    EXPECT_EQ(DisposeMovieTrack(track), 0);
    EXPECT_EQ(DisposeMovieTrack(track), status::kInvalidTrack);
    // The movie stays valid without the track and reports that it has no sound.
    EXPECT_EQ(GetMovieTrackCount(movie, &count), 0);
    EXPECT_EQ(count, 0);
    MovieSound sound;
    EXPECT_EQ(GetMovieSound(movie, &sound), status::kNoSoundTrackInMovie);
    EXPECT_EQ(DisposeMovie(movie), 0);
}

} // namespace
