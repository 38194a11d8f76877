#pragma once
// The rack window as the rest of the program sees it: its controls, looked up by name and
// index at each use. A lookup answers the control's role (deck, jog wheel, knob, fader, ...),
// never a control class, so that audio, song loading, controllers and tests reach the decks
// and the mixer without the window's widgets. `ModPrefs::myRack()` is the window from its
// creation to its close, else null. Main thread only.
#include "core/Exceptions.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

// Any control of the rack; the roles below derive from it.
class RackControl {
public:
    virtual ~RackControl() = default;
};

// The controls' names, with the indexes they take (kNoIndex: a single control).
namespace RackControls {
inline constexpr int kNoIndex = -1;
inline constexpr std::string_view CDPlayer = "CDPlayer";                           // 1-4: RackDeck
inline constexpr std::string_view CDJogWheel = "CDJogWheel";                       // 1-4: RackJogWheel
inline constexpr std::string_view CDCurrentTrackText = "CDCurrentTrackText";       // 1-4: RackText
inline constexpr std::string_view CDCurrentTrackBox = "CDCurrentTrackBox";         // 1-4: RackRefreshable
inline constexpr std::string_view CDTrackPositionSlider = "CDTrackPositionSlider"; // 1-4: RackTrackPosition
inline constexpr std::string_view CDTempoSlider = "CDTempoSlider";                 // 1-4: RackTempoFader
inline constexpr std::string_view RackDeviceCDPlayerPairs = "RackDeviceCDPlayerPairs"; // 1-2: RackDevice
inline constexpr std::string_view RackHider = "RackHider";               // 1-5 by rack device: RackHideButton
inline constexpr std::string_view ChannelVolSlider = "ChannelVolSlider"; // 0 master, 1-4 channels: RackFader
inline constexpr std::string_view CueLevelTwister = "CueLevelTwister";   // kNoIndex: RackKnob
inline constexpr std::string_view CrossFader = "CrossFader";             // kNoIndex: RackCrossfader
inline constexpr std::string_view ChannelGain = "ChannelGain";           // 1-4: RackKnob
inline constexpr std::string_view ChannelLow = "ChannelLow";             // 1-4: RackKnob
inline constexpr std::string_view ChannelMid = "ChannelMid";             // 1-4: RackKnob
inline constexpr std::string_view ChannelHi = "ChannelHi";               // 1-4: RackKnob
inline constexpr std::string_view ChannelCueSwitch = "ChannelCueSwitch"; // 1-4: RackCueSwitch
inline constexpr std::string_view CrossfaderSelecter = "CrossfaderSelecter"; // 1-8: RackCrossfaderSelecter
inline constexpr std::string_view ChannelVU = "ChannelVU";                   // 1-4: RackLevelMeter
inline constexpr std::string_view MasterVULeft = "MasterVULeft";             // kNoIndex: RackLevelMeter
inline constexpr std::string_view MasterVURight = "MasterVURight";           // kNoIndex: RackLevelMeter
inline constexpr std::string_view RackDeviceInternalMixers = "RackDeviceInternalMixers"; // 1: RackDevice
inline constexpr std::string_view RackDeviceCrossfaders = "RackDeviceCrossfaders";       // 1: RackDevice
inline constexpr std::string_view RackLibraryDataGrid = "RackLibraryDataGrid";   // kNoIndex: RackLibraryGrid
inline constexpr std::string_view MasterCDSoundPlayer = "MasterCDSoundPlayer";   // 1-4: MasterMoviePlayer
inline constexpr std::string_view SlaveCDSoundPlayer = "SlaveCDSoundPlayer";     // 1-4: SlaveMoviePlayer
inline constexpr std::string_view StutterCDSoundPlayer = "StutterCDSoundPlayer"; // 1-4: StutterMoviePlayer
inline constexpr std::string_view CDSoundTimer = "CDSoundTimer";                 // kNoIndex: RackTimer
inline constexpr std::string_view MultiVUTimer = "MultiVUTimer";                 // kNoIndex: RackTimer
} // namespace RackControls

// The values of a deck's current track as its row held them when the track entered the list
// (empty text or 0 where the row has none).
struct RackTrackValues {
    QString Artist, Title, Album, Genre, PersistentID;
    float BPM = 0; // beats per minute; 0 or less while not determined
    int TrackCount = 0, TrackNumber = 0;
};

