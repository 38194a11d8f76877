// The bit and version helpers, through a script as bundles call them.
#include "ControllerFixture.h"

#include "controllers/BitHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace controllertest;

// Runs `expression` in a script of a fresh controller; its value as text.
std::string Evaluate(const std::string& expression) {
    DJControllerRegistry registry;
    auto controller = MakeController(registry);
    AddScript(*controller, "Evaluate", {}, {"SetProperty(\"r\", " + expression + ")"});
    EXPECT_EQ(controller->CallInterfaceScript(QStringLiteral("Evaluate"), {}), 0) << expression;
    return ToText(controller->GetProperty("r"));
}

TEST(BitHelpers, ScriptOperations) {
    const std::pair<const char*, const char*> cases[] = {
        {"BitWise_BitAnd(-1, 255)", "255"},
        {"BitWise_BitXOr(-1, 0)", "-1"},
        {"BitWise_BitOr(&h0F, &hF0)", "255"},
        {"BitWise_OnesComplement(0)", "-1"},
        {"BitWise_BitNot(&h0F)", "-16"},
        {"BitWise_ShiftLeft(1, 31, 64)", "-2147483648"},
        {"BitWise_ShiftLeft(1, 32, 64)", "0"},
        {"BitWise_ShiftLeft(-1, 4, 64)", "-16"},
        {"BitWise_ShiftRight(256, 4, 64)", "16"},
        {"BitWise_ShiftRight(-8, 1, 64)", "-4"},
        {"BitWise_ShiftRight(-8, 32, 64)", "-1"},
        {"BitWise_ShiftRight(-1, 33, 64)", "2147483647"},
        {"BitWise_ShiftRight(-1, 60, 64)", "15"},
        // Narrower words keep their low bits; counts and widths outside their ranges give 0.
        {"BitWise_ShiftLeft(255, 4, 8)", "240"},
        {"BitWise_ShiftRight(-1, 4, 8)", "15"},
        {"BitWise_ShiftLeft(1, 64, 64)", "0"},
        {"BitWise_ShiftLeft(1, -1, 64)", "0"},
        {"BitWise_ShiftRight(1, 0, 0)", "0"},
        {"BitWise_ShiftRight(1, 0, 65)", "0"},
        {"BitWise_BitIsSet(1, 0)", "True"},
        {"BitWise_BitIsSet(1, 1)", "False"},
        {"BitWise_BitIsSet(-1, 31)", "True"},
        {"BitWise_BitIsSet(-1, 32)", "False"},
        {"BitWise_BitIsSet(-1, -1)", "False"},
        {"BitWise_BitCount(-1)", "32"},
        {"BitWise_BitCount(&h0101)", "2"},
        {"BitWise_BitClear(&hFF, &h0F)", "240"},
        {"BitWise_BitDiff(&hFF, &h0F)", "240"},
        {"BitWise_BitNAnd(-1, &hFF)", "-256"},
        {"BitWise_BitNOr(0, &hFF)", "-256"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(Evaluate(expression), expected) << expression;
}

TEST(BitHelpers, PackedVersions) {
    EXPECT_EQ(BitHelpers::PackVersion(3, 1, 2, 5), 0x03010205u);
    EXPECT_EQ(BitHelpers::PackVersion(3, 1, 2, 300), 0x0301032cu); // the carry lands in the third byte
    EXPECT_EQ(BitHelpers::PackVersion(200, 0, 0, 0) >> 24, 200u);
    // The program's own: its CMake version with 1 below it in a build that is not a release.
    EXPECT_EQ(Evaluate("App_GetVersion()"), std::to_string(BitHelpers::PackVersion(1, 0, 0, 1)));
    EXPECT_EQ(Evaluate("App_GetShortVersion()"), "1.0.0");
}

TEST(DateTimeDelay, WaitsAtMostTwoSeconds) {
    const std::pair<double, int64_t> cases[] = {
        {0.25, 250'000},
        {-1, 0},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 2'000'000},
        {-std::numeric_limits<double>::infinity(), 0},
        {1e300, 2'000'000},
    };
    for (const auto& [seconds, microseconds] : cases)
        EXPECT_EQ(DJController::DelayMicroseconds(seconds), microseconds) << seconds;
}

} // namespace
