/*
 * Checks an Event as a typed set of parameters keyed by code. Each test fills an event through the
 * setters, then reads it back and compares both the returned status and the output variable.
 * Together they fix the rules for replacing a value, for converting between integer widths and for
 * reads that fail.
 */
#include "tasks/Event.h"

#include "fourcc/FourCC.h"
#include "tasks/TaskStatus.h"

#include <gtest/gtest.h>

#include <limits>

using platform::FourCC;
using namespace platform::tasks;

TEST(Event, ParametersOfEveryTypeAreCopiedIn) {
    Event event(FourCC("QTTH"), FourCC("DJtm"));
    EXPECT_EQ(event.eventClass(), FourCC("QTTH"));
    EXPECT_EQ(event.kind(), FourCC("DJtm"));
    {
        // The length is given because the text holds a zero byte, at which a plain literal would
        // end: 5 + 1 + 6 = 12 bytes. Overwriting the string afterwards shows that the event keeps
        // its own copy.
        std::string text("bytes\0inside", 12);
        event.setString(FourCC("DJnm"), text);
        text.assign("gone");
    }
    event.setInt32(FourCC("DJch"), -3);
    event.setInt64(FourCC("DJpa"), int64_t(1) << 40);
    event.setDouble(FourCC("DJvl"), 128.5);
    event.setBool(FourCC("DJok"), true);
    event.setInt32(FourCC("DJch"), 4); // replaces
    // Six set calls but five parameters, since the second value for the same key replaced the
    // first.
    EXPECT_EQ(event.parameterCount(), 5u);

    int32_t channel = 0;
    int64_t address = 0;
    double value = 0;
    bool flag = false;
    std::string text;
    EXPECT_EQ(event.getInt32(FourCC("DJch"), &channel), kStatusOK);
    EXPECT_EQ(event.getInt64(FourCC("DJpa"), &address), kStatusOK);
    EXPECT_EQ(event.getDouble(FourCC("DJvl"), &value), kStatusOK);
    EXPECT_EQ(event.getBool(FourCC("DJok"), &flag), kStatusOK);
    EXPECT_EQ(event.getString(FourCC("DJnm"), &text), kStatusOK);
    EXPECT_EQ(channel, 4);
    EXPECT_EQ(address, int64_t(1) << 40);
    EXPECT_EQ(value, 128.5);
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, std::string("bytes\0inside", 12));
}

TEST(Event, IntegersCrossWidthsOnlyWhenTheValueFits) {
    Event event(FourCC("iPhC"), FourCC("ICtm"));
    event.setInt32(FourCC("ICqu"), -7);
    event.setInt64(FourCC("ICsz"), 4096);
    // 2147483648, one more than an int32_t can hold.
    event.setInt64(FourCC("ICvp"), int64_t(std::numeric_limits<int32_t>::max()) + 1);
    int64_t wide = 0;
    int32_t narrow = 0;
    EXPECT_EQ(event.getInt64(FourCC("ICqu"), &wide), kStatusOK);
    EXPECT_EQ(wide, -7);
    EXPECT_EQ(event.getInt32(FourCC("ICsz"), &narrow), kStatusOK);
    EXPECT_EQ(narrow, 4096);
    // A value too large for the narrow type gives the same status as a parameter of another type.
    EXPECT_EQ(event.getInt32(FourCC("ICvp"), &narrow), kStatusWrongType);
    EXPECT_EQ(narrow, 4096) << "a failed read leaves the value alone";
}

TEST(Event, MissingAndMistypedParametersAreReported) {
    Event event(FourCC("QTTH"), FourCC("DJtm"));
    event.setDouble(FourCC("DJvl"), 1.0);
    event.setInt32(FourCC("DJst"), 1);
    // Starting values that differ from the stored ones, so that a failed read which still wrote
    // its output would show.
    int32_t integer = 42;
    double real = 2.0;
    bool flag = false;
    std::string text = "kept";
    EXPECT_EQ(event.getInt32(FourCC("DJos"), &integer), kStatusParameterNotFound);
    EXPECT_EQ(event.getInt32(FourCC("DJvl"), &integer), kStatusWrongType);
    EXPECT_EQ(event.getDouble(FourCC("DJst"), &real), kStatusWrongType);
    // An integer 1 is not taken for true; only the two integer widths convert into each other.
    EXPECT_EQ(event.getBool(FourCC("DJst"), &flag), kStatusWrongType);
    EXPECT_EQ(event.getString(FourCC("DJst"), &text), kStatusWrongType);
    EXPECT_EQ(integer, 42);
    EXPECT_EQ(real, 2.0);
    EXPECT_EQ(text, "kept");
}
