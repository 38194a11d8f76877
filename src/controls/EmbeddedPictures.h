#pragma once
// The embedded pictures the windows draw, one accessor each: fetched from the one picture
// store on first use and kept for the life of the program, with their masks applied.
// Main thread only.
#include "controls/SkinPictures.h"

namespace EmbeddedPictures {

// The setup assistant's backdrop, its page box and its progress dots.
inline QImage wizardbackdroplogo() {
    return SkinPictures::Named(QStringLiteral("wizardbackdroplogo"));
}
inline QImage wizardsemitransparentbox() {
    return SkinPictures::Named(QStringLiteral("wizardsemitransparentbox"));
}
inline QImage dotblue() {
    return SkinPictures::Named(QStringLiteral("dotblue"));
}
inline QImage dotgray() {
    return SkinPictures::Named(QStringLiteral("dotgray"));
}
inline QImage dotgraydisabled() {
    return SkinPictures::Named(QStringLiteral("dotgraydisabled"));
}
// The pictures of the assistant's steps; the last three are also general preferences
// toolbar items.
inline QImage toolbar_audio() {
    return SkinPictures::Named(QStringLiteral("toolbar_audio"));
}
inline QImage toolbar_pitchlock() {
    return SkinPictures::Named(QStringLiteral("toolbar_pitchlock"));
}
inline QImage toolbar_itunes() {
    return SkinPictures::Named(QStringLiteral("toolbar_itunes"));
}
inline QImage toolbar_ipods() {
    return SkinPictures::Named(QStringLiteral("toolbar_ipods"));
}

} // namespace EmbeddedPictures