// A deck ("CDPlayer" 1-4).
class RackDeck : public RackControl {
public:
    enum PlayModes { kSingle = 0, kContinuous = 1, kLoop = 2, kNext = 3 };
    virtual bool IsPlaying() const = 0;
    virtual bool IsStuttering() const = 0;
    virtual bool OutputIsCue() const = 0; // the channel's cue switch is on
    virtual int PlayMode() const = 0;     // PlayModes
    // The deck's pair is hidden: the deck takes no action from a controller.
    virtual bool Hidden() const = 0;
    // A load or a drop is in progress: the deck takes no other.
    virtual bool LockedWhilstLoading() const = 0;
    // The number of entries of the deck's track list (0 without one).
    virtual int TrackCount() const = 0;
    // Stops a playing deck and returns it, cued, to its last cue location.
    virtual void CueSong() = 0;
    // Pauses a playing deck, else plays it from where it is.
    virtual void PlayPauseSong() = 0;
    virtual void SetIsPaused() = 0;
    // Moves to the next track of the deck's list (after the last, the first) and loads it.
    virtual void NextTrack() = 0;
    // Replaces the deck's AutoTrackStarter with a new one for this deck and runs it: the
    // deck's NextTrack is queued and runs after the caller has returned.
    virtual void RunNewAutoTrackStarter() = 0;
    // Applies the tempo fader's setting (plus `bend`, a rate offset: 0.01 is +1 %) to the
    // deck's rate and redraws its tempo displays.
    virtual void SetTempo(double bend) = 0;

    // --- What the controllers read and work (each as the deck's own buttons would) --------
    virtual bool IsPaused() const = 0;
    virtual bool IsCued() const = 0;
    virtual int TimeMode() const = 0; // 0 elapsed, 1 remaining, 2 total elapsed, 3 total remaining
    virtual bool PitchLockOn() const = 0;
    // The deck's pair is minimised.
    virtual bool Minimised() const = 0;
    // The values of the list's current track; none without a list or a current track.
    virtual std::optional<RackTrackValues> CurrentTrackValues() const = 0;
    // Plays a cued, paused or stuttering deck; cues a playing one.
    virtual void TogglePlayAndCue() = 0;
    virtual void FirstTrack() = 0;
    virtual void LastTrack() = 0;
    // Past the start point: back to it; else to the previous entry (at its end with toEnd).
    virtual void PreviousTrack(bool toEnd) = 0;
    // To entry `index` (1 to the last; others do nothing).
    virtual void GoToTrack(int index) = 0;
    virtual void SetPlayMode(int mode) = 0;
    virtual void SetTimeMode(int mode) = 0;
    virtual void TogglePlayMode() = 0;
    virtual void ToggleTimeMode() = 0;
    virtual void TogglePitchLock() = 0;
    // Redraw a part of the display and tell the controllers.
    virtual void DrawTempo() = 0;
    virtual void DrawBPM() = 0;
    virtual void DrawTrack() = 0;
    virtual void DrawTime(bool force) = 0;
    // Moves the stutter point to `seconds` from the track's start.
    virtual void MoveStutterToPosition(double seconds) = 0;
    // A held pitch-bend button, as the controllers' key-repeat timers drive it: the bend's
    // sign (-1 down, 0 none, +1 up) and the clock's microseconds when it started. A start
    // records both and draws its button down; an end clears the bend, applies the tempo
    // without it and draws the button up.
    virtual int PitchBendMode() const = 0;
    virtual double PitchBendStartTime() const = 0;
    virtual void StartPitchBendDown() = 0;
    virtual void StartPitchBendUp() = 0;
    virtual void EndPitchBendDown() = 0;
    virtual void EndPitchBendUp() = 0;
};

// A deck as song loading answers it: the outcome of the load it asked for. A deck control
// takes this role beside RackDeck (found by the same lookup).
class RackDeckLoading {
public:
    virtual ~RackDeckLoading() = default;
    // The load failed (or could not start): the deck unlocks and shows its old title.
    virtual void LoadNewTrack_Failed() = 0;
    // The environment now holds the deck's new movies: the deck sets them up and cues them.
    virtual void LoadNewTrack_Succeeded() = 0;
};

// A deck's pitch-lock switch as the general preferences reset it ("CDPlayer" 1-4, beside
// RackDeck).
class RackDeckPitchLock {
public:
    virtual ~RackDeckPitchLock() = default;
    // Read when the deck next sets its tempo.
    virtual void SetPitchLockOn(bool on) = 0;
    // Chooses the backdrop for the pitch-lock use now stored; with `redraw`, repaints the deck
    // when the picture changed.
    virtual void SetBackdrop(bool redraw) = 0;
};

