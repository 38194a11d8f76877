#pragma once
// A deck: the CD-player-style player of which the rack holds four ("CDPlayer" 1-4; its index
// is its deck index everywhere: the audio environment's channel, "inPlayer" of its controller
// scripts, the index of its fader, title line and jog wheel). It carries every per-deck
// state, draws its LCD (time, track, tempo, BPM, mode read-outs and lights) straight onto its
// canvas and mirrors each of them to the controllers, and applies its tempo.
//
// The deck does no hit testing: presses and releases go to the mouse controllers, whose
// scripts call the deck's operations. Transport, track changes and loading are left to the
// sources that define them (pure here). Main thread only.
#include "controls/PressButtonCanvas.h"
#include "controls/RackDeviceLayout.h"
#include "deck/CDPlayerPlaylist.h"
#include "rack/Rack.h"
#include "rack/RackTabbableControl.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class AutoNextTrackThread;

// The deck's properties, in their declaration order, with their initial values.
struct DeckProperties {
    bool PitchLockOn = false;
    int PlayMode = 0; // 0 single, 1 continuous, 2 loop, 3 next
    int TimeMode = 0; // 0 elapsed, 1 remaining, 2 total elapsed, 3 total remaining
    bool IsPaused = false;
    bool PlayPauseLEDFlashOn = false;      // the play light's phase while paused or stuttering
    std::optional<QDateTime> FlashCounter; // the last flash, or entering paused or stuttering
    int PitchBendMode = 0;                 // -1 bending down, 0 none, +1 bending up
    double PitchBendStartTime = 0;         // the clock's microseconds when the bend began
    double PreviousTracksDuration = 0;     // seconds, entries before the current one
    double RemainingTracksDuration = 0;    // seconds, entries after the current one
    bool OutputIsCue = false;              // the channel goes to the cue output
    bool IsPlaying = false;
    double LastCueLocation = 0; // seconds: the cue point, the stutter point while stuttering
    bool IsCued = false;
    bool IsStuttering = false;
    std::shared_ptr<AutoNextTrackThread> AutoTrackStarter;
    // The jog wheel's scan rate while its outer ring turns (0 none; negative backwards).
    double CurrentPitchBoost = 0;
    std::shared_ptr<CDPlayerPlaylist> myPlaylist; // null: the deck is empty
    bool LockedWhilstLoading = false;             // a load or a drop is in progress
    QString LoadNewTrack_PreviouslyDisplayedTrackText;
    int LoadNewTrack_FollowupMethod = 0; // on failure: 1 track change, 2 track menu, 3 drop
    int LoadNewTrack_TrackIndexInPlaylist = 0;
    bool LoadNewTrack_SetStartPositionToEndOfTrack = false;
    int TryAndChangeTrack_PotentialNewTrackIndex = 0;
    int TryAndChangeTrack_PreviousTrackIndex = 0;
    bool TryAndChangeTrack_IsCurrentlyPlaying = false;
    // Elements 1-7: the time digit last painted at each position; -1 none yet.
    std::array<int, 8> LastDrawnTimeDigits{};
    std::shared_ptr<CDPlayerTrack> LoadNewTrack_CDPlayerTrack;
    bool HasFocus = false;
};

