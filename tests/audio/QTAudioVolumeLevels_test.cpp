/*
 * Checks the volume level record byte by byte: a 4-byte channel count, then one 4-byte float in
 * decibels per channel. No setter for levels is used here, so SetLevel writes into the record's
 * bytes and the getters read them back.
 */
#include "audio/QTAudioVolumeLevels.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Channel 1 lands at byte 4 + 4 * 1 = 8. The offset is not checked, so the channel must be below
// the count the record was built with.
void SetLevel(QTAudioVolumeLevels& levels, int channel, float decibels) {
    std::memcpy(levels.AudioVolumeLevels().data() + 4 + 4 * channel, &decibels, 4);
}

TEST(QTAudioVolumeLevels, RecordHoldsTheCountThenOneLevelPerChannel) {
    struct Case {
        int channels;
        qsizetype bytes;
        int count;
    };
    // Eight channels take 4 + 8 * 4 = 36 bytes. A negative count is treated as 0 and leaves just
    // the 4 bytes of the count.
    for (const Case& c : {Case{0, 4, 0}, Case{1, 8, 1}, Case{2, 12, 2}, Case{8, 36, 8}, Case{-3, 4, 0}}) {
        const QTAudioVolumeLevels levels(c.channels);
        EXPECT_EQ(levels.AudioVolumeLevels().size(), c.bytes) << c.channels;
        EXPECT_EQ(levels.GetNumberOfChannels(), c.count) << c.channels;
    }
}

TEST(QTAudioVolumeLevels, ChannelsOutsideTheRecordAndNegativeChannelsReadZero) {
    QTAudioVolumeLevels levels(2);
    SetLevel(levels, 0, -6.0f);
    SetLevel(levels, 1, -12.0f);
    EXPECT_EQ(levels.GetVolumeLevel(0), -6.0f);
    EXPECT_EQ(levels.GetVolumeLevel(1), -12.0f);
    // Channel -1 would read the channel count as a level.
    for (int channel : {2, 3, -1, -2, 1 << 30}) {
        EXPECT_EQ(levels.GetVolumeLevel(channel), 0.0f) << channel;
        EXPECT_EQ(levels.GetVolumeLevelLinear(channel), 0.0f) << channel;
    }
    const QTAudioVolumeLevels none(0);
    EXPECT_EQ(none.GetVolumeLevel(0), 0.0f);
    EXPECT_EQ(none.GetVolumeLevelLinear(0), 0.0f);
}

TEST(QTAudioVolumeLevels, LinearLevelIsTenToTheDecibelsOverTen) {
    struct Case {
        float decibels;
        float linear;
    };
    // -3 dB gives 10^(-3/10) = 0.501. Dividing by 20, as for amplitudes, would give 0.708 and
    // fail.
    for (const Case& c :
         {Case{0, 1}, Case{-10, 0.1f}, Case{-20, 0.01f}, Case{-3, 0.50118723f}, Case{10, 10}}) {
        QTAudioVolumeLevels levels(1);
        SetLevel(levels, 0, c.decibels);
        EXPECT_FLOAT_EQ(levels.GetVolumeLevelLinear(0), c.linear) << c.decibels;
    }
}

} // namespace
