#pragma once
// A modal message dialog as the program builds it: what ModalHost shows, and what a
// test's responder is asked to answer.
#include <QString>

struct MessageDialog {
    enum class Icon { Note, Caution, Stop };

    Icon icon = Icon::Caution;
    QString title;
    // Lines may be separated by carriage returns, as the localised texts have them.
    QString message;
    // The default button; always shown.
    QString actionCaption;
    // Shown only when not empty.
    QString cancelCaption;

    bool operator==(const MessageDialog&) const = default;
};

// The button that closed a message dialog. A dialog closed by other means (the quit of
// the program) counts as Cancel.
enum class MessageDialogButton { Action, Cancel };
