#pragma once
// The playback engine of one movie: a voice of the device its audio context names. It plays
// the movie's sound timeline at the movie's speed: by a plain resample, band-limited, that
// converts the file's rate to the device's with the speed in one step (ResampleStretcher;
// CubicStretcher past the speeds that one takes), or by RubberBandTimeStretcher, when the
// pitch is kept or shifted, from the timeline converted to the device's rate
// (SourceReader::convertRate). Every engine plays the same place of the sound at the same
// moment, so that a change between them runs on without a jump. It runs the track
// inserts, meters, applies the movie and track volumes and adds the result into the device
// channels its channel labels name.
//
// Threads: the main side (everything but renderAdd) is used by one caller at a time, the
// media registry's lock; renderAdd runs on the device's audio thread. Values cross through
// atomics; what the audio thread reads by pointer (timeline, routes, stretcher, inserts,
// master) is an immutable configuration swapped atomically and freed only after the render
// pass in progress has ended.
//
// Shared stretches: a clock slaved to a master on the same device, at its own rate 1, playing
// the same timeline with the same channels, pitch keeping, pitch, quality and looping, takes
// the master's stretched sound of the pass (before the master's inserts) instead of running a
// stretcher of its own. It joins where its own engine would start afresh anyway (a start, a
// seek, a jump back onto its master) and falls back to its own engine, from its master's
// position, as soon as one of those stops holding.
//
// A clock slaved to a master on another device (a cue on its own card) runs on that device's
// clock: it joins its master where it starts, and absorbs the two clocks' difference by a rate
// change of that size (MoviePlayerFollow.cpp).
#include "media/BandLimitedResampler.h"
#include "media/CubicStretcher.h"
#include "media/EditList.h"
#include "media/ResampleStretcher.h"
#include "media/RubberBandTimeStretcher.h"
#include "media/SourceReader.h"
#include "media/TrackInsert.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/RenderVoice.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::media {

// Channel labels of a device channel (the channel layout's label numbers).
inline constexpr uint32_t kLabelNone = 0;
inline constexpr uint32_t kLabelLeft = 1;
inline constexpr uint32_t kLabelRight = 2;
inline constexpr uint32_t kLabelMono = 42;

// Callback kinds of a movie's clock, and their trigger flags.
inline constexpr uint32_t kCallBackAtTime = 1;     // when the clock passes a time
inline constexpr uint32_t kCallBackAtExtremes = 4; // when the movie stops at an end
inline constexpr int32_t kTriggerTimeFwd = 1;      // at-time: going forwards, at or past the time
inline constexpr int32_t kTriggerAtStop = 2;       // extremes: at the end forwards, the start backwards

class MoviePlayer final : public audio::RenderVoice {
public:
    static constexpr int32_t kMaxInserts = 4;
    static constexpr int32_t kMaxCallbacks = 8;
    static constexpr int32_t kMaxChannels = SourceReader::kMaxChannels;
    static constexpr double kMaxRate = 64.0; // source speed, either way
    static constexpr uint32_t kDefaultQuality = 0x40;
    // The speeds (|rate|) and pitch factors Rubber Band plays; outside them a movie plays by
    // plain resampling, its pitch moving with its speed (its stretcher's buffers would
    // otherwise grow on the audio thread; 1 / kSlowestStretchSpeed costs a quarter of a
    // megabyte per channel).
    static constexpr double kSlowestStretchSpeed = 0.25;
    static constexpr double kFastestStretchSpeed = 4.0;
    static constexpr double kPitchSpan = 4.0; // two octaves either way
    // A slaved clock's catch-up moves its tempo by up to kMaxCatchUp past its speed: two sound
    // cards' clocks differ by tens to a few hundred parts per million, and a plain resample's
    // pitch moved that much (under 0.1 %) is heard by nobody.
    static constexpr double kMaxCatchUp = 0.0004;
    // The stretcher covers far more than that either side of the planned tempo.
    static constexpr double kCatchUpMargin = 1.02;
    // Output frames over which a handover's engine fades in and the one it replaces out.
    static constexpr int32_t kHandoverFadeFrames = 256;
    // A stretcher primed for a change while playing starts this many output frames early and
    // skips up to all of them, to meet the engine it replaces in phase (aligned): a period of
    // any partial above 58 Hz at 44.1 kHz, within 9 ms of the clock.
    static constexpr int32_t kAlignFrames = 768;
    // ... and throws away this many frames before those (the lead-in): its window full of sound
    // where it takes over, not building up from the start pad's silence.
    static constexpr int32_t kHandoverLeadInFrames = 4096;
    // How far ahead of the playing position a stretcher primed for a change while playing takes
    // over: room for the priming and a pass or two.
    static constexpr double kHandoverLeadSeconds = 0.06;
    // The longest a plain resample stands in for a stretcher whose helper thread is late, in
    // output frames: past it the stretcher starts afresh from the position, so that the frames
    // it owes (worked through at once when it is back) stay few.
    static constexpr int32_t kLongestStandInFrames = 2048;

