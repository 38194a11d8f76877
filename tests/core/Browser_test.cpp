#include "core/Browser.h"

#include "core/App.h"
#include "core/ModalRecorder.h"

#include <QDesktopServices>
#include <gtest/gtest.h>

namespace {

// Stands in for a desktop that has a browser: records what it was asked to show.
class DesktopWithBrowser : public QObject {
    Q_OBJECT
public:
    DesktopWithBrowser() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~DesktopWithBrowser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }
};

const QUrl kReadMe = QUrl::fromLocalFile(QStringLiteral("/usr/share/doc/quendal/README.md"));

TEST(Browser, APageABrowserTakesShowsNoBox) {
    App app;
    ModalRecorder recorder;
    DesktopWithBrowser browser;
    Browser::Show(kReadMe);
    EXPECT_EQ(browser.opened, QList<QUrl>{kReadMe});
    EXPECT_TRUE(recorder.Messages().isEmpty());
}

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

#include "Browser_test.moc"
