#pragma once
// A rack window for tests: every control of the rack's table with recording stand-ins for
// the decks, jog wheels, knobs, faders and devices, and the twelve real movie players. Each
// call on a control is written to one log ("CDPlayer 2 CueSong"); a test may hook a deck's
// or jog wheel's calls to act on them. While a FakeRack lives it is ModPrefs::myRack().
#include "audio/environment/MoviePlayerControl.h"
#include "rack/RackContextualMenus.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace testsupport {

// Declared ahead because a control keeps a reference to its rack while the rack's own class,
// further down, needs the finished controls.
class FakeRack;

// What every fake control shares: its place in the rack and the log.
class FakeControlBase {
public:
    // The rack is held by reference, so a control must not outlive it; the rack's own map of
    // controls sees to that.
    FakeControlBase(FakeRack& rack, std::string name, int index)
        : rack_(rack), name_(std::move(name)), index_(index) {}

protected:
    // Const, so that const members may log too: the line goes to the rack behind the reference,
    // not into this object. The body can't stand here, where FakeRack is still incomplete.
    void Record(const std::string& call) const;

private:
    FakeRack& rack_;
    std::string name_;
    int index_;
};

// Two interfaces, playing and loading, sit on one object, so calls made through either appear in
// the log under the same name and index. PlayPauseSong passes on its name without touching
// isPlaying; a test that needs the deck to start playing sets the field itself, beforehand or from
// onCall.
class FakeDeck : public RackDeck, public RackDeckLoading, public FakeControlBase {
public:
    using FakeControlBase::FakeControlBase;
    bool isPlaying = false;
    bool isStuttering = false;
    bool outputIsCue = false;
    int playMode = kSingle;
    bool hidden = false;
    bool lockedWhilstLoading = false;
    int trackCount = 0;
    bool isPaused = false;
    bool isCued = false;
    int timeMode = 0;
    bool pitchLockOn = false;
    int pitchBendMode = 0;
    bool minimised = false;
    // Empty until a test fills it, which reads as a deck with no track values. CurrentTrackValues
    // returns a copy, so changing the result leaves the deck as it was.
    std::optional<RackTrackValues> currentTrack;
    // Runs after each call is logged, with the call's name.
    std::function<void(const std::string&)> onCall;

