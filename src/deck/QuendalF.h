#pragma once
// A deck: the CD-player-style player of which the rack holds four ("CDPlayer" 1-4; its index
// is its deck index everywhere: the audio environment's channel, "inPlayer" of its controller
// scripts, the index of its fader, title line and jog wheel). It carries every per-deck
// state, draws its LCD (time, track, tempo, BPM, mode read-outs and lights) straight onto its
// canvas and mirrors each of them to the controllers, and applies its tempo.
//
// The deck does no hit testing: presses and releases go to the mouse controllers, whose
// scripts call the deck's operations. Transport, loading and track changes each have their
// own source file. Main thread only.
#include "controls/PressButtonCanvas.h"
#include "controls/RackDeviceLayout.h"
#include "core/DragItems.h"
#include "library/CDPlayerPlaylist.h"
#include "roles/rack/Rack.h"
#include "roles/rack/RackDeckControls.h"
#include "roles/rack/RackTabbableControl.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class AutoNextTrackThread;
class Timer;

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
                 public RackDeckLoading,
                 public RackDeckPitchLock,
                 public RackJoggedDeck,
                 public RackCueSwitchedDeck,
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
    void DrawTime(bool force) override;
    void DrawTempo() override;
    virtual void DrawAllGraphics();
    void DrawTrack() override;
    virtual void DrawCueLED();
    virtual void DrawPlayLED();
    virtual void DrawTimeMode();
    virtual void DrawPlayMode();
    virtual void DrawPitchLockLED();
    void DrawBPM() override;

    // --- Modes ----------------------------------------------------------------------------
    void TogglePlayMode() override;
    void ToggleTimeMode() override;
    void TogglePitchLock() override;
    // A mode outside 0-3 is refused: the mode in force is drawn and sent again.
    void SetPlayMode(int mode) override;
    void SetTimeMode(int mode) override;

    // --- Speed ----------------------------------------------------------------------------
    // `bend` is a rate offset (0.01 is +1 %) added to the fader's rate.
    void SetTempo(double bend) override;
    double PitchBendStartTime() const override { return props.PitchBendStartTime; }
    void StartPitchBendDown() override;
    void StartPitchBendUp() override;
    void EndPitchBendDown() override;
    void EndPitchBendUp() override;
    // Moves the stutter point by `seconds`; past either end of the track, changes track.
    void MoveStutterByAmount(double seconds) override;
    // Moves the stutter point to `seconds` from the track's start.
    void MoveStutterToPosition(double seconds) override;

    // --- Place in the rack and focus -------------------------------------------------------
    bool Minimised() const override;
    bool Hidden() const override;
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

    // --- Transport (each without a rack window does nothing) -------------------------------
    // Stops the deck and puts it, cued, at its cue point; presses the cue button.
    void CueSong() override;
    // Pauses a playing deck; plays any other from where it stands, which becomes the cue point.
    void PlayPauseSong() override;
    // Plays a cued, paused or stuttering deck; cues a playing one.
    void TogglePlayAndCue() override;
    // The four state setters: each sets its flag and clears the other three, then redraws
    // the lights and tells the controllers.
    virtual void SetIsCued();
    void SetIsPaused() override;
    virtual void SetIsPlaying();
    // Loops a short piece at the position; the caller has made sure a movie is loaded.
    void SetIsStuttering() override;
    // Removes the stutter loop and clears IsStuttering alone; the caller sets the next state.
    virtual void StopStuttering();
    virtual void StopPlayer();
    virtual void PlayPlayer();

    // --- Loading ------------------------------------------------------------------------
    // Hands entry `index` of the track list to the song loader (cued at its end with `toEnd`);
    // the outcome comes through LoadNewTrack_Succeeded or _Failed, then the follow-up step of
    // LoadNewTrack_FollowupMethod. An entry that cannot load goes straight to that failure
    // step; while a load of this deck is in flight a second one starts nothing.
    virtual void LoadNewTrack(int index, bool toEnd);
    void LoadNewTrack_Failed() override;
    void LoadNewTrack_Succeeded() override;
    // Unloads the deck; a load in flight is cancelled and its lock cleared.
    virtual void EmptyCDPlayer();
    // A load handed to the song loader has not ended yet (its warm-up included).
    bool LoadInFlight() const { return load_.has_value(); }

    // --- Track changes (with no movie loaded each does nothing) ---------------------------
    // To the next entry (after the last, the first); presses the next-track button.
    void NextTrack() override;
    // Past its start point: back to it; else to the previous entry (at its end with toEnd).
    void PreviousTrack(bool toEnd) override;
    void FirstTrack() override;
    void LastTrack() override;
    // To entry `index` (1 to the last; others do nothing).
    void GoToTrack(int index) override;
    virtual void TryAndChangeTrack_Part1(int newIndex, int previousIndex, bool toEnd);
    virtual void TryAndChangeTrack_Part2Succeeded();
    virtual void TryAndChangeTrack_Part2Failed();
    virtual void DropObject_Part2Failed();
    // The one error box for a track that cannot load, naming entry `index` and its title (no
    // title for an entry the list does not have).
    void ShowTrackErrorBox(int index) const;
    // The same box for entry `index` of `list` (null: no list).
    static void ShowTrackErrorBox(const CDPlayerPlaylist* list, int index);
    void RunNewAutoTrackStarter() override;
    // The automatic move at a track's end: NextTrack, unless a load of the deck is in flight.
    virtual void AutoNextTrack();

    // --- Drops ---------------------------------------------------------------------------
    // Library rows ("itID") and iTunes tracks ("itun") dropped on the deck, in drag order:
    // they replace its track list and the first is loaded, or, with the Option key held or
    // while the deck plays, they are appended to its list. Ignored while the deck is locked.
    virtual void Event_DropObject(const std::vector<DragItem>& items);

    // --- The rack's view of the deck ---------------------------------------------------------
    bool LockedWhilstLoading() const override { return props.LockedWhilstLoading; }
    int TrackCount() const override;
    bool IsPlaying() const override { return props.IsPlaying; }
    bool IsStuttering() const override { return props.IsStuttering; }
    bool IsPaused() const override { return props.IsPaused; }
    bool IsCued() const override { return props.IsCued; }
    int TimeMode() const override { return props.TimeMode; }
    bool PitchLockOn() const override { return props.PitchLockOn; }
    int PitchBendMode() const override { return props.PitchBendMode; }
    std::optional<RackTrackValues> CurrentTrackValues() const override;
    bool OutputIsCue() const override { return props.OutputIsCue; }
    int PlayMode() const override { return props.PlayMode; }
    void SetCurrentPitchBoost(double rate) override { props.CurrentPitchBoost = rate; }
    void SetOutputIsCue(bool on) override { props.OutputIsCue = on; }

