/*
 * Runs SystemChecks on a table of version pairs, then without arguments, where the machine running
 * the tests must pass. A ModalRecorder stands in for the user, so a refusal is judged by both the
 * returned flag and the message text.
 */
#include "core/ModSystemChecks.h"

#include "ModalRecorder.h"

#include <gtest/gtest.h>

namespace {

const QString kRequires =
    QStringLiteral("Sorry, but this version of Quendal requires Linux and FFmpeg 5.1 or later.");

struct CheckCase {
    int32_t systemVersion;
    std::optional<uint32_t> quickTimeVersion;
    bool passes;
    QString message; // empty: none shown
};

TEST(ModSystemChecks, ComparesSystemThenMediaLayerAndNamesWhatIsMissing) {
    const QString install = kRequires + QStringLiteral(" Please download and install FFmpeg.");
    const QString newer = kRequires + QStringLiteral(" Please download a newer version.");
    // The rows bracket each limit: 0x1048 fails and 0x1049 passes, while 0x07218000 fails and
    // 0x07300000 passes. A missing media version asks for an install, an old one for a newer
    // version.
    const CheckCase cases[] = {
        {0x1049, 0x07300000, true, {}},           {0x1050, 0x07608000, true, {}},
        {0x1048, 0x07300000, false, kRequires},   {0, 0x07300000, false, kRequires},
        {0x1048, std::nullopt, false, kRequires}, // only the first failure is told
        {0x1049, std::nullopt, false, install},   {0x1049, 0x07218000, false, newer}, // 7.2.1
        {0x1049, 0x06500000, false, newer},                                           // 6.5
    };
    for (const CheckCase& c : cases) {
        // A fresh recorder for each row keeps messages of earlier rows out of the comparison.
        ModalRecorder recorder;
        EXPECT_EQ(ModSystemChecks::SystemChecks({c.systemVersion, c.quickTimeVersion}), c.passes)
            << std::hex << c.systemVersion;
        EXPECT_EQ(recorder.Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

TEST(ModSystemChecks, ThisSystemPasses) {
    ModalRecorder recorder;
    EXPECT_TRUE(ModSystemChecks::SystemChecks());
    EXPECT_TRUE(recorder.Messages().isEmpty());
}

} // namespace