// A deck's jog wheel ("CDJogWheel" 1-4).
class RackJogWheel : public RackControl {
public:
    virtual bool MovingInnerDial() const = 0; // the mouse holds the inner dial
    virtual bool MovingOuterDial() const = 0; // the outer ring is being turned (a scan)
    virtual double outerAngle() const = 0;    // below 0 while turned backwards
    // Turns the inner dial by `degrees`, clockwise positive.
    virtual void AutoMoveInnerDial(int degrees) = 0;
    // Holds the ring at `degrees` (held within +-120), or turns it by `degrees`.
    virtual void AutoMoveOuterDialToPosition(int degrees) = 0;
    virtual void AutoMoveOuterDialByAmount(int degrees) = 0;
    // Ends jogging, puts the deck's tempo back and syncs the deck's position.
    virtual void JogWheelStop() = 0;
};

// What every fader offers controllers (the volume faders, the crossfader, the tempo faders).
// Positions are pixels along the travel from its top or left end; the scale 0..N reads N
// there and 0 at the other end. Shared by the fader roles below as a virtual base, so that
// the one fader class implements it once (a fader in another role, the track position bar,
// stays one RackControl: that role's base is virtual too).
class RackSlider : public virtual RackControl {
public:
    // Moves the knob `amount` pixels towards the bottom or right end, stopping at the ends,
    // and applies the value (also at an end; nothing for 0).
    virtual void AutoMoveKnobByAmount(int amount) = 0;
    // Places the knob at value/N of the travel from the top or left and applies it; N = 0
    // changes nothing.
    virtual void AutoSetPosition0ToN(int value, int N) = 0;
    // The knob's place on 0..N (N at the top or left end).
    virtual int knobVal0toN(int N) const = 0;
    // To the centre, applied, unless it stands there.
    virtual void AutoCentre() = 0;
    // To an end, applied, unless it stands there.
    virtual void AutoMoveKnobToMinimum() = 0;
    virtual void AutoMoveKnobToMaximum() = 0;
    // Remembers the knob's place, and puts it back there (applied always).
    virtual void SavePosition() = 0;
    virtual void LoadPosition() = 0;
    // The precise value (-1000..1000) moved by `steps` units, or set; applied always.
    virtual void MovePrecisely(int steps) = 0;
    virtual void AutoSetPosition1000To1000(int value) = 0;
    // The tempo change in hundredths of a percent, -1000..1000 (0 at the centre).
    virtual int knobVal1000to1000() const = 0;
};

// A deck's tempo fader ("CDTempoSlider" 1-4).
class RackTempoFader : public virtual RackSlider {};

// A rack device's hide button ("RackHider" 1 first deck pair, 2 library, 3 second deck
// pair, 4 mixer, 5 crossfader).
class RackHideButton : public RackControl {
public:
    // Checks again whether its device may be hidden now (a deck's state changed).
    virtual void CheckIfHideableStateHasChanged() = 0;
};

// A knob: cue level, channel gain and the EQ knobs.
class RackKnob : public RackControl {
public:
    // Turns the knob as a drag of `amount` pixels downwards would (2 degrees a pixel,
    // positive lowers it), applying the value only when the angle changed.
    virtual void AutoMoveTwisterByAmount(int amount) = 0;
    // Sets the angle from a value in 0..N and applies it; N = 0 changes nothing.
    virtual void AutoSetPosition0ToN(int value, int N) = 0;
    // The angle on 0..N (0 fully anticlockwise).
    virtual int knobVal0toN(int N) const = 0;
    virtual int knobVal0to255() const = 0;
    virtual int knobVal0to512() const = 0; // 256 at the centre
    virtual void MovedAction() = 0;
    // Turns the knob to a fraction (0..1) of its range; with `runAction` False the value is
    // not applied.
    virtual void AutoSetTwister(double fraction, bool runAction) = 0;
    // Shows the protected look while the deck's track is a protected AAC (EQ knobs).
    virtual void CurrentMovieHasChanged() = 0;
};

// An EQ knob's scale ("ChannelHi", "ChannelMid", "ChannelLow" 1-4, beside RackKnob).
class RackEQKnobScale {
public:
    virtual ~RackEQKnobScale() = default;
    // Draws the scale again with the band's dB range now stored.
    virtual void RecreateBackgroundImages() = 0;
};

// A level meter of the mixer ("ChannelVU" 1-4, "MasterVULeft", "MasterVURight").
class RackLevelMeter : public RackControl {
public:
    // Draws the meter at once for a level, 0 (silence) to 255 (full; up to 512 with the
    // gain turned up), and raises or lets fall its held peak.
    virtual void VUScale(int level) = 0;
    // The held peak in rows; set to 0, then VUScale(0), to clear the meter with its peak.
    virtual int peakLevel() const = 0;
    virtual void SetPeakLevel(int rows) = 0;
};

// A fader ("ChannelVolSlider" 0 master, 1-4 channels).
class RackFader : public virtual RackSlider {
public:
    virtual int knobVal0to255() const = 0; // 255 at the top
    virtual void MovedAction() = 0;
};

