#pragma once
// A home folder of the test's own while the object lives: HOME and the XDG data, config
// and cache folders below a temporary folder, put back as they were afterwards.
#include "support/TempDir.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace testsupport {

class HomeOfItsOwn {
public:
    HomeOfItsOwn() {
        const QString home = Path();
        for (const char* name : kVariables)
            saved_ << (qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toUtf8());
    }
    ~HomeOfItsOwn() {
        for (size_t i = 0; i < kVariables.size(); ++i) {
            if (saved_.at(qsizetype(i)))
                qputenv(kVariables.at(i), *saved_.at(qsizetype(i)));
            else
                qunsetenv(kVariables.at(i));
        }
    }
    HomeOfItsOwn(const HomeOfItsOwn&) = delete;
    HomeOfItsOwn& operator=(const HomeOfItsOwn&) = delete;

    QString Path() const { return QString::fromStdString(folder_.path().string()); }
    // Writes a file below the home, e.g. "config/Quendal/Quendal preferences".
    void Write(const std::string& relative, const std::string& content) const {
        folder_.write(relative, content);
    }

private:
    static constexpr std::array<const char*, 4> kVariables{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                           "XDG_CACHE_HOME"};
    TempDir folder_;
    QList<std::optional<QByteArray>> saved_;
};

} // namespace testsupport
