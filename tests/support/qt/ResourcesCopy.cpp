/*
 * Rebuilds the resources folder file by file below the temporary folder; folders without files are
 * not recreated.
 */
#include "support/qt/ResourcesCopy.h"

#include "core/BuildInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

QString CopyOfResources(const testsupport::TempDir& temp) {
    const QString from = BuildInfo::ResourcesFolder();
    const QString to = QString::fromStdString(temp.path().string()) + QStringLiteral("/resources");
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy doesn't overwrite, so a second copy into the same folder is reported here,
        // file by file.
        EXPECT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
    return to;
}
