#pragma once
// The preferences the rack benches open the rack with: every device shown and maximised, so
// that the rack paints all its controls, and the text sizes the program starts with (the
// benches load no preferences, and a text of size 0 is no text).
#include "prefs/ModPrefs.h"

namespace rackbench {

inline void SetRackPrefs() {
    ModPrefs::PrefsDisplayRackDeviceHidden = QList<bool>(6, false);
    ModPrefs::PrefsDisplayRackDeviceMinimised = QList<bool>(6, false);
    ModPrefs::PrefsDisplayFontSizeSongLibrary = 11;
    ModPrefs::PrefsDisplayFontSizeSongLoadMenus = 11;
}

} // namespace rackbench