    // Attached to the device's mixer at once; silent until it has a sound and a rate.
    MoviePlayer(std::shared_ptr<audio::OpenDevice> device, bool preservesPitch);
    ~MoviePlayer() override;
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    bool attached() const { return attached_; }
    int32_t deviceChannels() const { return deviceChannels_; }
    double deviceRate() const { return deviceRate_; }

    // The timeline it plays (null: none), its channels and frames per second. The position
    // stays where it is in seconds.
    void setSound(std::shared_ptr<const EditList> edits, int32_t channels, double sampleRate);
    // Frames per second of the position: the sound's sample rate (44100 without sound).
    double clockRate() const { return clockRate_; }
    int32_t channels() const { return std::min(channels_, kMaxChannels); }
    int64_t lengthFrames() const { return edits_ ? edits_->frames() : 0; }

    // Source speed: 1 normal, negative backwards, 0 stopped; |rate| <= kMaxRate. A speed within
    // kNormalSpeedSpan of normal plays at normal speed: the sound as it is, no resample.
    void setRate(double rate);
    // A deck at normal speed runs its movie one 16.16 step fast (65537 / 65536): 15 parts per
    // million, which no ear or beat-match notices, and which would otherwise have every frame
    // of every play interpolated.
    static constexpr double kNormalSpeedSpan = 1.0 / 65536;
    static double PlayedSpeed(double rate);
    double rate() const;
    // Frames at clockRate().
    void seek(double frames);
    double positionFrames() const;
    // Linear gains (8.8 volumes / 256 by the caller).
    void setGains(float movieGain, float trackGain);
    void setPitchCents(float cents);
    float pitchCents() const { return pitchCents_.load(std::memory_order_relaxed); }
    // Makes new Rubber Band stretchers when the level changes; the position stays.
    void setQuality(uint32_t quality);
    // The quality players made from now on start with (kDefaultQuality until set). Any thread.
    static void setStartQuality(uint32_t quality);
    static uint32_t startQuality();
    uint32_t quality() const { return quality_; }
    void setLooping(bool looping);
    bool looping() const { return looping_.load(std::memory_order_relaxed); }
    bool preservesPitch() const { return preservesPitch_; }
    // Gets the engine ready to play from `frames` at `rate` before the rate is set. A stopped
    // clock that plays through Rubber Band has its stretcher primed here, on the caller's
    // thread, so that the first buffer it plays costs the audio thread no more than any other.
    // Seeks, direction and loop changes of a playing clock, and its first nudge from exactly
    // normal speed with the pitch kept, get their stretcher primed in the same way: a seek's is
    // taken at the seek; the others' a little ahead of the playing position (kHandoverLeadSeconds),
    // the clock playing on as before until it gets there.
    void preroll(double frames, double rate);

    // One label per device channel (kLabel*); extra labels are ignored, missing ones are none.
    void setChannelLabels(const std::vector<uint32_t>& labels);
    const std::vector<uint32_t>& channelLabels() const { return labels_; }

    // The clock this movie's clock follows (null: its own). kParamErr when it would close a circle.
    int32_t setMaster(std::shared_ptr<MoviePlayer> master);
    const std::shared_ptr<MoviePlayer>& master() const { return master_; }

    // kTooManyVoices when the track has kMaxInserts already; reset is called here.
    int32_t addInsert(const TrackInsert& insert);
    // false when no insert has that user data. On return none of its callbacks runs any more
    // (finalize has run).
    bool removeInsert(void* userData);

    // Stops rendering for good: detaches from the device (waiting out the pass in progress)
    // and finalizes the inserts. For release: stream first, then inserts, then the object.
    void shutDown();

    void setMetering(bool enabled);
    bool metering() const { return metering_.load(std::memory_order_relaxed); }
    // Average (RMS) and peak levels in dB full scale of the first `channels` channels;
    // -inf for silence. Returns the track's channel count.
    int32_t levels(float* averageDB, float* peakDB, int32_t channels) const;

