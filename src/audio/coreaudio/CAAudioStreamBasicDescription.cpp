/*
 * Holds one stream format as an optional platform record and converts it to and from its bytes.
 * Getters go through Record, which throws when there is no record; setters go through RecordToSet,
 * which makes the same check and then marks the object initialised. An object built from a block
 * of the wrong length therefore stays without data, as no setter can supply the record afterwards.
 */
#include "audio/coreaudio/CAAudioStreamBasicDescription.h"

#include "audio/NativeBytes.h"
#include "core/Exceptions.h"

// The constructor compares a block's length with kRecordBytes and then reads a whole record from
// it, so a change to the record's size has to stop the build here.
static_assert(sizeof(platform::media::StreamDescription) == CAAudioStreamBasicDescription::kRecordBytes);

// The record is present and zeroed, not absent: with an empty optional the getters and setters of
// a new object would throw.
CAAudioStreamBasicDescription::CAAudioStreamBasicDescription()
    : record_(platform::media::StreamDescription{}) {}

CAAudioStreamBasicDescription::CAAudioStreamBasicDescription(const QByteArray& block) {
    // Read into a local first, so that record_ stays empty unless the length fits and the read
    // succeeds.
    platform::media::StreamDescription record;
    if (block.size() == kRecordBytes && NativeBytes::Read(block, 0, &record)) {
        record_ = record;
        initialised_ = true;
    }
}

const platform::media::StreamDescription& CAAudioStreamBasicDescription::Record() const {
    if (!record_)
        throw NilObjectException(QStringLiteral("The stream format holds no record"));
    return *record_;
}

platform::media::StreamDescription& CAAudioStreamBasicDescription::RecordToSet() {
    // Called only for its exception: it must come before the flag is set, so that a setter that
    // fails leaves initialised_ false.
    Record();
    initialised_ = true;
    return *record_;
}

QByteArray CAAudioStreamBasicDescription::AudioStreamBasicDescription() const {
    return NativeBytes::Of(Record());
}

double CAAudioStreamBasicDescription::GetSampleRate() const {
    return Record().sampleRate;
}

int CAAudioStreamBasicDescription::GetFormatID() const {
    return int(Record().formatID);
}

int CAAudioStreamBasicDescription::GetFormatFlags() const {
    return int(Record().formatFlags);
}

int CAAudioStreamBasicDescription::GetBytesPerPacket() const {
    return int(Record().bytesPerPacket);
}

int CAAudioStreamBasicDescription::GetFramesPerPacket() const {
    return int(Record().framesPerPacket);
}

int CAAudioStreamBasicDescription::GetBytesPerFrame() const {
    return int(Record().bytesPerFrame);
}

int CAAudioStreamBasicDescription::GetChannelsPerFrame() const {
    return int(Record().channelsPerFrame);
}

int CAAudioStreamBasicDescription::GetBitsPerChannel() const {
    return int(Record().bitsPerChannel);
}

QString CAAudioStreamBasicDescription::GetFormatIDAsString() const {
    const uint32_t id = Record().formatID;
    // The ID 0x6C70636D gives 0x6C, 0x70, 0x63 and 0x6D, which is "lpcm". Zero bytes are kept as
    // null characters, so the text is four characters long for any ID.
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text.append(QChar(char16_t((id >> shift) & 0xFF)));
    return text;
}

void CAAudioStreamBasicDescription::SetSampleRate(double framesPerSecond) {
    RecordToSet().sampleRate = framesPerSecond;
}

void CAAudioStreamBasicDescription::SetFormatID(uint32_t formatID) {
    RecordToSet().formatID = formatID;
}

// A negative number wraps modulo 2^32: -1 is stored as 0xFFFFFFFF, and GetFormatFlags turns it
// back into -1. The int setters below work the same way.
void CAAudioStreamBasicDescription::SetFormatFlags(int flags) {
    RecordToSet().formatFlags = uint32_t(flags);
}

void CAAudioStreamBasicDescription::SetBytesPerPacket(int bytes) {
    RecordToSet().bytesPerPacket = uint32_t(bytes);
}

void CAAudioStreamBasicDescription::SetFramesPerPacket(int frames) {
    RecordToSet().framesPerPacket = uint32_t(frames);
}

void CAAudioStreamBasicDescription::SetBytesPerFrame(int bytes) {
    RecordToSet().bytesPerFrame = uint32_t(bytes);
}

void CAAudioStreamBasicDescription::SetChannelsPerFrame(int channels) {
    RecordToSet().channelsPerFrame = uint32_t(channels);
}

void CAAudioStreamBasicDescription::SetBitsPerChannel(int bits) {
    RecordToSet().bitsPerChannel = uint32_t(bits);
}
