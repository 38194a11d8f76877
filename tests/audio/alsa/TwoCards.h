#pragma once
// Two stereo sound cards: ALSA PCMs of the test's own configuration over a PCM that discards
// what it is given, listed through PortAudio. Tracks are tone movies made on a card as the
// song loader makes them. Skips the test where ALSA is not installed.
#include "support/TempDir.h"

#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

class TwoCards : public ::testing::Test {
protected:
    static const QString kCardA;
    static const QString kCardB;

    void SetUp() override;

    // A tone movie of its own file on the device.
    int32_t TrackOn(const QString& device, const std::string& name);

    testsupport::TempDir folder;
    int32_t cardA = 0; // the registry's IDs of the two cards
    int32_t cardB = 0;
};
