/*
 * Checks when a canvas repaints, how it clips pictures and which mouse events reach its handlers.
 * A recording subclass counts paints, marks each with one green pixel and lists the mouse calls it
 * gets. The tests then read pixels of the canvas's own surface or compare that list. The
 * subclass's answer to a press decides whether the drag and release that follow are delivered.
 */
#include "controls/DrawnCanvas.h"
#include "support/qt/MouseEvents.h"

#include <gtest/gtest.h>

namespace {

class Recorder : public DrawnCanvas {
public:
    int paints = 0;
    bool answer = false;
    QStringList mouse;

protected:
    void Event_Paint() override {
        ++paints;
        // One pixel at the corner is enough to tell the layers apart: (0, 0) shows the paint
        // handler's work and (5, 5) the backdrop beneath.
        QImage dot(1, 1, QImage::Format_ARGB32_Premultiplied);
        dot.fill(qRgb(0, 255, 0));
        DrawPicture(dot, 0, 0);
    }
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override {
        mouse << QStringLiteral("down %1,%2%3").arg(x).arg(y).arg(keys.command ? " command" : "");
        return answer;
    }
    void Event_MouseDrag(int x, int y, MacModifiers::Keys) override {
        mouse << QStringLiteral("drag %1,%2").arg(x).arg(y);
    }
    void Event_MouseUp(int x, int y, MacModifiers::Keys) override {
        mouse << QStringLiteral("up %1,%2").arg(x).arg(y);
    }
};

QImage Backdrop() {
    QImage picture(20, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(10, 20, 30));
    return picture;
}

TEST(DrawnCanvas, RefreshDrawsTheBackdropThenThePaintHandlerOnlyWhenAsked) {
    Recorder canvas;
    canvas.SetBackdrop(Backdrop());
    canvas.resize(20, 10);
    canvas.show();
    EXPECT_EQ(canvas.paints, 1); // at first show
    EXPECT_EQ(canvas.Surface().pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.Surface().pixel(5, 5), qRgb(10, 20, 30));
    canvas.repaint(); // Qt's own repaint copies the surface only
    EXPECT_EQ(canvas.paints, 1);
    for (int i = 0; i < 5; ++i)
        canvas.MarkDirty();
    // The marked repaint waits for the event loop, so the loop has to be run before counting.
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas.paints, 2); // many changes, one repaint on the next turn
}

TEST(DrawnCanvas, PicturesDrawAtTheirOwnSizeClippedByTheCanvas) {
    Recorder canvas;
    canvas.SetBackdrop(Backdrop());
    canvas.resize(20, 10);
    QImage led(4, 4, QImage::Format_ARGB32_Premultiplied);
    led.fill(qRgb(255, 0, 0));
    // The 4 by 4 picture covers columns 18 to 21 and rows -1 to 2, of which columns 18 and 19 and
    // rows 0 to 2 are on the canvas. The probes below are one pixel inside, one below and one to
    // the left.
    canvas.DrawPicture(led, 18, -1);
    EXPECT_EQ(canvas.Surface().pixel(19, 0), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.Surface().pixel(19, 3), qRgb(10, 20, 30));
    EXPECT_EQ(canvas.Surface().pixel(17, 0), qRgb(10, 20, 30));
    canvas.DrawPicture(QImage(), 0, 0); // an empty picture draws nothing
    EXPECT_EQ(canvas.Surface().pixel(0, 0), qRgb(10, 20, 30));
}

TEST(DrawnCanvas, APressAnsweredFalseBringsNoDragOrRelease) {
    Recorder canvas;
    canvas.resize(20, 10);
    SendMouse(canvas, QEvent::MouseButtonPress, {3, 4}, Qt::ControlModifier);
    SendMouse(canvas, QEvent::MouseMove, {5, 4});
    SendMouse(canvas, QEvent::MouseButtonRelease, {5, 4});
    EXPECT_EQ(canvas.mouse, QStringList{QStringLiteral("down 3,4 command")});
    canvas.answer = true;
    SendMouse(canvas, QEvent::MouseButtonPress, {1, 1});
    SendMouse(canvas, QEvent::MouseMove, {2, 2});
    SendMouse(canvas, QEvent::MouseButtonRelease, {2, 3});
    // Skips the first entry, which is the refused press from above.
    EXPECT_EQ(canvas.mouse.mid(1), (QStringList{QStringLiteral("down 1,1"), QStringLiteral("drag 2,2"),
                                                QStringLiteral("up 2,3")}));
}

} // namespace