    bool IsPlaying() const override { return isPlaying; }
    bool IsStuttering() const override { return isStuttering; }
    bool OutputIsCue() const override { return outputIsCue; }
    int PlayMode() const override { return playMode; }
    bool Hidden() const override { return hidden; }
    bool LockedWhilstLoading() const override { return lockedWhilstLoading; }
    int TrackCount() const override { return trackCount; }
    void CueSong() override { Called("CueSong"); }
    void PlayPauseSong() override { Called("PlayPauseSong"); }
    void SetIsPaused() override { Called("SetIsPaused"); }
    void NextTrack() override { Called("NextTrack"); }
    void RunNewAutoTrackStarter() override { Called("RunNewAutoTrackStarter"); }
    // std::to_string writes a double with six decimals: a bend of 1.5 is logged as "SetTempo
    // 1.500000", and a difference beyond the sixth decimal can't be seen in the log.
    void SetTempo(double bend) override { Called("SetTempo " + std::to_string(bend)); }
    bool IsPaused() const override { return isPaused; }
    bool IsCued() const override { return isCued; }
    int TimeMode() const override { return timeMode; }
    bool PitchLockOn() const override { return pitchLockOn; }
    bool Minimised() const override { return minimised; }
    std::optional<RackTrackValues> CurrentTrackValues() const override { return currentTrack; }
    void TogglePlayAndCue() override { Called("TogglePlayAndCue"); }
    void FirstTrack() override { Called("FirstTrack"); }
    void LastTrack() override { Called("LastTrack"); }
    // A bool becomes an int on the way to std::to_string, so the log reads "PreviousTrack 1" or
    // "PreviousTrack 0", not true or false.
    void PreviousTrack(bool toEnd) override { Called("PreviousTrack " + std::to_string(toEnd)); }
    void GoToTrack(int index) override { Called("GoToTrack " + std::to_string(index)); }
    void SetPlayMode(int mode) override { Called("SetPlayMode " + std::to_string(mode)); }
    void SetTimeMode(int mode) override { Called("SetTimeMode " + std::to_string(mode)); }
    void TogglePlayMode() override { Called("TogglePlayMode"); }
    void ToggleTimeMode() override { Called("ToggleTimeMode"); }
    void TogglePitchLock() override { Called("TogglePitchLock"); }
    void DrawTempo() override { Called("DrawTempo"); }
    void DrawBPM() override { Called("DrawBPM"); }
    void DrawTrack() override { Called("DrawTrack"); }
    void DrawTime(bool force) override { Called("DrawTime " + std::to_string(force)); }
    void MoveStutterToPosition(double seconds) override {
        Called("MoveStutterToPosition " + std::to_string(seconds));
    }
    double pitchBendStartTime = 0;
    int PitchBendMode() const override { return pitchBendMode; }
    double PitchBendStartTime() const override { return pitchBendStartTime; }
    // A bend starts at the clock's time now and ends at once.
    void StartPitchBendDown() override { StartBend(-1, "StartPitchBendDown"); }
    void StartPitchBendUp() override { StartBend(1, "StartPitchBendUp"); }
    void EndPitchBendDown() override { EndBend("EndPitchBendDown"); }
    void EndPitchBendUp() override { EndBend("EndPitchBendUp"); }
    void LoadNewTrack_Failed() override { Called("LoadNewTrack_Failed"); }
    void LoadNewTrack_Succeeded() override { Called("LoadNewTrack_Succeeded"); }

private:
    // The deck's commands come through here instead of calling Record themselves. A new command
    // that used Record directly would be logged without reaching onCall.
    void Called(const std::string& call);
    // The mode is -1 for a bend down and 1 for a bend up; pitchBendMode starts at 0, which is
    // neither.
    void StartBend(int mode, const std::string& call);
    void EndBend(const std::string& call);
};

// The dial moves are logged with their degrees but don't turn anything: angle and the two moving
// flags stay as the test set them, so code that reads the wheel back after a move sees the old
// values.
class FakeJogWheel : public RackJogWheel, public FakeControlBase {
public:
    using FakeControlBase::FakeControlBase;
    bool movingInnerDial = false;
    bool movingOuterDial = false;
    double angle = 0;
    bool MovingInnerDial() const override { return movingInnerDial; }
    bool MovingOuterDial() const override { return movingOuterDial; }
    double outerAngle() const override { return angle; }
    void AutoMoveInnerDial(int degrees) override { Record("AutoMoveInnerDial " + std::to_string(degrees)); }
    void AutoMoveOuterDialToPosition(int degrees) override {
        Record("AutoMoveOuterDialToPosition " + std::to_string(degrees));
    }
    void AutoMoveOuterDialByAmount(int degrees) override {
        Record("AutoMoveOuterDialByAmount " + std::to_string(degrees));
    }
    void JogWheelStop() override;
};

class FakeKnob : public RackKnob, public FakeControlBase {
public:
    using FakeControlBase::FakeControlBase;
    // The one position behind the three readings, on a scale of 0 to 512. The default is the
    // middle: knobVal0toN(100) gives 50, and knobVal0to255 gives 127, as 127.5 is cut down. The
    // moves are logged without changing it.
    int value512 = 256;
    void AutoMoveTwisterByAmount(int amount) override {
        Record("AutoMoveTwisterByAmount " + std::to_string(amount));
    }
    void AutoSetPosition0ToN(int value, int N) override {
        Record("AutoSetPosition0ToN " + std::to_string(value) + " " + std::to_string(N));
    }
    // Multiplies before dividing, since value512 / 512 in whole numbers would be 0 for each
    // position below the top. The result is cut down, so N itself is reached at 512 alone: with N
    // = 10, position 511 gives 9.
    int knobVal0toN(int N) const override { return value512 * N / 512; }
    int knobVal0to255() const override { return value512 * 255 / 512; }
    int knobVal0to512() const override { return value512; }
    void MovedAction() override { Record("MovedAction"); }
    // The runAction flag is logged as 0 or 1 and not acted on, so no "MovedAction" line follows
    // even when it is true.
    void AutoSetTwister(double fraction, bool runAction) override {
        Record("AutoSetTwister " + std::to_string(fraction) + " " + std::to_string(runAction));
    }
    void CurrentMovieHasChanged() override { Record("CurrentMovieHasChanged"); }
};

