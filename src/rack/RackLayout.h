#pragma once
// The rack window's 108 controls in creation order (Qt's stacking follows it): name,
// index, class, place and size in window coordinates at the stored 1024 x 1125 content
// size, the picture given at creation, the control it lies in, and its locked edges.
#include <span>

namespace RackLayout {

enum class Kind {
    BackgroundFiller,
    ScrollCanvas,
    ScrollBar,
    SoundTimer,
    VUTimer,
    MasterPlayer,
    SlavePlayer,
    StutterPlayer,
    DeckPair,
    Library,
    Mixer,
    Crossfader,
    Minimiser,
    Hider,
    Deck,
    Number,
    JogWheel,
    TempoSlider,
    PositionSlider,
    TrackBox,
    TrackText,
    StaticText,
    SearchField,
    SearchEdit,
    Grid,
    Tree,
    TreeHeader,
    Splitter,
    CueSwitch,
    Gain,
    Hi,
    Mid,
    Low,
    VolSlider,
    VU,
    CueLevel,
    CrossFader,
    Selecter
};

inline constexpr int kNo = -1; // no index: a single control; no parent index

struct Entry {
    const char* name;
    int index;
    Kind kind;
    int left, top, width, height; // pixels, window coordinates
    const char* picture;          // the backdrop given at creation; empty: none
    const char* parent;           // the control it lies in; empty: the window
    int parentIndex;
    int locks; // RackGeometry::Locks
};

std::span<const Entry> Entries();

} // namespace RackLayout
