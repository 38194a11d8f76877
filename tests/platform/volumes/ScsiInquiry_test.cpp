// An iPod's description read page by page from its SCSI answers, over a fake device.
#include "volumes/ScsiInquiry.h"

#include <gtest/gtest.h>
#include <map>

namespace {

class FakeInquiry : public ScsiInquiry {
public:
    std::map<uint8_t, std::vector<uint8_t>> answers;
    std::vector<uint8_t> asked;
    bool VitalProductPage(uint8_t page, std::vector<uint8_t>& answer) override {
        asked.push_back(page);
        const auto found = answers.find(page);
        if (found == answers.end())
            return false;
        answer = found->second;
        return true;
    }
    // A page's answer: header (device type, page, reserved, length), then the data.
    void Page(uint8_t page, const std::string& data, int declaredLength = -1) {
        std::vector<uint8_t> answer{0, page, 0,
                                    uint8_t(declaredLength < 0 ? data.size() : size_t(declaredLength))};
        answer.insert(answer.end(), data.begin(), data.end());
        answers[page] = answer;
    }
};

TEST(ScsiInquiry, ThePagesOfTheListJoinInOrder) {
    FakeInquiry device;
    device.Page(0xC0, std::string("\xC0\xC3\xC2", 3));
    device.Page(0xC2, "second");
    device.Page(0xC3, "first ");
    EXPECT_EQ(ReadiPodDescription(device), "first second");
    EXPECT_EQ(device.asked, (std::vector<uint8_t>{0xC0, 0xC3, 0xC2}));
}

TEST(ScsiInquiry, WhatTheDeviceCannotAnswerEndsTheText) {
    struct Case {
        const char* name;
        std::map<uint8_t, std::pair<std::string, int>> pages;
        std::string expected;
    };
    const Case cases[] = {
        {"no list", {}, ""},
        {"an empty list", {{0xC0, {"", -1}}}, ""},
        {"a page missing ends the text",
         {{0xC0, {"\xC2\xC3\xC4", -1}}, {0xC2, {"a", -1}}, {0xC4, {"c", -1}}},
         "a"},
        // A length beyond what arrived is cut to what arrived.
        {"a length past the answer", {{0xC0, {"\xC2", -1}}, {0xC2, {"abc", 200}}}, "abc"},
        {"a shorter length cuts the data", {{0xC0, {"\xC2", -1}}, {0xC2, {"abcdef", 2}}}, "ab"},
    };
    for (const Case& c : cases) {
        FakeInquiry device;
        for (const auto& [page, data] : c.pages)
            device.Page(page, data.first, data.second);
        EXPECT_EQ(ReadiPodDescription(device), c.expected) << c.name;
    }
    // An answer for another page, or shorter than its header, is no answer.
    FakeInquiry device;
    device.Page(0xC0, "\xC2");
    device.answers[0xC2] = {0, 0xC5, 0, 1, 'x'};
    EXPECT_EQ(ReadiPodDescription(device), "");
    device.answers[0xC0] = {0, 0xC0};
    EXPECT_EQ(ReadiPodDescription(device), "");
}

TEST(ScsiInquiry, ADeviceThatCannotBeOpenedAnswersNothing) {
    SgIoScsiInquiry device("/nonexistent/sdz");
    std::vector<uint8_t> answer;
    EXPECT_FALSE(device.VitalProductPage(0xC0, answer));
    EXPECT_EQ(ReadiPodDescription(device), "");
}

} // namespace