// The moves every fader role shares, each recorded; none moves the value.
class FakeSlider : public virtual RackSlider, public FakeControlBase {
public:
    using FakeControlBase::FakeControlBase;
    void AutoMoveKnobByAmount(int amount) override {
        Record("AutoMoveKnobByAmount " + std::to_string(amount));
    }
    void AutoSetPosition0ToN(int value, int N) override {
        Record("AutoSetPosition0ToN " + std::to_string(value) + " " + std::to_string(N));
    }
    // Answers 0 whatever N is, and the faders below don't override it. A FakeFader therefore
    // reports 0 here even while its value255 is 255.
    int knobVal0toN(int) const override { return 0; }
    void AutoCentre() override { Record("AutoCentre"); }
    void AutoMoveKnobToMinimum() override { Record("AutoMoveKnobToMinimum"); }
    void AutoMoveKnobToMaximum() override { Record("AutoMoveKnobToMaximum"); }
    void SavePosition() override { Record("SavePosition"); }
    void LoadPosition() override { Record("LoadPosition"); }
    void MovePrecisely(int steps) override { Record("MovePrecisely " + std::to_string(steps)); }
    void AutoSetPosition1000To1000(int value) override {
        Record("AutoSetPosition1000To1000 " + std::to_string(value));
    }
    // A default for faders without a precise value; FakeTempoFader replaces it with its own field.
    int knobVal1000to1000() const override { return 0; }
};

// FakeSlider takes RackSlider as a virtual base, so a role class that does the same shares one
// RackSlider with it, and the moves overridden in FakeSlider serve the role as well.
class FakeFader : public RackFader, public FakeSlider {
public:
    using FakeSlider::FakeSlider;
    // Fully open unless a test sets it lower; the inherited moves don't change it.
    int value255 = 255;
    int knobVal0to255() const override { return value255; }
    void MovedAction() override { Record("MovedAction"); }
};

// Reads its precise value: the moves keep it within -1000..1000.
class FakeTempoFader : public RackTempoFader, public FakeSlider {
public:
    using FakeSlider::FakeSlider;
    // Starts in the middle of its range. A value written straight to the field isn't limited, and
    // AutoSetPosition1000To1000, inherited from FakeSlider, is logged without changing it.
    int value1000 = 0;
    void MovePrecisely(int steps) override;
    int knobVal1000to1000() const override { return value1000; }
};

class FakeCrossfader : public RackCrossfader, public FakeSlider {
public:
    using FakeSlider::FakeSlider;
    Positions KnobPositions() const override { return {0, 0, 0, 0}; }
    // Both sides start fully open. These two fields and amount are independent of each other, so a
    // test that closes one side must also set amount if the code under test reads the deck's
    // level.
    double left = 1, right = 1;
    double amount = 1; // every deck's
    // The deck number is ignored, so two decks can't be given different levels through this fake.
    double ChannelAmount0to1(int) const override { return amount; }
    double Left0to1() const override { return left; }
    double Right0to1() const override { return right; }
    void MovedAction() override { Record("MovedAction"); }
};

class FakeDevice : public RackDevice, public FakeControlBase {
public:
    using FakeControlBase::FakeControlBase;
    bool hidden = false;
    bool Hidden() const override { return hidden; }
};

