/*
 * Parses sample descriptors and compares the elements, report layouts and decoded events with
 * values worked out by hand. Parse turns bytes into a HidDescriptor; the table tests check its
 * counts and single elements, and the decoding tests hand it to an InputDecoder and feed that raw
 * reports. Elements are numbered by cookie from 1, so a cookie finds its element at index cookie -
 * 1. The remaining tests give small descriptors inline to probe limits, usage ranges and the push
 * and pop of global state.
 */
#include "HidDescriptors.h"

#include "hid/HidStatus.h"
#include "hid/InputDecoder.h"
#include "hid/ReportDescriptor.h"

#include <gtest/gtest.h>

using namespace platform::hid;

namespace {

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a refusal the
// caller goes on with whatever the parser left, so tests check sizes before they index.
HidDescriptor Parse(const std::vector<uint8_t>& bytes) {
    HidDescriptor descriptor;
    std::string reason;
    EXPECT_EQ(ParseReportDescriptor(bytes, descriptor, &reason), kHidSuccess) << reason;
    return descriptor;
}

// One row of expected totals. The rows are filled by position, so a field added or moved here
// shifts the meaning of every number in the table.
struct Counts {
    const char* name;
    const std::vector<uint8_t>* bytes;
    int32_t usagePage, usage;
    // The total is the sum of the other four, collections included: for the DJ controller 20 + 33
    // + 1 + 1 = 55.
    int total, input, output, feature, collections;
    // These are subsets of the input elements, not additions to them. The gamepad's 4 axes, 12
    // buttons and 1 hat make up its 17 inputs; the keyboard's 14 are 8 buttons and 6 key slots
    // that fall in none of these groups.
    int axes, buttons, hats;
    bool usesIDs;
    // Bits leave out the report ID byte: the DJ controller's 56-bit input travels as 8 bytes.
    // Padding does count, though it makes no element: the keyboard's 5 LEDs sit in an 8-bit output
    // report.
    std::vector<HidReportLayout> reports; // kind, id, bits
};

TEST(ReportDescriptor, ElementCountsByKindAndReportLengths) {
    const Counts cases[] = {
        {"boot keyboard",
         &hidtest::kBootKeyboard,
         1,
         6,
         20,
         14,
         5,
         0,
         1,
         0,
         8,
         0,
         false,
         {{ReportKind::Input, 0, 64}, {ReportKind::Output, 0, 8}}},
        {"boot mouse",
         &hidtest::kBootMouse,
         1,
         2,
         7,
         5,
         0,
         0,
         2,
         2,
         3,
         0,
         false,
         {{ReportKind::Input, 0, 24}}},
        {"gamepad",
         &hidtest::kGamepad,
         1,
         5,
         20,
         17,
         2,
         0,
         1,
         4,
         12,
         1,
         true,
         {{ReportKind::Input, 1, 56}, {ReportKind::Output, 2, 16}}},
        {"DJ controller",
         &hidtest::kDJController,
         0xFF00,
         1,
         55,
         20,
         33,
         1,
         1,
         0,
         16,
         0,
         true,
         {{ReportKind::Input, 1, 56},
          {ReportKind::Output, 2, 256},
          {ReportKind::Output, 3, 512},
          {ReportKind::Feature, 4, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HidDescriptor d = Parse(*c.bytes);
        HidDeviceRecord record;
        d.CountInto(record);
        EXPECT_EQ(d.usagePage, c.usagePage);
        EXPECT_EQ(d.usage, c.usage);
        EXPECT_EQ(record.totalElements, c.total);
        EXPECT_EQ(record.inputElements, c.input);
        EXPECT_EQ(record.outputElements, c.output);
        EXPECT_EQ(record.featureElements, c.feature);
        EXPECT_EQ(record.collectionElements, c.collections);
        EXPECT_EQ(record.axes, c.axes);
        EXPECT_EQ(record.buttons, c.buttons);
        EXPECT_EQ(record.hatSwitches, c.hats);
        EXPECT_EQ(d.usesReportIDs, c.usesIDs);
        // Must stop the test on a mismatch, as the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(d.reports.size(), c.reports.size());
        for (size_t i = 0; i < c.reports.size(); ++i) {
            EXPECT_EQ(d.reports[i].kind, c.reports[i].kind) << i;
            EXPECT_EQ(d.reports[i].id, c.reports[i].id) << i;
            EXPECT_EQ(d.reports[i].bits, c.reports[i].bits) << i;
        }
        // The other tests look elements up as elements[cookie - 1], which holds only while this
        // numbering does.
        for (size_t i = 0; i < d.elements.size(); ++i)
            EXPECT_EQ(d.elements[i].record.cookie, int32_t(i + 1))
                << "cookies run from 1 in descriptor order";
    }
}

// One element of a descriptor, by cookie, against what the descriptor says of it.
struct ElementCase {
    const char* name;
    const std::vector<uint8_t>* bytes;
    int32_t cookie;
    // The scaled range equals the logical one except for the hat switch, whose logical 0..7 maps
    // to 0..315, 45 for each step. A collection has 0 for its ranges and size.
    int32_t type, usagePage, usage, logicalMin, logicalMax, scaledMin, scaledMax, sizeBits;
    uint8_t relative, nullState;
    int32_t units;
    uint8_t reportID;
    // Counted from the first bit after the report ID byte, within the element's own report. The
    // second fader starts at 28, after 16 button bits and a 12-bit fader; the last of the 32 LEDs
    // starts at 31 * 8 = 248.
    uint32_t bitOffset;
};

TEST(ReportDescriptor, ElementsCarryTheirUsageRangeSizeAndPlace) {
    const ElementCase cases[] = {
        {"keyboard collection", &hidtest::kBootKeyboard, 1, kElementTypeCollection, 1, 6, 0, 0, 0, 0, 0, 0, 0,
         0, 0, 0},
        {"left control", &hidtest::kBootKeyboard, 2, kElementTypeInputButton, 7, 0xE0, 0, 1, 0, 1, 1, 0, 0, 0,
         0, 0},
        {"right GUI", &hidtest::kBootKeyboard, 9, kElementTypeInputButton, 7, 0xE7, 0, 1, 0, 1, 1, 0, 0, 0, 0,
         7},
        {"num lock LED", &hidtest::kBootKeyboard, 10, kElementTypeOutput, 8, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0},
        {"kana LED", &hidtest::kBootKeyboard, 14, kElementTypeOutput, 8, 5, 0, 1, 0, 1, 1, 0, 0, 0, 0, 4},
        {"first key slot", &hidtest::kBootKeyboard, 15, kElementTypeInputMisc, 7, 0, 0, 101, 0, 101, 8, 0, 0,
         0, 0, 16},
        {"last key slot", &hidtest::kBootKeyboard, 20, kElementTypeInputMisc, 7, 0, 0, 101, 0, 101, 8, 0, 0,
         0, 0, 56},
        {"pointer collection", &hidtest::kBootMouse, 2, kElementTypeCollection, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
         0, 0},
        {"button 3", &hidtest::kBootMouse, 5, kElementTypeInputButton, 9, 3, 0, 1, 0, 1, 1, 0, 0, 0, 0, 2},
        {"mouse Y", &hidtest::kBootMouse, 7, kElementTypeInputAxis, 1, 0x31, -127, 127, -127, 127, 8, 1, 0, 0,
         0, 16},
        {"gamepad button 12", &hidtest::kGamepad, 13, kElementTypeInputButton, 9, 12, 0, 1, 0, 1, 1, 0, 0, 0,
         1, 11},
        {"hat switch", &hidtest::kGamepad, 14, kElementTypeInputMisc, 1, 0x39, 0, 7, 0, 315, 4, 0, 1, 0x14, 1,
         16},
        {"Rz", &hidtest::kGamepad, 18, kElementTypeInputAxis, 1, 0x35, 0, 255, 0, 255, 8, 0, 0, 0, 1, 48},
        {"second rumble motor", &hidtest::kGamepad, 20, kElementTypeOutput, 0xFF00, 1, 0, 255, 0, 255, 8, 0,
         0, 0, 2, 8},
        {"second fader", &hidtest::kDJController, 19, kElementTypeInputMisc, 0xFF00, 0x21, 0, 4095, 0, 4095,
         12, 0, 0, 0, 1, 28},
        {"second jog", &hidtest::kDJController, 21, kElementTypeInputMisc, 0xFF00, 0x23, -127, 127, -127, 127,
         8, 1, 0, 0, 1, 48},
        {"last LED", &hidtest::kDJController, 53, kElementTypeOutput, 0xFF00, 0x5F, 0, 127, 0, 127, 8, 0, 0,
         0, 2, 248},
        {"display", &hidtest::kDJController, 54, kElementTypeOutput, 0xFF00, 0x60, 0, 255, 0, 255, 512, 0, 0,
         0, 3, 0},
        {"mode", &hidtest::kDJController, 55, kElementTypeFeature, 0xFF00, 0x70, 0, 255, 0, 255, 8, 0, 0, 0,
         4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HidDescriptor d = Parse(*c.bytes);
        // Guards the index below: without it a descriptor that parsed to too few elements would be
        // read past its end.
        ASSERT_LE(size_t(c.cookie), d.elements.size());
        const HidElement& e = d.elements[size_t(c.cookie - 1)];
        EXPECT_EQ(e.record.type, c.type);
        EXPECT_EQ(e.record.usagePage, c.usagePage);
        EXPECT_EQ(e.record.usage, c.usage);
        EXPECT_EQ(e.record.logicalMin, c.logicalMin);
        EXPECT_EQ(e.record.logicalMax, c.logicalMax);
        EXPECT_EQ(e.record.scaledMin, c.scaledMin);
        EXPECT_EQ(e.record.scaledMax, c.scaledMax);
        EXPECT_EQ(e.record.sizeBits, c.sizeBits);
        EXPECT_EQ(e.record.relative, c.relative);
        EXPECT_EQ(e.record.hasNullState, c.nullState);
        EXPECT_EQ(e.record.units, c.units);
        EXPECT_EQ(e.reportID, c.reportID);
        EXPECT_EQ(e.bitOffset, c.bitOffset);
    }
}

TEST(ReportDescriptor, SampleReportsReadAsElementEvents) {
    struct Sample {
        const char* name;
        const std::vector<uint8_t>* bytes;
        std::vector<std::vector<uint8_t>> reports;       // the last one is checked
        std::vector<std::pair<int32_t, int32_t>> events; // cookie, value of the last report's events
    };
    // Fields start at 0, so a first report makes events only for fields that are not 0. In the
    // keyboard sample only slot 2 changes in the second report, giving cookie 16 with value 5. The
    // mouse's 0x80 is passed on as -128, although its logical minimum is -127. The short DJ report
    // ends at bit 32, inside the second fader (bits 28 to 39), so that fader makes no event.
    const Sample samples[] = {
        {"keyboard: left shift and 'a' then 'b' added",
         &hidtest::kBootKeyboard,
         {{0x02, 0, 0x04, 0, 0, 0, 0, 0}, {0x02, 0, 0x04, 0x05, 0, 0, 0, 0}},
         {{16, 5}}},
        {"mouse: button 1, relative motion repeats while not 0",
         &hidtest::kBootMouse,
         {{0x01, 0x05, 0xFB}, {0x01, 0x05, 0x00}},
         {{6, 5}}},
        {"mouse: first report",
         &hidtest::kBootMouse,
         {{0x05, 0xFF, 0x80}},
         {{3, 1}, {5, 1}, {6, -1}, {7, -128}}},
        {"gamepad: button 12, hat at 3, Rz full",
         &hidtest::kGamepad,
         {{0x01, 0x00, 0x08, 0x03, 0x80, 0x80, 0x80, 0xFF}},
         {{13, 1}, {14, 3}, {15, 0x80}, {16, 0x80}, {17, 0x80}, {18, 255}}},
        {"gamepad: another report ID is not this input", &hidtest::kGamepad, {{0x02, 0xFF, 0xFF}}, {}},
        {"DJ: fader 2 at 4095 and jog 1 at -3",
         &hidtest::kDJController,
         {{0x01, 0x00, 0x00, 0x00, 0xF0, 0xFF, 0xFD, 0x00}},
         {{19, 4095}, {20, -3}}},
        {"DJ: a short report updates only what it holds",
         &hidtest::kDJController,
         {{0x01, 0x01, 0x80, 0x23, 0x01}},
         {{2, 1}, {17, 1}, {18, 0x123}}},
        {"DJ: a long report is read as far as the descriptor goes",
         &hidtest::kDJController,
         {{0x01, 0, 0, 0, 0, 0, 0x01, 0, 0xAA, 0xBB, 0xCC}},
         {{20, 1}}},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.name);
        const HidDescriptor d = Parse(*s.bytes);
        // A new decoder for each sample, since it remembers the previous values; the reports
        // within one sample share it on purpose.
        InputDecoder decoder(d);
        std::vector<HidInputEvent> events;
        std::vector<uint8_t> longValues;
        for (const auto& report : s.reports) {
            // Decode appends to the list, so clearing it before each report leaves only the last
            // report's events to compare.
            events.clear();
            decoder.Decode(report, 42, events, longValues);
        }
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const auto& event : events) {
            got.push_back({event.cookie, event.value});
            EXPECT_EQ(event.timeStampNs, 42u);
            // An event must carry the same element type as the descriptor entry its cookie points
            // to.
            EXPECT_EQ(event.type, d.elements[size_t(event.cookie - 1)].record.type);
        }
        EXPECT_EQ(got, s.events);
    }
}

TEST(ReportDescriptor, LongInputFieldsCarryTheirBytes) {
    // A 40-bit vendor field at bit 4, after a 4-bit one: its bytes are shifted into place.
    const HidDescriptor d =
        Parse({0x06, 0x00, 0xFF, 0x09, 0x01, 0x09, 0x02, 0x15, 0x00, 0x25, 0x0F, 0x75, 0x04,
               0x95, 0x01, 0x81, 0x02, 0x75, 0x28, 0x81, 0x02, 0x75, 0x04, 0x81, 0x03});
    // The final 4-bit field is constant padding: it fills the report up to 48 bits but makes no
    // element.
    ASSERT_EQ(d.elements.size(), 2u);
    InputDecoder decoder(d);
    std::vector<HidInputEvent> events;
    std::vector<uint8_t> longValues;
    const std::vector<uint8_t> report = {0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x0F};
    ASSERT_EQ(decoder.Decode(report, 7, events, longValues), 2u);
    EXPECT_EQ(events[0].value, 0xA);
    EXPECT_EQ(events[1].cookie, 2);
    EXPECT_EQ(events[1].longSize, 5u);
    // Each byte joins the high half of one report byte to the low half of the next: 0x1A and 0x2B
    // give 0xB1, and 0x5E and 0x0F give 0xF5.
    const std::vector<uint8_t> expected = {0xB1, 0xC2, 0xD3, 0xE4, 0xF5};
    // The event holds only an offset and a size into the shared buffer. Reading to the buffer's
    // end works here because this field's bytes were the last ones added.
    EXPECT_EQ(std::vector<uint8_t>(longValues.begin() + long(events[1].longOffset), longValues.end()),
              expected);
    // LongValue takes the element's index, not its cookie: 1 here is cookie 2.
    EXPECT_EQ(decoder.LongValue(1), expected);
    events.clear();
    EXPECT_EQ(decoder.Decode(report, 8, events, longValues), 0u) << "unchanged: no event";
}

// Opens depth collections (0xA1) and closes each one (0xC0). Being balanced, the result can be
// refused only for its depth, not for an unclosed collection.
std::vector<uint8_t> Nested(int depth) {
    std::vector<uint8_t> bytes = {0x05, 0x01, 0x09, 0x06};
    for (int i = 0; i < depth; ++i)
        bytes.insert(bytes.end(), {0xA1, 0x00});
    for (int i = 0; i < depth; ++i)
        bytes.push_back(0xC0);
    return bytes;
}

TEST(ReportDescriptor, MalformedDescriptorsAreRefused) {
    // The loops run to the limit inclusive, which makes one push, and below one usage, more than
    // is allowed.
    std::vector<uint8_t> pushes;
    for (int i = 0; i <= kMaxPushDepth; ++i)
        pushes.push_back(0xA4);
    std::vector<uint8_t> usages;
    for (size_t i = 0; i <= kMaxLocalUsages; ++i)
        usages.insert(usages.end(), {0x09, 0x01});
    // Each row breaks one rule. The single large field has a count of 0x00010001, or 65537 bytes;
    // the grown report adds 32768 twice and then 1, all in constant fields, so padding must count
    // too. The oversized report size, 0x00080001, is one bit more than 64 KiB and is refused with
    // no field using it. The 65535 one-bit fields need under 8 KiB, so only the element limit can
    // stop them.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"an item cut short", {0x05, 0x01, 0x26, 0xFF}},
        {"a long item cut short", {0xFE, 0x10, 0x00, 0x01}},
        {"a collection never closed", {0x05, 0x01, 0xA1, 0x01}},
        {"an end without a collection", {0xC0}},
        {"collections nested too deeply", Nested(kMaxCollectionDepth + 1)},
        {"pushes too deep", pushes},
        {"a pop without a push", {0xB4}},
        {"report ID 0", {0x85, 0x00}},
        {"a field before the first report ID",
         {0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0x85, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
        {"a report over 64 KiB", {0x09, 0x01, 0x75, 0x08, 0x97, 0x01, 0x00, 0x01, 0x00, 0x81, 0x02}},
        {"a report grown over 64 KiB by many fields",
         {0x75, 0x08, 0x96, 0x00, 0x80, 0x81, 0x01, 0x96, 0x00, 0x80, 0x81, 0x01, 0x95, 0x01, 0x81, 0x01}},
        {"a report size over any report", {0x77, 0x01, 0x00, 0x08, 0x00}},
        {"too many elements",
         {0x05, 0x09, 0x19, 0x01, 0x2A, 0xFF, 0xFF, 0x75, 0x01, 0x96, 0xFF, 0xFF, 0x81, 0x02}},
        {"too many usages for one item", usages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HidDescriptor d;
        std::string reason;
        EXPECT_EQ(ParseReportDescriptor(c.bytes, d, &reason), kHidErrBadDescriptor);
        EXPECT_FALSE(reason.empty());
        // A refusal must leave no half-built elements behind for a caller to use.
        EXPECT_TRUE(d.elements.empty());
    }
    // The other side of the limit: one level less than the refused case must still parse, which
    // catches a comparison that is off by one.
    HidDescriptor d;
    EXPECT_EQ(ParseReportDescriptor(Nested(kMaxCollectionDepth), d), kHidSuccess)
        << "the deepest nesting allowed";
}

TEST(ReportDescriptor, UsageRangesAreCountedOutWithoutExpansion) {
    // Usage range 1..65535 (extended usages on the button page) over eight one-bit buttons: the
    // fields take the range's first eight usages, and nothing is made for the rest of the range.
    const std::vector<uint8_t> bytes = {0x05, 0x01, 0x1B, 0x01, 0x00, 0x09, 0x00, 0x2B, 0xFF,
                                        0xFF, 0x09, 0x00, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02};
    const HidDescriptor d = Parse(bytes);
    ASSERT_EQ(d.elements.size(), 8u);
    // The page comes from the upper 16 bits of the four-byte minimum 0x00090001, and overrides the
    // global page 1 set at the start.
    EXPECT_EQ(d.elements[0].record.usagePage, 9);
    EXPECT_EQ(d.elements[0].record.usage, 1);
    EXPECT_EQ(d.elements[7].record.usage, 8);
    // Fewer usages than fields: the last one repeats.
    const HidDescriptor repeated =
        Parse({0x05, 0x09, 0x09, 0x03, 0x09, 0x07, 0x75, 0x01, 0x95, 0x04, 0x81, 0x02});
    // Usages 3 and 7 over four fields give 3, 7, 7, 7.
    ASSERT_EQ(repeated.elements.size(), 4u);
    EXPECT_EQ(repeated.elements[1].record.usage, 7);
    EXPECT_EQ(repeated.elements[3].record.usage, 7);
}

TEST(ReportDescriptor, PushAndPopRestoreGlobals) {
    const HidDescriptor d =
        Parse({0x05, 0x01, 0x15, 0x00, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, // page 1, 0..127, 8 bits
               0xA4, 0x05, 0x09, 0x25, 0x01, 0x75, 0x01,                   // push; page 9, 0..1, 1 bit
               0x09, 0x01, 0x81, 0x02,                                     // button
               0xB4, 0x09, 0x30, 0x81, 0x02});                             // pop; X
    ASSERT_EQ(d.elements.size(), 2u);
    EXPECT_EQ(d.elements[0].record.usagePage, 9);
    EXPECT_EQ(d.elements[0].record.sizeBits, 1);
    // Page, range and size all come back from before the push; had the pop been ignored, X would
    // be a one-bit field on page 9.
    EXPECT_EQ(d.elements[1].record.usagePage, 1);
    EXPECT_EQ(d.elements[1].record.logicalMax, 127);
    EXPECT_EQ(d.elements[1].record.sizeBits, 8);
    // The place in the report is not part of the pushed state: the button used bit 0, so X starts
    // at bit 1 even after the pop.
    EXPECT_EQ(d.elements[1].bitOffset, 1u);
}

} // namespace
