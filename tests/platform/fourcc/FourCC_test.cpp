/*
 * Checks that the first character takes the highest byte, and that text of three or five
 * characters gives 0.
 */
#include "fourcc/FourCC.h"

#include <gtest/gtest.h>

TEST(FourCC, PacksBigEndianAndRoundTrips) {
    static_assert(platform::FourCC("QTTH") == 0x51545448u);
    EXPECT_EQ(platform::FourCCFromText("DJtm"), platform::FourCC("DJtm"));
    EXPECT_EQ(platform::FourCCToText(platform::FourCC("iPhC")), "iPhC");
    EXPECT_EQ(platform::FourCCFromText("abc"), 0u);
    EXPECT_EQ(platform::FourCCFromText("abcde"), 0u);
}
