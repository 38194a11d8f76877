#pragma once
// What the program's drags carry: one ordered list of typed items under a MIME type of its
// own, so that a drop walks library rows and iTunes tracks in the order they were dragged.
// Each item has a four-character type ("itID": a library row's UniqueID as decimal text;
// "itun": an iTunes XML document as UTF-8) and its bytes.
//
// The payload: per item its type (4 bytes), its length (4 bytes, big-endian) and its bytes.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QMimeData;

struct DragItem {
    QByteArray type; // four characters
    QByteArray data;

    bool operator==(const DragItem&) const = default;
};

namespace DragItems {

inline const QString kMimeType = QStringLiteral("application/x-quendal-drag-items");
inline const QByteArray kLibraryRow = QByteArrayLiteral("itID");
inline const QByteArray kiTunesTracks = QByteArrayLiteral("itun");

// The payload of `items`; a type that is not four bytes long is refused (empty result).
QByteArray Encode(const std::vector<DragItem>& items);
// The items of a payload; nothing when it is cut short or malformed.
std::optional<std::vector<DragItem>> Decode(const QByteArray& payload);

// Puts `items` on a drag's data under kMimeType.
void Write(QMimeData& data, const std::vector<DragItem>& items);
// The items a drag's data carries; nothing when it carries none of ours or a malformed payload.
std::optional<std::vector<DragItem>> Read(const QMimeData& data);

} // namespace DragItems
