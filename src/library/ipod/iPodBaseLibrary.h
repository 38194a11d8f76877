#pragma once
// A library source whose music database is an iTunesDB: an iPod's, or a phone's. The reader
// walks the file atom by atom through three primitives that a subclass supplies over its own
// input, and hands every track, playlist and entry to the records of the source's factories.
// The file comes from a device: every length and count in it is checked against the bytes
// that are left before the reader moves or allocates, and a violation ends the parse with
// a reason naming the atom and its offset. The source also carries the device's identity,
// which chooses its picture in the sources tree.
#include "library/ipod/iPodAtoms.h"
#include "library/sources/iBaseLibrary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// Generation codes of iPodGeneration.
namespace iPodGenerations {
inline constexpr int32_t Unknown = 0;
inline constexpr int32_t FirstMini = 1001;
inline constexpr int32_t SecondMini = 1002;
inline constexpr int32_t FirstNano = 2001;
inline constexpr int32_t SecondNano = 2002;
inline constexpr int32_t FirstShuffle = 3001;
inline constexpr int32_t SecondShuffle = 3002;
inline constexpr int32_t FirstiPhone = 4001;
inline constexpr int32_t iPhone3G = 4002;
inline constexpr int32_t PhoneClassiPod = 5001;
} // namespace iPodGenerations

// Colour codes of iPodColour: 0 not known.
namespace iPodColours {
inline constexpr int32_t Black = 1;
inline constexpr int32_t Silver = 2;
inline constexpr int32_t Blue = 3;
inline constexpr int32_t Pink = 4;
inline constexpr int32_t Green = 5;
inline constexpr int32_t Bronze = 6;
inline constexpr int32_t U2 = 7;
inline constexpr int32_t ProductRed = 8;
} // namespace iPodColours

class iPodBaseLibrary : public iBaseLibrary {
public:
    explicit iPodBaseLibrary(LibrarySourceKind kind, QString name = {});

    // The serial number of a device that did not tell it.
    static const QString kUnknownSerialNumber;

    // Hardware interface revision, "0x" and four hexadecimal digits.
    QString iPodVersion;
    QString iPodSerialNumber;
    QString iPodModelNumber;
    int32_t iPodGeneration = 0;
    bool MadeByHP = false;
    bool HasColourScreen = false;
    bool HasVideo = false;
    int32_t iPodColour = 0;
    // Capacity in gigabytes.
    float iPodDiskSize = 0.0f;
    bool IsU2 = false;
    bool IsPepsi = false;
    bool IsProductRed = false;
    int32_t iPodFamilyID = 0;

    // The whole database: false, with the reason in lastError, when it is missing, cannot be
    // read or is malformed. The input is closed whatever the outcome; records already
    // written stay for the import driver to roll back.
    bool ParseLibrary(bool skipTracks, bool skipPlaylists, bool skipMasterPlaylist) override;
    // Kept in the song database's properties.
    void SetLibraryPersistentID(const QString& id) override;
    QString GetLibraryPersistentID() override;

    // The name of the device's picture (an application picture drawn with its mask).
    QString GetiPodIcon() const;

    // Primitives over the source's input. The next `count` bytes as they stand.
    virtual QByteArray LibraryReadString(int64_t count);
    // The next `count` bytes (at most) into `into`, answering how many there were; by default
    // taken from LibraryReadString. The reader reads every atom through this one.
    virtual int64_t LibraryRead(char* into, int64_t count);
    // The next four bytes, signed, little-endian (0 when fewer are left).
    virtual int32_t LibraryReadInteger();
    // Moves the read position by `delta` bytes from where it is.
    virtual void LibraryMovePosition(int64_t delta);
    // Bytes from the read position to the end of the input.
    virtual int64_t LibraryBytesLeft() { return 0; }
    // The read position, bytes from the start.
    virtual int64_t LibraryPosition() { return 0; }

    // The upper-case hexadecimal text of `value` taken as unsigned 32 bits, padded with "0" to
    // `width` (at most sixteen are added).
    static QString PadHex(int32_t value, int32_t width);
    // UTF-16 little-endian text as a string; an odd last byte and an unpaired surrogate each
    // become U+FFFD.
    static QString ConvertUTF16LEtoUTF8(QByteArrayView block);
    // Sixteen upper-case hexadecimal digits, the high half first.
    static QString PersistentIDText(uint32_t high, uint32_t low);

protected:
    // Why the input could not be opened or read; empty while it can.
    QString InputError;

private:
    struct Malformed;
    // Each fills the atom given: one kept for every atom of a kind keeps its header's memory.
    void GetiPodAtom(const QString& tag, int32_t headerBytesUsed, iPodAtom& atom);
    void GetiPodListAtom(const QString& tag, int32_t headerBytesUsed, iPodListAtom& atom);
    void GetiPodDataObjectAtom(const QString& tag, iPodDataObjectAtom& atom);
    QString ExtractStringFromDataObject(const iPodDataObjectAtom& atom);
    void ReadTag(const char* expected);
    void ReadHeader(int64_t atomOffset, const QString& tag, int32_t headerSize, int32_t headerBytesUsed,
                    iPodHeaderData& header);
    void CheckCount(int64_t count, int64_t atomOffset, const QString& tag, const char* what);
    void Skip(const iPodAtom& atom);
    void ParseTracksData();
    void ParsePlaylistsData(bool skipMasterPlaylist);
    void ParseTrack();
    void ParsePlaylist(int32_t index, bool skipMasterPlaylist);
    void ParsePlaylistItem(iBasePlaylist& playlist);

    // The atoms there are thousands of, read one after another: a track's or an entry's, and
    // a data object.
    iPodAtom itemAtom_;
    iPodDataObjectAtom dataObject_;
};
