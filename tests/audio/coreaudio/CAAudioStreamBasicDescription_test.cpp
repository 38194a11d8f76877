/*
 * Checks a 40-byte audio format record whose setters and getters work on native-order values at
 * fixed byte offsets. A default record starts zeroed and uninitialised, and a setter call makes it
 * count as initialised. A record can also be built from an existing block, and then the block's
 * size decides whether it holds data at all. With a block of another size the object stays without
 * data, and access to its fields throws.
 */
#include "audio/NativeBytes.h"
#include "audio/coreaudio/CAAudioStreamBasicDescription.h"
#include "core/Exceptions.h"
#include "fourcc/FourCC.h"

#include <gtest/gtest.h>

namespace {

TEST(CAAudioStreamBasicDescription, NewRecordIsZeroAndNotInitialised) {
    const CAAudioStreamBasicDescription format;
    EXPECT_FALSE(format.Initialised());
    EXPECT_EQ(format.GetSampleRate(), 0.0);
    EXPECT_EQ(format.GetChannelsPerFrame(), 0);
    EXPECT_EQ(format.AudioStreamBasicDescription(), QByteArray(40, '\0'));
    // A zero ID still reads as four NUL characters, not as an empty string.
    EXPECT_EQ(format.GetFormatIDAsString(), QString(4, QChar(0)));
}

TEST(CAAudioStreamBasicDescription, SettersWriteTheirFieldAtItsOffset) {
    struct Case {
        const char* what;
        void (*set)(CAAudioStreamBasicDescription&);
        qsizetype offset;
        uint32_t value;
    };
    // Each value is the 32-bit pattern expected at that offset. For bits, the signed -1 is stored
    // as 0xFFFFFFFF.
    const Case cases[] = {
        {"format ID", [](CAAudioStreamBasicDescription& f) { f.SetFormatID(platform::FourCC("lpcm")); }, 8,
         platform::FourCC("lpcm")},
        {"flags", [](CAAudioStreamBasicDescription& f) { f.SetFormatFlags(41); }, 12, 41},
        {"bytes per packet", [](CAAudioStreamBasicDescription& f) { f.SetBytesPerPacket(8); }, 16, 8},
        {"frames per packet", [](CAAudioStreamBasicDescription& f) { f.SetFramesPerPacket(1); }, 20, 1},
        {"bytes per frame", [](CAAudioStreamBasicDescription& f) { f.SetBytesPerFrame(4); }, 24, 4},
        {"channels", [](CAAudioStreamBasicDescription& f) { f.SetChannelsPerFrame(2); }, 28, 2},
        {"bits", [](CAAudioStreamBasicDescription& f) { f.SetBitsPerChannel(-1); }, 32, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAAudioStreamBasicDescription format;
        c.set(format);
        EXPECT_TRUE(format.Initialised());
        // The whole record is compared, so a setter that also touched a neighbouring field would
        // fail here.
        QByteArray expected(40, '\0');
        NativeBytes::Write(expected, c.offset, c.value);
        EXPECT_EQ(format.AudioStreamBasicDescription(), expected);
    }
    CAAudioStreamBasicDescription format;
    // Tested apart from the table because this field is a double filling bytes 0 to 7, while the
    // table holds 32-bit values.
    format.SetSampleRate(48000);
    EXPECT_EQ(NativeBytes::ReadOr0<double>(format.AudioStreamBasicDescription(), 0), 48000.0);
}

TEST(CAAudioStreamBasicDescription, ReadsOnlyAFortyByteRecord) {
    QByteArray block(40, '\0');
    NativeBytes::Write(block, 28, uint32_t(2));
    NativeBytes::Write(block, 8, platform::FourCC("lpcm"));
    NativeBytes::Write(block, 32, uint32_t(0xFFFFFFFF));
    const CAAudioStreamBasicDescription format(block);
    EXPECT_TRUE(format.Initialised());
    EXPECT_EQ(format.GetChannelsPerFrame(), 2);
    EXPECT_EQ(format.GetBitsPerChannel(), -1);
    EXPECT_EQ(format.GetFormatIDAsString(), "lpcm");

    // 39 and 41 sit one byte either side of the accepted size: a block is neither padded nor cut
    // to fit.
    for (qsizetype size : {0, 39, 41}) {
        CAAudioStreamBasicDescription bad(QByteArray(size, '\0'));
        EXPECT_FALSE(bad.Initialised()) << size;
        EXPECT_FALSE(bad.HasData()) << size;
        EXPECT_THROW(bad.GetChannelsPerFrame(), NilObjectException) << size;
        // Unlike on a default record, a setter can't bring this one to life: there is no block to
        // write into.
        EXPECT_THROW(bad.SetChannelsPerFrame(2), NilObjectException) << size;
    }
}

} // namespace