class FakeText : public RackText, public FakeControlBase {
public:
    using FakeControlBase::FakeControlBase;
    QString text;
    // The log line leaves out the words that were set, so a test checks the log for the call and
    // Text() for the latest content.
    void SetText(const QString& value) override {
        text = value;
        Record("SetText");
    }
    const QString& Text() const override { return text; }
};

class FakeRefreshable : public RackRefreshable, public FakeControlBase {
public:
    using FakeControlBase::FakeControlBase;
    void Refresh() override { Record("Refresh"); }
};

class FakeLibraryGrid : public RackLibraryGrid, public FakeControlBase {
public:
    using FakeControlBase::FakeControlBase;
    // "UpdateCalculatedValues <uniqueID> <autoGain> <bpm> <startPoint>", the flags as 0 or 1.
    void UpdateCalculatedValues(uint32_t uniqueID, bool autoGainChanged, bool bpmChanged,
                                bool startPointChanged) override {
        // For track 7 with just the tempo changed, the line is "UpdateCalculatedValues 7 0 1 0".
        Record("UpdateCalculatedValues " + std::to_string(uniqueID) + " " + std::to_string(autoGainChanged) +
               " " + std::to_string(bpmChanged) + " " + std::to_string(startPointChanged));
    }
};

class FakeTrackPosition : public RackTrackPosition, public FakeControlBase {
public:
    using FakeControlBase::FakeControlBase;
    void DrawTrackPosition() override { Record("DrawTrackPosition"); }
    // The fraction is logged with six decimals, so a quarter of the track reads
    // "AutoMoveToPositionFraction 0.250000".
    void AutoMoveToPositionFraction(double fraction) override {
        Record("AutoMoveToPositionFraction " + std::to_string(fraction));
    }
};

class FakeRack : public RackWithContextualMenus {
public:
    // Every control of the rack's table; installed as ModPrefs::myRack().
    FakeRack();
    ~FakeRack() override;
    // A copy is ruled out because the controls refer to this very rack, and ModPrefs::myRack() is
    // this object's address.
    FakeRack(const FakeRack&) = delete;
    FakeRack& operator=(const FakeRack&) = delete;

    // The pointer is borrowed, as the rack keeps ownership.
    RackControl* Control(std::string_view name, int index) const override;
    int CurrentCDPlayer() const override { return currentCDPlayer; }
    // Sets the current deck alone (logged as "Rack -1 SetCurrentTabbableControl <deck>").
    void SetCurrentTabbableControl(int deck) override;
    // Deck 1 is current at first. Writing the field directly changes the deck without the log line
    // that SetCurrentTabbableControl leaves.
    int currentCDPlayer = 1;

    // The fake behind a control; fails the test when it is not there or not of that type.
    template <class Fake>
    Fake& Get(std::string_view name, int index = RackControls::kNoIndex) const {
        // dynamic_cast turns both a null pointer and a control of another type into null, so one
        // check covers both cases. Asking for a FakeKnob under CDPlayer ends in the exception, for
        // example.
        auto* fake = dynamic_cast<Fake*>(Control(name, index));
        if (fake == nullptr)
            throw std::logic_error("no such fake rack control");
        return *fake;
    }
    FakeDeck& Deck(int deck) const { return Get<FakeDeck>(RackControls::CDPlayer, deck); }
    FakeJogWheel& JogWheel(int deck) const { return Get<FakeJogWheel>(RackControls::CDJogWheel, deck); }

    // Takes a control out of the rack (a window that lacks it).
    void Remove(std::string_view name, int index = RackControls::kNoIndex);

    // Every call on a control so far, "<name> <index> <call>" (index -1 for a single control).
    std::vector<std::string> log;

private:
    template <class Fake>
    void Add(std::string_view name, int first, int last);

    // Name and index together form the key, so the decks of one name are separate entries. Being
    // declared after log, the map is destroyed before it, and the log is still alive while the
    // controls go.
    std::map<std::pair<std::string, int>, std::unique_ptr<RackControl>> controls_;
};

} // namespace testsupport
