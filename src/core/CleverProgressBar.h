#pragma once
// A progress bar that redraws only when it would move by more than one pixel, so that
// an import may report its position after every record without slowing down.
#include <QProgressBar>

class CleverProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit CleverProgressBar(QWidget* parent = nullptr);

    // In the caller's units (bytes read, for the library readers). A Maximum of 0 shows
    // a busy bar; the value is kept all the same.
    int Maximum() const { return maximum_; }
    void SetMaximum(int maximum);
    int Value() const { return value_; }
    void SetValue(int value);

    // Takes newValue, and redraws the bar alone at once, only when it lies more than one
    // pixel's worth of units ahead of the value shown; smaller advances and decreases
    // change nothing.
    void CleverRefresh(int newValue);

private:
    void Show();

    int maximum_ = 0;
    int value_ = 0;
};
