/*
 * Checks that registered controls are found by name, index and type together, and that a miss
 * gives null from Find but an exception from Get. The controls belong to the tests, so a lookup
 * has to return the address of the very object registered.
 */
#include "controls/ControlRegistry.h"
#include "controls/DrawnCanvas.h"
#include "core/time/Timer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ControlRegistry, FindsControlsByNameAndIndexInTheirRole) {
    // Declared before the controls, so it outlives them when the test ends.
    ControlRegistry registry;
    DrawnCanvas deck1, deck2;
    Timer soundTimer;
    registry.Add(deck1, QStringLiteral("CDPlayer"), 1);
    registry.Add(deck2, QStringLiteral("CDPlayer"), 2);
    registry.Add(soundTimer, QStringLiteral("CDSoundTimer"));

    EXPECT_EQ(registry.Find(QStringLiteral("CDPlayer"), 2), &deck2);
    EXPECT_EQ(registry.Find<DrawnCanvas>(QStringLiteral("CDPlayer"), 1), &deck1);
    EXPECT_EQ(registry.Find<Timer>(QStringLiteral("CDSoundTimer")), &soundTimer);
    // Another index, no index, another role: none.
    EXPECT_EQ(registry.Find(QStringLiteral("CDPlayer"), 3), nullptr);
    // Leaving the index out does not match an indexed control of that name.
    EXPECT_EQ(registry.Find(QStringLiteral("CDPlayer")), nullptr);
    // Name and index both match here; the type alone rules it out.
    EXPECT_EQ(registry.Find<Timer>(QStringLiteral("CDPlayer"), 1), nullptr);
    EXPECT_THROW(registry.Get<Timer>(QStringLiteral("CDPlayer"), 1), NilObjectException);
    EXPECT_THROW(registry.Get<DrawnCanvas>(QStringLiteral("CDPlayer"), 0), NilObjectException);
    // A handler serving an array reads its sender's index.
    EXPECT_EQ(ControlRegistry::IndexOf(deck2), 2);
    EXPECT_EQ(ControlRegistry::IndexOf(soundTimer), ControlRegistry::kNoIndex);
    DrawnCanvas unregistered;
    EXPECT_EQ(ControlRegistry::IndexOf(unregistered), ControlRegistry::kNoIndex);
}

TEST(ControlRegistry, ADestroyedControlIsNoLongerFound) {
    ControlRegistry registry;
    auto knob = std::make_unique<DrawnCanvas>();
    registry.Add(*knob, QStringLiteral("ChannelGain"), 1);
    // Destroys the control while the registry lives, without telling it; the lookup must then give
    // null, not a dangling pointer.
    knob.reset();
    EXPECT_EQ(registry.Find(QStringLiteral("ChannelGain"), 1), nullptr);
}

} // namespace
