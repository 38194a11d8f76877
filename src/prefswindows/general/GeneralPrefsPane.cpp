/*
 * Holds what the panes share: it builds a pane's controls from its layout table and finds them
 * again by name and type. Derived panes go through these lookups rather than keep pointers of
 * their own, so a name in their code must match the one in the layout or given to AddControl. The
 * row helpers treat a missing selection as no value, and the mouse helpers add press actions to
 * controls.
 */
#include "prefswindows/general/GeneralPrefsPane.h"

#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSlider>

namespace {

// Runs an action on every mouse press on the control it watches, letting the press through.
class MouseDownWatch : public QObject {
public:
    // The watched control is the parent, so Qt deletes the watch along with it; this is why
    // OnMouseDown can create one and keep no pointer.
    MouseDownWatch(QObject& control, std::function<void()> pressed)
        : QObject(&control), pressed_(std::move(pressed)) {
        control.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            pressed_();
        // The base class answers false, which lets the event go on to the control after the action
        // has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pressed_;
};

} // namespace

GeneralPrefsPane::GeneralPrefsPane(GeneralPrefsNeighbours& neighbours,
                                   std::span<const GeneralPrefsPaneLayout::Control> layout, QWidget* parent)
    : GeneralPrefsPaneInterface(parent), neighbours_(neighbours) {
    setFixedSize(kWidth, kHeight);
    // Done in the base constructor, because a derived one may look its controls up at once, as the
    // controllers pane does with its buttons.
    GeneralPrefsPaneLayout::Build(*this, controls_, layout);
}

QComboBox& GeneralPrefsPane::Popup(const char* name) const {
    return controls_.Get<QComboBox>(QString::fromLatin1(name));
}

QCheckBox& GeneralPrefsPane::CheckBox(const char* name) const {
    return controls_.Get<QCheckBox>(QString::fromLatin1(name));
}

void GeneralPrefsPane::SelectRowOrFallback(QComboBox& popup, int row, int fallbackRow) {
    // The display pane passes size minus 9: 11 gives row 2, while 8 gives -1 and so the fallback.
    // The fallback itself is not checked, so callers must name a row the popup has.
    popup.setCurrentIndex(row >= 0 && row < popup.count() ? row : fallbackRow);
}

std::optional<int> GeneralPrefsPane::SelectedRow(const QComboBox& popup) {
    const int row = popup.currentIndex();
    if (row < 0)
        return std::nullopt;
    return row;
}

ReturnSelectedRowTagPopupMenu& GeneralPrefsPane::RowTagPopup(const char* name) const {
    return controls_.Get<ReturnSelectedRowTagPopupMenu>(QString::fromLatin1(name));
}

QSlider& GeneralPrefsPane::Slider(const char* name) const {
    return controls_.Get<QSlider>(QString::fromLatin1(name));
}

QLineEdit& GeneralPrefsPane::EditField(const char* name) const {
    return controls_.Get<QLineEdit>(QString::fromLatin1(name));
}

void GeneralPrefsPane::SetUpSlider(const char* name, int minimum, int maximum, int value) const {
    QSlider& slider = Slider(name);
    // The range goes first: a slider holds its value within its current range, 0 to 99 at the
    // start, so a value of 100 set earlier would end up as 99.
    slider.setRange(minimum, maximum);
    slider.setValue(value);
}

// For controls a pane makes itself, such as the controllers grid; afterwards they are found by
// name like those from the layout.
void GeneralPrefsPane::AddControl(QWidget& control, const char* name) {
    control.setObjectName(QString::fromLatin1(name));
    controls_.Add(control, QString::fromLatin1(name));
}

void GeneralPrefsPane::OnMouseDown(const char* name, int index, std::function<void()> pressed) {
    // Looked up as a plain QWidget, so it also serves controls that have no click signal. Whatever
    // the action captures must live as long as the control.
    new MouseDownWatch(controls_.Get<QWidget>(QString::fromLatin1(name), index), std::move(pressed));
}

void GeneralPrefsPane::TogglesOnMouseDown(const char* text, int index, const char* checkBox) {
    QCheckBox* box = &CheckBox(checkBox);
    // toggle() emits toggled but not clicked, so code that must also react to a press on the text
    // has to listen to toggled.
    OnMouseDown(text, index, [box] { box->toggle(); });
}
