/*
 * Checks the byte form of channel layouts and channel descriptions and the rules for reading them
 * back. A layout is a 12-byte head of tag, bitmap and description count, followed by 20 bytes per
 * description. The tests build objects, turn them into bytes and parse these again, and also alter
 * or cut the bytes to see what is refused.
 */
#include "audio/NativeBytes.h"
#include "audio/coreaudio/CAAudioChannelLayout.h"

#include <gtest/gtest.h>

namespace {

// Only the label is set; flags and the three coordinates stay 0.
std::vector<CAAudioChannelDescription> Labels(std::initializer_list<uint32_t> labels) {
    std::vector<CAAudioChannelDescription> descriptions;
    for (uint32_t label : labels)
        descriptions.emplace_back(label, 0, 0, 0, 0);
    return descriptions;
}

TEST(CAAudioChannelLayout, ChannelCountFollowsTheTag) {
    struct Case {
        const char* what;
        uint32_t tag;
        uint32_t bitmap;
        size_t descriptions;
        uint32_t channels;
    };
    // Tag 0 counts the descriptions, tag 65536 counts the bits set in the bitmap, and any other
    // tag carries the count in its low 16 bits. The unused sources hold misleading values on
    // purpose: "bitmap 3" has two bits set and must give 2 despite its five descriptions, and
    // 0xFFFF0002 gives 2 despite a bitmap of eight bits.
    const Case cases[] = {
        {"descriptions: three", 0, 0, 3, 3},
        {"descriptions: none", 0, 0xFFFFFFFF, 0, 0},
        {"bitmap 3", 65536, 3, 5, 2},
        {"bitmap 0", 65536, 0, 2, 0},
        {"bitmap all 32 bits", 65536, 0xFFFFFFFF, 0, 32},
        {"stereo tag", (101u << 16) | 2, 0, 0, 2},
        {"upper bits do not count", 0xFFFF0002, 0xFF, 4, 2},
        {"low 16 bits 0", 7u << 16, 0xFF, 4, 0},
        {"octagonal", (143u << 16) | 8, 0, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CAAudioChannelLayout layout(c.tag, c.bitmap,
                                          std::vector<CAAudioChannelDescription>(c.descriptions));
        EXPECT_EQ(layout.GetNumberOfAudioChannels(), c.channels);
        // The same count after a trip through bytes.
        const auto read = CAAudioChannelLayout::FromBytes(layout.AudioChannelLayout());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetNumberOfAudioChannels(), c.channels);
    }
}

TEST(CAAudioChannelLayout, BytesAreTheHeadThenTwentyBytesPerDescription) {
    const CAAudioChannelLayout layout(0, 9, Labels({1, 2, 42, 0}));
    const QByteArray bytes = layout.AudioChannelLayout();
    // 12 bytes of head and 4 * 20 of descriptions make 92. Each label comes first in its
    // description, so the four labels lie at bytes 12, 32, 52 and 72.
    ASSERT_EQ(bytes.size(), 92);
    EXPECT_EQ(NativeBytes::ReadOr0<uint32_t>(bytes, 0), 0u);
    EXPECT_EQ(NativeBytes::ReadOr0<uint32_t>(bytes, 4), 9u);
    EXPECT_EQ(NativeBytes::ReadOr0<uint32_t>(bytes, 8), 4u);
    const uint32_t expected[] = {1, 2, 42, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(NativeBytes::ReadOr0<uint32_t>(bytes, 12 + 20 * i), expected[i]) << i;

    EXPECT_EQ(CAAudioChannelLayout(0, 0, {}).AudioChannelLayout().size(), 12);
    // A tag that implies two channels still writes no descriptions, so the block is the head
    // alone.
    EXPECT_EQ(CAAudioChannelLayout((101u << 16) | 2).AudioChannelLayout().size(), 12);
}

TEST(CAAudioChannelLayout, ShortOrEmptyBlocksAreRefused) {
    const QByteArray two = CAAudioChannelLayout(0, 0, Labels({1, 2})).AudioChannelLayout();
    struct Case {
        const char* what;
        QByteArray block;
        bool valid;
    };
    // Overwrites the count in the head of a block of 52 bytes. The announced descriptions would
    // need about 86 GB, a size that does not fit in 32 bits, so the length check must not wrap
    // around.
    QByteArray hugeCount = two;
    NativeBytes::Write(hugeCount, 8, uint32_t(0xFFFFFFFF));
    // Two descriptions need 12 + 2 * 20 = 52 bytes: 51 are refused, 52 accepted, and surplus bytes
    // at the end do no harm.
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"shorter than the head", two.left(11), false},
        {"head only, two announced", two.left(12), false},
        {"one byte short", two.left(51), false},
        {"a count no block can hold", hugeCount, false},
        {"exact", two, true},
        {"longer than needed", two + QByteArray(7, '\0'), true},
        {"head of a tagged layout", CAAudioChannelLayout((101u << 16) | 2).AudioChannelLayout(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CAAudioChannelLayout::FromBytes(c.block).has_value(), c.valid);
    }
}

// Changing a description that was put into a layout, or one taken out of it, must not reach the
// layout; only SetChannelDescription does.
TEST(CAAudioChannelLayout, DescriptionsAreCopiesInBothDirections) {
    CAAudioChannelDescription left(1, 0, 0, 0, 0);
    CAAudioChannelLayout layout(0, 0, {left});
    left.SetChannelLabel(2);
    EXPECT_EQ(layout.GetChannelDescription(0)->GetChannelLabel(), 1.0);

    CAAudioChannelDescription copy = *layout.GetChannelDescription(0);
    copy.SetChannelLabel(42);
    EXPECT_EQ(layout.GetChannelDescription(0)->GetChannelLabel(), 1.0);

    EXPECT_TRUE(layout.SetChannelDescription(0, copy));
    EXPECT_EQ(layout.GetChannelDescription(0)->GetChannelLabel(), 42.0);
    // With one description, index 1 is just past the end. Setting there reports false and does not
    // append, and reading there or at -1 gives nothing.
    EXPECT_FALSE(layout.SetChannelDescription(1, copy));
    EXPECT_FALSE(layout.GetChannelDescription(1));
    EXPECT_FALSE(layout.GetChannelDescription(-1));
}

TEST(CAAudioChannelDescription, FieldsAndBytes) {
    const CAAudioChannelDescription mono(42, 0, 0, 0, 0);
    EXPECT_EQ(mono.GetChannelLabel(), 42.0);
    EXPECT_EQ(mono.GetChannelFlags(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mono.GetChannelCoordinate(i), 0.0f);

    CAAudioChannelDescription d(1, 0, 0, 0, 0);
    d.SetChannelFlags(-1);
    d.SetChannelCoordinate(2, 1.5f);
    d.SetChannelCoordinate(3, 9.0f); // outside: ignored
    // The largest 32-bit unsigned value. Labels pass through the accessors as doubles, so it must
    // come back whole and not as -1.
    d.SetChannelLabel(4294967295.0);
    EXPECT_EQ(d.GetChannelFlags(), -1);
    EXPECT_EQ(d.GetChannelCoordinate(2), 1.5f);
    EXPECT_EQ(d.GetChannelCoordinate(3), 0.0f);
    EXPECT_EQ(d.GetChannelLabel(), 4294967295.0);
    // A negative label becomes 0 instead of wrapping to a large unsigned value.
    d.SetChannelLabel(-5);
    EXPECT_EQ(d.GetChannelLabel(), 0.0);

    const QByteArray bytes = d.AudioChannelDescription();
    ASSERT_EQ(bytes.size(), 20);
    // The last coordinate fills the final 4 of the 20 bytes, from byte 16, so a block of 19 cuts
    // into it and is refused.
    EXPECT_EQ(NativeBytes::ReadOr0<float>(bytes, 16), 1.5f);
    EXPECT_EQ(CAAudioChannelDescription::FromBytes(bytes)->GetChannelCoordinate(2), 1.5f);
    EXPECT_FALSE(CAAudioChannelDescription::FromBytes(bytes.left(19)));
}

} // namespace
