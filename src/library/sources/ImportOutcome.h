#pragma once
// What one call of iBaseLibrary::UpdateFromFile came to.
struct ImportOutcome {
    // The change test's answer; false when it was not asked.
    bool libraryChanged = false;
    // A parse was started.
    bool importRan = false;
    // The library file was missing, or the parse failed and the previous import stays.
    bool importFailed = false;
    // The user declined to load the changes.
    bool userCancelled = false;

    bool operator==(const ImportOutcome&) const = default;
};
