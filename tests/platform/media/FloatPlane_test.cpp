#include "media/FloatPlane.h"

#include <gtest/gtest.h>
#include <numeric>

using platform::media::FloatPlane;

namespace {

// Small planes live on the heap, large ones in their own mapping: both must keep their
// contents through growth beyond what was reserved, shrinking and moving.
TEST(FloatPlane, KeepsContentsThroughGrowthShrinkAndMove) {
    for (const size_t reserved : {size_t(16), size_t(1) << 20}) {
        FloatPlane plane;
        ASSERT_TRUE(plane.reserve(reserved));
        const size_t count = reserved * 3 + 5;
        for (size_t written = 0; written < count; written += 1000) {
            const size_t block = std::min<size_t>(1000, count - written);
            ASSERT_TRUE(plane.resize(written + block));
            std::iota(plane.data() + written, plane.data() + written + block, float(written));
        }
        plane.shrinkToFit();
        ASSERT_EQ(plane.size(), count);
        FloatPlane moved = std::move(plane);
        EXPECT_EQ(plane.size(), 0u);
        for (size_t i = 0; i < count; i += 997)
            ASSERT_EQ(moved.data()[i], float(i)) << "reserved " << reserved << ", float " << i;
        EXPECT_EQ(moved.data()[count - 1], float(count - 1));
    }
}

} // namespace
