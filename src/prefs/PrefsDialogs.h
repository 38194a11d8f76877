#pragma once
// The messages loading the preferences shows when a setting must be chosen again.
namespace PrefsDialogs {

// "Output Device missing" for output modes 1 and 2, "Output Device(s) missing" for
// modes 3 and 4, each with its message and an OK button.
void ShowOutputDeviceMissing(int outputMode);
// The iTunes library file cannot be found: please locate one.
void ShowiTunesLibraryMissing();

} // namespace PrefsDialogs
