#include "support/FuzzFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// In memory where the system has such a folder: a target that writes a file per input runs
// many times faster so.
QString Template() {
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString parent = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return parent + QStringLiteral("/quendal-fuzz-XXXXXX");
}

} // namespace

const QString& FuzzFolder() {
    static const QTemporaryDir folder(Template());
    if (!folder.isValid()) {
        std::fprintf(stderr, "Cannot make a temporary folder\n");
        std::abort();
    }
    static const QString path = folder.path();
    return path;
}
