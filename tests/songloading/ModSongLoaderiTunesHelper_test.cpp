// The iTunes helper as a user installs it: found in $XDG_DATA_HOME/Quendal, run with
// exactly twelve arguments that arrive byte for byte, never through a shell.
#include "core/BuildInfo.h"
#include "core/ModalRecorder.h"
#include "songloading/ModSongLoader.h"
#include "support/qt/iTunesHelperStub.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <clocale>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Values = iTunesHelperValues;

// Runs the helper for `values` and gives what it received; none when it did not run.
std::optional<QStringList> HelperReceives(const iTunesHelperStub& stub, const Values& values) {
    // Arguments left by an earlier call would otherwise be taken for this one's.
    stub.ClearArguments();
    if (!ModSongLoader::RuniTunesHelper(values))
        return std::nullopt;
    // RuniTunesHelper returns while the helper may still be running, so its record is read only
    // after it has ended.
    EXPECT_TRUE(WaitForiTunesHelpers());
    return stub.Arguments();
}

// One call and what must arrive: `what` names it in failure messages, `values` goes in, and
// `arguments` is the full list expected, blanks included.
struct Case {
    const char* what;
    Values values;
    QStringList arguments;
};

// The twelve arguments are the target flag, the iPod's name, the track's ID, four pairs of a flag
// and its value (start point, auto gain, whole BPM, precise BPM) and last the field for the
// precise BPM. A false flag leaves its value blank, and the name is blank when the target flag is
// true.
TEST(RuniTunesHelper, GivesTheHelperTwelveArgumentsByteForByte) {
    const iTunesHelperStub stub;
    // The expected auto gains fit (128 - peak) * 100 / 128 with the fraction dropped: 64 gives 50,
    // and 100.5 gives 21.48, so 21. The cut to 15 characters counts the point, so a third keeps 13
    // decimals, and it also shortens 1e20 as a precise BPM, while the whole BPM keeps all 21
    // digits. A BPM of -0.4 must come out as "0", without a minus sign.
    const Case cases[] = {
        {"all flags false: only the target and the track",
         {true, "Library", "0123ABCD", false, 12.5, false, 64, false, 128, false, "comment"},
         {"true", "", "0123ABCD", "false", "", "false", "", "false", "", "false", "", ""}},
        {"an iPod track, everything saved",
         {false, "Anna's iPod", "FEDC", true, 12.5, true, 64, true, 127.5, true, "comment"},
         {"false", "Anna's iPod", "FEDC", "true", "12.5", "true", "50", "true", "128", "true", "127.5",
          "comment"}},
        {"auto gain 128 is no adjustment, 0 the most",
         {true, "Library", "A", false, -1, true, 128, false, -1, false, ""},
         {"true", "", "A", "false", "", "true", "0", "false", "", "false", "", ""}},
        {"auto gain 0",
         {true, "Library", "A", false, -1, true, 0, false, -1, false, ""},
         {"true", "", "A", "false", "", "true", "100", "false", "", "false", "", ""}},
        {"auto gain -1 is none even when asked for",
         {true, "Library", "A", false, -1, true, -1, false, -1, false, ""},
         {"true", "", "A", "false", "", "false", "", "false", "", "false", "", ""}},
        {"auto gain truncated toward zero",
         {true, "Library", "A", false, -1, true, 100.5, false, -1, false, ""},
         {"true", "", "A", "false", "", "true", "21", "false", "", "false", "", ""}},
        {"BPM -1 makes both BPM pairs false",
         {true, "Library", "A", false, -1, false, -1, true, -1, true, "comment"},
         {"true", "", "A", "false", "", "false", "", "false", "", "false", "", ""}},
        {"whole BPM rounded half away from zero, precise cut to 15 characters",
         {false, "iPhone", "B", true, 1.0 / 3, false, -1, true, 100.0 + 1.0 / 3, true, "grouping"},
         {"false", "iPhone", "B", "true", "0.3333333333333", "false", "", "true", "100", "true",
          "100.33333333333", "grouping"}},
        {"fixed notation, never an exponent",
         {true, "Library", "A", true, 1e-7, false, -1, true, 1e20, true, "f"},
         {"true", "", "A", "true", "0.0000001", "false", "", "true", "100000000000000000000", "true",
          "100000000000000", "f"}},
        {"values just above -1",
         {true, "Library", "A", true, -0.5, false, -1, true, -0.4, false, ""},
         {"true", "", "A", "true", "-0.5", "false", "", "true", "0", "false", "", ""}},
        {"not a number and infinity are none",
         {true, "Library", "A", true, std::numeric_limits<double>::quiet_NaN(), true,
          std::numeric_limits<double>::infinity(), true, std::numeric_limits<double>::infinity(), true, "f"},
         {"true", "", "A", "false", "", "false", "", "false", "", "false", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto received = HelperReceives(stub, c.values);
        // A fatal check, because the lines below dereference the optional.
        ASSERT_TRUE(received.has_value());
        // Blank values have to arrive as empty arguments: if one were dropped, everything after it
        // would move up a place.
        EXPECT_EQ(received->size(), 12);
        EXPECT_EQ(*received, c.arguments);
    }
}

// Home and the current folder are moved into the stub's folder, so that any command a shell might
// run from these texts would leave its file where the last loop looks.
TEST(RuniTunesHelper, HostileValuesArriveUnchangedAndRunNothing) {
    const iTunesHelperStub stub;
    const QString home = stub.Folder() + QStringLiteral("/home");
    // The folder has to exist: touch could not create a file in a missing one, and finding no file
    // would then prove nothing.
    QDir().mkpath(home);
    const QByteArray previousHome = qgetenv("HOME");
    const QString previousFolder = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home));
    QDir::setCurrent(stub.Folder());
    const QString hostile[] = {
        QStringLiteral("x\"; touch ~/owned; \""),
        QStringLiteral("My \"iPod\" $(touch x)"),
        QStringLiteral("`touch y`; touch z"),
        QStringLiteral("--version"),
        QStringLiteral("-e"),
        QStringLiteral("line one\nline two"),
        QStringLiteral("Björk’s iPod 🎧 'quoted' \\ %s $HOME"),
        QStringLiteral(""),
    };
    for (const QString& text : hostile) {
        SCOPED_TRACE(text.toStdString());
        // The text is sent in three places at once: as the iPod's name, as the track's ID and as
        // the field's name. The first flag is false because the name is blanked otherwise.
        const auto received =
            HelperReceives(stub, {false, text, text, true, 1, false, -1, true, 120, true, text});
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(*received, (QStringList{"false", text, text, "true", "1", "false", "", "true", "120",
                                          "true", "120", text}));
    }
    QDir::setCurrent(previousFolder);
    qputenv("HOME", previousHome);
    for (const char* made : {"x", "y", "z", "home/owned"})
        EXPECT_FALSE(QFile::exists(stub.Folder() + QLatin1Char('/') + QLatin1String(made))) << made;
}

