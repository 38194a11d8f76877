/*
 * Checks the about box and the debug window through the instances they share, by reading labels,
 * geometry and list rows and by sending mouse clicks. Clicks on the support labels travel through
 * QDesktopServices to a recorder that takes the browser's place, while a modal recorder shows that
 * no message box came up. The windows outlive a single call, so the about tests close theirs at
 * the end. Rows in the debug window stay, and the log test therefore compares before and after
 * instead of expecting a fixed count.
 */
#include "core/AboutWindow.h"
#include "core/DebugWindow.h"
#include "core/ModLogging.h"
#include "core/ModalRecorder.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Stands in for the web browser: records the addresses it was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // The handler is set for the whole process and for file: addresses only. Qt finds the slot by
    // its name at run time, so the string must match the method below.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // Qt keeps the bare pointer to this object, so the handler has to be removed before the object
    // is gone.
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }
};

TEST(AboutWindow, ShowsNameYearVersionAndTheLocalisationRows) {
    AboutWindow* window = AboutWindow::Instance();
    EXPECT_EQ(AboutWindow::Instance(), window);
    EXPECT_EQ(window->size(), QSize(512, 320));
    EXPECT_EQ(window->Control(QStringLiteral("DJTitleText"))->text(), QStringLiteral("Quendal"));
    EXPECT_TRUE(window->Control(QStringLiteral("CopyrightText"))
                    ->text()
                    .contains(QString::number(QDate::currentDate().year())));
    EXPECT_EQ(window->Control(QStringLiteral("VersionText"))->text(), QStringLiteral("v1.0.0"));
    EXPECT_EQ(window->Control(QStringLiteral("ThanksText"))->text(), QStringLiteral("With thanks to:"));
    EXPECT_EQ(window->Control(QStringLiteral("SupportText"))->text(),
              QStringLiteral("Support, bug reporting and updates:"));
    // The README Quendal comes with, as a file: address that names an existing file; its
    // middle gives way to the box's width.
    const QUrl readMe(AboutWindow::SupportURL());
    EXPECT_TRUE(readMe.isLocalFile()) << readMe.toString().toStdString();
    EXPECT_TRUE(QFileInfo(readMe.toLocalFile()).isFile()) << readMe.toString().toStdString();
    EXPECT_TRUE(readMe.toLocalFile().endsWith(QStringLiteral("/README.md")));
    QLabel* address = window->Control(QStringLiteral("SupportURLText"));
    // The label may show a shortened address, so the whole one is expected in the tooltip.
    EXPECT_EQ(address->toolTip(), AboutWindow::SupportURL());
    EXPECT_LE(address->fontMetrics().horizontalAdvance(address->text()), address->width());
    EXPECT_TRUE(address->text().startsWith(QStringLiteral("file:///")));
    EXPECT_TRUE(address->text().endsWith(QStringLiteral("README.md")));
    EXPECT_TRUE(window->Control(QStringLiteral("ThanksNamesText"))->text().endsWith(u'.'));
    const char* labels[] = {"German", "Dutch",   "French",  "Japanese",
                            "Greek",  "Swedish", "Spanish", "Italian"};
    for (int index = 0; index < 8; ++index) {
        QLabel* label = window->Control(QStringLiteral("LocalisationText%1").arg(index));
        QLabel* name = window->Control(QStringLiteral("LocalisationNameText%1").arg(index));
        // These stop the test because the pointers are used just below.
        ASSERT_NE(label, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(label->text(), QString::fromLatin1(labels[index]) + QStringLiteral(" localisation:"));
        // Rows are 16 apart and 20 high, so neighbours overlap by 4. The last starts at 131 + 16 *
        // 7 = 243 and ends at 263, just above the divider at 265.
        EXPECT_EQ(label->geometry(), QRect(40, 131 + 16 * index, 140, 20));
        EXPECT_EQ(name->geometry(), QRect(200, 131 + 16 * index, 210, 20));
        EXPECT_TRUE(label->font().bold());
        EXPECT_FALSE(name->font().bold());
        EXPECT_FALSE(name->text().isEmpty());
    }
    EXPECT_EQ(window->Control(QStringLiteral("DividerLine"))->geometry().top(), 265);
    EXPECT_EQ(window->Control(QStringLiteral("SupportURLText"))->geometry().top(), 283);
    window->close();
}

TEST(AboutWindow, LinksOpenTheSiteAndLeaveTheBoxOpenElsewhereAClickClosesIt) {
    UrlRecorder browser;
    ModalRecorder boxes; // none: the browser took the page
    // A QPointer turns null when its window is deleted, so it can still be tested after the
    // closing click.
    QPointer<AboutWindow> window = AboutWindow::Instance();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->Control(QStringLiteral("SupportText")), Qt::LeftButton);
    QTest::mouseClick(window->Control(QStringLiteral("SupportURLText")), Qt::LeftButton);
    EXPECT_EQ(browser.opened,
              (QList<QUrl>{QUrl(AboutWindow::SupportURL()), QUrl(AboutWindow::SupportURL())}));
    EXPECT_TRUE(boxes.Messages().isEmpty());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());

    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
    // Either outcome counts as closed: the window is already deleted, or it still exists but is
    // hidden.
    EXPECT_TRUE(!window || !window->isVisible());
    // A new box is built on the next request.
    AboutWindow* next = AboutWindow::Instance();
    EXPECT_NE(next, window.data());
    next->close();
}

TEST(DebugWindow, ListsTheNewestLineFirst) {
    DebugWindow* window = DebugWindow::Instance();
    EXPECT_EQ(DebugWindow::Instance(), window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Debug"));
    EXPECT_EQ(window->DebugListbox()->geometry(), QRect(0, 0, 256, 800));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    window->AddLine(QStringLiteral("000000: first"));
    window->AddLine(QStringLiteral("000042: second"));
    // The count covers everything added since the window was made, so a line from an earlier test
    // in the same run would break it.
    ASSERT_EQ(window->DebugListbox()->count(), 2);
    EXPECT_EQ(window->DebugListbox()->item(0)->text(), QStringLiteral("000042: second"));
    EXPECT_EQ(window->DebugListbox()->item(1)->text(), QStringLiteral("000000: first"));
}

TEST(DebugWindow, TheConsoleLogLeavesItAloneWithItsSwitchOff) {
    // Searches the top-level widgets instead of calling Instance, which hands out a window even
    // when none existed and would hide the difference looked for here.
    const auto findWindow = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<DebugWindow*>(widget))
                return window;
        }
        // The cast gives both returns the same type, which a lambda without a stated return type
        // needs.
        return static_cast<DebugWindow*>(nullptr);
    };
    DebugWindow* before = findWindow();
    const int rows = before ? before->DebugListbox()->count() : 0;
    ModLogging::LogControllerEvent(QStringLiteral("a controller line"));
    // Handles waiting events, so that a line queued for the window would have arrived before the
    // comparison.
    QApplication::processEvents();
    DebugWindow* after = findWindow();
    // With no window before the call, both pointers are null, so this also fails if logging
    // creates one.
    EXPECT_EQ(after, before);
    EXPECT_EQ(after ? after->DebugListbox()->count() : 0, rows);
}

} // namespace

#include "AboutAndDebugWindow_test.moc"