class QuendalF : public PressButtonCanvas,
                 public RackDeviceLayout,
                 public RackDeck,
                 public RackDeckPitchLock,
                 public RackTabbableControl {
public:
    // The deck's buttons, numbered as Open adds them.
    enum Buttons {
        kCueButton = 1,
        kPlayPauseButton,
        kEjectButton,
        kPreviousTrackButton,
        kNextTrackButton,
        kPitchLockButton,
        kPitchBendDownButton,
        kPitchBendUpButton
    };

    explicit QuendalF(QWidget* parent = nullptr);
    ~QuendalF() override;

    DeckProperties props;

    // --- Displays (each also tells the controllers) ---------------------------------------
    // The time digits; with force False only digits that changed since they were painted.
    virtual void DrawTime(bool force);
    virtual void DrawTempo();
    virtual void DrawAllGraphics();
    virtual void DrawTrack();
    virtual void DrawCueLED();
    virtual void DrawPlayLED();
    virtual void DrawTimeMode();
    virtual void DrawPlayMode();
    virtual void DrawPitchLockLED();
    virtual void DrawBPM();

    // --- Modes ----------------------------------------------------------------------------
    virtual void TogglePlayMode();
    virtual void ToggleTimeMode();
    virtual void TogglePitchLock();
    // A mode outside 0-3 is refused: the mode in force is drawn and sent again.
    virtual void SetPlayMode(int mode);
    virtual void SetTimeMode(int mode);

    // --- Speed ----------------------------------------------------------------------------
    // `bend` is a rate offset (0.01 is +1 %) added to the fader's rate.
    void SetTempo(double bend) override;
    virtual void StartPitchBendDown();
    virtual void StartPitchBendUp();
    virtual void EndPitchBendDown();
    virtual void EndPitchBendUp();
    // Moves the stutter point by `seconds`; past either end of the track, changes track.
    virtual void MoveStutterByAmount(double seconds);
    // Moves the stutter point to `seconds` from the track's start.
    virtual void MoveStutterToPosition(double seconds);

    // --- Place in the rack and focus -------------------------------------------------------
    bool Minimised() const override;
    virtual bool Hidden() const;
    // The hide button of the deck's pair; null without a rack.
    virtual RackHideButton* myHider() const;
    void GotTabFocus() override;
    void LostTabFocus() override;
    // Chooses the backdrop by focus, layout and pitch-lock use; with `redraw`, repaints the
    // deck when the picture changed.
    void SetBackdrop(bool redraw) override;
    void SetPitchLockOn(bool on) override { props.PitchLockOn = on; }
    virtual void CalculateDurationOfPreviousTracks(int index);
    virtual void CalculateDurationOfRemainingTracks(int index);

    // --- Transport, track changes and loading: defined by the sources of the transport, with
    // the rack's CueSong, PlayPauseSong, SetIsPaused, NextTrack and RunNewAutoTrackStarter.
    // Past its start point: back to it; else to the previous entry (at its end with toEnd).
    virtual void PreviousTrack(bool toEnd) = 0;

    // --- The rack's view of the deck ---------------------------------------------------------
    bool IsPlaying() const override { return props.IsPlaying; }
    bool IsStuttering() const override { return props.IsStuttering; }
    bool OutputIsCue() const override { return props.OutputIsCue; }
    int PlayMode() const override { return props.PlayMode; }

protected:
    void Open() override;
    void Event_Paint() override { DrawAllGraphics(); }
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;
    void Event_MouseUp(int x, int y, MacModifiers::Keys keys) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    virtual void Event_GotFocus();
    virtual void Event_LostFocus();

private:
    int Deck() const { return ControlIndex(); }
    // Whether the audio environment has the deck's movie (False without an environment).
    bool MovieIsLoaded() const;
    // The deck's current track, or null.
    std::shared_ptr<CDPlayerTrack> CurrentTrack() const;
    // The deck's movie is loaded, it has a current track and no load is in progress.
    bool ShowsATrack() const;
    // The tempo fader's reading, -1000..1000; the nil-object error without the fader.
    int TempoFaderValue() const;
    // The rate from the fader and a bend (1.0 normal speed).
    double FaderRate(double bend) const;
    // Sets the stutter point to `seconds` and rebuilds the loop there.
    void ApplyStutterMove(double seconds);
    // The summed durations (seconds) of entries first..last of the track list (entry 0 and
    // empty entries hold nothing), letting the playing decks advance at every tenth entry.
    double SumOfDurations(int first, int last) const;
    void SendToMouseControllers(const QVariantList& values) const;
    // Sends the controller script with "inPlayer" (the deck index) before `values`.
    void Tell(const QString& script, const QVariantList& values = {}) const;
    // Lets the decks' movies advance during long work on the main thread.
    static void TaskAllChannels();
};
