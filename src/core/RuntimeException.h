#pragma once
// The base of the program's exceptions. Each carries a message and the call stack of the
// place that raised it, for the stack dump of an exception that nobody catches.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>

class RuntimeException : public std::exception {
public:
    // Records the call stack of the caller.
    explicit RuntimeException(const QString& message = QString());
    // Takes the given stack instead, one entry per frame, innermost first.
    RuntimeException(const QString& message, const QStringList& stack);

    const QString& Message() const { return message_; }
    const QStringList& Stack() const { return stack_; }
    // The message in UTF-8.
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
    QStringList stack_;
};
