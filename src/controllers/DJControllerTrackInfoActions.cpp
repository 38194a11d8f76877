// Deck selection, the switch to iTunes, a deck's two popup menus and the current track's
// values for a controller's display.
#include "audio/environment/ModAmbiro.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerDeckFrame.h"
#include "controllers/ScriptValues.h"
#include "core/ExternalCommand.h"
#include "rack/RackMainWindow.h"
#include "songloading/ModSongLoader.h"
#include "texts/ModLocalisation.h"

#include <QProcess>

using namespace platform::script;

namespace DeckFrame {
namespace {

// The helper that brings iTunes to the front, or answers "false" when it cannot; run with
// no arguments, found where the program's other helpers are.
constexpr const char* kSwitchHelperName = "quendal-switch-to-itunes";
// How long a switch may take before it counts as having answered nothing.
constexpr int kSwitchHelperTimeoutMs = 5000;

// Pair 1 is decks 1 and 2, and pair 2 is decks 3 and 4, which is how the callers turn a deck into
// a pair.
bool PairHidden(const Rack& rack, int pair) {
    return rack.Checked<RackDevice>(RackControls::RackDeviceCDPlayerPairs, pair).Hidden();
}

// The deck a step from the current one reaches: the ring 1, 2, 3, 4, a hidden pair jumped
// over in one step to the first deck beyond it.
int Stepped(const Rack& rack, bool forward) {
    // The current deck is taken to be 1 to 4. The plain step is computed first, wrapping at the
    // ends, and is corrected below only if it lands in a hidden pair.
    const int current = rack.CurrentCDPlayer();
    const int next = forward ? (current == 4 ? 1 : current + 1) : (current == 1 ? 4 : current - 1);
    // With pair 1 hidden, forward from 4 gives 1 and is corrected to 3, and back from 3 gives 2
    // and is corrected to 4. With pair 2 hidden, forward from 2 gives 3 and becomes 1, and back
    // from 1 gives 4 and becomes 2. The deck reached is visible as long as one pair is shown.
    if (next <= 2 && PairHidden(rack, 1))
        return forward ? 3 : 4;
    if (next >= 3 && PairHidden(rack, 2))
        return forward ? 1 : 2;
    return next;
}

// The helper's answer, trimmed; empty when there is none or it did not finish in time.
QString RunSwitchHelper() {
    // A helper that is not found is answered as "false", the same as a helper that could not
    // switch, so the caller brings up this program's window. A timeout gives an empty text
    // instead, which the caller does not treat as "false".
    const QString helper =
        ExternalCommand::Find(QLatin1String(kSwitchHelperName), ModSongLoader::iTunesHelperFolders());
    if (helper.isEmpty())
        return QStringLiteral("false");
    QProcess process;
    process.setProgram(helper);
    // With the null device as input, a helper that reads its standard input meets the end at once
    // instead of waiting for text that never comes.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // This blocks the calling thread for up to 5 seconds. It is also false when the process could
    // not be started. On the early return the QProcess destructor kills a helper that is still
    // running.
    if (!process.waitForFinished(kSwitchHelperTimeoutMs))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The helper is asked first, and its answer decides the direction of the toggle. Anything but
// "false", in whatever case and including an empty answer, leaves the windows as they are; "false"
// brings this program's window forward.
void ToggleQuendalAndiTunes() {
    if (RunSwitchHelper().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0)
        return;
    if (RackMainWindow* window = RackMainWindow::Current()) {
        // Raising changes the stacking order and activating asks for the keyboard focus; neither
        // does the other's work.
        window->raise();
        window->activateWindow();
    }
}

// A value of the deck's current track.
struct TrackGetter {
    // One row describes one operation: its script name, its result type, how to read the value
    // from the track, and the value given when there is no track to read. The last must be of the
    // same kind as `type`, because scripts get either one from the same operation.
    const char* name;
    TypeKind type;
    Value (*answer)(const RackTrackValues&);
    Value otherwise;
};

Value Text(const QString& text) {
    return StringValue(ScriptValues::Utf8(text));
}

// The rows must outlive registration, because the handlers made from them keep references into
// this array. A new value needs just a new row here. The numeric rows answer -1 without a track,
// so a script can tell that from a real count, number or BPM.
const TrackGetter kTrackGetters[] = {
    {"CDPlayer_GetCurrentTrackArtist", TypeKind::String,
     [](const RackTrackValues& t) { return Text(t.Artist); }, StringValue({})},
    {"CDPlayer_GetCurrentTrackTitle", TypeKind::String,
     [](const RackTrackValues& t) { return Text(t.Title); }, StringValue({})},
    {"CDPlayer_GetCurrentTrackAlbum", TypeKind::String,
     [](const RackTrackValues& t) { return Text(t.Album); }, StringValue({})},
    {"CDPlayer_GetCurrentTrackGenre", TypeKind::String,
     [](const RackTrackValues& t) { return Text(t.Genre); }, StringValue({})},
    {"CDPlayer_GetCurrentTrackBPM", TypeKind::Single,
     [](const RackTrackValues& t) { return RealValue(TypeKind::Single, t.BPM); },
     RealValue(TypeKind::Single, -1)},
    {"CDPlayer_GetCurrentTrackPersistentID", TypeKind::String,
     [](const RackTrackValues& t) { return Text(t.PersistentID); }, StringValue({})},
    {"CDPlayer_GetCurrentTrackTrackCount", TypeKind::Int32,
     [](const RackTrackValues& t) { return Integer(t.TrackCount); }, Integer(-1)},
    {"CDPlayer_GetCurrentTrackTrackNumber", TypeKind::Int32,
     [](const RackTrackValues& t) { return Integer(t.TrackNumber); }, Integer(-1)},
};

} // namespace

// The handlers run long after this returns, so those that need the rack ask for it on each call
// and do nothing, or give a fixed answer, when there is none.
void AddSelectionAndTrackInfoActions(ControllerInterface& table) {
    table.AddOperation(
        "Rack_SelectCDPlayer", {kInteger}, kVoid, [](DJController&, std::span<Value> arguments) {
            // The range test stands before PairHidden, so that only decks 1 to 4 are turned into a
            // pair: deck 3 asks about pair 2. A deck out of range or in a hidden pair leaves the
            // current deck unchanged.
            const int deck = Int(arguments[0]);
            Rack* rack = ModPrefs::myRack();
            // A deck of a hidden pair is not redirected to the other pair.
            if (rack != nullptr && deck >= 1 && deck <= 4 && !PairHidden(*rack, deck <= 2 ? 1 : 2))
                rack->SetCurrentTabbableControl(deck);
            return Value();
        });
    // Both directions share one handler. `forward` is captured by value because the loop variable
    // is gone by the time a script calls it.
    for (const bool forward : {true, false}) {
        table.AddOperation(forward ? "Rack_SelectNextCDPlayer" : "Rack_SelectPreviousCDPlayer", {}, kVoid,
                           [forward](DJController&, std::span<Value>) {
                               if (Rack* rack = ModPrefs::myRack())
                                   rack->SetCurrentTabbableControl(Stepped(*rack, forward));
                               return Value();
                           });
    }
    table.AddOperation("Rack_GetCurrentCDPlayer", {}, kInteger, [](DJController&, std::span<Value>) {
        const Rack* rack = ModPrefs::myRack();
        // Without a rack the answer is deck 1, so scripts get a valid deck number.
        return Integer(rack == nullptr ? 1 : rack->CurrentCDPlayer());
    });
    table.AddOperation("Rack_ToggleQuendalAndiTunes", {}, kVoid, [](DJController&, std::span<Value>) {
        ToggleQuendalAndiTunes();
        return Value();
    });
    table.AddOperation("CDPlayer_ShowTrackSelectContextualMenu", {kInteger}, kVoid,
                       [](DJController&, std::span<Value> arguments) {
                           const int deck = Int(arguments[0]);
                           Rack* rack = ModPrefs::myRack();
                           // The conditions run left to right, so a null rack is never used. The
                           // menu lists a playlist's tracks, so it needs at least one track in the
                           // deck's list, whether or not one is current.
                           if (rack != nullptr &&
                               DJControllerActions::Shared_Rack_NoCDPlayerIsLockedWhilstLoading() &&
                               Deck(*rack, deck).TrackCount() >= 1)
                               rack->DisplaySelectTrackFromPlaylistContextualMenu(deck);
                           return Value();
                       });
    table.AddOperation("CDPlayer_ShowStartTimeContextualMenu", {kInteger}, kVoid,
                       [](DJController&, std::span<Value> arguments) {
                           const int deck = Int(arguments[0]);
                           Rack* rack = ModPrefs::myRack();
                           // The start time belongs to a track, so this menu asks for a track
                           // present in the deck where the one above asks for a filled list.
                           if (rack != nullptr &&
                               DJControllerActions::Shared_Rack_NoCDPlayerIsLockedWhilstLoading() &&
                               TrackPresent(deck))
                               rack->DisplaySetStartTimeContextualMenu(deck);
                           return Value();
                       });
    for (const TrackGetter& row : kTrackGetters) {
        // Capturing the row by reference is sound because it refers to an element of the static
        // table, not to a copy local to the loop.
        table.AddOperation(row.name, {kInteger}, Scalar(row.type),
                           [&row](DJController& controller, std::span<Value> arguments) {
                               const int deck = Int(arguments[0]);
                               // No visible step: a hidden deck answers too.
                               Rack* rack = Passing(controller, deck, kTrack | kNotLoading);
                               if (rack == nullptr)
                                   return row.otherwise;
                               // Passing the conditions does not settle that there are values to
                               // read, so the optional is tested as well. Both ways of having no
                               // track end in the row's own fallback.
                               const std::optional<RackTrackValues> track =
                                   Deck(*rack, deck).CurrentTrackValues();
                               return track ? row.answer(*track) : row.otherwise;
                           });
    }
    table.AddOperation("GetText_NoTrackLoaded", {}, kString, [](DJController&, std::span<Value>) {
        // The text is fetched on each call, so a script gets what ModLocalisation answers at that
        // moment.
        return Text(ModLocalisation::Text_NoTrackLoaded());
    });
}

} // namespace DeckFrame
