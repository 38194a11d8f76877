// Moving within the deck's track list: next, previous, first, last, a chosen entry and on by
// itself at a track's end; every move cues the deck and loads the entry with follow-up 1.
// The failure steps of the track change, the track menu and a new list show the one track
// error box.
#include "audio/environment/ModAmbiro.h"
#include "core/ModLogging.h"
#include "core/ModMsgBox.h"
#include "deck/AutoNextTrackThread.h"
#include "deck/ModConMenus.h"
#include "deck/QuendalF.h"
#include "prefs/ModPrefs.h"
#include "texts/ModLocalisation.h"

namespace {

// The follow-up methods of a load: which caller's step ends it.
enum FollowUp { kTrackChange = 1, kTrackMenu = 2, kNewTrackList = 3 };

// The box's second line: why the track cannot load. What the library knows comes first: a
// location that is no file (a stream; a cloud track that names one) or no location at all (a
// cloud track, or a library file trimmed of it) has nothing to check on the disk.
QString WhyItCannotLoad(const CDPlayerTrack* track) {
    if (!track || track->IsAFileOnThisComputer())
        return ModLocalisation::Text_PleaseCheckFileExists();
    return track->LocationAsString().isEmpty() ? ModLocalisation::Text_LibraryNamesNoFileForTrack()
                                               : ModLocalisation::Text_TrackIsNotAFileOnThisComputer();
}

} // namespace

CDPlayerPlaylist& QuendalF::List() const {
    if (!props.myPlaylist)
        throw NilObjectException(QStringLiteral("Deck %1 has no track list").arg(Deck()));
    return *props.myPlaylist;
}

void QuendalF::NextTrack() {
    if (MovieIsLoaded()) {
        if (props.IsStuttering)
            StopStuttering();
        const int current = List().CurrentTrackIndex;
        const int last = int(List().Tracks.size()) - 1;
        const int target = current < last ? current + 1 : current == last ? 1 : current;
        TryAndChangeTrack_Part1(target, current, false);
    }
    PressButton(kNextTrackButton);
}

void QuendalF::PreviousTrack(bool toEnd) {
    if (MovieIsLoaded()) {
        if (props.IsStuttering)
            StopStuttering();
        AMB_Base& env = ModAmbiro::CheckedAmbiro();
        const std::shared_ptr<CDPlayerTrack> track = CurrentTrack();
        if (!track)
            throw NilObjectException(QStringLiteral("Deck %1 has no current track").arg(Deck()));
        const double startPoint = double(track->ValidStartPoint());
        if (startPoint < env.GetPosition(Deck())) {
            env.SetPosition(Deck(), startPoint);
            if (props.IsPaused)
                SetIsCued();
            DrawAllGraphics();
        } else {
            const int current = List().CurrentTrackIndex;
            const int last = int(List().Tracks.size()) - 1;
            const int target = current > 1 ? current - 1 : current == 1 ? last : current;
            TryAndChangeTrack_Part1(target, current, toEnd);
        }
    }
    PressButton(kPreviousTrackButton);
}

void QuendalF::FirstTrack() {
    if (!MovieIsLoaded())
        return;
    if (props.IsStuttering)
        StopStuttering();
    if (const int current = List().CurrentTrackIndex; current > 1)
        TryAndChangeTrack_Part1(1, current, false);
}

void QuendalF::LastTrack() {
    if (!MovieIsLoaded())
        return;
    if (props.IsStuttering)
        StopStuttering();
    const int last = int(List().Tracks.size()) - 1;
    if (const int current = List().CurrentTrackIndex; current < last)
        TryAndChangeTrack_Part1(last, current, false);
}

void QuendalF::GoToTrack(int index) {
    if (!MovieIsLoaded())
        return;
    if (props.IsStuttering)
        StopStuttering();
    // Entry 0 holds nothing and below it there is no list: an index below 1 names no track,
    // like one above the last.
    const int last = int(List().Tracks.size()) - 1;
    if (index >= 1 && index <= last)
        TryAndChangeTrack_Part1(index, List().CurrentTrackIndex, false);
}