    // Callback slots of this movie's clock (TimeBase.cpp): -1 when all are taken.
    int32_t allocateCallbackSlot();
    void releaseCallbackSlot(int32_t slot);
    // Arms a slot; fires once, then disarms itself. armCount != 0 tells armings apart. A firing
    // the full queue of fired callbacks cannot take stays due and is queued at a later pass.
    void armCallback(int32_t slot, int32_t callBack, uint32_t type, double seconds, uint32_t armCount);
    void disarmCallback(int32_t slot);

    // Audio thread.
    void renderAdd(const audio::RenderPass& pass, float* const* channels) noexcept override;
    // The number of masters above this clock: masters play first in a pass.
    int32_t renderRank() const noexcept override;

private:
    struct Route {
        int32_t first = -1, second = -1; // source channels, -1 none
        float firstGain = 0, secondGain = 0;
    };
    // A stretcher primed off the audio thread, and the reader it has read ahead with: the
    // audio thread takes them over once. A preroll's and a seek's are taken when the seek count
    // is seekCount (dropped once it has gone past); a change's while playing (atPosition) when
    // the clock reaches `position`, the clock playing on as before until then (dropped when it
    // is past it or stops).
    struct Primed {
        uint64_t id = 0; // 0: nothing primed
        uint64_t seekCount = 0;
        bool atPosition = false;
        // Its sound starts kAlignFrames / 2 output frames before `position`: the audio thread
        // skips what lines it up with the engine it replaces.
        bool aligned = false;
        SourceReader reader;
        double position = 0; // frames at the source rate
        int direction = 1;
        bool looping = false;
    };
    struct Config {
        const EditList* edits = nullptr;
        int32_t channels = 0;
        double sourceRate = 44100;
        std::array<Route, audio::DeviceRegistry::kMaxOutputChannels> routes{};
        RubberBandTimeStretcher* pitchStretcher = nullptr;
        std::array<TrackInsert, kMaxInserts> inserts{};
        int32_t insertCount = 0;
        // Moves on when the timeline, its format or the stretcher change: the engine must start
        // afresh. New routes, inserts or a new master keep it, so the sound runs on unbroken.
        uint64_t engineGeneration = 0;
        Primed primed;
        uint32_t quality = kDefaultQuality;
    };
    struct CallbackSlot {
        std::atomic<uint32_t> armed{0}; // the arm count while armed, 0 otherwise
        std::atomic<int32_t> callBack{0};
        std::atomic<uint32_t> type{0};
        std::atomic<double> seconds{0};
        bool used = false; // main side
    };

    // How a pass plays at `speed` (|rate|): tempo and pitch for the stretcher, and whether a
    // plain resample does (the pitch moves with the tempo). Any thread.
    struct EnginePlan {
        double tempo = 1; // frames of the sound at the device's rate per output frame
        double pitchScale = 1;
        bool covered = false; // the pitch stretcher plays these ratios without allocating
        bool plain = true;
    };
    EnginePlan planEngine(const Config& config, double speed, bool stretching) const noexcept;

    // Builds the configuration from the main side's state and swaps it in.
    void publish();
    void updatePitchStretcher();
    // A stretcher for the current sound, made for every tempo and pitch this player gives one.
    std::unique_ptr<RubberBandTimeStretcher> makeStretcher() const;
    // What a primed stretcher is primed for.
    struct Handover {
        double frames = 0; // where it starts, at clockRate
        double rate = 0;
        bool looping = false;
        bool stretching = false; // the clock plays through Rubber Band now
        bool atPosition = false;
        uint64_t seekCount = 0;
    };
    // Primes the spare stretcher and swaps it in; false when a plain resample will play it (the
    // audio thread gets that ready itself), the audio thread may still play the spare or the
    // StretchAhead worker is still on a chunk of it. Never waits for the worker.
    bool primeSpare(const Handover& handover);
    // A change of a playing clock: primes a stretcher that takes over a little ahead.
    bool primeAhead(double rate, bool looping, bool stretching);
    // Primes what a change of this clock's speed (with its masters') needs primed, for it and
    // the clocks slaved to it.
    void primeForChange(double oldRate, double rate);
    // Whether the stretcher playing at the old rate would jump the sound playing on at the new.
    bool stretchBreaks(double oldRate, double rate) const;
    // Tells the decode worker of the new place, then sets the seek the audio thread applies at
    // its next pass.
    void requestSeek(double frames);
    // Only sets the seek, for a caller that told the decode worker already.
    void storeSeek(double frames);
    Route routeFor(uint32_t label, int32_t sourceChannels) const;

