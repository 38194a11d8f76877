#include "core/AppProgressWindow.h"
#include "core/CleverProgressBar.h"
#include "support/qt/SteppedClock.h"

#include <QApplication>
#include <QCloseEvent>
#include <gtest/gtest.h>

namespace {

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct RefreshCase {
    int maximum;
    int start;
    int newValue;
    bool taken;
};

// The bar is 337 pixels wide, as in the window.
class CleverRefresh : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(CleverRefresh, MovesAndRedrawsOnlyBeyondOnePixel) {
    const RefreshCase& c = GetParam();
    AppProgressWindow* window = AppProgressWindow::Instance();
    CleverProgressBar* bar = window->ActionProgressBar();
    ASSERT_EQ(bar->width(), 337);
    bar->SetMaximum(c.maximum);
    bar->SetValue(c.start);
    QApplication::processEvents();
    PaintCounter counter(bar);

    bar->CleverRefresh(c.newValue);

    EXPECT_EQ(bar->Value(), c.taken ? c.newValue : c.start);
    EXPECT_EQ(counter.paints > 0, c.taken);
    window->close();
}

INSTANTIATE_TEST_SUITE_P(AppProgressWindow, CleverRefresh,
                         ::testing::Values(RefreshCase{337, 10, 11, false}, // exactly one pixel
                                           RefreshCase{337, 10, 12, true},  // two pixels
                                           RefreshCase{337, 10, 5, false},  // a decrease
                                           RefreshCase{3370, 0, 10, false}, RefreshCase{3370, 0, 11, true},
                                           RefreshCase{0, 0, 1, true},  // busy bar: every increase
                                           RefreshCase{0, 5, 5, false}, // busy bar: no advance
                                           RefreshCase{1000000, 0, 2967, false},
                                           RefreshCase{1000000, 0, 2968, true}));

// A slow import, a millisecond a record: every pixel would be worth its redraw.
TEST(AppProgressWindow, AnImportRedrawsAtMostOncePerPixel) {
    SteppedClock clock;
    AppProgressWindow* window = AppProgressWindow::Instance();
    CleverProgressBar* bar = window->ActionProgressBar();
    bar->SetMaximum(100000);
    bar->SetValue(0);
    QApplication::processEvents();
    PaintCounter counter(bar);
    for (int position = 1; position <= 100000; ++position) {
        clock.AdvanceMs(1);
        bar->CleverRefresh(position);
    }
    EXPECT_GT(counter.paints, 337 / 2);
    EXPECT_LE(counter.paints, 337);
    EXPECT_GT(bar->Value(), 100000 - 2 * 100000 / 337);
    EXPECT_EQ(bar->value(), bar->Value());
    window->close();
}

// A fast import: the values are taken, the redraws come no closer together than the minimum.
TEST(AppProgressWindow, RedrawsComeNoCloserThanTheMinimumInterval) {
    SteppedClock clock;
    AppProgressWindow* window = AppProgressWindow::Instance();
    CleverProgressBar* bar = window->ActionProgressBar();
    bar->SetMaximum(337);
    bar->SetValue(0);
    QApplication::processEvents();
    PaintCounter counter(bar);
    struct Step {
        int64_t afterMs;
        int newValue;
        int value;  // Value afterwards
        int shown;  // the value drawn
        int paints; // so far
    };
    const Step steps[] = {
        {0, 2, 2, 2, 1},                                       // the run's first: at once
        {CleverProgressBar::kMinimumRedrawMs - 1, 4, 4, 2, 1}, // taken, too soon to draw
        {1, 5, 4, 2, 1},                                       // a pixel: not taken
        {0, 6, 6, 6, 2},                                       // the interval is over
        {0, 8, 8, 6, 2},                                       // too soon again
    };
    for (const Step& step : steps) {
        clock.AdvanceMs(step.afterMs);
        bar->CleverRefresh(step.newValue);
        EXPECT_EQ(bar->Value(), step.value) << step.newValue;
        EXPECT_EQ(bar->value(), step.shown) << step.newValue;
        EXPECT_EQ(counter.paints, step.paints) << step.newValue;
    }
    // A new run draws its first value at once.
    bar->SetValue(0);
    QApplication::processEvents();
    const int before = counter.paints;
    bar->CleverRefresh(2);
    EXPECT_EQ(bar->value(), 2);
    EXPECT_GT(counter.paints, before);
    window->close();
}

TEST(AppProgressWindow, ABarWithoutWidthKeepsItsPositionWithoutDrawing) {
    AppProgressWindow* window = AppProgressWindow::Instance();
    CleverProgressBar* bar = window->ActionProgressBar();
    for (int maximum : {0, 500}) {
        bar->resize(0, 12);
        bar->SetMaximum(maximum);
        bar->SetValue(0);
        QApplication::processEvents();
        PaintCounter counter(bar);
        bar->CleverRefresh(100);
        EXPECT_EQ(bar->Value(), 100);
        bar->CleverRefresh(50);
        EXPECT_EQ(bar->Value(), 100);
        EXPECT_EQ(counter.paints, 0);
    }
    window->close();
}

// Records the text a label shows each time it paints.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            texts << label_->text();
        return false;
    }

private:
    QLabel* label_;
};

// Start-up and the save at quit run outside the event loop: a step's text must be drawn
// before its work begins, not at the next turn of a loop that is not running.
TEST(AppProgressWindow, RefreshAndUpdateNowDrawAtOnceOutsideTheEventLoop) {
    for (void (AppProgressWindow::*redraw)() : {&AppProgressWindow::Refresh, &AppProgressWindow::UpdateNow}) {
        AppProgressWindow* window = AppProgressWindow::Instance();
        PaintedTexts painted(window->ActionText());
        window->ActionText()->setText(QStringLiteral("Initializing graphics"));
        (window->*redraw)();
        EXPECT_TRUE(painted.texts.contains(QStringLiteral("Initializing graphics")))
            << painted.texts.join('|').toStdString();
        window->close();
    }
}

TEST(AppProgressWindow, IsOneWindowThatComesBackFreshAfterClosing) {
    AppProgressWindow* window = AppProgressWindow::Instance();
    EXPECT_EQ(AppProgressWindow::Instance(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(474, 141));
    EXPECT_EQ(window->ActionText()->geometry(), QRect(112, 24, 337, 48));
    EXPECT_EQ(window->ActionProgressBar()->geometry(), QRect(112, 106, 337, 12));

    window->setWindowTitle(QStringLiteral("Saving preferences"));
    window->ActionText()->setText(QStringLiteral("Saving preferences"));
    window->ActionProgressBar()->SetMaximum(10);
    window->ActionProgressBar()->SetValue(7);
    window->close();

    AppProgressWindow* fresh = AppProgressWindow::Instance();
    EXPECT_EQ(fresh->windowTitle(), QStringLiteral("AppProgressWindow"));
    EXPECT_EQ(fresh->ActionText()->text(), QStringLiteral("Statement"));
    EXPECT_EQ(fresh->ActionProgressBar()->Maximum(), 0);
    EXPECT_EQ(fresh->ActionProgressBar()->Value(), 0);
    fresh->close();
}

} // namespace