void QuendalF::TryAndChangeTrack_Part1(int newIndex, int previousIndex, bool toEnd) {
    props.TryAndChangeTrack_PotentialNewTrackIndex = newIndex;
    props.TryAndChangeTrack_PreviousTrackIndex = previousIndex;
    props.TryAndChangeTrack_IsCurrentlyPlaying = props.IsPlaying;
    props.LoadNewTrack_FollowupMethod = kTrackChange;
    CueSong();
    LoadNewTrack(newIndex, toEnd);
}

void QuendalF::TryAndChangeTrack_Part2Succeeded() {
    if (props.TryAndChangeTrack_IsCurrentlyPlaying)
        PlayPauseSong();
}

// Each failure step puts the deck back first and shows its box last: the box takes the focus,
// and the deck repaints while it is up, showing what it holds only once it is unlocked and
// holds its own list again.

void QuendalF::TryAndChangeTrack_Part2Failed() {
    if (props.myPlaylist)
        props.myPlaylist->CurrentTrackIndex = props.TryAndChangeTrack_PreviousTrackIndex;
    props.LockedWhilstLoading = false;
    // The old track stays. An automatic move left its end-of-track callback unarmed, and
    // played again it would run past its end with the deck still playing.
    if (MovieIsLoaded())
        RearmEndOfTrack();
    ShowTrackErrorBox(props.TryAndChangeTrack_PotentialNewTrackIndex);
}

void QuendalF::DropObject_Part2Failed() {
    // The box names the entry of the new list, which may give way below.
    const std::shared_ptr<CDPlayerPlaylist> failed = props.myPlaylist;
    // A new list given to a deck that still holds its track (the library's "Load Selected
    // Tracks Into…" leaves it loaded) goes with the failed load: the deck's number, time and
    // indicators go on showing the track it plays, not an entry of a list it never loaded.
    const bool holdsItsTrack = MovieIsLoaded() && loadedList_ && loadedList_ != props.myPlaylist;
    if (holdsItsTrack)
        props.myPlaylist = loadedList_;
    props.LockedWhilstLoading = false;
    if (holdsItsTrack)
        DrawAllGraphics();
    ShowTrackErrorBox(failed.get(), props.LoadNewTrack_TrackIndexInPlaylist);
}

void QuendalF::RunFailureStep(int followUp) {
    switch (followUp) {
    case kTrackChange:
        TryAndChangeTrack_Part2Failed();
        break;
    case kTrackMenu:
        ModConMenus::TrackConMenuAction_Part2Failed();
        break;
    case kNewTrackList:
        DropObject_Part2Failed();
        break;
    default:
        break;
    }
}

void QuendalF::ShowTrackErrorBox(int index) const {
    ShowTrackErrorBox(props.myPlaylist.get(), index);
}

void QuendalF::ShowTrackErrorBox(const CDPlayerPlaylist* list, int index) {
    // The entry may not exist (an index outside the list): the box then names no title.
    const CDPlayerTrack* track = list && index >= 1 && size_t(index) < list->Tracks.size()
                                     ? list->Tracks[size_t(index)].get()
                                     : nullptr;
    ModMsgBox::ErrorMessageBox(ModLocalisation::Text_UnableToLoadTrack() + QLatin1Char(' ') +
                               QString::number(index) + QStringLiteral(", \"") +
                               (track ? track->Title() : QString()) + QStringLiteral("\".") +
                               QLatin1Char('\r') + WhyItCannotLoad(track));
}

void QuendalF::RunNewAutoTrackStarter() {
    props.AutoTrackStarter = std::make_shared<AutoNextTrackThread>();
    props.AutoTrackStarter->whichPlayer = Deck();
    props.AutoTrackStarter->Run();
}

void QuendalF::AutoNextTrack() {
    // The one caller that does not test the lock: a track-menu load leaves the old track
    // playing, and it can end while the new one loads.
    if (props.LockedWhilstLoading) {
        ModLogging::LogInfoEvent(
            QStringLiteral("Deck %1 is loading: no automatic move to the next track").arg(Deck()));
        return;
    }
    NextTrack();
}
