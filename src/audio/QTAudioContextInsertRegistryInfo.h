#pragma once
// The record that registers a track insert on a movie's sound track (track property
// 'audi'/'regt'): the insert's user data, its input and output channel layouts and its three
// callbacks. Addresses are 64-bit here, so the record has its own size rather than the old
// platform's 32 bytes; the fields keep their order. A record with a process callback
// registers the insert; one with only its user data removes the insert registered with it.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <type_traits>

class QTAudioContextInsertRegistryInfo {
public:
    // The bytes of `Data`, in native byte order.
    struct Record {
        uint64_t userDataPtr = 0;
        uint32_t inputChannelLayoutSize = 0; // bytes
        uint32_t alignInput = 0;             // keeps the addresses 8-byte aligned; always 0
        uint64_t inputChannelLayoutPtr = 0;
        uint32_t outputChannelLayoutSize = 0; // bytes
        uint32_t alignOutput = 0;
        uint64_t outputChannelLayoutPtr = 0;
        uint64_t processDataCallbackPtr = 0;
        uint64_t resetDataCallbackPtr = 0;
        uint64_t finalizeDataCallbackPtr = 0;
    };

    static_assert(std::has_unique_object_representations_v<Record>, "no hidden padding bytes");

    // A zero-filled record.
    QTAudioContextInsertRegistryInfo() : Data(qsizetype(sizeof(Record)), '\0') {}

    // The record a block holds; none unless it has exactly a record's size.
    static std::optional<Record> FromBytes(const QByteArray& block);

    QByteArray Data;

    uint64_t userDataPtr() const { return Fields().userDataPtr; }
    void SetUserDataPtr(uint64_t value) { Change(&Record::userDataPtr, value); }
    uint32_t inputChannelLayoutSize() const { return Fields().inputChannelLayoutSize; }
    void SetInputChannelLayoutSize(uint32_t value) { Change(&Record::inputChannelLayoutSize, value); }
    uint64_t inputChannelLayoutPtr() const { return Fields().inputChannelLayoutPtr; }
    void SetInputChannelLayoutPtr(uint64_t value) { Change(&Record::inputChannelLayoutPtr, value); }
    uint32_t outputChannelLayoutSize() const { return Fields().outputChannelLayoutSize; }
    void SetOutputChannelLayoutSize(uint32_t value) { Change(&Record::outputChannelLayoutSize, value); }
    uint64_t outputChannelLayoutPtr() const { return Fields().outputChannelLayoutPtr; }
    void SetOutputChannelLayoutPtr(uint64_t value) { Change(&Record::outputChannelLayoutPtr, value); }
    uint64_t processDataCallbackPtr() const { return Fields().processDataCallbackPtr; }
    void SetProcessDataCallbackPtr(uint64_t value) { Change(&Record::processDataCallbackPtr, value); }
    uint64_t resetDataCallbackPtr() const { return Fields().resetDataCallbackPtr; }
    void SetResetDataCallbackPtr(uint64_t value) { Change(&Record::resetDataCallbackPtr, value); }
    uint64_t finalizeDataCallbackPtr() const { return Fields().finalizeDataCallbackPtr; }
    void SetFinalizeDataCallbackPtr(uint64_t value) { Change(&Record::finalizeDataCallbackPtr, value); }

private:
    Record Fields() const { return FromBytes(Data).value_or(Record{}); }
    template <typename T>
    void Change(T Record::*field, T value) {
        Record record = Fields();
        record.*field = value;
        Data = QByteArray(reinterpret_cast<const char*>(&record), qsizetype(sizeof(Record)));
    }
};
