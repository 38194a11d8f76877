// Whole songs through the tracker, driven as the song loader drives it: generated click
// tracks and drum patterns must come out within 2 % of their tempo or of an octave of it.
// The octave each gives is pinned, so that a change that moves it is seen.
#include "BpmDriver.h"
#include "support/DrumPattern.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

enum class Kind { Clicks, Drums, Swung };

struct Song {
    Kind kind;
    double bpm;
    int sampleRate;
    double octave; // the pinned multiple of the true tempo the tracker reports
    double leadingSilence = 0.0;
};

std::vector<float> Render(const Song& song, double seconds) {
    if (song.kind == Kind::Clicks)
        return testsupport::ClickTrack(song.bpm, song.sampleRate, seconds, song.leadingSilence);
    testsupport::DrumPatternSpec pattern;
    pattern.bpm = song.bpm;
    pattern.sampleRate = song.sampleRate;
    pattern.seconds = seconds;
    pattern.swing = song.kind == Kind::Swung;
    pattern.leadingSilence = song.leadingSilence;
    pattern.seed = 3;
    return testsupport::DrumPattern(pattern);
}

void ExpectTempo(const bench::BpmResult& result, const Song& song) {
    ASSERT_EQ(result.status, 0);
    const double expected = song.bpm * song.octave;
    EXPECT_NEAR(result.bpm, expected, 0.02 * expected)
        << song.bpm << " BPM at " << song.sampleRate << " Hz, " << int(song.kind) << ": " << result.bpm;
}

void ExpectSongs(std::initializer_list<Song> songs) {
    for (const Song& song : songs)
        ExpectTempo(bench::AnalyseWholeSong({Render(song, 30.0)}, song.sampleRate), song);
}

} // namespace

TEST(BeatTrackerEndToEnd, At44100Hz) {
    ExpectSongs({{Kind::Clicks, 80, 44100, 2},
                 {Kind::Drums, 120, 44100, 1},
                 {Kind::Swung, 95, 44100, 2},
                 {Kind::Drums, 128, 44100, 1},
                 {Kind::Drums, 174, 44100, 1},
                 {Kind::Clicks, 140, 44100, 1}});
}

TEST(BeatTrackerEndToEnd, At48000Hz) {
    ExpectSongs({{Kind::Drums, 110, 48000, 1},
                 {Kind::Clicks, 120, 48000, 1},
                 {Kind::Swung, 150, 48000, 1},
                 {Kind::Drums, 165, 48000, 1}});
}

TEST(BeatTrackerEndToEnd, At96000Hz) {
    ExpectSongs({{Kind::Clicks, 95, 96000, 2},
                 {Kind::Drums, 128, 96000, 1},
                 {Kind::Swung, 174, 96000, 1},
                 {Kind::Drums, 150, 96000, 1}});
}

TEST(BeatTrackerEndToEnd, StereoSongsWithLeadingSilence) {
    const Song songs[] = {
        {Kind::Drums, 124, 44100, 1, 4.0},
        {Kind::Swung, 100, 48000, 2, 1.5},
    };
    for (const Song& song : songs) {
        const auto left = Render(song, 35.0);
        std::vector<float> right(left.size());
        for (std::size_t i = 0; i < left.size(); ++i)
            right[i] = 0.5f * left[i];
        ExpectTempo(bench::AnalyseWholeSong({left, right}, song.sampleRate), song);
    }
}

TEST(BeatTrackerEndToEnd, SilenceGivesNoTempo) {
    // Too little to track: no beat mark, a BPM of 0 and no failure.
    const std::vector<float> silence(44100 * 5, 0.0f);
    const auto result = bench::AnalyseWholeSong({silence}, 44100);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.beatMarks, 0);
    EXPECT_EQ(result.bpm, 0.0f);
}

TEST(BeatTrackerEndToEnd, TrackersOnSeveralThreadsAtOnceAgreeWithOneAlone) {
    // Several song loaders analyse at once: plans are made under one lock and every
    // tracker has its own, so each gives exactly the answer it gives alone.
    const Song song{Kind::Drums, 126, 44100, 1};
    const auto audio = Render(song, 26.0);
    const float alone = bench::AnalyseWholeSong({audio}, song.sampleRate).bpm;
    std::vector<float> together(3, 0.0f);
    std::vector<std::thread> threads;
    for (float& bpm : together)
        threads.emplace_back(
            [&audio, &bpm, &song] { bpm = bench::AnalyseWholeSong({audio}, song.sampleRate).bpm; });
    for (auto& thread : threads)
        thread.join();
    for (float bpm : together)
        EXPECT_EQ(bpm, alone);
    EXPECT_NEAR(alone, 126.0, 0.02 * 126.0);
}
