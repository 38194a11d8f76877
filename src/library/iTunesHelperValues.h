#pragma once
// What a track that leaves its deck hands to the iTunes helper, in the order the helper
// takes them. A value of -1 means "none".
#include <QString>

struct iTunesHelperValues {
    // True: the track is in the iTunes library; false: on an iPod or iPhone.
    bool iTunesLibrary = false;
    // The device library's name; for the iTunes library the caller passes "Library",
    // which the helper is not given.
    QString sourceName;
    // The identity iTunes or the device gave the track.
    QString persistentID;
    bool saveStartPoint = false;
    double startPointSeconds = -1;
    bool saveAutoGain = false;
    // The auto gain as a peak level, 0 (silent) to 128 (full scale).
    double autoGain = -1;
    bool saveBPM = false;
    // Beats per minute.
    double bpm = -1;
    bool savePreciseBPM = false;
    // The text field of the track that receives the precise BPM.
    QString preciseBPMField;
};
