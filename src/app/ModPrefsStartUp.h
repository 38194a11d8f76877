#pragma once
// Start-up and shutdown of the program: the application object's Open and Close events
// run these. Start-up brings every subsystem up in a fixed order behind the progress
// window and ends with the rack window; shutdown saves the preferences and takes the
// subsystems down again.
namespace ModPrefs {

// True when the rack window is up; false when start-up must end (the program quits).
bool InitialiseApplication();
void CloseApplication();

// Once the preferences were loaded: closes the song databases, puts every group into
// the store and writes the preferences file, behind the progress window. Before that,
// nothing: a start-up that ended early leaves the file as it was.
void SaveAndClosePrefs();

} // namespace ModPrefs
