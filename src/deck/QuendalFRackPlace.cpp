// The deck in its rack: its pair device's layout and visibility, its hide button, its
// backdrop by focus, and the durations of its track list around the current entry.
#include "audio/environment/ModAmbiro.h"
#include "controls/ControlRegistry.h"
#include "controls/SkinPictures.h"
#include "deck/QuendalF.h"
#include "prefs/ModPrefs.h"

#include <algorithm>
#include <limits>

namespace {

// Decks 1 and 2 stand in the first deck pair, the others in the second.
int PairOf(int deck) {
    return deck <= 2 ? 1 : 2;
}

// The hide buttons are numbered by rack device; the second deck pair is device 3.
int HiderOf(int deck) {
    return deck <= 2 ? 1 : 3;
}

} // namespace

bool QuendalF::Minimised() const {
    const ControlRegistry* rack = ControlRegistry::Rack();
    if (!ModPrefs::myRack() || !rack)
        return false;
    const auto* pair = rack->Find<RackDeviceLayout>(
        QString::fromLatin1(RackControls::RackDeviceCDPlayerPairs.data()), PairOf(Deck()));
    return pair && pair->Minimised();
}

bool QuendalF::Hidden() const {
    const Rack* rack = ModPrefs::myRack();
    if (!rack)
        return true;
    return rack->Checked<RackDevice>(RackControls::RackDeviceCDPlayerPairs, PairOf(Deck())).Hidden();
}

RackHideButton* QuendalF::myHider() const {
    const Rack* rack = ModPrefs::myRack();
    return rack ? rack->Find<RackHideButton>(RackControls::RackHider, HiderOf(Deck())) : nullptr;
}

void QuendalF::GotTabFocus() {
    setFocus(Qt::OtherFocusReason);
}

void QuendalF::LostTabFocus() {
    SetBackdrop(true);
}

void QuendalF::SetBackdrop(bool redraw) {
    const Rack* rack = ModPrefs::myRack();
    if (!rack)
        return;
    const qint64 before = Backdrop().cacheKey();
    const QString focus = rack->CurrentCDPlayer() != Deck() ? QStringLiteral("nofocus")
                          : props.HasFocus                  ? QStringLiteral("withfocus")
                                                            : QStringLiteral("inactivefocus");
    const QString variant = Minimised()                            ? QStringLiteral("minimised")
                            : ModPrefs::PrefsPitchLockUsePitchLock ? QStringLiteral("pitchlockon")
                                                                   : QStringLiteral("pitchlockoff");
    // The store hands out one picture per name: the same name is the same picture.
    DrawnCanvas::SetBackdrop(SkinPictures::Named(QStringLiteral("cdplayerback_%1_%2").arg(focus, variant)));
    if (redraw && Backdrop().cacheKey() != before)
        Refresh();
}

double QuendalF::SumOfDurations(int first, int last) const {
    double sum = 0;
    for (int i = std::max(first, 1); i <= last; ++i) {
        if (i % 10 == 0)
            TaskAllChannels();
        // The list is read again each round: the tasking may run code that changes it.
        if (!props.myPlaylist || i >= int(props.myPlaylist->Tracks.size()))
            break;
        if (const std::shared_ptr<CDPlayerTrack>& track = props.myPlaylist->Tracks[size_t(i)])
            sum += double(track->Duration());
    }
    return sum;
}

void QuendalF::CalculateDurationOfPreviousTracks(int index) {
    props.PreviousTracksDuration = props.myPlaylist ? SumOfDurations(1, index - 1) : 0;
}

void QuendalF::CalculateDurationOfRemainingTracks(int index) {
    props.RemainingTracksDuration =
        props.myPlaylist ? SumOfDurations(index + 1, std::numeric_limits<int>::max()) : 0;
}
