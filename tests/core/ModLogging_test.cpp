/*
 * Checks the format of log lines and the clock that their intervals are measured from. StartLog
 * and OpenLog restart that clock, and LogControllerEvent writes a line with the time since the
 * previous mark, then moves the mark on. The clock is state shared by the whole module, so each
 * test that measures restarts it first and reads LastLogTime before and after.
 */
#include "core/ModLogging.h"

#include "core/ConsoleCapture.h"
#include "support/qt/SteppedClock.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(ModLogging, FormatsTheIntervalWithAtLeastSixDigits) {
    struct Case {
        int64_t interval;
        QString text;
        QString line;
    };
    // Zeros pad the interval to six digits but never cut it, so 42 gives "000042" and 1234567
    // keeps all seven. A text holding %1 must not be taken for a placeholder, and an empty text
    // still leaves the colon and space.
    const Case cases[] = {
        {0, QStringLiteral("same microsecond"), QStringLiteral("000000: same microsecond")},
        {42, QStringLiteral("text"), QStringLiteral("000042: text")},
        {999999, QStringLiteral("x"), QStringLiteral("999999: x")},
        {1234567, QStringLiteral("a second and more"), QStringLiteral("1234567: a second and more")},
        {7, QString(), QStringLiteral("000007: ")},
        {5, QStringLiteral("%1 %2 stay as they are"), QStringLiteral("000005: %1 %2 stay as they are")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModLogging::FormatLine(c.interval, c.text), c.line) << c.interval;
}

TEST(ModLogging, ControllerLineMeasuresFromTheRestartedClock) {
    ConsoleCapture console;
    ModLogging::StartLog();
    const int64_t started = ModLogging::LastLogTime();
    ModLogging::LogControllerEvent(QStringLiteral("--cccc-- loading"));
    // The mark now stands at the time of the written line, so the difference from the restart is
    // exactly the interval printed in it.
    const int64_t written = ModLogging::LastLogTime();

    ASSERT_EQ(console.Lines().size(), 1);
    EXPECT_GE(written, started);
    EXPECT_EQ(console.Lines()[0],
              ModLogging::FormatLine(written - started, QStringLiteral("--cccc-- loading")));
}

TEST(ModLogging, OpenLogRestartsTheClockEachTime) {
    SteppedClock clock;
    ModLogging::OpenLog();
    const int64_t first = ModLogging::LastLogTime();
    clock.AdvanceUs(2000);
    ModLogging::OpenLog();
    // An exact difference of 2000 needs a clock that moves only through AdvanceUs; real time would
    // add to it.
    EXPECT_EQ(ModLogging::LastLogTime() - first, 2000);
}

TEST(ModLogging, HooksWriteNothingAndLeaveTheClock) {
    SteppedClock clock;
    ConsoleCapture console;
    ModLogging::StartLog();
    const int64_t before = ModLogging::LastLogTime();
    // Time moves on before the calls, so a hook that touched the mark would show up as a
    // difference of 1000.
    clock.AdvanceUs(1000);
    ModLogging::LogInfoEvent(QStringLiteral("-iiiiiiii- step"));
    ModLogging::LogiParseEvent(QStringLiteral("parse"));
    ModLogging::LogXML(QStringLiteral("<xml/>"));
    ModLogging::StampLog();
    EXPECT_TRUE(console.Lines().isEmpty());
    EXPECT_EQ(ModLogging::LastLogTime(), before);
}

// Lines from many threads: each line whole, none lost, and the intervals add up to the
// time between the restart and the last line, which an unguarded clock breaks.
TEST(ModLogging, ConcurrentLinesStayWholeAndTheirIntervalsAddUp) {
    constexpr int threads = 8;
    constexpr int linesPerThread = 400;
    ConsoleCapture console;
    ModLogging::StartLog();
    const int64_t started = ModLogging::LastLogTime();

    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            // The thread number is captured by value, because the loop variable changes while the
            // threads are already running.
            for (int i = 0; i < linesPerThread; ++i)
                ModLogging::LogControllerEvent(QStringLiteral("thread %1 line %2").arg(t).arg(i));
        });
    // All writers must have ended before the lines and the last log time are read.
    for (std::thread& writer : writers)
        writer.join();

    const QRegularExpression pattern(QStringLiteral("^(\\d{6,}): thread \\d+ line \\d+$"));
    ASSERT_EQ(console.Lines().size(), threads * linesPerThread);
    int64_t sum = 0;
    for (const QString& line : console.Lines()) {
        const QRegularExpressionMatch match = pattern.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        // Each interval starts where the previous line ended, so the sum telescopes: a start at
        // 100 with lines at 103 and 110 gives 3 + 7 = 10, which is 110 - 100.
        sum += match.captured(1).toLongLong();
    }
    EXPECT_EQ(sum, ModLogging::LastLogTime() - started);
}

} // namespace
