/*
 * Builds iTunesDB input for the tests in two ways: a whole database through ipodwriter, or single
 * atoms put together byte by byte. Atom and StringObject fill a zeroed block and then set its
 * numbers through PutInt32, which stores the low byte first and needs four existing bytes at the
 * offset. Utf16 gives StringObject its text in the same byte order.
 */
#include "iPodFixtures.h"

namespace ipodtest {

std::vector<int> WriteiTunesDB(const QString& file, const QString& libraryID,
                               const std::vector<GivenTrack>& tracks,
                               const std::vector<GivenPlaylist>& playlists) {
    QDir().mkpath(file.section(QLatin1Char('/'), 0, -2));
    QString error;
    const std::vector<int> ids = ipodwriter::WriteiTunesDB(QString::fromUtf8(QUENDAL_IPOD_DB_WRITER), file,
                                                           libraryID, tracks, playlists, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return ids;
}

void PutInt32(QByteArray& block, qsizetype offset, int32_t value) {
    for (int at = 0; at < 4; ++at)
        block[offset + at] = char(uint32_t(value) >> (8 * at));
}

QByteArray Atom(const char* tag, int32_t header, int64_t third, const QByteArray& fields,
                const QByteArray& children) {
    // Sized for the fields even when the stated header is shorter, so a malformed length such as 4
    // can be written; the final cut then keeps at least the 12 bytes of tag and numbers.
    QByteArray atom(std::max<qsizetype>(header, 12 + fields.size()), '\0');
    atom.replace(0, 4, tag);
    PutInt32(atom, 4, header);
    PutInt32(atom, 8, int32_t(third < 0 ? header + children.size() : third));
    atom.replace(12, fields.size(), fields);
    return atom.left(std::max<qsizetype>(header, 12)) + children;
}

QByteArray Utf16(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

QByteArray StringObject(int32_t type, const QByteArray& utf16) {
    QByteArray object(40, '\0');
    object.replace(0, 4, "mhod");
    PutInt32(object, 4, 24);
    PutInt32(object, 8, int32_t(40 + utf16.size()));
    PutInt32(object, 12, type);
    PutInt32(object, 24, 1); // the string's encoding as iTunes writes it: UTF-16
    PutInt32(object, 28, int32_t(utf16.size()));
    return object + utf16;
}

} // namespace ipodtest
