// Movie clocks on the virtual device: end callbacks, callbacks at a time, slaved clocks, and
// delivery only through MoviesTask.
#include "PlaybackFixtures.h"
#include "media/FiredCallbackQueue.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/TimeBase.h"
#include "platform/audio/Status.h"

#include <gtest/gtest.h>
#include <vector>

namespace media = platform::media;
namespace status = platform::status;
using namespace playbacktest;

namespace {

// Each test moves movie clocks by rendering from the virtual device and then calls MoviesTask on
// its own thread, which is where the callbacks run. The usual order is to set the position, arm a
// callback with CallMeWhen, start the movie, render past the point of interest, and task.
// Rendering alone makes a callback due but never calls it, so the tests count calls before and
// after tasking. The later tests cover a full queue, cancelling, nested tasking and argument
// checks. The last ones slave one movie's clock to another's and compare the two output channels.
constexpr uint32_t N = media::kLabelNone, M = media::kLabelMono;

// A callback handle disposed at the end of the scope, recording each call's refCon.
struct Recorded {
    int32_t id = 0;
    std::vector<int64_t> calls;
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function, which a
    // constructor does not allow.
    Recorded(int32_t movie, uint32_t type) { EXPECT_EQ(media::NewCallBack(movie, type, &id), 0); }
    ~Recorded() { media::DisposeCallBack(id); }
    media::CallBackProc proc() {
        // The lambda holds this object's address, so a Recorded must stay where it is for as long
        // as its callback can be called. The destructor ends that by disposing the handle.
        return [this](int32_t callBack, int64_t refCon) {
            EXPECT_EQ(callBack, id);
            calls.push_back(refCon);
        };
    }
};

void SetSeconds(int32_t movie, double seconds) {
    // The scale goes first, because the value below is counted in it: with kRate units a second,
    // 0.25 s is kRate / 4. A failed ASSERT here leaves only this helper, and the calling test runs
    // on.
    ASSERT_EQ(media::SetMovieTimeScale(movie, kRate), 0);
    ASSERT_EQ(media::SetMovieTimeValue(movie, int64_t(seconds * kRate)), 0);
}

TEST(TimeBase, ReversePlayReachesTheStartStopsAndCallsBackOnTheTaskingThread) {
    Movie movie(ToneFile("reverse.wav", {440}, 1.0));
    SetSeconds(movie, 0.25);
    Recorded atEnd(movie, media::kCallBackAtExtremes);
    // A stop trigger takes no time, so both the time and its scale may be 0; a time trigger with a
    // scale of 0 is refused, as ArmingChecksItsArguments shows.
    ASSERT_EQ(media::CallMeWhen(atEnd.id, atEnd.proc(), 3, media::kTriggerAtStop, 0, 0), 0);
    ASSERT_EQ(media::SetMovieRate(movie, -65536), 0);
    // From 0.25 s at rate -65536 (-1.0 in 16.16 fixed point) the clock reaches 0 halfway through
    // this half second.
    const auto out = RenderInBuffers(kRate / 2, 256);
    EXPECT_TRUE(atEnd.calls.empty()) << "only MoviesTask calls back";
    EXPECT_GT(Rms(std::vector<float>(out[0].begin(), out[0].begin() + kRate / 5)), 0.3);
    // The sound ends at kRate / 4 frames; one more buffer of 256 is left out as a margin.
    EXPECT_EQ(Rms(out[0], kRate / 4 + 256), 0.0) << "silent past the start";
    EXPECT_EQ(media::MoviesTask(), 1);
    EXPECT_EQ(atEnd.calls, std::vector<int64_t>{3});
    // Starts at 1 so that the 0 expected below can come only from the call.
    int32_t rate = 1;
    ASSERT_EQ(media::GetMovieRate(movie, &rate), 0);
    EXPECT_EQ(rate, 0);
    EXPECT_EQ(Seconds(movie), 0.0);
    EXPECT_EQ(media::MoviesTask(), 0) << "one-shot";
}

TEST(TimeBase, EndCallbackFiresAgainOnlyWhenArmedAgain) {
    Movie movie(ToneFile("forward-end.wav", {440}, 0.2));
    Recorded atEnd(movie, media::kCallBackAtExtremes);
    ASSERT_EQ(media::CallMeWhen(atEnd.id, atEnd.proc(), 1, media::kTriggerAtStop, 0, 0), 0);
    // Every round starts 0.1 s before the end of a 0.2 s file and renders 0.2 s, so the end is
    // reached three times while the callback was armed once.
    for (int round = 0; round < 3; ++round) {
        SetSeconds(movie, 0.1);
        ASSERT_EQ(media::StartMovie(movie), 0);
        RenderInBuffers(kRate / 5, 512);
        media::MoviesTask();
        EXPECT_NEAR(Seconds(movie), 0.2, 1e-4);
    }
    EXPECT_EQ(atEnd.calls.size(), 1u) << "not re-armed after the first stop";
    // A new refCon tells this firing from the first: the calls must read 1, then 2.
    ASSERT_EQ(media::CallMeWhen(atEnd.id, atEnd.proc(), 2, media::kTriggerAtStop, 0, 0), 0);
    SetSeconds(movie, 0.1);
    ASSERT_EQ(media::StartMovie(movie), 0);
    RenderInBuffers(kRate / 5, 512);
    media::MoviesTask();
    EXPECT_EQ(atEnd.calls, (std::vector<int64_t>{1, 2}));
}

TEST(TimeBase, CallbackAtATimeFiresAtOrPastItGoingForwardsOnly) {
    Movie movie(ToneFile("at-time.wav", {440}, 2.0));
    struct Case {
        const char* name;
        double startSeconds;
        int32_t rate;
        int64_t time; // in 600ths
        bool fires;
    };
    // Half a second is rendered per case. The first runs from 0.2 to 0.7 s and passes 300/600 =
    // 0.5 s; the fourth gets only to 0.5 s, short of 900/600 = 1.5 s.
    const Case cases[] = {
        {"passing the time", 0.2, 65536, 300, true},
        {"cued past the time already", 1.0, 65536, 0, true},
        {"cued exactly at it", 0.5, 65536, 300, true},
        {"not there yet", 0.0, 65536, 900, false},
        {"going backwards through it", 1.0, -65536, 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new handle for each case: one that did not fire is disposed with its scope and cannot
        // fire in the next case.
        Recorded atTime(movie, media::kCallBackAtTime);
        SetSeconds(movie, c.startSeconds);
        ASSERT_EQ(media::CallMeWhen(atTime.id, atTime.proc(), 7, media::kTriggerTimeFwd, c.time, 600), 0);
        ASSERT_EQ(media::SetMovieRate(movie, c.rate), 0);
        RenderInBuffers(kRate / 2, 256);
        ASSERT_EQ(media::StopMovie(movie), 0);
        media::MoviesTask();
        EXPECT_EQ(atTime.calls.size(), c.fires ? 1u : 0u);
    }
}

TEST(TimeBase, ACallbackThatFiresIntoAFullQueueIsDeliveredLater) {
    Movie movie(ToneFile("full-queue.wav", {440}, 0.5));
    for (const uint32_t type : {media::kCallBackAtTime, media::kCallBackAtExtremes}) {
        SCOPED_TRACE(type);
        Recorded callback(movie, type);
        SetSeconds(movie, 0.3);
        const bool atTime = type == media::kCallBackAtTime;
        // 240/600 is 0.4 s. Playing 0.25 s from 0.3 s passes both that time and the end of the
        // file at 0.5 s, so one render serves both callback types.
        ASSERT_EQ(media::CallMeWhen(callback.id, callback.proc(), 5,
                                    atTime ? media::kTriggerTimeFwd : media::kTriggerAtStop, 240, 600),
                  0);
        // The main thread has not tasked for a long time: the queue is full of firings.
        int filled = 0;
        // Pushes until the queue refuses an entry. The entries carry the id -1, so none of them
        // stands for the callback under test.
        while (media::TheFiredCallbacks().push({-1, 1}))
            ++filled;
        ASSERT_EQ(filled, int(media::FiredCallbackQueue::kCapacity));
        ASSERT_EQ(media::SetMovieRate(movie, 65536), 0);
        RenderInBuffers(kRate / 4, 256); // past the time and the end
        media::MoviesTask();             // drains the queue; the callback was not in it
        EXPECT_TRUE(callback.calls.empty());
        // The firing that found no room is kept and offered again by a later render, even though
        // the movie has already stopped at its end. One buffer is enough.
        RenderInBuffers(256, 256);
        EXPECT_EQ(media::MoviesTask(), 1);
        EXPECT_EQ(callback.calls, std::vector<int64_t>{5});
        RenderInBuffers(256, 256);
        EXPECT_EQ(media::MoviesTask(), 0) << "once";
    }
}

TEST(TimeBase, CancelledAndDisposedCallbacksAreNotCalledEvenWhenAlreadyDue) {
    Movie movie(ToneFile("cancel.wav", {440}, 0.1));
    Recorded atEnd(movie, media::kCallBackAtExtremes);
    ASSERT_EQ(media::CallMeWhen(atEnd.id, atEnd.proc(), 1, media::kTriggerAtStop, 0, 0), 0);
    ASSERT_EQ(media::StartMovie(movie), 0);
    RenderInBuffers(kRate / 5, 512); // due now, queued
    // The firing is already queued, so cancelling has to hold back a delivery that is under way,
    // not just stop a future one.
    ASSERT_EQ(media::CancelCallBack(atEnd.id), 0);
    EXPECT_EQ(media::MoviesTask(), 0);
    EXPECT_TRUE(atEnd.calls.empty());

    int32_t disposed = 0;
    ASSERT_EQ(media::NewCallBack(movie, media::kCallBackAtExtremes, &disposed), 0);
    ASSERT_EQ(media::CallMeWhen(
                  disposed, [](int32_t, int64_t) { FAIL(); }, 0, media::kTriggerAtStop, 0, 0),
              0);
    // The first half left the movie at its end, so it is put back to play through to the stop
    // again.
    SetSeconds(movie, 0);
    ASSERT_EQ(media::StartMovie(movie), 0);
    RenderInBuffers(kRate / 5, 512);
    ASSERT_EQ(media::DisposeCallBack(disposed), 0);
    EXPECT_EQ(media::MoviesTask(), 0);
    EXPECT_EQ(media::CancelCallBack(disposed), status::kInvalidCallBack);
    EXPECT_EQ(media::DisposeCallBack(disposed), status::kInvalidCallBack);
}

TEST(TimeBase, CallbacksRunOneAtATimeNeverInsideEachOther) {
    Movie first(ToneFile("nested-1.wav", {440}, 0.05)), second(ToneFile("nested-2.wav", {440}, 0.05));
    Recorded a(first, media::kCallBackAtExtremes), b(second, media::kCallBackAtExtremes);
    std::vector<std::string> order;
    auto proc = [&](const char* name) {
        // The name is captured by value, since proc's parameter is gone by the time the callback
        // runs; order is captured by reference and outlives both calls.
        return [&order, name](int32_t, int64_t) {
            order.push_back(std::string(name) + " begins");
            EXPECT_EQ(media::MoviesTask(), 0) << "a nested task delivers nothing";
            order.push_back(std::string(name) + " ends");
        };
    };
    ASSERT_EQ(media::CallMeWhen(a.id, proc("a"), 0, media::kTriggerAtStop, 0, 0), 0);
    ASSERT_EQ(media::CallMeWhen(b.id, proc("b"), 0, media::kTriggerAtStop, 0, 0), 0);
    ASSERT_EQ(media::StartMovie(first), 0);
    ASSERT_EQ(media::StartMovie(second), 0);
    RenderInBuffers(kRate / 10, 512);
    EXPECT_EQ(media::MoviesTask(), 2);
    ASSERT_EQ(order.size(), 4u);
    // Either movie's callback may come first, so the one-letter name is cut off. An "ends" before
    // the second "begins" shows that the two did not interleave.
    EXPECT_EQ(order[1].substr(1), " ends");
    EXPECT_EQ(order[2].substr(1), " begins");
}

TEST(TimeBase, ArmingChecksItsArguments) {
    Movie movie(ToneFile("arguments.wav", {440}, 0.1));
    int32_t callBack = 0;
    EXPECT_EQ(media::NewCallBack(movie, 2, &callBack), status::kParamErr);
    EXPECT_EQ(media::NewCallBack(0, media::kCallBackAtTime, &callBack), status::kInvalidMovie);
    Recorded atTime(movie, media::kCallBackAtTime);
    // Each call from here has one thing wrong: a stop trigger on a time callback, then a time
    // scale of 0, then an empty proc.
    EXPECT_EQ(media::CallMeWhen(atTime.id, atTime.proc(), 0, media::kTriggerAtStop, 0, 600),
              status::kParamErr);
    EXPECT_EQ(media::CallMeWhen(atTime.id, atTime.proc(), 0, media::kTriggerTimeFwd, 0, 0),
              status::kParamErr);
    EXPECT_EQ(media::CallMeWhen(atTime.id, nullptr, 0, media::kTriggerTimeFwd, 0, 600), status::kParamErr);
    int32_t timeBase = 0;
    ASSERT_EQ(media::GetMovieTimeBase(movie, &timeBase), 0);
    EXPECT_EQ(media::SetMovieMasterTimeBase(movie, timeBase), status::kParamErr) << "its own master";
}

// The two movies of a deck: the master on channel 0, the cue on channel 1, the cue's clock
// slaved to the master's and started by a callback when the master's clock passes 0.
class SlavedCue : public ::testing::Test {
protected:
    void SetUp() override {
        const auto file = PatternFile("slaved.wav", 2 * kRate, 1);
        master_ = Movie(file);
        cue_ = Movie(file);
        SetLabels(master_, {M, N});
        SetLabels(cue_, {N, M});
        int32_t timeBase = 0;
        ASSERT_EQ(media::GetMovieTimeBase(master_, &timeBase), 0);
        ASSERT_EQ(media::SetMovieMasterTimeBase(cue_, timeBase), 0);
        // The callback is made on the master's time base rather than on its movie; NewCallBack
        // takes either id.
        ASSERT_EQ(media::NewCallBack(timeBase, media::kCallBackAtTime, &startCue_), 0);
        // A plain copy of the id, so that the lambda does not refer to the fixture.
        const int32_t cue = cue_;
        ASSERT_EQ(media::CallMeWhen(
                      startCue_, [cue](int32_t, int64_t) { media::StartMovie(cue); }, 1,
                      media::kTriggerTimeFwd, 0, kRate),
                  0);
    }
    // Runs before the fixture's members are destroyed, so the callback goes before the movies
    // whose clock it watches.
    void TearDown() override { media::DisposeCallBack(startCue_); }

    Movie master_;
    Movie cue_;
    int32_t startCue_ = 0;
};

TEST_F(SlavedCue, StartsWhenTheMasterCuedPastZeroStartsAndThenFollowsIt) {
    SetSeconds(master_, 0.5);
    ASSERT_EQ(media::StartMovie(master_), 0);
    // The master starts at 0.5 s, already past the callback's time of 0, so this first block makes
    // the callback due. The cue stays silent until MoviesTask runs the callback that starts it.
    auto out = Render(512);
    EXPECT_GT(Rms(out[0]), 0.01);
    EXPECT_EQ(Rms(out[1]), 0.0) << "the cue waits for the callback";
    EXPECT_EQ(media::MoviesTask(), 1);

    // Normal speed, about 1.08, about 0.69, and one 65536th above normal. Only the master's rate
    // is set; the cue has to follow each change.
    for (const int32_t rate : {65536, 70778, 45000, 65537}) {
        SCOPED_TRACE(rate);
        ASSERT_EQ(media::SetMovieRate(master_, rate), 0);
        out = RenderInBuffers(8192, 512);
        for (size_t i = 0; i < out[0].size(); ++i)
            ASSERT_EQ(out[1][i], out[0][i]) << "frame " << i;
        // Two silent channels would also match sample for sample, so this makes sure that
        // something was heard.
        EXPECT_GT(Rms(out[1]), 0.01);
        EXPECT_NEAR(Seconds(cue_), Seconds(master_), 1e-3);
    }
    ASSERT_EQ(media::StopMovie(master_), 0);
    out = Render(1024);
    EXPECT_EQ(Rms(out[1]), 0.0) << "the cue stops with its master";
    int32_t cueRate = 0;
    ASSERT_EQ(media::GetMovieRate(cue_, &cueRate), 0);
    EXPECT_EQ(cueRate, 65536) << "the cue's own rate stays";

    SetSeconds(master_, 1.2); // the cue is put back on its master's time when they start
    ASSERT_EQ(media::StartMovie(master_), 0);
    out = Render(4096);
    for (size_t i = 0; i < out[0].size(); ++i)
        ASSERT_EQ(out[1][i], out[0][i]) << "frame " << i;
}

TEST_F(SlavedCue, FreeAgainPlaysOnItsOwn) {
    // A master of 0 gives the cue its own clock back. It then sounds although the master was never
    // started, and without the callback armed in SetUp, since nothing here tasks.
    ASSERT_EQ(media::SetMovieMasterTimeBase(cue_, 0), 0);
    ASSERT_EQ(media::StartMovie(cue_), 0);
    const auto out = Render(1024);
    EXPECT_EQ(Rms(out[0]), 0.0);
    EXPECT_GT(Rms(out[1]), 0.01);
}

} // namespace
