// Helper programs run as direct children in sessions of their own, without a shell, and
// their ends reported through the main loop.
#include "core/ExternalCommand.h"
#include "support/TempDir.h"
#include "support/qt/iTunesHelperStub.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString PathIn(const testsupport::TempDir& folder, const char* name) {
    return QString::fromStdString((folder.path() / name).string());
}

// An executable (or not) shell script at `path`.
void WriteScript(const QString& path, const QByteArray& body, bool executable = true) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                        (executable ? QFile::ExeOwner : QFile::Permissions()));
}

TEST(ExternalCommand, FindsTheFirstExecutableFileInFolderOrder) {
    const testsupport::TempDir temp;
    const QString data = PathIn(temp, "data"), resources = PathIn(temp, "resources");
    struct Case {
        const char* what;
        const char* inData; // "exec", "plain", "folder" or none
        const char* inResources;
        QString found;
    };
    const Case cases[] = {
        {"both have one: the data folder's", "exec", "exec", data + "/Helper"},
        {"only the resources have one", nullptr, "exec", resources + "/Helper"},
        {"one we may not run is passed over", "plain", "exec", resources + "/Helper"},
        {"a folder of that name is no program", "folder", nullptr, {}},
        {"nowhere", nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(data).removeRecursively();
        QDir(resources).removeRecursively();
        QDir().mkpath(data);
        QDir().mkpath(resources);
        for (const auto& [folder, kind] : {std::pair{data, c.inData}, std::pair{resources, c.inResources}}) {
            const QString path = folder + QStringLiteral("/Helper");
            if (!kind)
                continue;
            if (qstrcmp(kind, "folder") == 0)
                QDir().mkpath(path);
            else
                WriteScript(path, "exit 0", qstrcmp(kind, "exec") == 0);
        }
        EXPECT_EQ(ExternalCommand::Find(QStringLiteral("Helper"), {QString(), data, resources}), c.found);
    }
}

TEST(ExternalCommand, RefusesWhatCannotBeRunAsGiven) {
    const testsupport::TempDir temp;
    const QString plain = PathIn(temp, "plain"), noInterpreter = PathIn(temp, "noInterpreter");
    WriteScript(plain, "exit 0", false);
    {
        QFile file(noInterpreter);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/nonexistent/interpreter\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    struct Case {
        const char* what;
        QString program;
        QStringList arguments;
    };
    const Case cases[] = {
        {"a relative path", QStringLiteral("true"), {}},
        {"a NUL in an argument",
         QStringLiteral("/bin/true"),
         {QStringLiteral("a"), QString::fromUtf16(u"b\0c", 3)}},
        {"no execute permission", plain, {}},
        {"a missing interpreter", noInterpreter, {}},
        {"a missing program", PathIn(temp, "missing"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_EQ(ExternalCommand::Start(c.program, c.arguments, {}, &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ExternalCommand, ReportsHowItEndedThroughTheMainLoop) {
    struct Case {
        const char* script;
        bool succeeded;
    };
    const Case cases[] = {{"exit 0", true}, {"exit 3", false}, {"kill -9 $$", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::optional<bool> reported;
        const auto command = ExternalCommand::Start(
            QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)},
            [&](bool succeeded) { reported = succeeded; }, nullptr);
        ASSERT_NE(command, nullptr);
        // Only the loop runs: the end comes through the process descriptor, unasked.
        ASSERT_TRUE(WaitOnMainLoop([&] { return reported.has_value(); }));
        EXPECT_EQ(*reported, c.succeeded);
        EXPECT_FALSE(command->IsRunning());
    }
}

TEST(ExternalCommand, RunsInASessionOfItsOwnWithNothingOfOursButStandardError) {
    const testsupport::TempDir temp;
    const QString release = PathIn(temp, "release");
    const QString started = PathIn(temp, "started");
    // A descriptor a careless open leaves inheritable.
    const int leaked = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(leaked, 0);
    const auto command = ExternalCommand::Start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral(": > \"$1.new\"; mv \"$1.new\" \"$1\"; while [ ! -e \"$0\" ]; do sleep 0.01; done"),
         release, started},
        {}, nullptr);
    ::close(leaked);
    ASSERT_NE(command, nullptr);
    const QString process = QStringLiteral("/proc/%1").arg(command->ProcessID());
    // Until the shell runs its first command its loader holds its libraries open, and a
    // redirection holds its file: the name appears once the shell is past both.
    ASSERT_TRUE(WaitOnMainLoop([&] { return QFile::exists(started); }));

    EXPECT_EQ(QFileInfo(process + QStringLiteral("/fd/0")).symLinkTarget(), QStringLiteral("/dev/null"));
    EXPECT_EQ(QFileInfo(process + QStringLiteral("/fd/1")).symLinkTarget(), QStringLiteral("/dev/null"));
    EXPECT_EQ(
        QDir(process + QStringLiteral("/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{"0", "1", "2"}));
    QFile stat(process + QStringLiteral("/stat"));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    // pid (comm) state ppid pgrp session ...
    const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
    EXPECT_EQ(fields.value(1).toInt(), ::getpid()) << "a direct child";
    EXPECT_EQ(fields.value(3).toInt(), command->ProcessID()) << "the leader of a session of its own";

    EXPECT_TRUE(command->IsRunning());
    QFile releaseFile(release);
    ASSERT_TRUE(releaseFile.open(QIODevice::WriteOnly));
    EXPECT_TRUE(WaitOnMainLoop([&] { return !command->IsRunning(); }));
}

} // namespace
