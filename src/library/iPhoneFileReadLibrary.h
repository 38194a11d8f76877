#pragma once
// The library source of one connected phone (iPhone or iPod touch). It identifies the phone
// through the phone file service when it is made; its iTunesDB is not read from a file but
// from the copy the phone connector fetched (LibStream), and its tracks are read from the
// phone itself, over the file-service connection the first connector opened and the phone
// keeps until shutdown.
//
// An import runs in two passes (UpdateFromFile): the first starts the connector through the
// phone discovery that listed the phone; the connector's success message fills LibStream and
// runs the second, which imports from those bytes.
#include "library/ipod/iPodBaseLibrary.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

class ModiPhone;

namespace platform {
class PhoneFileService;
}

class iPhoneFileReadLibrary : public iPodBaseLibrary {
public:
    // Identifies the phone `device` (a device id of `service`): connects, reads its name, class
    // and unique identifier, disconnects. DevicePtr stays 0 when connecting or disconnecting
    // failed; the phone is then not usable.
    explicit iPhoneFileReadLibrary(uint32_t device, platform::PhoneFileService& service);

    // The phone's device id in the phone file service; 0 until identified.
    uint32_t DevicePtr = 0;
    // The phone's open file-service connection; 0 until the first connector delivered one.
    uint32_t AFCConnectionPtr = 0;
    // The phone's USB product ID.
    uint32_t ProductID = 0;
    // What the phone calls its kind ("iPhone", "iPod").
    QString DeviceClass;
    // The copy of the phone's iTunesDB: none until the first database arrived; each arrival
    // replaces it. Reading moves LibStreamPosition (bytes from the start).
    std::optional<QByteArray> LibStream;
    int64_t LibStreamPosition = 0;
    // The discovery that lists the phone and starts its connectors; none once it has let the
    // phone go.
    ModiPhone* Discovery = nullptr;

    // Generation, colour and screen from the product ID and the device class.
    void DeduceiPhoneInformation();
    // Ends the phone's file-service connection, then its session and link (at shutdown).
    void CloseAFCConnection();

    // The bytes come from the connector: there is no file to look for.
    bool FindLibraryFile() override { return true; }
    bool LibraryExists() override { return true; }
    // Rewinds the stream, empties the tables and sets the progress bar to the stream's length.
    void LibraryOpen() override;
    bool LibraryEOF() override;
    QByteArray LibraryReadString(int64_t count) override;
    int64_t LibraryRead(char* into, int64_t count) override;
    void LibraryMovePosition(int64_t delta) override;
    int64_t LibraryBytesLeft() override;
    int64_t LibraryPosition() override { return LibStreamPosition; }
    int64_t ReaderPosition() override { return LibStreamPosition; }

    std::unique_ptr<iBaseTrack> NewiTrackObject() override;
    std::unique_ptr<iBasePlaylist> NewiPlaylistObject() override;
    std::unique_ptr<iBasePlaylistTrack> NewiPlaylistTrackObject() override;

    // The database's byte size is the only sign of change on a phone: changed when it differs
    // from the size the last import stored. Without a copy, unchanged.
    bool FileHasChangedSinceLastSuccessfulParse() override;
    void SetLastSuccessfulParse() override;

protected:
    // Starts the phone's connector; without a discovery nothing can fetch, and the progress
    // window closes.
    void StartPhoneFetch(ImportCaller whereFrom) override;

private:
    platform::PhoneFileService& service_;
};
