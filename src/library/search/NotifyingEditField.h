#pragma once
// A one-line edit field that tells its receivers (EditFieldEventReceiver) of every text change,
// typed or set by code, and of every focus gain and loss. Gaining the focus selects the whole
// text; losing it keeps the selection. While it has the focus it serves the Edit menu's Select
// All and Select None, which it enables itself. Main thread only.
#include "core/MenuItemEnabler.h"

#include <QLineEdit>
#include <QPointer>

#include <optional>
#include <vector>

class EditFieldEventReceiver;

class NotifyingEditField : public QLineEdit, public MenuItemEnabler {
public:
    explicit NotifyingEditField(QWidget* parent = nullptr);

    // Registers `receiver` once (a second add changes nothing); null is ignored. A receiver that
    // is a QObject is skipped once it has been destroyed, also when it never removed itself.
    void AddEventReceiver(EditFieldEventReceiver* receiver);
    // Unregisters `receiver`; unknown receivers and null change nothing.
    void RemoveEventReceiver(EditFieldEventReceiver* receiver);
    // Whether a receiver set exists: the first add of a receiver, or the first removal, makes it.
    bool HasReceiverSet() const { return receivers_.has_value(); }
    int ReceiverCount() const { return receivers_ ? int(receivers_->size()) : 0; }

    // The selection as a start and a length in characters; with nothing selected the start is
    // the insertion point.
    int SelStart() const;
    int SelLength() const;
    // Selects the whole text.
    void SelectAll();
    // Ends the selection, leaving the insertion point where the selection began.
    void SelectNone();

    // The Edit menu's commands while the field has the focus: both answer False, so the window's
    // handler is asked too.
    bool _EditSelectAllMenuItem_Action();
    bool _EditSelectNoneMenuItem_Action();
    // Select All while there is text, Select None while there is a selection.
    void Event_EnableMenuItems(Menu& menu) override;

protected:
    // Subclass hooks, run after the receivers have been told.
    virtual void TextChange() {}
    virtual void GotFocus() {}

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Receiver {
        EditFieldEventReceiver* receiver;
        QPointer<QObject> object; // set for a receiver that is a QObject
        bool isObject;
    };
    enum class Notification { TextChange, GotFocus, LostFocus };

    void Event_TextChange();
    void Event_GotFocus();
    void Event_LostFocus();
    // Tells each receiver in turn; the set is read afresh before each, so a receiver that adds
    // or removes receivers changes who the rest of the pass reaches.
    void Notify(Notification notification);
    void ForgetDestroyedReceivers();

    std::optional<std::vector<Receiver>> receivers_;
};
