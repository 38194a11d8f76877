// Routing a movie to chosen channels of the device it plays to.
#include "audio/ModQuicktimeExtensions.h"
#include "audio/coreaudio/CAAudioChannelLayout.h"
#include "core/ModLogging.h"
#include "fourcc/FourCC.h"
#include "platform/audio/Status.h"

#include <array>

namespace ModQuicktimeExtensions {

namespace {

using ModLogging::LogInfoEvent;

constexpr uint32_t kAudio = platform::FourCC("audi");
constexpr uint32_t kDeviceChannelLayout = platform::FourCC("dcly");

// The labels a mapping puts on the target channel and those after it; every other
// channel gets label 0 (none).
struct Mapping {
    const char* name;
    std::array<uint32_t, 2> labels;
    // How many of the labels are in use; the second label of kMono is only filler.
    int width;
};

constexpr Mapping kMono{"MapMovieToMonoDeviceChannel", {42, 0}, 1};
constexpr Mapping kStereo{"MapMovieToStereoDeviceChannels", {1, 2}, 2};

// For kStereo at target 2 on a device of 4 channels, channels 0 to 3 get the labels 0, 0, 1, 2.
// The offset test also keeps the index inside the array for channels before the target.
uint32_t LabelAt(const Mapping& mapping, int target, int channel) {
    const int offset = channel - target;
    return offset >= 0 && offset < mapping.width ? mapping.labels[size_t(offset)] : 0;
}

// Reads the device's current layout only to learn its channel count, then replaces it with a new
// one. The set call comes last, so a failure in an earlier step leaves the movie's routing as it
// was.
int32_t Map(const Mapping& mapping, int32_t movie, int target) {
    const QString name = QString::fromLatin1(mapping.name);
    LogInfoEvent(QStringLiteral("Starting ") + name);

    uint32_t valueType = 0;
    int size = 0;
    double flags = 0;
    // The size reported here is what the fetch below asks for, so this call has to come first.
    int32_t status = QTGetMoviePropertyInfo(movie, kAudio, kDeviceChannelLayout, valueType, size, flags);
    LogInfoEvent(QStringLiteral("Done QTGetMoviePropertyInfo with error of %1").arg(status));
    if (status != 0)
        return status;
    QByteArray block;
    int sizeUsed = 0;
    status = QTGetMovieProperty(movie, kAudio, kDeviceChannelLayout, size, block, sizeUsed);
    LogInfoEvent(QStringLiteral("Done QTGetMovieProperty with error of %1").arg(status));
    if (status != 0)
        return status;

    // A layout that does not hold what its head announces says nothing about the device.
    const std::optional<CAAudioChannelLayout> device = CAAudioChannelLayout::FromBytes(block.left(sizeUsed));
    if (!device) {
        LogInfoEvent(QStringLiteral("Unreadable device channel layout for ") + name);
        return platform::status::kParamErr;
    }
    // The count is unsigned; the cap keeps a huge one from turning negative in the conversion to
    // int.
    const int channels = int(std::min<uint32_t>(device->GetNumberOfAudioChannels(), 0x7FFFFFFF));
    LogInfoEvent(QStringLiteral("Movie summary mix has %1 audio channel(s)").arg(channels));

    // A target the device lacks would route the movie to no channel at all.
    if (target < 0 || target > channels - mapping.width) {
        // Two channels leave kStereo only target 0 (2 - 2), and one channel leaves it none, as the
        // limit is -1. Subtracting the width, rather than adding it to the target, keeps a very
        // large target from overflowing.
        LogInfoEvent(QStringLiteral("Channel %1 is not on a device of %2 channel(s) for %3")
                         .arg(target)
                         .arg(channels)
                         .arg(name));
        return platform::status::kParamErr;
    }

    std::vector<CAAudioChannelDescription> descriptions;
    descriptions.reserve(size_t(channels));
    // Each device channel gets a description, unused ones included, because a description's
    // position in the list is what ties it to its channel.
    for (int i = 0; i < channels; ++i)
        descriptions.emplace_back(LabelAt(mapping, target, i), 0, 0, 0, 0);
    const QByteArray layout =
        CAAudioChannelLayout(CAAudioChannelLayout::kTagUseDescriptions, 0, descriptions).AudioChannelLayout();

    status = QTSetMovieProperty(movie, kAudio, kDeviceChannelLayout, int(layout.size()), layout);
    LogInfoEvent(QStringLiteral("Done QTSetMovieProperty with osErr of %1").arg(status));
    // Only a negative status counts as a failure here, unlike the two reads above; a positive one
    // is logged and the call returns 0.
    if (status < 0) {
        LogInfoEvent(QStringLiteral("Unable to QTSetMovieProperty for %1: error %2").arg(name).arg(status));
        return status;
    }
    return 0;
}

} // namespace

int32_t MapMovieToMonoDeviceChannel(int32_t movie, int deviceChannel) {
    return Map(kMono, movie, deviceChannel);
}

// Channels count from 0, and both the given channel and the next one must exist on the device.
int32_t MapMovieToStereoDeviceChannels(int32_t movie, int firstDeviceChannel) {
    return Map(kStereo, movie, firstDeviceChannel);
}

} // namespace ModQuicktimeExtensions
