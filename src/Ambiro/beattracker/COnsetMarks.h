#pragma once
// The onset tracker's mark list: a mark store whose marks carry a position (samples of the
// mono stream) and a strength, with tempo and score left at 0.
#include "Ambiro/beattracker/CBeatMarks.h"

class COnsetMarks : public CBeatMarks {};
