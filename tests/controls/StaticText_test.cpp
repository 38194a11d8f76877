/*
 * Checks that StaticText shows each CR, LF or CRLF as one line break and treats markup as plain
 * text, while Text() still returns the string exactly as it was set.
 */
#include "controls/StaticText.h"

#include <gtest/gtest.h>

namespace {

TEST(StaticText, ShowsCarriageReturnsAsLineBreaksAndKeepsTheText) {
    struct Case {
        QString text;
        QString shown;
    };
    const std::vector<Case> cases{
        {"One\rTwo", "One\nTwo"},
        {"One\r\nTwo", "One\nTwo"},
        {"One\nTwo", "One\nTwo"},
        {"One\r\r\nTwo\r", "One\n\nTwo\n"},
        {"<b>not bold</b>", "<b>not bold</b>"},
    };
    for (const Case& c : cases) {
        StaticText text;
        text.SetText(c.text);
        EXPECT_EQ(text.Text(), c.text);
        EXPECT_EQ(text.text(), c.shown);
        EXPECT_EQ(text.textFormat(), Qt::PlainText);
    }
}

} // namespace