    // Its own rate times its masters'. Any thread.
    double chainRate() const noexcept;

    // Audio thread.
    bool renderedIn(const audio::RenderPass& pass) const noexcept;
    // The plain resample for `tempo` (device-rate frames per output frame): band-limited up to
    // the steps it takes, cubic past them (a fast search or a scratch's flick).
    TimeStretcher* plainEngine(const Config& config, double tempo) noexcept;
    bool isPlain(const TimeStretcher* engine) const noexcept {
        return engine == &resample_ || engine == &cubic_;
    }
    double effectiveRate(const audio::RenderPass& pass) const noexcept;
    // Keeps a slaved clock on its master's time: joins it at a discontinuity (a jump), else
    // absorbs their drift. Returns a factor for this pass's tempo.
    double followMaster(const audio::RenderPass& pass, int direction) noexcept;
    // Counts this device's frames since the master's device last asked for sound, for
    // masterSecondsAtPass. Once per pass.
    void countMasterRequest(const audio::RenderPass& pass) noexcept;
    // A clock that would start following a master on another device that has not yet played
    // since its start: it waits a pass, rather than start ahead of it.
    bool awaitsMaster(const audio::RenderPass& pass) const noexcept;
    // Whether the catch-up (`tempo`, against its own `ownTempo`) takes the stretcher playing
    // across its break (TimeStretcher::breaksBetween) from the tempo it last played.
    bool catchUpBreaks(const TimeStretcher& engine, double ownTempo, double tempo,
                       double pitch) const noexcept;
    // The plain resample takes over from the stretcher at `tempo`, lined up with its sound
    // fading out: where the catch-up crosses the stretcher's break, the tempo is the pitch
    // within twice kMaxCatchUp, which the plain resample plays as well.
    void leaveStretcherForPlain(const Config& config, double tempo, double pitchScale) noexcept;
    // Whether a clock that follows a master on another device and plays plainly plays on so at
    // this plan: its tempo near enough its pitch that, with the catch-up, the plain resample
    // keeps the pitch within twice kMaxCatchUp. A stretcher would only be left again.
    static bool StaysPlain(const EnginePlan& plan) noexcept;
    // This pass's side of that: it follows a master on another device and plays plainly.
    bool playsOnPlainly(const audio::RenderPass& pass, const EnginePlan& plan) const noexcept;
    void restart(const Config& config, TimeStretcher* engine, int direction) noexcept;
    // Starts `reader` at `position` (frames at the source rate) in `direction` and resets
    // `engine` on it. The audio thread's restart, and a preroll's on the spare stretcher.
    // `toSource`: timeline frames per device frame; the reader gives the engine the sound at the
    // device's rate, so that every engine, and every change between them, plays one chain.
    static void startStream(const EditList* edits, int32_t channels, double position, double toSource,
                            int direction, bool looping, SourceReader& reader,
                            TimeStretcher& engine) noexcept;
    // Timeline frames per device frame: the file's rate over the device's.
    double toSource(const Config& config) const noexcept;
    // A looping clock's position (frames) brought into [0, length).
    static double Wrap(double position, double length) noexcept;
    void takeOverPrimed(const Config& config) noexcept;
    // At a handover's position: the primed stretcher takes over (lined up with the one it
    // replaces if aligned), the replaced engine fading out beside it at the tempo it played.
    void handOver(const Config& config, TimeStretcher& replaced, double tempo, double pitchScale) noexcept;
    // Lines the primed stretcher just taken over up with the fade's sound.
    void alignPrimed(const Config& config) noexcept;
    // The frames (0 to kAlignFrames) to skip of `coming` ([0, got) per channel) for the sound
    // that takes over to best match the fade's.
    int32_t alignmentSkip(int32_t channels, const float* const* coming, int32_t got) const noexcept;
    // Source frames from pos_ to a pending handover's position in the direction of play (< 0:
    // past it).
    double framesToHandover(const Config& config) const noexcept;
    // The master whose stretched sound of this pass this clock may play (null: none), given
    // that it plays at `ownRate` and `mayJoin` (its own engine starts afresh anyway).
    const MoviePlayer* sharingMaster(const Config& config, const audio::RenderPass& pass, double ownRate,
                                     bool mayJoin) const noexcept;
    // Far enough from its master's time (seconds at the pass's start) that it jumps there.
    bool offMaster(double masterSeconds) const noexcept;
    double masterSecondsAtPass(const audio::RenderPass& pass) const noexcept;
    // Frames [done, done + count) of the pass, stretched into workPlanes_: kept for the clocks
    // that share them, then through the inserts and meters, and mixed into the device.
    void playChunk(const Config& config, const audio::RenderPass& pass, float* const* device, int32_t done,
                   int32_t count, float gainFrom, float gainTo, bool metering) noexcept;
    void stopAtEnd(double ownRate) noexcept;
    void fireCallbacks(double rate, bool stoppedAtEnd) noexcept;
    void meter(int32_t channels, int32_t frames, bool silent) noexcept;
    // Frames [made, count) of workPlanes_ by a plain resample from `position` (frames at the
    // source rate), in place of those a late stretcher did not make; it goes on from where it
    // was while the stretcher stays late.
    void standIn(const Config& config, double tempo, double position, int32_t made, int32_t count) noexcept;
    // The stretcher is back after a stand-in: the stand-in fades out beside it.
    void endStandIn(int32_t channels, double tempo) noexcept;
    // Makes the next kHandoverFadeFrames frames of an engine that is replaced, to fade out.
    void startFade(int32_t channels, TimeStretcher& engine, SourceReader& reader, double tempo,
                   double pitchScale) noexcept;
    // Mixes the fade's next frames into workPlanes_ [0, count) as they fade out.
    void fadeOut(int32_t channels, int32_t count) noexcept;
    void mix(const Config& config, float* const* device, int32_t deviceChannels, int32_t offset,
             int32_t frames, float gainFrom, float gainTo) noexcept;
    // The position and what the main side needs to know of the engine.
    void publishPass(uint64_t seekCount) noexcept;

