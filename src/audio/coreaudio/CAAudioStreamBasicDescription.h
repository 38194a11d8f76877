#pragma once
// One stream format: the fields of the platform's stream description record (40 bytes
// in native byte order when it crosses as bytes). The 32-bit getters read their field as
// a signed 32-bit number, so a field of 2^31 or more reads negative.
#include "media/StreamFormat.h"

#include <QByteArray>
#include <QString>
#include <optional>

class CAAudioStreamBasicDescription {
public:
    static constexpr qsizetype kRecordBytes = 40;

    // All fields 0; not initialised.
    CAAudioStreamBasicDescription();
    // The record in `block` when it is exactly kRecordBytes long (then initialised);
    // any other length gives a record without data, whose accessors raise
    // NilObjectException.
    explicit CAAudioStreamBasicDescription(const QByteArray& block);

    bool HasData() const { return record_.has_value(); }
    // True once a setter ran or a record was read from bytes.
    bool Initialised() const { return initialised_; }
    // The kRecordBytes bytes of the record.
    QByteArray AudioStreamBasicDescription() const;

    double GetSampleRate() const; // frames per second
    int GetFormatID() const;
    int GetFormatFlags() const;
    int GetBytesPerPacket() const;
    int GetFramesPerPacket() const;
    int GetBytesPerFrame() const;
    int GetChannelsPerFrame() const;
    int GetBitsPerChannel() const;
    // The format ID's four bytes as one-byte characters, most significant first.
    QString GetFormatIDAsString() const;

    void SetSampleRate(double framesPerSecond);
    void SetFormatID(uint32_t formatID);
    void SetFormatFlags(int flags);
    void SetBytesPerPacket(int bytes);
    void SetFramesPerPacket(int frames);
    void SetBytesPerFrame(int bytes);
    void SetChannelsPerFrame(int channels);
    void SetBitsPerChannel(int bits);

private:
    const platform::media::StreamDescription& Record() const;
    platform::media::StreamDescription& RecordToSet();

    std::optional<platform::media::StreamDescription> record_;
    bool initialised_ = false;
};
