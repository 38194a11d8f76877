#pragma once
// Whether a mounted volume is an iPod's: a whole FAT or HFS+ volume whose root holds the
// folder "iPod_Control/iTunes", letter case ignored. The folder decides, not the device, so
// that an iPod's disk behind a card reader counts as one too.
#include "volumes/MountTable.h"

bool VolumeIsAniPod(const MountedVolume& volume);
