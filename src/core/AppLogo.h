#pragma once
// The program's logo, drawn in code so that no artwork file is needed.
#include <QImage>

namespace AppLogo {

// 64 x 64 pixels; built once and shared.
const QImage& Picture64x64();

} // namespace AppLogo
