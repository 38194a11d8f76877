/*
 * Turns Qt's text and focus events into calls on a list of receivers. A change enters through an
 * Event_ method, which tells the receivers through Notify first and only then does the field's own
 * work and runs the subclass hook. Receivers are held by bare pointer, so entries of destroyed
 * QObjects are dropped before they could be called.
 */
#include "library/search/NotifyingEditField.h"

#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/ModLogging.h"
#include "library/search/EditFieldEventReceiver.h"

#include <QFocusEvent>
#include <algorithm>

namespace {
const QString kSelectAll = QStringLiteral("EditSelectAllMenuItem");
const QString kSelectNone = QStringLiteral("EditSelectNoneMenuItem");
} // namespace

NotifyingEditField::NotifyingEditField(QWidget* parent) : QLineEdit(parent) {
    // Covers typed changes and changes made by code alike.
    connect(this, &QLineEdit::textChanged, this, [this] { Event_TextChange(); });
    Menu& menu = *Menu::Instance();
    menu.AddControlMenuHandler(this, kSelectAll, [this](int) { return _EditSelectAllMenuItem_Action(); });
    menu.AddControlMenuHandler(this, kSelectNone, [this](int) { return _EditSelectNoneMenuItem_Action(); });
}

void NotifyingEditField::AddEventReceiver(EditFieldEventReceiver* receiver) {
    if (receiver == nullptr)
        return;
    if (!receivers_)
        receivers_.emplace();
    // Goes first because a new receiver may have been given the address of a destroyed one, whose
    // stale entry would make it look listed already.
    ForgetDestroyedReceivers();
    const auto listed =
        std::find_if(receivers_->begin(), receivers_->end(),
                     [receiver](const Receiver& entry) { return entry.receiver == receiver; });
    if (listed != receivers_->end())
        return;
    // A null QPointer can mean a destroyed object or a receiver that never was a QObject; isObject
    // keeps the two apart. A receiver of the second sort has to remove itself before it dies.
    auto* object = dynamic_cast<QObject*>(receiver);
    receivers_->push_back({receiver, object, object != nullptr});
}

void NotifyingEditField::RemoveEventReceiver(EditFieldEventReceiver* receiver) {
    if (!receivers_)
        receivers_.emplace();
    ForgetDestroyedReceivers();
    std::erase_if(*receivers_, [receiver](const Receiver& entry) { return entry.receiver == receiver; });
}

void NotifyingEditField::ForgetDestroyedReceivers() {
    std::erase_if(*receivers_, [](const Receiver& entry) { return entry.isObject && entry.object.isNull(); });
}

void NotifyingEditField::Notify(Notification notification) {
    if (!receivers_)
        return;
    for (size_t i = 0; i < receivers_->size();) {
        // A copy, because the handler may add or remove receivers, which can move the vector's
        // contents.
        const Receiver entry = (*receivers_)[i];
        // A receiver destroyed without removing itself is never called again.
        if (entry.isObject && entry.object.isNull()) {
            receivers_->erase(receivers_->begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
        switch (notification) {
        case Notification::TextChange:
            entry.receiver->HandleTextChange(*this);
            break;
        case Notification::GotFocus:
            entry.receiver->HandleGotFocus(*this);
            break;
        case Notification::LostFocus:
            entry.receiver->HandleLostFocus(*this);
            break;
        }
    }
}

int NotifyingEditField::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int NotifyingEditField::SelLength() const {
    return hasSelectedText() ? selectionLength() : 0;
}

void NotifyingEditField::SelectAll() {
    ModLogging::LogInfoEvent(QStringLiteral("In NotifyingEditField.SelectAll"));
    selectAll();
}

void NotifyingEditField::SelectNone() {
    // Read first, since the start is lost with the selection. With a selection from 2 to 5 and the
    // cursor at 5, the cursor ends at 2.
    const int start = SelStart();
    deselect();
    setCursorPosition(start);
}

bool NotifyingEditField::_EditSelectAllMenuItem_Action() {
    SelectAll();
    return false;
}

bool NotifyingEditField::_EditSelectNoneMenuItem_Action() {
    SelectNone();
    return false;
}

void NotifyingEditField::Event_EnableMenuItems(Menu& menu) {
    // Only enables: an item whose condition fails is left as it is, and one the menu lacks is
    // passed over.
    if (!text().isEmpty())
        if (MenuItem* item = menu.Item(kSelectAll))
            item->setEnabled(true);
    if (SelLength() > 0)
        if (MenuItem* item = menu.Item(kSelectNone))
            item->setEnabled(true);
}

void NotifyingEditField::Event_TextChange() {
    Notify(Notification::TextChange);
    TextChange();
}

void NotifyingEditField::Event_GotFocus() {
    // Receivers may still change the text here, as the search box does when it clears it;
    // SelectAll then covers what is left.
    Notify(Notification::GotFocus);
    SelectAll();
    GotFocus();
}

void NotifyingEditField::Event_LostFocus() {
    Notify(Notification::LostFocus);
}

void NotifyingEditField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    Event_GotFocus();
}

void NotifyingEditField::focusOutEvent(QFocusEvent* event) {
    // The line edit drops its selection when it loses the focus; this field keeps it.
    const int start = SelStart();
    const int length = SelLength();
    // A cursor at the start means the selection was made from right to left. The negative length
    // keeps it so: 3 characters from position 2 come back as setSelection(5, -3), with the cursor
    // at 2 again.
    const bool backwards = length > 0 && cursorPosition() == start;
    QLineEdit::focusOutEvent(event);
    if (length > 0) {
        if (backwards)
            setSelection(start + length, -length);
        else
            setSelection(start, length);
    }
    Event_LostFocus();
}
