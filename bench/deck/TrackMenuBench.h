#pragma once
// The track menu's figure of the deck benchmark.

// Builds and tears down a deck's 1800-item track menu, laid out as for showing, against a
// plain QMenu with the same 1800 texts, the two in turns round after round; prints the median
// of the rounds' ratios with its noise margin and answers whether it is within 1.25.
bool TrackMenuAgainstPlainMenu();
