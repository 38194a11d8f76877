/*
 * Packs drag items into one byte string for a QMimeData and unpacks them again. Records follow
 * each other without a count or terminator: a 4-byte type, a 4-byte big-endian length, then that
 * many data bytes, so 3 bytes of data take 11.
 */
#include "core/DragItems.h"

#include <QMimeData>
#include <QtEndian>

namespace DragItems {

namespace {
constexpr qsizetype kTypeBytes = 4;
constexpr qsizetype kLengthBytes = 4;
} // namespace

QByteArray Encode(const std::vector<DragItem>& items) {
    QByteArray payload;
    for (const DragItem& item : items) {
        // One type of another size empties the whole payload, since Decode relies on fixed 8-byte
        // headers.
        if (item.type.size() != kTypeBytes)
            return {};
        payload += item.type;
        const auto length = qToBigEndian(quint32(item.data.size()));
        payload.append(reinterpret_cast<const char*>(&length), kLengthBytes);
        payload += item.data;
    }
    return payload;
}

std::optional<std::vector<DragItem>> Decode(const QByteArray& payload) {
    std::vector<DragItem> items;
    qsizetype at = 0;
    while (at < payload.size()) {
        if (payload.size() - at < kTypeBytes + kLengthBytes)
            return std::nullopt;
        DragItem item;
        item.type = payload.mid(at, kTypeBytes);
        const quint32 length = qFromBigEndian<quint32>(payload.constData() + at + kTypeBytes);
        at += kTypeBytes + kLengthBytes;
        // Compared unsigned in 64 bits before the cast, so a length beyond the remaining bytes is
        // refused and mid() never shortens an item silently.
        if (length > quint64(payload.size() - at))
            return std::nullopt;
        item.data = payload.mid(at, qsizetype(length));
        at += qsizetype(length);
        items.push_back(std::move(item));
    }
    // An empty payload gives an empty list, not nullopt.
    return items;
}

void Write(QMimeData& data, const std::vector<DragItem>& items) {
    data.setData(kMimeType, Encode(items));
}

std::optional<std::vector<DragItem>> Read(const QMimeData& data) {
    if (!data.hasFormat(kMimeType))
        return std::nullopt;
    return Decode(data.data(kMimeType));
}

} // namespace DragItems