protected:
    void Open() override;
    void Event_Paint() override { DrawAllGraphics(); }
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;
    void Event_MouseUp(int x, int y, MacModifiers::Keys keys) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    virtual void Event_GotFocus();
    virtual void Event_LostFocus();
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The load handed to the song loader and not ended: what its outcome acts on.
    struct LoadRecord {
        uint64_t id;  // counts the deck's loads: a step queued for an ended load sees another
        int followUp; // LoadNewTrack_FollowupMethod when it started
        int index;    // the entry being loaded
        bool toEnd;   // cued at the end of the track
    };
    std::optional<LoadRecord> load_;
    uint64_t loadsStarted_ = 0;
    // The list whose current track the deck's movie plays, from its load on. A list that
    // replaced it and whose first track failed to load gives way to it again: the deck goes
    // on showing the track it holds.
    std::shared_ptr<CDPlayerPlaylist> loadedList_;
    // The warm-up's steps, fired by the clock in use.
    std::unique_ptr<Timer> warmUp_;
    uint64_t warmUpLoad_ = 0;    // the load whose warm-up the timer serves
    bool warmUpPlaying_ = false; // the movies play; next, they stop

    // The failure step of a follow-up method (1, 2 or 3; others none).
    void RunFailureStep(int followUp);
    // LoadNewTrack_Succeeded from the warm-up on: warm-up (two-movie modes) then FinishLoad.
    void WarmUp(uint64_t load);
    // The warm-up's timer fired: stop the movies, or (the second time) cue them and finish.
    void WarmUpStep();
    // Steps 13 on: levels, end-of-track watch, unlock, redraw, the follow-up's success step.
    void FinishLoad();
    // Whether `load` is still the deck's load in flight.
    bool StillLoading(uint64_t load) const { return load_ && load_->id == load; }
    // Writes `text` into the title line and repaints its box.
    void ShowTitleLine(const QString& text) const;
    // A dropped library row: its track, from the library of the sources tree's selected
    // playlist, into `newList` or (appending) the deck's list.
    void DropLibraryRow(const QByteArray& uniqueID, bool append, CDPlayerPlaylist& newList);
    // Dropped iTunes tracks: appended to the deck's list, or their list put in `newList`'s
    // place.
    void DropiTunesTracks(const QByteArray& document, bool append,
                          std::shared_ptr<CDPlayerPlaylist>& newList);
    // The end of a drop: empty the deck and load the new list (or refuse it, the deck
    // untouched, when the library says its first entry is no file here), show the appended
    // entries, or unlock.
    void FinishDrop(bool append, const std::shared_ptr<CDPlayerPlaylist>& newList);
    // Arms the end-of-track callback of the movie the deck holds again.
    void RearmEndOfTrack() const;
    // The rack's display timer of that name.
    static RackTimer& TimerNamed(std::string_view name);
    // Asks the pair's hide button to check again.
    void CheckHider() const;
    int Deck() const { return ControlIndex(); }
    // Whether the audio environment has the deck's movie (False without an environment).
    bool MovieIsLoaded() const;
    // The track list of a deck with a movie; the nil-object error without one.
    CDPlayerPlaylist& List() const;
    // The deck's current track, or null.
    std::shared_ptr<CDPlayerTrack> CurrentTrack() const;
    // Where `track`, the deck's current one, ends (seconds): its stored duration, or the end
    // of the movie's sound where that comes first.
    double TrackEnd(const CDPlayerTrack& track) const;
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
