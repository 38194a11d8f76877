/*
 * Passes the general preferences window's requests on to the running program's objects. Each call
 * looks its target up anew and keeps no pointer, so a rack created or replaced between two calls
 * is picked up. Rack controls are reached through Find, whose null result turns a command into
 * nothing and a query into a neutral answer. The playlist that SelectedPlaylist returns has the
 * form UnlockSourcesTreeAfterImport takes, so a selection can be carried across an import.
 */
#include "prefswindows/general/AppGeneralPrefsNeighbours.h"

#include "roles/rack/Rack.h"
#include "roles/rack/RackLibraryViews.h"
#include "subsystems/Subsystems.h"

namespace {

constexpr std::string_view kSourcesTree = "RackSourcesTreeView";
constexpr int kKnobCentre = 128; // of a knob's 0-255

// The rack's control of that name and index in that role, or null.
template <class Role>
Role* Find(std::string_view name, int index = RackControls::kNoIndex) {
    // No rack and a rack without that control both give null, so callers need one test for the two
    // cases.
    const Rack* rack = ModPrefs::myRack();
    return rack != nullptr ? rack->Find<Role>(name, index) : nullptr;
}

constexpr uint32_t kFromGeneralPreferences = 1; // UpdateFromFile's where-from

} // namespace

bool AppGeneralPrefsNeighbours::MovieIsLoaded(int deck) {
    return Subsystems::Current().audioEnvironment->MovieIsLoaded(deck);
}

void AppGeneralPrefsNeighbours::TaskAllChannels() {
    Subsystems::Current().audioEnvironment->TaskAllChannels();
}

bool AppGeneralPrefsNeighbours::RackExists() const {
    return ModPrefs::myRack() != nullptr;
}

void AppGeneralPrefsNeighbours::EmptyCDPlayer(int deck) {
    // Goes through the subsystems' rack window instead of Find, so the null rule of the lookups
    // does not cover it: the rack window must exist.
    Subsystems::Current().rackWindow->FollowUps().EmptyCDPlayer(deck);
}

void AppGeneralPrefsNeighbours::SetPitchLockOnAndBackdrop(int deck, bool pitchLockOn) {
    if (auto* pitchLock = Find<RackDeckPitchLock>(RackControls::CDPlayer, deck)) {
        pitchLock->SetPitchLockOn(pitchLockOn);
        pitchLock->SetBackdrop(true);
    }
}

void AppGeneralPrefsNeighbours::RecreateEQKnobBackgroundImages(std::string_view knob, int deck) {
    if (auto* scale = Find<RackEQKnobScale>(knob, deck))
        scale->RecreateBackgroundImages();
}

int AppGeneralPrefsNeighbours::EQKnobVal0to255(std::string_view knob, int deck) {
    const auto* control = Find<RackKnob>(knob, deck);
    // A missing knob reads as 128, the middle of its travel, which callers cannot tell from a knob
    // really standing there.
    return control != nullptr ? control->knobVal0to255() : kKnobCentre;
}

void AppGeneralPrefsNeighbours::EQKnobMovedAction(std::string_view knob, int deck) {
    if (auto* control = Find<RackKnob>(knob, deck))
        control->MovedAction();
}

GeneralPrefsNeighbours::Playlist AppGeneralPrefsNeighbours::SelectedPlaylist() {
    Playlist selected;
    const auto* tree = Find<RackSourcesTreeRebuild>(kSourcesTree);
    // The order matters: the tree must exist before its nodes are counted, and it is asked for a
    // selection only when it has nodes. On failure a fresh Playlist is returned, so whatever the
    // failed call wrote into `selected` is dropped.
    if (tree == nullptr || tree->RootNodeCount() < 1 ||
        !tree->SelectedPlaylist(selected.database, selected.uniqueID))
        return {};
    return selected;
}

void AppGeneralPrefsNeighbours::LockLibraryGridForImport() {
    if (auto* grid = Find<RackLibraryGridRebuild>(RackControls::RackLibraryDataGrid))
        grid->LockForImport();
}

void AppGeneralPrefsNeighbours::LockSourcesTreeForImport() {
    if (auto* tree = Find<RackSourcesTreeRebuild>(kSourcesTree))
        tree->LockForImport();
}

void AppGeneralPrefsNeighbours::UnlockLibraryGridAfterImport() {
    if (auto* grid = Find<RackLibraryGridRebuild>(RackControls::RackLibraryDataGrid))
        grid->UnlockAfterImport();
}

void AppGeneralPrefsNeighbours::UnlockSourcesTreeAfterImport(const Playlist& select) {
    if (auto* tree = Find<RackSourcesTreeRebuild>(kSourcesTree))
        tree->UnlockAfterImport(select.database, select.uniqueID);
}

void AppGeneralPrefsNeighbours::SetiTunesLibraryFile(const FolderItem& file) {
    // Without an iTunes library in the subsystems the file is dropped, not remembered for later.
    if (iTunesLibrary* library = Subsystems::Current().iTunes.get())
        library->SetLibraryFile(file);
}

void AppGeneralPrefsNeighbours::UpdateiTunesLibraryFromFile() {
    if (iTunesLibrary* library = Subsystems::Current().iTunes.get())
        library->UpdateFromFile(kFromGeneralPreferences);
}

// Lends the pointer: the subsystems keep ownership, and callers must expect null.
const DJControllers* AppGeneralPrefsNeighbours::Controllers() const {
    return Subsystems::Current().controllers.get();
}
