#!/usr/bin/env python3
"""Road step 6 in output mode 1: no dropouts on a busy machine (see sound_modes.py)."""
from sound_modes import play_mode

play_mode(1)
