#pragma once
// An item's text as a built menu shows it.
#include <QString>

namespace MenuItemText {

// Menu texts are kept to this many bytes of UTF-8.
inline constexpr qsizetype kMaxBytes = 255;

// `text` cut to at most `maxBytes` bytes of UTF-8, at the end of a whole character (never
// inside a UTF-8 sequence or between the halves of a surrogate pair).
QString Shortened(const QString& text, qsizetype maxBytes = kMaxBytes);

// The text shown for an item: one space for an empty text, `indent` levels of indentation,
// shortened, and taken literally ("&" shown as itself, a tab as a space).
QString Shown(const QString& text, int indent);

} // namespace MenuItemText
