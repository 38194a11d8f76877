#include "controls/CurrentTrackText.h"

QString CurrentTrackText::Shown(const QString& text) const {
    return StaticText::Shown(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
}
