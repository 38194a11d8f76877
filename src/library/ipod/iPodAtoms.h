#pragma once
// The atoms of an iTunesDB while one is read: the tag, the two length fields and the header
// (for a data object, the whole object). The header block holds the atom's bytes at their
// offsets in the atom; bytes 0 to 11 (tag and lengths) are left zero. Every integer is
// little-endian. A field is only read once the reader checked the block holds it.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

struct iPodHeaderData {
    QByteArray bytes;

    int32_t Int32At(qsizetype offset) const { return int32_t(UInt32At(offset)); }
    uint32_t UInt32At(qsizetype offset) const { return uint32_t(Unsigned(offset, 4)); }
    uint16_t UInt16At(qsizetype offset) const { return uint16_t(Unsigned(offset, 2)); }
    uint8_t UInt8At(qsizetype offset) const { return uint8_t(bytes[offset]); }
    uint64_t UInt64At(qsizetype offset) const { return Unsigned(offset, 8); }

private:
    uint64_t Unsigned(qsizetype offset, int width) const {
        uint64_t value = 0;
        for (int at = width - 1; at >= 0; --at)
            value = (value << 8) | uint8_t(bytes[offset + at]);
        return value;
    }
};

// "mhbd", "mhsd", "mhit", "mhyp", "mhip": a header and the children that follow it.
struct iPodAtom {
    QString AtomIdentifier;
    int32_t HeaderSize = 0;
    int32_t HeaderAndChildRecordsSize = 0;
    iPodHeaderData HeaderData;
    // Where the atom begins in the file (bytes), for the reasons a parse fails.
    int64_t Offset = 0;

    int64_t ChildRecordsSize() const { return int64_t(HeaderAndChildRecordsSize) - HeaderSize; }
};

// "mhlt", "mhlp": a header and a count of the atoms that follow.
struct iPodListAtom {
    QString AtomIdentifier;
    int32_t HeaderSize = 0;
    int32_t NumberOfItems = 0;
    iPodHeaderData HeaderData;
    int64_t Offset = 0;
};

// "mhod": a data object, read whole.
struct iPodDataObjectAtom {
    QString AtomIdentifier;
    iPodHeaderData HeaderData;
    int32_t HeaderSize = 0;
    int32_t HeaderAndDataSize = 0;
    int64_t Offset = 0;
};