    // Main side.
    std::shared_ptr<audio::OpenDevice> device_;
    int32_t deviceChannels_;
    double deviceRate_;
    // Rendered by a clock (a sound card or the null device), not on demand: its stretchers lend
    // their chunk work ahead to the StretchAhead worker.
    bool pacedDevice_;
    bool attached_ = false;
    const bool preservesPitch_;
    std::shared_ptr<const EditList> edits_;
    double requestedRate_ = 0; // as set: rate_ holds the speed it plays at
    int32_t channels_ = 0;
    double clockRate_ = 44100;
    uint32_t quality_;
    std::unique_ptr<RubberBandTimeStretcher> pitchStretcher_;
    // The one a preroll primes: no pass can reach it. Made with pitchStretcher_, on the thread
    // that needs that one (a movie's opener), so that no preroll or seek has to build one (it
    // takes a tenth of a second); kept for the next preroll, so that its memory stays allocated
    // and touched; remade whenever pitchStretcher_ is, so that it is always made like that one.
    std::unique_ptr<RubberBandTimeStretcher> spareStretcher_;
    // The one a change while playing primes (a turn, a nudge off normal speed, a crossing of the
    // stretcher's break, a loop set): its own, so that a seek or preroll that comes while the
    // change waits for its place still finds the spare free. Made and kept as the spare is.
    std::unique_ptr<RubberBandTimeStretcher> changeStretcher_;
    // The conversion to the device's rate of the reader a preroll primes a stretcher with.
    BandLimitedResampler primingConverter_;
    Primed primed_;
    uint64_t primedCount_ = 0;
    std::vector<uint32_t> labels_;
    std::vector<TrackInsert> inserts_;
    std::shared_ptr<MoviePlayer> master_;
    std::vector<MoviePlayer*> slaves_; // the clocks whose master_ this one is
    std::unique_ptr<Config> config_owner_;

