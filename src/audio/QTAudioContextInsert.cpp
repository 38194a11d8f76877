/*
 * Attaches and detaches an insert by building a record of raw addresses and writing it to the
 * track's 'audi'/'regt' property. Registration first asks for the size of the track's channel
 * layout, then fetches the layout with that size and puts its address in the record; removal needs
 * neither step. Both end in SetRegistry, and a failed status from an earlier step is returned
 * before anything is registered.
 */
#include "audio/QTAudioContextInsert.h"

#include "audio/DJInsert.h"
#include "audio/ModQuicktimeExtensions.h"
#include "audio/coreaudio/CAAudioChannelLayout.h"
#include "core/Exceptions.h"
#include "core/ModLogging.h"
#include "fourcc/FourCC.h"

#include <limits>

namespace QTAudioContextInsert {

namespace {

using platform::FourCC;

constexpr uint32_t kAudio = FourCC("audi");
constexpr uint32_t kTrackLayout = FourCC("tlay");
constexpr uint32_t kInsertRegistry = FourCC("regt");

// Turns a null insert into an exception before anything is logged or sent, so the code after it
// can work with a reference.
DJInsert& Checked(DJInsert* insert) {
    if (insert == nullptr)
        throw NilObjectException(QStringLiteral("No EQ insert"));
    return *insert;
}

// Movie handles are 32-bit ids; a wider value names no movie.
int32_t MovieID(int64_t movie) {
    // A plain cast would cut 0x100000001 down to 1 and reach a different movie, so such values
    // become 0.
    return movie > 0 && movie <= std::numeric_limits<int32_t>::max() ? int32_t(movie) : 0;
}

int32_t SetRegistry(int64_t movie, int32_t track, const QTAudioContextInsertRegistryInfo& info) {
    const int32_t status = ModQuicktimeExtensions::QTSetTrackProperty(
        MovieID(movie), track, kAudio, kInsertRegistry, int(info.Data.size()), info.Data);
    ModLogging::LogInfoEvent(QStringLiteral("Done QTSetTrackProperty with error of %1").arg(status));
    return status;
}

} // namespace

// The record keeps only the address of the layout's bytes, not a copy, so `layout` must stay alive
// and unmodified for as long as those addresses are to be valid. Input and output share the one
// block.
QTAudioContextInsertRegistryInfo RegistryInfoFor(DJInsert& insert, const QByteArray& layout) {
    QTAudioContextInsertRegistryInfo info;
    const auto layoutAddress = uint64_t(reinterpret_cast<uintptr_t>(layout.constData()));
    info.SetUserDataPtr(uint64_t(insert.GetDJInsertDataRef()));
    info.SetInputChannelLayoutSize(uint32_t(layout.size()));
    info.SetInputChannelLayoutPtr(layoutAddress);
    info.SetOutputChannelLayoutSize(uint32_t(layout.size()));
    info.SetOutputChannelLayoutPtr(layoutAddress);
    info.SetResetDataCallbackPtr(uint64_t(insert.GetResetDataCallbackAddress()));
    info.SetProcessDataCallbackPtr(uint64_t(insert.GetProcessDataCallbackAddress()));
    info.SetFinalizeDataCallbackPtr(uint64_t(insert.GetFinalizeDataCallbackAddress()));
    return info;
}

// The process callback stays 0, which SetInsertRegistry takes as the request to remove. The user
// data must be the same as at registration, since it is what identifies the insert.
QTAudioContextInsertRegistryInfo RemovalInfoFor(DJInsert& insert) {
    QTAudioContextInsertRegistryInfo info;
    info.SetUserDataPtr(uint64_t(insert.GetDJInsertDataRef()));
    return info;
}

int32_t RegisterTrackInsert(DJInsert* insert, int64_t movie, int32_t track) {
    DJInsert& checked = Checked(insert);
    ModLogging::LogInfoEvent(QStringLiteral("In QTAudioContextInsert.RegisterTrackInsert"));
    uint32_t valueType = 0;
    int size = 0;
    double flags = 0;
    int32_t status = ModQuicktimeExtensions::QTGetTrackPropertyInfo(MovieID(movie), track, kAudio,
                                                                    kTrackLayout, valueType, size, flags);
    ModLogging::LogInfoEvent(QStringLiteral("Done QTGetTrackPropertyInfo with error of %1").arg(status));
    if (status != 0)
        return status;
    QByteArray layout;
    int sizeUsed = 0;
    status = ModQuicktimeExtensions::QTGetTrackProperty(MovieID(movie), track, kAudio, kTrackLayout, size,
                                                        layout, sizeUsed);
    ModLogging::LogInfoEvent(QStringLiteral("Done QTGetTrackProperty with error of %1").arg(status));
    if (status != 0)
        return status;
    // Parsed for the log alone: an unreadable layout is logged as 0 channels and the registration
    // still goes ahead.
    const auto channels = CAAudioChannelLayout::FromBytes(layout);
    ModLogging::LogInfoEvent(QStringLiteral("Track has %1 audio channel(s)")
                                 .arg(channels ? channels->GetNumberOfAudioChannels() : 0));
    const QTAudioContextInsertRegistryInfo info = RegistryInfoFor(checked, layout);
    ModLogging::LogInfoEvent(QStringLiteral("Created QTAudioContextInsertRegistryInfo"));
    return SetRegistry(movie, track, info);
}

int32_t RemoveTrackInsert(DJInsert* insert, int64_t movie, int32_t track) {
    DJInsert& checked = Checked(insert);
    ModLogging::LogInfoEvent(QStringLiteral("In QTAudioContextInsert.RemoveTrackInsert"));
    const QTAudioContextInsertRegistryInfo info = RemovalInfoFor(checked);
    ModLogging::LogInfoEvent(QStringLiteral("Created QTAudioContextInsertRegistryInfo"));
    return SetRegistry(movie, track, info);
}

} // namespace QTAudioContextInsert