TEST(RuniTunesHelper, AValueWithANulByteStartsNothing) {
    const iTunesHelperStub stub;
    // The length 5 is given because fromUtf16 would otherwise stop at the NUL and the value would
    // be a plain "AB". A program's arguments end at a NUL, so this ID could not arrive whole, and
    // the call has to refuse it.
    const Values values{false,
                        QStringLiteral("iPod"),
                        QString::fromUtf16(u"AB\0CD", 5),
                        false,
                        -1,
                        false,
                        -1,
                        false,
                        -1,
                        false,
                        ""};
    EXPECT_FALSE(ModSongLoader::RuniTunesHelper(values));
    // Waiting although the call was refused gives a helper started by mistake the time to leave
    // its arguments, which the next check would then find.
    EXPECT_TRUE(WaitForiTunesHelpers());
    EXPECT_FALSE(stub.Arguments().has_value());
}

// German writes 1.5 as "1,5". Both the C library's locale and Qt's default are switched, since a
// number could be formatted through either.
TEST(RuniTunesHelper, DecimalsUseAFullStopUnderAGermanLocale) {
    const iTunesHelperStub stub;
    // A German C locale of our own: the machine may have none installed.
    const QString locales = stub.Folder() + QStringLiteral("/locales");
    QDir().mkpath(locales);
    ASSERT_EQ(QProcess::execute(QStringLiteral("localedef"),
                                {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                 QStringLiteral("UTF-8"), locales + QStringLiteral("/de_DE.UTF-8")}),
              0);
    // The C library looks in LOCPATH for compiled locales, so it must be set before setlocale asks
    // for this one.
    qputenv("LOCPATH", QFile::encodeName(locales));
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    const auto received =
        HelperReceives(stub, {true, "Library", "A", true, 1.5, true, 100, true, 128.25, true, "c"});

    // Everything is put back before the result is checked, so that a failed check here does not
    // leave later tests running in German.
    QLocale::setDefault(previous);
    std::setlocale(LC_ALL, "C");
    qunsetenv("LOCPATH");
    ASSERT_TRUE(received.has_value());
    // Here a peak of 100 gives 28 * 100 / 128 = 21.875 and must arrive as 21, which shows that the
    // fraction is dropped and not rounded.
    EXPECT_EQ(*received, (QStringList{"true", "", "A", "true", "1.5", "true", "21", "true", "128", "true",
                                      "128.25", "c"}));
}

