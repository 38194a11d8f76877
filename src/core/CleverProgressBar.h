#pragma once
// A progress bar that redraws only when it would move by more than one pixel, and no more
// often than the eye can follow, so that an import may report its position after every
// record without slowing down.
#include <QProgressBar>

#include <cstdint>
#include <optional>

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

    // Takes newValue only when it lies more than one pixel's worth of units ahead of Value;
    // smaller advances and decreases change nothing. A value taken is drawn at once, the
    // bar alone, unless this method drew less than kMinimumRedrawMs ago (on the clock in
    // use): then it shows with the next value taken after that. SetValue and SetMaximum
    // start a new run, whose first value taken is drawn at once.
    void CleverRefresh(int newValue);

    static constexpr int64_t kMinimumRedrawMs = 20;

private:
    void Show();

    int maximum_ = 0;
    int value_ = 0;
    // When CleverRefresh last drew, in the clock's microseconds; nothing in a new run.
    std::optional<int64_t> lastRedrawUs_;
};
