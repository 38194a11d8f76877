#include "controls/popup/MenuItemText.h"

namespace MenuItemText {

namespace {

// Spaces a level of indentation adds, and the deepest level shown.
constexpr int kSpacesPerIndentLevel = 4;
constexpr int kMaxIndentLevel = 16;

qsizetype Utf8Length(char32_t codePoint) {
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    return codePoint < 0x10000 ? 3 : 4;
}

} // namespace

QString Shortened(const QString& text, qsizetype maxBytes) {
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t codePoint =
            pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        // A lone surrogate is written as the replacement character, three bytes.
        bytes += Utf8Length(codePoint);
        if (bytes > maxBytes)
            break;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

QString Shown(const QString& text, int indent) {
    QString shown = Shortened(text.isEmpty() ? QStringLiteral(" ") : text);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return QString(qBound(0, indent, kMaxIndentLevel) * kSpacesPerIndentLevel, QLatin1Char(' ')) + shown;
}

} // namespace MenuItemText
