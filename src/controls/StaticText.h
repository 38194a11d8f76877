#pragma once
// A window's static text: it keeps its text exactly as given and shows carriage returns
// (CR or CR LF) as line breaks.
#include <QLabel>

class StaticText : public QLabel {
    Q_OBJECT
public:
    explicit StaticText(QWidget* parent = nullptr);

    void SetText(const QString& text);
    // The text as it was given, before line breaks were made displayable.
    const QString& Text() const { return text_; }

protected:
    // What the label shows of a text.
    virtual QString Shown(const QString& text) const;

private:
    QString text_;
};
