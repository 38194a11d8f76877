#include "core/Browser.h"

#include "core/App.h"
#include "core/ModalRecorder.h"

#include <gtest/gtest.h>

namespace {

const QUrl kReadMe = QUrl::fromLocalFile(QStringLiteral("/usr/share/doc/quendal/README.md"));

// The offscreen platform the tests run on starts no program for an address, as a desktop
// without a browser does: the box names the file, for the user to open.
TEST(Browser, WithoutABrowserABoxNamesThePage) {
    App app;
    ModalRecorder recorder;
    Browser::Show(kReadMe);
    EXPECT_EQ(recorder.Messages(),
              QStringList{QStringLiteral(
                  "No web browser could be started to show:\r/usr/share/doc/quendal/README.md")});
}

} // namespace
