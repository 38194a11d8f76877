#pragma once
// The two message boxes through which every part of the program reports a failure: the
// error box, after which the program goes on, and the fatal box, after which it quits.
#include <QString>

namespace ModMsgBox {

// A caution box with an empty title, `message` and one button, "OK". Returns when the
// user has closed it.
void ErrorMessageBox(const QString& message);
// The same box with " (<code>)" appended to the message: a status code such as -50.
void ErrorMessageBox(const QString& message, int code);
// The error box with "Unable to continue:", the message and "Quendal will now quit." on
// three lines; then asks the program to quit with exit code 0 and returns to the caller,
// which goes on to its own failure path.
void FatalErrorMessageBox(const QString& message);

} // namespace ModMsgBox
