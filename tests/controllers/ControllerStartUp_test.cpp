// Initialising the loaded controllers at start-up and shutting them down at quit.
#include "ControllerFixture.h"
#include "LoaderFixture.h"

#include "controllers/DJController.h"
#include "controllers/DJControllerKeyboard.h"
#include "controllers/DJControllerMouse.h"
#include "controllers/DJControllerScriptTimer.h"
#include "controllers/DJControllerSubsystem.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <gtest/gtest.h>

using namespace controllertest;
using namespace testsupport;

namespace {

// A bundle whose Initialise script logs its name and succeeds unless told to fail, and whose
// ShutDown script logs its name.
FixtureBundle Logging(const char* className, const char* identity, const char* name, bool succeeds) {
    // The text opens a string literal and leaves it open: each script appends its own ending, so
    // name "A" gives DebugLog("A up") in one and DebugLog("A down") in the other. The carriage
    // return separates the script's two lines. The log line comes before the assignment, so a
    // controller told to fail still shows that it was asked.
    const std::string said = std::string("DebugLog(\"") + name;
    return {.className = className,
            .identity = identity,
            .name = name,
            .scripts = {{"Initialise", said + " up\")\rInitialised = " + (succeeds ? "True" : "False")},
                        {"ShutDown", said + " down\")"}}};
}

QStringList Said(const QStringList& log) {
    // Keeps just the lines that scripts wrote themselves, so the loader's and the controllers' own
    // messages don't disturb the exact comparisons.
    return log.filter(QStringLiteral("--ssss-- "));
}

TEST(ControllerStartUp, InitialisesLastToFirstAndDropsAFailedControllerFromTheActiveOnesOnly) {
    LoaderFolders folders;
    // Two of the four succeed, A and C, and two fail, B and D. The failing ones are of the
    // keyboard and the mouse class, so their removal from those lists can be checked too, and C
    // shows that a working mouse controller stays when another one fails.
    WriteControllerBundle(folders.UserPlugIns() / "A.plugin", Logging("DJController", "AAAA", "A", true));
    WriteControllerBundle(folders.UserPlugIns() / "B.plugin",
                          Logging("DJControllerKeyboard", "BBBB", "B", false));
    WriteControllerBundle(folders.UserPlugIns() / "C.plugin",
                          Logging("DJControllerMouse", "CCCC", "C", true));
    WriteControllerBundle(folders.UserPlugIns() / "D.plugin",
                          Logging("DJControllerMouse", "DDDD", "D", false));
    DJControllerSubsystem subsystem(folders.Folders());
    ConsoleCapture console;
    subsystem.LoadAllDJControllers();
    // Two failures out of four still count as a successful start, because A and C remain active.
    EXPECT_TRUE(subsystem.InitialiseAllDJControllers());
    const DJControllerRegistry& registry = subsystem.Registry();
    EXPECT_EQ(Said(Texts(console)),
              (QStringList{"--ssss-- D up", "--ssss-- C up", "--ssss-- B up", "--ssss-- A up"}));
    EXPECT_EQ(Names(registry.Controllers), (QStringList{"A@3", "C@3"}));
    EXPECT_EQ(Names(registry.AllControllers), (QStringList{"A@3", "B@3", "C@3", "D@3"}));
    // A keyboard or mouse controller that failed gets no keys and no clicks.
    EXPECT_EQ(Names(registry.KeyboardControllers), QStringList());
    EXPECT_EQ(Names(registry.MouseControllers), QStringList{"C@3"});
    EXPECT_EQ(subsystem.MouseControllers().size(), 1u);

    // A second capture keeps the lines of the shutdown apart from those of the start. C goes down
    // before A, again last to first, and B and D are not asked because they are no longer active.
    ConsoleCapture quit;
    subsystem.ShutdownAllDJControllers();
    EXPECT_EQ(Said(Texts(quit)), (QStringList{"--ssss-- C down", "--ssss-- A down"}));
    // Shutting down runs the scripts but leaves the list of active controllers as it was.
    EXPECT_EQ(Names(registry.Controllers), (QStringList{"A@3", "C@3"}));
}

TEST(ControllerStartUp, WithoutAnActiveControllerStartUpCannotGoOn) {
    // Nothing was loaded, so the lists don't exist at all. Shutting down and stopping the timers
    // must cope with that, and must not create the lists on the way.
    DJControllerSubsystem none;
    EXPECT_FALSE(none.InitialiseAllDJControllers());
    none.ShutdownAllDJControllers();
    none.StopAllTimers();
    EXPECT_FALSE(none.Registry().Controllers);
    // No mouse controller was ever added: the decks find none to send clicks to.
    EXPECT_FALSE(none.Registry().MouseControllers);
    EXPECT_TRUE(none.MouseControllers().empty());

    LoaderFolders folders;
    // The only controller fails its initialisation. It stays among all the loaded ones, but none
    // is active, and that alone makes the start report false.
    WriteControllerBundle(folders.UserPlugIns() / "A.plugin", Logging("DJController", "AAAA", "A", false));
    DJControllerSubsystem failing(folders.Folders());
    failing.LoadAllDJControllers();
    EXPECT_FALSE(failing.InitialiseAllDJControllers());
    EXPECT_EQ(Names(failing.Registry().AllControllers), QStringList{"A@3"});
}

TEST(KeyboardController, AKeyIsDownWhileTheKeyListenerHoldsIt) {
    using platform::script::IntegerValue;
    using platform::script::StringValue;
    using platform::script::TypeKind;
    DJControllerRegistry registry;
    DJControllerKeyboard keyboard(registry);
    EXPECT_FALSE(keyboard.ButtonIsDown(IntegerValue(TypeKind::Int32, 126)));
    // Held keys live in the registry, and the controller looks there on each call: inserting the
    // code is enough for the next question to answer true, and erasing it for false.
    registry.HeldKeys.insert(126);
    EXPECT_TRUE(keyboard.ButtonIsDown(IntegerValue(TypeKind::Int32, 126)));
    // The key may come as a number or as text that holds one, so "126" finds the same key as 126.
    EXPECT_TRUE(keyboard.ButtonIsDown(StringValue("126")));
    EXPECT_FALSE(keyboard.ButtonIsDown(IntegerValue(TypeKind::Int32, 125)));
    registry.HeldKeys.erase(126);
    EXPECT_FALSE(keyboard.ButtonIsDown(IntegerValue(TypeKind::Int32, 126)));
}

TEST(MouseController, ButtonIsDownIsWhatTheScriptsSetAndInitialiseReadsTheDoubleClickTime) {
    using platform::script::IntegerValue;
    using platform::script::StringValue;
    using platform::script::TypeKind;
    using platform::script::Value;
    DJControllerRegistry registry;
    auto mouse = std::make_shared<DJControllerMouse>(registry);
    mouse->SetUniqueID(std::string("MICE"));
    // Until a script sets the flag, the answer is false for nil, empty text, a name and a number
    // alike: the element asked for plays no part.
    for (const Value& element :
         {Value(), StringValue(""), StringValue("left"), IntegerValue(TypeKind::Int32, 3)})
        EXPECT_FALSE(mouse->ButtonIsDown(element));
    // The script logs DoubleClickTime as it runs, which shows that the value is filled in before
    // the script starts and not after it.
    AddScript(*mouse, "Initialise", {},
              {"DebugLog(Str(DoubleClickTime))", "MouseButtonIsDown = True", "Initialised = True"});
    mouse->ControllerWriteDebugMessages = true;
    QStyleHints* hints = QGuiApplication::styleHints();
    const int saved = hints->mouseDoubleClickInterval();
    // The style hints are shared by the whole process, so the old interval is put back straight
    // after Initialise, before any check.
    hints->setMouseDoubleClickInterval(500);
    ConsoleCapture console;
    EXPECT_TRUE(mouse->Initialise());
    hints->setMouseDoubleClickInterval(saved);
    // An interval of 500 ms comes out as 30, which is what 60 units a second give: 500 * 60 /
    // 1000.
    EXPECT_EQ(mouse->DoubleClickTime, 30.0);
    EXPECT_TRUE(Texts(console).contains(QStringLiteral("--ssss-- 30")))
        << Texts(console).join(u'\n').toStdString();
    for (const Value& element : {Value(), StringValue("left"), IntegerValue(TypeKind::Int32, 3)})
        EXPECT_TRUE(mouse->ButtonIsDown(element));
}

} // namespace
