// Action rows that need no real deck: the loading guards and texts without a rack, the
// keyboard's angle steps on the jog wheel, and the switch to iTunes through its helper.
#include "ControllerFixture.h"

#include "controllers/ControllerInterface.h"
#include "controllers/DJControllerKeyboard.h"
#include "support/TempDir.h"
#include "support/qt/FakeRack.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

using namespace controllertest;
using platform::script::TypeKind;
using platform::script::Value;

Value Int(int value) {
    return platform::script::IntegerValue(TypeKind::Int32, value);
}

// Runs an action by name through the table of the controller's own class, the way a script's call
// names it. Exactly one row has to match: none or several throw, so a misspelt or ambiguous name
// fails the test instead of passing without having called anything.
Value Call(DJController& controller, const char* name, std::vector<Value> arguments = {}) {
    const ControllerInterface& table = controller.Interface();
    const auto rows = table.Bindings().FindOperations(name, false);
    if (rows.size() != 1)
        throw std::logic_error(std::string("no single action ") + name);
    return table.Call(controller, rows.front()->id, arguments);
}

TEST(DeckActionRows, WithoutARackTheGuardsLetEverythingPassAndTheTextsStillAnswer) {
    // The expectations below hold only without a rack, so one left behind by another test stops
    // this test here.
    ASSERT_EQ(ModPrefs::myRack(), nullptr);
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    EXPECT_TRUE(controller->CDPlayer_NotLockedWhilstLoading(1));
    EXPECT_TRUE(DJControllerActions::Shared_Rack_NoCDPlayerIsLockedWhilstLoading());
    EXPECT_EQ(Call(*controller, "GetText_NoTrackLoaded").Text(), "No track loaded");
    EXPECT_EQ(Call(*controller, "Rack_GetCurrentCDPlayer").integer, 1);
    // Without a deck to ask, the tempo is answered with -1 and the current player with 1; neither
    // raises an error.
    EXPECT_EQ(Call(*controller, "CDPlayer_GetCurrentTrackBPM", {Int(1)}).real, -1);
    EXPECT_NO_THROW(Call(*controller, "CDPlayer_CueCDPlayer", {Int(5)})) << "no rack: nothing is looked up";
}

TEST(DeckActionRows, TheKeyboardTurnsTheDialByItsAngleSteps) {
    // The fake rack isn't passed to any call: the actions find it by themselves, and what they ask
    // of its decks lands in its log.
    testsupport::FakeRack rack;
    DJControllerRegistry registry;
    auto keyboard = std::make_shared<DJControllerKeyboard>(registry);
    auto other = MakeController(registry);
    // Amount 3 on deck 2 through both controllers: the keyboard moves the dial by 6, the plain
    // controller by 3.
    Call(*keyboard, "JogWheel_MoveByAmount", {Int(3), Int(2)});
    Call(*other, "JogWheel_MoveByAmount", {Int(3), Int(2)});
    EXPECT_EQ(rack.log, (std::vector<std::string>{"CDJogWheel 2 AutoMoveInnerDial 6",
                                                  "CDJogWheel 2 AutoMoveInnerDial 3"}));
}

// A controller class may hold its decks for loading longer: every action that leaves a loading
// deck alone asks the controller itself.
class AlwaysLoading : public DJController {
public:
    using DJController::DJController;
    // Answers for any player that its deck is held, so an action that asks first is stopped
    // without a track having to load.
    bool CDPlayer_NotLockedWhilstLoading(int) override { return false; }
};

TEST(DeckActionRows, TheLoadingStepAsksTheControllerItself) {
    testsupport::FakeRack rack;
    DJControllerRegistry registry;
    auto controller = std::make_shared<AlwaysLoading>(registry);
    // Of the four actions, cueing and moving the shuttle wheel ask first and leave nothing in the
    // log. Setting the play mode and stopping the shuttle wheel go through even while a deck is
    // loading.
    Call(*controller, "CDPlayer_CueCDPlayer", {Int(1)});
    Call(*controller, "ShuttleWheel_MoveByAmount", {Int(10), Int(1)});
    Call(*controller, "CDPlayer_SetPlayMode", {Int(2), Int(1)});
    Call(*controller, "ShuttleWheel_Stop", {Int(1)});
    // The jog timers' shared move asks the deck, not the controller.
    DJControllerActions::Shared_JogWheel_MoveByAmount(4, 1, 1);
    EXPECT_EQ(rack.log, (std::vector<std::string>{"CDPlayer 1 SetPlayMode 2", "CDJogWheel 1 JogWheelStop",
                                                  "CDJogWheel 1 AutoMoveInnerDial 4"}));
}

// A helper of the test's own in $XDG_DATA_HOME/Quendal that records its run and answers `answer`.
class SwitchHelper {
public:
    explicit SwitchHelper(const std::string& answer) {
        // An unset variable is told apart from one set to empty text, so that the destructor can
        // unset it again instead of leaving an empty value.
        if (qEnvironmentVariableIsSet("XDG_DATA_HOME"))
            previous_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder_.path() / "data").string()));
        // The shell script marks its run by creating a file named after its own path with ".ran"
        // added, and only then prints the answer.
        const auto helper = folder_.write("data/Quendal/quendal-switch-to-itunes",
                                          "#!/bin/sh\ntouch \"$0.ran\"\necho '" + answer + "'\n");
        // A file that was just written isn't executable, so without this permission the helper
        // couldn't be started.
        QFile::setPermissions(QString::fromStdString(helper.string()), QFile::ReadOwner | QFile::ExeOwner);
        ran_ = QString::fromStdString(helper.string()) + QStringLiteral(".ran");
    }
    // The destructor's body runs before the members are destroyed, so the variable has left the
    // temporary folder before that folder goes.
    ~SwitchHelper() {
        if (previous_)
            qputenv("XDG_DATA_HOME", *previous_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    bool Ran() const { return QFileInfo::exists(ran_); }

private:
    testsupport::TempDir folder_;
    std::optional<QByteArray> previous_;
    QString ran_;
};

TEST(DeckActionRows, TheSwitchToiTunesRunsItsHelperWithoutARack) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    for (const char* answer : {"true", "FALSE"}) {
        // A new helper for each answer has its own folder, so the mark of the first run can't pass
        // for the second.
        SwitchHelper helper(answer);
        EXPECT_NO_THROW(Call(*controller, "Rack_ToggleQuendalAndiTunes")) << answer;
        // Checked right after the action returns, so the action must not come back before its
        // helper has run.
        EXPECT_TRUE(helper.Ran()) << answer;
    }
}

} // namespace
