#include "deck/QuendalF.h"

#include "audio/environment/ModAmbiro.h"
#include "controls/SkinPictures.h"
#include "core/ModLogging.h"
#include "core/time/Timer.h"
#include "deck/DeckButtons.h"
#include "prefs/ModPrefs.h"
#include "roles/controllers/HeldBackKeys.h"
#include "subsystems/ModDJControllers.h"
#include "subsystems/Subsystems.h"

#include <QFocusEvent>

namespace {

QImage Picture(const char* name) {
    return SkinPictures::Named(QString::fromLatin1(name));
}

// The preferences keep the modes as they were stored; a deck opens in the default of a
// mode the preferences hold out of range.
int ModeOrDefault(int mode, int fallback) {
    return mode >= 0 && mode <= 3 ? mode : fallback;
}

} // namespace

QuendalF::QuendalF(QWidget* parent) : PressButtonCanvas(parent) {
    // Clicks and the rack give the deck the focus; Tab belongs to the rack's own keys.
    setFocusPolicy(Qt::ClickFocus);
}

QuendalF::~QuendalF() {
    HeldBackKeys::Leave(this); // a deck closed while it warmed a load up
}

void QuendalF::Open() {
    props.PitchLockOn =
        ModPrefs::PrefsPitchLockUsePitchLock && ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn;
    for (const DeckButtons::Row& row : DeckButtons::kRows) {
        if (row.minUp)
            AddButton(Picture(row.up), Picture(row.down), row.x, row.y, Picture(row.minUp),
                      Picture(row.minDown), row.minX, row.minY);
        else
            AddButton(Picture(row.up), Picture(row.down), row.x, row.y);
    }
    props.PlayMode = ModeOrDefault(ModPrefs::PrefsDisplayInterfaceDefaultsPlayMode, kSingle);
    ModLogging::LogInfoEvent(QStringLiteral("QuendalF.Open set PlayMode to %1").arg(props.PlayMode));
    props.TimeMode = ModeOrDefault(ModPrefs::PrefsDisplayInterfaceDefaultsTimeMode, 1);
    props.PitchBendMode = 0;
    props.CurrentPitchBoost = 0;
    props.LockedWhilstLoading = false;
    for (int i = 1; i <= 7; ++i)
        props.LastDrawnTimeDigits[size_t(i)] = -1;
    // Library rows and iTunes tracks, as the program's drags carry them.
    setAcceptDrops(true);
}

void QuendalF::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    Event_GotFocus();
}

void QuendalF::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    Event_LostFocus();
}

void QuendalF::Event_GotFocus() {
    // The rack's current deck, which the rack set before it gave this deck the focus.
    if (Rack* rack = ModPrefs::myRack())
        ModDJControllers::NotifyControllers(QStringLiteral("CurrentCDPlayerHasChanged"),
                                            {QStringLiteral("inNewPlayerIndex"), rack->CurrentCDPlayer()});
    props.HasFocus = true;
    SetBackdrop(true);
}

void QuendalF::Event_LostFocus() {
    props.HasFocus = false;
    SetBackdrop(true);
}

bool QuendalF::Event_MouseDown(int x, int y, MacModifiers::Keys keys) {
    // Taken even while loading, so that the release is reported.
    if (props.LockedWhilstLoading)
        return true;
    // The event's last value, its Alt key, is the Option key.
    SendToMouseControllers(
        {Deck(), 1, x, y, keys.command, keys.control, keys.option, keys.shift, keys.option});
    return true;
}

void QuendalF::Event_MouseUp(int x, int y, MacModifiers::Keys) {
    SendToMouseControllers({Deck(), 0, x, y});
}

void QuendalF::SendToMouseControllers(const QVariantList& values) const {
    const DJControllers* controllers = Subsystems::Current().controllers.get();
    if (!controllers)
        return;
    for (DJMouseController* mouse : controllers->MouseControllers())
        mouse->ReceiveEvent(values);
}

void QuendalF::Tell(const QString& script, const QVariantList& values) const {
    ModDJControllers::NotifyControllers(script, QVariantList{QStringLiteral("inPlayer"), Deck()} + values);
}

void QuendalF::TaskAllChannels() {
    if (ModAmbiro::Ambiro)
        ModAmbiro::Ambiro->TaskAllChannels();
}

bool QuendalF::MovieIsLoaded() const {
    return ModAmbiro::Ambiro && ModAmbiro::Ambiro->MovieIsLoaded(Deck());
}

std::shared_ptr<CDPlayerTrack> QuendalF::CurrentTrack() const {
    return props.myPlaylist ? props.myPlaylist->CurrentTrack() : nullptr;
}

std::optional<RackTrackValues> QuendalF::CurrentTrackValues() const {
    const std::shared_ptr<CDPlayerTrack> track = CurrentTrack();
    if (!track)
        return std::nullopt;
    return RackTrackValues{track->Artist(),       track->Title(), track->Album(),      track->Genre(),
                           track->PersistentID(), track->BPM(),   track->TrackCount(), track->TrackNumber()};
}

bool QuendalF::ShowsATrack() const {
    return MovieIsLoaded() && CurrentTrack() && !props.LockedWhilstLoading;
}
