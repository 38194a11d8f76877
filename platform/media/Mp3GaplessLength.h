#pragma once
// The exact length of an MP3 from its first frame, without reading the rest of the file:
// the Xing or Info tag's frame count with the encoder delay and padding of the encoder tag
// that follows it (as LAME and FFmpeg write them). FFmpeg's decode of such a file drops the
// delay and the padding, so it delivers frames x samples per frame - delay - padding.
#include "media/Demuxer.h"

#include <cstdint>

namespace platform::media {

// False when the data carries no such tag (or one that cannot be right), or holds fewer bytes
// than the tag says its stream has (the file was cut): the length must then be found by
// reading the packets.
bool Mp3GaplessLength(const ContainerData& data, int64_t* frames);

} // namespace platform::media
