#pragma once
// Keeps a control's surface as a PNG in the build's test output folder, for a person to look
// at ("<name>.png").
#include "support/BuildTree.h"

#include <QDir>
#include <QImage>
#include <QString>

inline void SaveControlGrab(const QImage& surface, const QString& name) {
    const QString folder = QString::fromStdString(testsupport::BuildPath("test-output"));
    QDir().mkpath(folder);
    surface.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
