/*
 * Keeps the given text in text_ and hands the label only the form that Shown makes of it.
 */
#include "controls/StaticText.h"

#include "core/DisplayedText.h"

StaticText::StaticText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void StaticText::SetText(const QString& text) {
    text_ = text;
    setText(Shown(text));
}

QString StaticText::Shown(const QString& text) const {
    return DisplayedText(text);
}