// The crossfader.
class RackCrossfader : public virtual RackSlider {
public:
    // Its knob positions, pixels from the left end (minZ is 0).
    struct Positions {
        int minZ, lastZ, centreZ, maxZ;
    };
    virtual Positions KnobPositions() const = 0;
    virtual double ChannelAmount0to1(int channel) const = 0; // gain of mixer channel 1-4
    virtual double Left0to1() const = 0;
    virtual double Right0to1() const = 0;
    virtual void MovedAction() = 0;
};

// A channel's headphone-cue switch ("ChannelCueSwitch" 1-4).
class RackCueSwitch : public RackControl {
public:
    // Flips whether the channel's deck is heard on the cue output.
    virtual void ToggleChannelCue() = 0;
};

// A crossfader side selector ("CrossfaderSelecter" 1-4 left, 5-8 right, channels 1-4).
class RackCrossfaderSelecter : public RackControl {
public:
    // Flips whether its channel is on its side.
    virtual void ToggleChannelActive() = 0;
};

// A rack device that can be hidden (the internal mixer, the crossfader).
class RackDevice : public RackControl {
public:
    virtual bool Hidden() const = 0;
};

// A deck's title line.
class RackText : public RackControl {
public:
    virtual void SetText(const QString& text) = 0;
    virtual const QString& Text() const = 0;
};

// A control redrawn on request (with its background erased).
class RackRefreshable : public RackControl {
public:
    virtual void Refresh() = 0;
};

// The library grid ("RackLibraryDataGrid").
class RackLibraryGrid : public RackControl {
public:
    // Redraws the row of the track with this UniqueID when it is on screen and shows a
    // column of a value that changed.
    virtual void UpdateCalculatedValues(uint32_t uniqueID, bool autoGainChanged, bool bpmChanged,
                                        bool startPointChanged) = 0;
};

// A deck's track position bar.
class RackTrackPosition : public virtual RackControl {
public:
    virtual void DrawTrackPosition() = 0;
    // Seeks the deck to `fraction` of its track (0 the start, 1 the end).
    virtual void AutoMoveToPositionFraction(double fraction) = 0;
};

// A display timer that runs only while something plays ("CDSoundTimer", "MultiVUTimer").
class RackTimer : public RackControl {
public:
    virtual void Start() = 0;
    // Switches the timer off when its reason to run has ended.
    virtual void SuggestStop() = 0;
};

class Rack {
public:
    virtual ~Rack() = default;

    // The control of that name and index (RackControls::kNoIndex for a single control), or null.
    virtual RackControl* Control(std::string_view name, int index) const = 0;
    // The deck (1-4) that the keyboard and the controllers act on.
    virtual int CurrentCDPlayer() const = 0;
    // Makes `deck` the current deck and gives it the keyboard focus.
    virtual void SetCurrentTabbableControl(int deck) = 0;

    // --- A deck's contextual menus, which its title line and the controllers open -----------
    // The deck whose contextual menu is being built and acted upon.
    int lastContextualMenuIndex = 0;
    // Pops deck `deck`'s track menu up at the mouse and loads the entry chosen (the rack
    // window's, rack/RackContextualMenus.h); a rack without the decks' menus opens none.
    virtual void DisplaySelectTrackFromPlaylistContextualMenu(int) {}
    // Pops deck `deck`'s start-point menu up at the mouse and carries out the choice.
    virtual void DisplaySetStartTimeContextualMenu(int) {}
    // No deck of 1-4 is locked while it loads (a deck the rack lacks counts as unlocked).
    bool NoCDPlayerIsLockedWhilstLoading() const;

    // The control in its role, or null when there is none or it has another role.
    template <class Role>
    Role* Find(std::string_view name, int index = RackControls::kNoIndex) const {
        return dynamic_cast<Role*>(Control(name, index));
    }

    // The same, for a use that needs it: a missing control raises the nil-object error.
    template <class Role>
    Role& Checked(std::string_view name, int index = RackControls::kNoIndex) const {
        if (Role* role = Find<Role>(name, index))
            return *role;
        throw NilObjectException(QStringLiteral("No rack control %1(%2)")
                                     .arg(QString::fromUtf8(name.data(), qsizetype(name.size())))
                                     .arg(index));
    }
};

namespace ModPrefs {
// The rack window from its creation to its close, else null.
Rack* myRack();
// The rack window sets itself when it is made and null when it closes (tests: a fake).
void SetMyRack(Rack* rack);
// myRack(), or the nil-object error where a use needs the window.
Rack& CheckedRack();
} // namespace ModPrefs
