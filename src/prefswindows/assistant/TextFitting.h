#pragma once
// The assistant's texts have fixed bounds, made for a narrower face than many desktops
// use: a text that would overflow them is set a little narrower (the same size and
// weight), never clipped.
class StaticText;

namespace TextFitting {

// Narrows the text's font in steps until the text fits its bounds, down to kNarrowest
// percent of the normal width; a text that fits keeps its normal width.
void FitToBounds(StaticText& text);

constexpr int kNarrowest = 75; // percent
constexpr int kStep = 5;       // percent

} // namespace TextFitting
