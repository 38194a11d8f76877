// The program's drag payload: typed items in order, and payloads that are cut short or lie
// about their lengths.
#include "core/DragItems.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

TEST(DragItems, ItemsComeBackInOrderWithTheirTypes) {
    const std::vector<DragItem> items{{DragItems::kLibraryRow, "12"},
                                      {DragItems::kiTunesTracks, "<plist>\xc3\xa9</plist>"},
                                      {DragItems::kLibraryRow, ""},
                                      {QByteArrayLiteral("TEXT"), QByteArray(70000, 'x')}};
    QMimeData data;
    DragItems::Write(data, items);
    EXPECT_EQ(DragItems::Read(data), items);
    EXPECT_EQ(DragItems::Decode(DragItems::Encode({})), std::vector<DragItem>{});
    EXPECT_FALSE(DragItems::Read(QMimeData())) << "no items of ours";
}

TEST(DragItems, MalformedPayloadsGiveNoItems) {
    const QByteArray row = DragItems::Encode({{DragItems::kLibraryRow, "12"}});
    ASSERT_EQ(row.size(), 10);
    const QByteArray cases[] = {
        row.left(9), // its bytes cut short
        row.left(6), // its length cut short
        row + "it",  // a second item's type cut short
        QByteArrayLiteral("itID\xff\xff\xff\xff"
                          "12"), // a length past the end
    };
    for (const QByteArray& payload : cases)
        EXPECT_FALSE(DragItems::Decode(payload)) << payload.toHex().toStdString();
    EXPECT_TRUE(DragItems::Encode({{QByteArrayLiteral("toolong"), "1"}}).isEmpty()) << "types are four bytes";
}

} // namespace
