#pragma once
// The deck's eight picture buttons, shared by the deck, which adds them in this order
// (buttons 1-8), and the skin generator, which draws their faces at rest into the deck's
// backdrops: a button at rest shows what its release draws, whatever repainted the deck.
// Positions are top-left corners in deck coordinates, pixels.

namespace DeckButtons {

struct Row {
    const char* up;
    const char* down;
    int x, y;
    const char* minUp; // null: no minimised form
    const char* minDown;
    int minX, minY;
};

inline constexpr Row kRows[] = {
    {"PressedCueButtonUp", "PressedCueButtonDown", 256, 118, "PressedCueButtonUpMin",
     "PressedCueButtonDownMin", 366, 4},
    {"PressedPlayPauseButtonUp", "PressedPlayPauseButtonDown", 320, 118, "PressedPlayPButtonUpMin",
     "PressedPlayPButtonDownMin", 405, 4},
    {"PressedEjectButtonUp", "PressedEjectButtonDown", 16, 25, "PressedEjectButtonUpMin",
     "PressedEjectButtonDownMin", 14, 4},
    {"PressedPrevTrackButtonUp", "PressedPrevTrackButtonDown", 154, 139, nullptr, nullptr, 0, 0},
    {"PressedNextTrackButtonUp", "PressedNextTrackButtonDown", 196, 139, nullptr, nullptr, 0, 0},
    {"PressedPitchToggleButtonUp", "PressedPitchToggleButtonDown", 299, 27, nullptr, nullptr, 0, 0},
    {"PressedPitchMinusButtonUp", "PressedPitchMinusButtonDown", 299, 63, nullptr, nullptr, 0, 0},
    {"PressedPitchPlusButtonUp", "PressedPitchPlusButtonDown", 341, 63, nullptr, nullptr, 0, 0},
};

// The pitch-lock button (row 6): its face belongs to the pitch-lock section, drawn only
// while pitch lock is in use.
inline constexpr int kPitchLockRow = 5;

} // namespace DeckButtons
