// Handing a track's changed analysis values to the iTunes helper when it leaves its deck.
#include "library/CDPlayerTrack.h"
#include "prefs/ModPrefs.h"

#include <array>
#include <charconv>

namespace {

// The preferences that say which values go back to a kind of library.
struct WriteBackPreferences {
    const bool* startPoint;
    const bool* autoGain;
    const bool* bpm;
    const bool* preciseBPM;
    const QString* preciseBPMField;
};

const WriteBackPreferences iTunesPreferences{
    &ModPrefs::PrefsSongLibraryiTunesSaveStartPoint, &ModPrefs::PrefsSongLibraryiTunesSaveAutoGain,
    &ModPrefs::PrefsSongLibraryiTunesSaveBPM, &ModPrefs::PrefsSongLibraryiTunesSavePreciseBPM,
    &ModPrefs::PrefsSongLibraryiTunesSavePreciseBPMField};

const WriteBackPreferences devicePreferences{
    &ModPrefs::PrefsSongLibraryiPodsSaveStartPoint, &ModPrefs::PrefsSongLibraryiPodsSaveAutoGain,
    &ModPrefs::PrefsSongLibraryiPodsSaveBPM, &ModPrefs::PrefsSongLibraryiPodsSavePreciseBPM,
    &ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField};

// Null for a library whose values stay in Quendal (dropped iTunes tracks among them).
const WriteBackPreferences* PreferencesFor(const iBaseLibrary& library) {
    if (library.Kind() == LibrarySourceKind::iTunesLibraryFile)
        return &iTunesPreferences;
    if (library.IsDeviceLibrary())
        return &devicePreferences;
    return nullptr;
}

// The double a Single's value reads as: 12.345f is 12.3450002670288... when widened, which
// the helper would be given as "12.345000267028"; it gets "12.345".
double AsDecimal(float value) {
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    double decimal = value;
    std::from_chars(text.data(), written.ptr, decimal);
    return decimal;
}

} // namespace

void CDPlayerTrack::UpdateiTunesWithDirtyValues(const iTunesHelperRunner& run) {
    if (!StartPointIsDirty && !AutoGainIsDirty && !BPMIsDirty)
        return;
    if (!OpenDatabase())
        return;
    const WriteBackPreferences* preferences = PreferencesFor(*myiLibrary);
    if (!preferences)
        return;
    const bool startPoint = *preferences->startPoint && StartPointIsDirty;
    const bool autoGain = *preferences->autoGain && AutoGainIsDirty;
    const bool bpm = *preferences->bpm && BPMIsDirty;
    const bool preciseBPM = *preferences->preciseBPM && BPMIsDirty;
    if (!startPoint && !autoGain && !bpm && !preciseBPM)
        return;

    const bool iTunes = myiLibrary->Kind() == LibrarySourceKind::iTunesLibraryFile;
    const iTunesHelperValues values{iTunes,
                                    iTunes ? QStringLiteral("Library") : myiLibrary->Name,
                                    PersistentID(),
                                    startPoint,
                                    startPoint ? AsDecimal(StartPoint()) : -1.0,
                                    autoGain,
                                    autoGain ? static_cast<double>(AutoGain()) : -1.0,
                                    bpm,
                                    bpm || preciseBPM ? AsDecimal(BPM()) : -1.0,
                                    preciseBPM,
                                    preciseBPM ? *preferences->preciseBPMField : QString()};
    // The record stays alive while its helper runs, so that a failure can mark again the
    // values the helper was to write.
    const auto failed = [track = shared_from_this(), startPoint, autoGain,
                         bpm = bpm || preciseBPM](bool succeeded) {
        if (succeeded)
            return;
        track->StartPointIsDirty = track->StartPointIsDirty || startPoint;
        track->AutoGainIsDirty = track->AutoGainIsDirty || autoGain;
        track->BPMIsDirty = track->BPMIsDirty || bpm;
    };
    if (!run(values, failed))
        return; // Nothing was handed over: a later call tries again.
    // Values whose preference is off are cleared too: the user chose to keep them here.
    StartPointIsDirty = false;
    AutoGainIsDirty = false;
    BPMIsDirty = false;
}