TEST(RuniTunesHelper, WithNoHelperNothingStartsAndNothingIsShown) {
    const ModalRecorder boxes;
    const iTunesHelperStub stub;
    QFile::remove(stub.HelperPath());
    // Helpers from earlier tests must have ended by now: one still running would be kept in the
    // list, which is expected to be empty below.
    ASSERT_TRUE(WaitForiTunesHelpers());
    EXPECT_FALSE(
        ModSongLoader::RuniTunesHelper({true, "Library", "A", true, 1, false, -1, false, -1, false, ""}));
    // The call clears ended helpers from the list even when it has none to start.
    EXPECT_TRUE(ModSongLoader::iTunesUpdaterScriptShells.empty()) << "the ended ones went, none came";
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

TEST(RuniTunesHelper, AFileWithoutExecutePermissionIsNotRun) {
    const iTunesHelperStub stub;
    // The file stays in place and readable, so only the missing execute permission can be the
    // reason for the refusal.
    QFile::setPermissions(stub.HelperPath(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(
        ModSongLoader::RuniTunesHelper({true, "Library", "A", true, 1, false, -1, false, -1, false, ""}));
    EXPECT_FALSE(stub.Arguments().has_value());
}

TEST(RuniTunesHelper, LooksInTheDataFolderThenTheResources) {
    const iTunesHelperStub stub;
    const QStringList folders = ModSongLoader::iTunesHelperFolders();
    // Comparing lists also fixes the order: the data folder comes before the program's resources.
    EXPECT_EQ(folders,
              (QStringList{stub.Folder() + QStringLiteral("/data/Quendal"), BuildInfo::ResourcesFolder()}));
}

TEST(RuniTunesHelper, KeepsARunningHelperAndDropsEndedOnes) {
    // A helper for the track "hold" waits for the file "release"; the others end at once.
    const iTunesHelperStub stub(
        0, QStringLiteral(
               "if [ \"$3\" = hold ]; then while [ ! -e \"$here/release\" ]; do sleep 0.01; done; fi"));
    ASSERT_TRUE(WaitForiTunesHelpers());
    // Starting from an empty list lets the sizes below be exact and makes front() the first helper
    // started here.
    ModSongLoader::iTunesUpdaterScriptShells.clear();
    const Values hold{true, "Library", "hold", false, -1, false, -1, false, -1, false, ""};
    const Values quick{true, "Library", "quick", false, -1, false, -1, false, -1, false, ""};
    bool heldEnded = false;
    // The callback writes to a local variable, so this helper has to end before the test returns;
    // the wait after the release file sees to that.
    ASSERT_TRUE(ModSongLoader::RuniTunesHelper(hold, [&](bool succeeded) { heldEnded = succeeded; }));
    // Kept to recognise the same object later; the list still owns it.
    ExternalCommand* held = ModSongLoader::iTunesUpdaterScriptShells.front().get();
    ASSERT_TRUE(ModSongLoader::RuniTunesHelper(quick));
    ASSERT_EQ(ModSongLoader::iTunesUpdaterScriptShells.size(), 2u);
    // Let the quick one end, then call again: it goes, the held one stays.
    ExternalCommand* second = ModSongLoader::iTunesUpdaterScriptShells.back().get();
    // The pointer is good only until the next RuniTunesHelper call, which drops ended helpers. The
    // main loop has to run here for the end to be noticed.
    ASSERT_TRUE(WaitOnMainLoop([&] { return !second->IsRunning(); }));
    ASSERT_TRUE(ModSongLoader::RuniTunesHelper(quick));
    // Two again: the ended quick helper went and the new one came. Without the clearing there
    // would be three.
    ASSERT_EQ(ModSongLoader::iTunesUpdaterScriptShells.size(), 2u);
    EXPECT_EQ(ModSongLoader::iTunesUpdaterScriptShells.front().get(), held) << "still running: kept";

    QFile release(stub.Folder() + QStringLiteral("/release"));
    // Opening for writing creates the file, and its existence alone ends the held script's loop.
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.close();
    ASSERT_TRUE(WaitForiTunesHelpers());
    // It starts false and takes the reported result, so true means that the callback came and that
    // it reported success.
    EXPECT_TRUE(heldEnded) << "its end was reported";
    ASSERT_TRUE(ModSongLoader::RuniTunesHelper(quick));
    EXPECT_EQ(ModSongLoader::iTunesUpdaterScriptShells.size(), 1u) << "only the new one is left";
    EXPECT_TRUE(WaitForiTunesHelpers());
}

// The forked copy starts the helper and exits at once, which runs its static destructors. Whatever
// they tear down must not take the running helper with it, and the exit code must still be 0.
TEST(RuniTunesHelperDeathTest, AHelperStillRunningAtQuitFinishesItsWork) {
    // Forked as it stands, so that the quitting copy starts this test's helper.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The helper waits until the program that started it has gone, then writes.
    const iTunesHelperStub stub(0, QStringLiteral("parent=$PPID; for i in $(seq 2000); do "
                                                  "kill -0 $parent 2>/dev/null || break; sleep 0.01; done"));
    EXPECT_EXIT(
        {
            ModSongLoader::RuniTunesHelper(
                {true, "Library", "quit", false, -1, false, -1, false, -1, false, ""});
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // Not a child of ours: its file is all there is to wait for.
    const QDeadlineTimer deadline(20000);
    // The helper belongs to the copy that quit, so it is not in this process's list and
    // WaitForiTunesHelpers would not wait for it.
    while (!stub.Arguments() && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(stub.Arguments().has_value()) << "the helper was stopped with the program";
    // The third argument is the track's ID, which shows that the record comes from this helper.
    // value() gives an empty string if the list is too short.
    EXPECT_EQ(stub.Arguments()->value(2), QStringLiteral("quit"));
}

} // namespace
