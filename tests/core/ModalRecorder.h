#pragma once
// Answers the program's message dialogs and modal windows in place of the user while it
// lives, and records what would have been shown. For any program test.
#include "core/App.h"
#include "core/ModalHost.h"

#include <QDialog>
#include <QList>
#include <QMenu>
#include <QPoint>
#include <QStringList>
#include <functional>

class ModalRecorder : public ModalHost::Responder {
public:
    struct ShownDialog {
        MessageDialog dialog;
        // App::VisibleMessageDialogCount while it was up (-1 without an App).
        int visibleMessageDialogCount;
    };

    ModalRecorder() : installed_(*this) {}

    // The buttons that answer the next message dialogs, in order; Action once they run out.
    void QueueAnswers(const QList<MessageDialogButton>& answers) { answers_.append(answers); }
    // What each modal window does in place of exec(); by default it is rejected.
    void SetWindowAnswer(std::function<int(QDialog&)> answer) { windowAnswer_ = std::move(answer); }
    // What each popup menu answers: the action the user chooses (null: dismissed), given the
    // menu, the point and the item put there. By default every menu is dismissed.
    using PopupAnswer = std::function<QAction*(QMenu& menu, const QPoint& at, QAction* placed)>;
    void SetPopupMenuAnswer(PopupAnswer answer) { popupAnswer_ = std::move(answer); }
    // Runs while each message dialog is up, as an event handler of the dialog would.
    void SetWhileShown(std::function<void(const MessageDialog&)> action) { whileShown_ = std::move(action); }

    const QList<ShownDialog>& Dialogs() const { return dialogs_; }
    QStringList Messages() const {
        QStringList messages;
        for (const ShownDialog& shown : dialogs_)
            messages.append(shown.dialog.message);
        return messages;
    }
    // The class names of the windows run modally.
    const QStringList& Windows() const { return windows_; }
    // How many popup menus were popped up.
    int PopupMenus() const { return popupMenus_; }

    MessageDialogButton AnswerMessageDialog(const MessageDialog& dialog) override {
        const App* app = App::Instance();
        dialogs_.append({dialog, app != nullptr ? app->VisibleMessageDialogCount() : -1});
        if (whileShown_)
            whileShown_(dialog);
        return answers_.isEmpty() ? MessageDialogButton::Action : answers_.takeFirst();
    }

    int AnswerModalWindow(QDialog& window) override {
        windows_.append(QString::fromUtf8(window.metaObject()->className()));
        return windowAnswer_ ? windowAnswer_(window) : int(QDialog::Rejected);
    }

    QAction* AnswerPopupMenu(QMenu& menu, const QPoint& at, QAction* placed) override {
        ++popupMenus_;
        return popupAnswer_ ? popupAnswer_(menu, at, placed) : nullptr;
    }

private:
    ModalHost::ScopedResponder installed_;
    QList<MessageDialogButton> answers_;
    std::function<int(QDialog&)> windowAnswer_;
    std::function<void(const MessageDialog&)> whileShown_;
    QList<ShownDialog> dialogs_;
    QStringList windows_;
    PopupAnswer popupAnswer_;
    int popupMenus_ = 0;
};
