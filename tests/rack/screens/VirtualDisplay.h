#pragma once
// A virtual X display of a test's own: Xvfb with one screen, on the first free display
// number, keeping its framebuffer in a file (XWD) that the test reads to see the screen.
#include <QImage>
#include <QProcess>
#include <QString>

class VirtualDisplay {
public:
    // Starts Xvfb with a screen of that size, its framebuffer file in `folder`. False when
    // Xvfb is not installed or does not come up.
    bool Start(int width, int height, const QString& folder);
    ~VirtualDisplay();

    // ":N", for DISPLAY.
    QString Name() const { return name_; }
    // The screen as it shows now; a null image when the framebuffer cannot be read.
    QImage Grab() const;

private:
    QProcess xvfb_;
    QString name_;
    QString framebuffer_;
};
