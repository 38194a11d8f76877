#pragma once
// A home of its own for a test that starts the program in process: HOME and the XDG config,
// data and cache folders point into a temporary folder while it lives, and are put back after.
#include "support/TempDir.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <iterator>
#include <optional>

class ProgramHome : public testsupport::TempDir {
public:
    ProgramHome() {
        const QString home = QString::fromStdString(path().string());
        for (const char* name : kFolders)
            saved_ << (qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toUtf8());
    }
    ~ProgramHome() {
        for (size_t i = 0; i < std::size(kFolders); ++i) {
            if (saved_.at(qsizetype(i)))
                qputenv(kFolders[i], *saved_.at(qsizetype(i)));
            else
                qunsetenv(kFolders[i]);
        }
    }

private:
    static constexpr const char* kFolders[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    QList<std::optional<QByteArray>> saved_;
};
