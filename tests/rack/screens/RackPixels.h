#pragma once
// Pixel probes of the rack as painted, wherever the picture comes from (the window grabbed
// in process, or a virtual display's screen): the five devices' frame rows, the decks'
// lefts and the crossfader group, at the places the rack's layout gives for its width.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <gtest/gtest.h>

#include <array>

namespace RackPixels {

inline const QColor kBlack{0, 0, 0};
inline const QColor kFrameTop{82, 82, 82};
inline const QColor kFrameBottom{49, 49, 49};
constexpr int kDeckWidth = 446;

// The left deck's left in a deck pair `width` wide: centred in a column of half the
// width less 116, 42 in from the edge; the right deck mirrors it.
inline int LeftDeck(int width) {
    const int half = (width - 116) / 2;
    return (half - kDeckWidth) / 2 + 42;
}
inline int RightDeck(int width) {
    return width - LeftDeck(width) - kDeckWidth;
}
// The crossfader group's left: centred, a half rounded up.
inline int CrossfaderGroup(int width) {
    return (width - 445 + 1) / 2;
}

// Checks the rack whose content area's top-left corner stands at `origin` of `image`: the
// devices stacked from the top at `heights` (deck pair 1, library, deck pair 2 minimised,
// mixer, crossfader), each `width` wide.
inline void ExpectRack(const QImage& image, QPoint origin, int width, const std::array<int, 5>& heights) {
    const auto at = [&](int x, int y) { return image.pixelColor(origin.x() + x, origin.y() + y); };
    // Between the minimised decks, clear of every control across the frame rows.
    const int column = width / 2;
    std::array<int, 5> tops{};
    int top = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "device " << i + 1 << " at " << top);
        tops[i] = top;
        const int bottom = top + heights[i];
        EXPECT_EQ(at(column, top), kFrameTop);
        EXPECT_EQ(at(column, top + 1), kFrameTop);
        EXPECT_EQ(at(column, bottom - 2), kFrameBottom);
        EXPECT_EQ(at(column, bottom - 1), kFrameBottom);
        top = bottom;
    }
    // The decks of the first pair: the pair's black panel, then the deck.
    for (const int left : {LeftDeck(width), RightDeck(width)}) {
        for (const int y : {40, 100, 150}) {
            SCOPED_TRACE(testing::Message() << "deck at " << left << ", row " << y);
            EXPECT_EQ(at(left - 1, tops[0] + y), kBlack);
            EXPECT_NE(at(left, tops[0] + y), kBlack);
        }
    }
    // The crossfader's selectors at v and v + 360.
    const int v = CrossfaderGroup(width);
    for (const int left : {v, v + 360}) {
        for (const int y : {15, 45, 65}) {
            SCOPED_TRACE(testing::Message() << "selectors at " << left << ", row " << y);
            EXPECT_EQ(at(left - 1, tops[4] + y), kBlack);
            EXPECT_NE(at(left, tops[4] + y), kBlack);
        }
    }
}

} // namespace RackPixels
