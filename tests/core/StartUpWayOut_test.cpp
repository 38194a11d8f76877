#include "core/StartUpWayOut.h"

#include "core/App.h"
#include "core/Menu.h"

#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The windows start-up shows without Cancel: a dialog of its own, a message box with only OK.
struct Window {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

const Window kWindows[] = {
    {"a window without Cancel", [] { return std::make_unique<QDialog>(); }},
    {"a message box with only OK",
     [] {
         auto box = std::make_unique<QMessageBox>();
         box->setText(QStringLiteral("Your iTunes XML Library file could not be found."));
         box->setDefaultButton(box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
         return box;
     }},
};

struct Leave {
    const char* name;
    std::function<void(QWidget&)> act;
    bool quits;
};

const Leave kWays[] = {
    {"the window manager's close", [](QWidget& window) { window.close(); }, true},
    {"Ctrl+Q", [](QWidget& window) { QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier); }, true},
    // Escape stays the window's: it ends the window, or does nothing, but never quits.
    {"Escape", [](QWidget& window) { QTest::keyClick(&window, Qt::Key_Escape); }, false},
};

void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(StartUpWayOut, ACloseRequestAndQuitEndTheProgramEscapeStaysTheWindows) {
    for (const Window& kind : kWindows) {
        for (const Leave& way : kWays) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            App app;
            const std::unique_ptr<QWidget> window = kind.make();
            {
                const StartUpWayOut wayOut(*window);
                Activate(*window);
                way.act(*window);
                EXPECT_EQ(app.QuitRequested(), way.quits);
            }
            // Once the run is over the window is the program's like any other.
            if (!app.QuitRequested()) {
                Activate(*window);
                QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
                window->close();
                EXPECT_FALSE(app.QuitRequested());
            }
            EXPECT_FALSE(window->actions().contains(Menu::Instance()->Item(QStringLiteral("FileQuit"))));
        }
    }
}

// The window's own Quit handler is asked before the program quits, and may keep it running.
TEST(StartUpWayOut, QuitAsksTheWindowsOwnHandlerFirst) {
    App app;
    QDialog window;
    int asked = 0;
    Menu::Instance()->AddMenuHandler(&window, QStringLiteral("FileQuit"), [&asked](int) {
        ++asked;
        return asked == 1; // the first time: kept running
    });
    const StartUpWayOut wayOut(window);
    Activate(window);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(app.QuitRequested());
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(app.QuitRequested());
}

} // namespace
