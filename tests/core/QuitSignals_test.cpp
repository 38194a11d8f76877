// The program itself, started as a desktop session or a terminal would: SIGTERM and
// SIGINT end it through its ordinary quit, with exit code 0, not by the signal.
#include "ProgramProcess.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

// Whether the process has a handler installed for `signalNumber` (its SigCgt mask).
bool CatchesSignal(qint64 pid, int signalNumber) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    return false;
}

TEST(QuitSignals, TermAndIntQuitTheProgramNormally) {
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        const testsupport::TempDir home;
        const QString folder = QString::fromStdString(home.path().string());
        QProcess quendal;
        StartProgramInHome(quendal, folder);
        ASSERT_TRUE(quendal.waitForStarted(10000)) << quendal.errorString().toStdString();

        for (int waited = 0; waited < 20000 && !CatchesSignal(quendal.processId(), signalNumber);
             waited += 10)
            QThread::msleep(10);
        ASSERT_TRUE(CatchesSignal(quendal.processId(), signalNumber)) << signalNumber;

        SignalProgram(quendal, signalNumber);
        ASSERT_TRUE(quendal.waitForFinished(20000)) << signalNumber;
        EXPECT_EQ(quendal.exitStatus(), QProcess::NormalExit) << signalNumber;
        EXPECT_EQ(quendal.exitCode(), 0) << signalNumber;
    }
}

} // namespace
