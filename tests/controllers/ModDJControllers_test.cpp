/*
 * Checks that a notification sent through ModDJControllers reaches, in list order, the controllers
 * that hold a script of that name, with its arguments recorded as names and values in the order
 * given. The test installs Subsystems whose controllers are recording ones, sends two
 * notifications, compares the call list the recorders share, and puts the standard Subsystems
 * back.
 */
#include "subsystems/ModDJControllers.h"
#include "subsystems/Subsystems.h"
#include "support/qt/RecordingControllers.h"

#include <gtest/gtest.h>

namespace {

TEST(NotifyControllers, CallsTheScriptOfEveryControllerThatHasItInOrder) {
    QStringList calls;
    auto controllers = std::make_unique<RecordingControllers>();
    const QStringList cue{QStringLiteral("SetCueLight")};
    controllers->owned.push_back(
        std::make_unique<RecordingController>(cue, calls, QStringLiteral("first"), -5));
    controllers->owned.push_back(
        std::make_unique<RecordingController>(QStringList{}, calls, QStringLiteral("none"), 0));
    controllers->owned.push_back(
        std::make_unique<RecordingController>(cue, calls, QStringLiteral("last"), 0));
    Subsystems subsystems = Subsystems::Standard();
    subsystems.controllers = std::move(controllers);
    Subsystems::Install(std::move(subsystems));

    ModDJControllers::NotifyControllers(QStringLiteral("SetCueLight"),
                                        {QStringLiteral("inPlayer"), 2, QStringLiteral("inState"), true});
    // No controller holds this script, so the call must leave the list as it was.
    ModDJControllers::NotifyControllers(QStringLiteral("DrawTempo"), {QStringLiteral("inPlayer"), 1});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first:SetCueLight(inPlayer,2,inState,true)"),
                                  QStringLiteral("last:SetCueLight(inPlayer,2,inState,true)")}));
    Subsystems::Install(Subsystems::Standard());
}

} // namespace
