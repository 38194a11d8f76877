#pragma once
// What an object implements to follow a notifying edit field: its text changes (typed or set
// by code) and its focus gains and losses. Each call names the field. Main thread only.
class QLineEdit;

class EditFieldEventReceiver {
public:
    virtual ~EditFieldEventReceiver() = default;
    virtual void HandleTextChange(QLineEdit& field) = 0;
    virtual void HandleGotFocus(QLineEdit& field) = 0;
    virtual void HandleLostFocus(QLineEdit& field) = 0;
};
