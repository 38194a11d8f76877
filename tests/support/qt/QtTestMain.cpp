// Entry point of the program's test executables: a QApplication on the offscreen
// platform, so that widgets, timers and translations work without a display. A test
// folder may give the offscreen platform options (its screens, say). The subsystems start
// empty: a test installs those its code reaches (fakes, or the program's own).
#include "subsystems/Subsystems.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Subsystems::Install(Subsystems());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
