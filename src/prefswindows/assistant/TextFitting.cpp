/*
 * Measures a text against its fixed bounds and lowers the font's stretch while it overflows. Each
 * fit starts from the normal width, so a shorter text widens again.
 */
#include "prefswindows/assistant/TextFitting.h"

#include "controls/StaticText.h"

namespace TextFitting {

namespace {

bool Fits(const StaticText& text) {
    if (text.wordWrap())
        return text.heightForWidth(text.width()) <= text.height();
    return text.sizeHint().width() <= text.width();
}

void UseStretch(StaticText& text, int percent) {
    QFont font = text.font();
    if (font.stretch() == percent)
        return;
    font.setStretch(percent);
    text.setFont(font);
}

} // namespace

void FitToBounds(StaticText& text) {
    UseStretch(text, QFont::AnyStretch);
    // Tries 95, 90 and so on; a text still too long at 75 stays there.
    for (int percent = QFont::Unstretched - kStep; !Fits(text) && percent >= kNarrowest; percent -= kStep)
        UseStretch(text, percent);
}

} // namespace TextFitting
