// The subsystems in use are those installed: the program installs its own in main(), a test
// those its code reaches; none installed is a fault that ends the program at once, where a
// lower folder would otherwise have reached the program's own subsystems by itself.
#include "subsystems/Subsystems.h"

#include <gtest/gtest.h>

TEST(SubsystemsDeathTest, WithNoneInstalledCurrentEndsTheProgramWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Subsystems::Release();
    EXPECT_DEATH(Subsystems::Current(), "no subsystems are installed");
    Subsystems::Install(Subsystems());
    EXPECT_EQ(Subsystems::Current().controllers, nullptr) << "an installed set, though empty, is in use";
}