    // Crossing threads.
    std::atomic<const Config*> config_{nullptr};
    std::atomic<MoviePlayer*> masterForAudio_{nullptr};
    std::atomic<double> rate_{0};
    std::atomic<float> movieGain_{1};
    std::atomic<float> trackGain_{1};
    std::atomic<float> pitchCents_{0};
    std::atomic<bool> looping_{false};
    std::atomic<bool> metering_{false};
    std::atomic<double> seekFrame_{0};
    std::atomic<uint64_t> seekCount_{0};
    std::atomic<uint64_t> appliedSeekCount_{0};
    std::atomic<double> position_{0};         // frames at clockRate, published after each pass
    std::atomic<double> positionSeconds_{0};  // the same in seconds, for the clocks slaved to this one
    std::atomic<double> passStartSeconds_{0}; // where the last pass began, in seconds
    // Where the last request of its device began (RenderPass::startsRequest), in seconds, and
    // how many requests it has begun.
    std::atomic<double> requestStartSeconds_{0};
    std::atomic<uint64_t> requestCount_{0};
    std::atomic<double> passRate_{0}; // the rate the last pass played at
    std::atomic<uint64_t> passNumber_{0};
    std::atomic<const void*> passMixer_{nullptr};
    std::atomic<uint64_t> prerollCount_{0};
    std::atomic<uint64_t> handledPrimed_{0}; // the last primed id the audio thread took or dropped
    std::atomic<bool> playingPlain_{false};  // the last pass played by plain resampling
    std::atomic<double> prerollRate_{0};
    // What this clock stretched in the last pass it played, for the slaved clocks that share it:
    // valid for pass sharedPass_ of mixer sharedMixer_ only (the same audio thread).
    std::atomic<uint64_t> sharedPass_{0};
    std::atomic<const void*> sharedMixer_{nullptr};
    std::atomic<const Config*> sharedConfig_{nullptr};
    std::atomic<int32_t> sharedFrames_{0};
    std::atomic<bool> sharedStopped_{false};
    std::array<std::atomic<float>, kMaxChannels> meanSquare_{};
    std::array<std::atomic<float>, kMaxChannels> peak_{};
    std::array<CallbackSlot, kMaxCallbacks> callbacks_{};

    // Audio thread only.
    ResampleStretcher resample_;
    CubicStretcher cubic_;
    BandLimitedResampler readerConverter_; // reader_'s conversion to the device's rate
    SourceReader reader_;
    const Config* seenConfig_ = nullptr;
    uint64_t seenEngineGeneration_ = 0;
    uint64_t takenPrimedID_ = 0;
    TimeStretcher* engine_ = nullptr;
    int direction_ = 0;
    bool ready_ = false; // the engine's state matches pos_
    bool readyLooping_ = false;
    bool wasPlaying_ = false;
    double playedTempo_ = 1; // the engine's tempo in the last pass it played, before any catch-up
    bool sharing_ = false;   // the last pass played its master's stretch
    // Following a master (followMaster): the master followed last and its seeks seen then, the
    // smoothed drift from it in seconds, and whether this clock's own seek or new sound asks
    // for a join.
    const MoviePlayer* followed_ = nullptr;
    uint64_t seenMasterSeeks_ = 0;
    double driftSeconds_ = 0;
    bool rejoin_ = false;
    // The master's last request seen (its requestCount_), and the frames this device has played
    // since that request was made (by the time this pass begins).
    uint64_t seenMasterRequest_ = 0;
    double framesSinceMasterRequest_ = 0;
    int32_t lastPassFrames_ = 0;
    // The tempo the stretcher playing last played, catch-up included (0: none since its start).
    double stretchTempo_ = 0;
    // What the engine a handover replaced made next, fading out over its last fadeLeft_ frames.
    std::vector<float> fade_; // kMaxChannels x kHandoverFadeFrames
    std::array<float*, kMaxChannels> fadePlanes_{};
    int32_t fadeLeft_ = 0;
    // A plain resample of the source in place of a late stretcher (standIn).
    CubicStretcher standIn_;
    SourceReader standInReader_;
    bool standingIn_ = false;
    int32_t standInFrames_ = 0; // output frames it has played since the stretcher last made all
    double pos_ = 0;            // frames at the config's source rate
    uint64_t seenSeekCount_ = 0;
    uint64_t seenPrerollCount_ = 0;
    float lastGain_ = 1;
    std::vector<float> work_; // kMaxChannels x TimeStretcher::kMaxFrames
    std::array<float*, kMaxChannels> workPlanes_{};
    std::vector<float> stretched_; // kMaxChannels x TimeStretcher::kMaxFrames: the pass before inserts
    std::array<float*, kMaxChannels> stretchedPlanes_{};
    std::array<double, kMaxChannels> sumSquares_{};
    std::array<float, kMaxChannels> bufferPeak_{};
    // Per callback slot: the arm count of a firing the full queue could not take, else 0.
    std::array<uint32_t, kMaxCallbacks> undelivered_{};
};

} // namespace platform::media
