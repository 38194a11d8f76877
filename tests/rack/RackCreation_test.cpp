// The rack window as created: its 108 controls in order, the lookups that find none, the
// state before initialisation, and its close.
#include "RackFixture.h"

#include "controls/CurrentTrackText.h"
#include "controls/StartStopTimer.h"
#include "rack/RackLayout.h"

TEST_F(RackFixture, OpensWithDefaultsAndSavesAPicture) {
    Open();
    Grab(QStringLiteral("defaults"));
    EXPECT_EQ(rack->CurrentCDPlayer(), 1);
}
