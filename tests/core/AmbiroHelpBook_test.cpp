#include "audio/AmbiroHelpBook.h"
#include "audio/AmbiroPlugin.h"

#include <gtest/gtest.h>

TEST(AmbiroHelpBook, LoadsAmbiroAndReportsThatNoHelpIsInstalled) {
    // Run from the build tree: Ambiro loads from there, and no help folder is installed.
    ASSERT_TRUE(AmbiroPlugin::LoadStatus().ok()) << AmbiroPlugin::LoadStatus().message;
    EXPECT_EQ(AmbiroHelpBook().RegisterMyHelpBook(), -43);
}
