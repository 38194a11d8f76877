#include "core/ModSystemChecks.h"

#include "core/ModMsgBox.h"
#include "texts/ModLocalisation.h"

namespace ModSystemChecks {

namespace {

// The media layer's version as the checks read it: 7.3.0.
constexpr uint32_t kMediaLayerVersion = 0x07308000;
// The major and minor version joined as a decimal number: 7.3.
constexpr int kMinimumQuickTime = 73;

} // namespace

SystemFacts ThisSystem() {
    return {kMinimumSystemVersion, kMediaLayerVersion};
}

bool SystemChecks(const SystemFacts& facts) {
    return MacOSCheck(facts.systemVersion) && QuicktimeCheck(facts.quickTimeVersion);
}

bool MacOSCheck(int32_t systemVersion) {
    if (systemVersion < kMinimumSystemVersion) {
        ModMsgBox::ErrorMessageBox(ModLocalisation::Text_RequiresQuickTime());
        return false;
    }
    return true;
}

bool QuicktimeCheck(std::optional<uint32_t> quickTimeVersion) {
    const QString requirement = ModLocalisation::Text_RequiresQuickTime() + QStringLiteral(" ");
    if (!quickTimeVersion) {
        ModMsgBox::ErrorMessageBox(requirement + ModLocalisation::Text_DownloadAndInstallQuickTime());
        return false;
    }
    // Upper-case hexadecimal without leading zeros: 7.3 begins "73", 7.2.1 "72".
    const int majorMinor = QString::number(*quickTimeVersion, 16).toUpper().left(2).toInt();
    if (majorMinor < kMinimumQuickTime) {
        ModMsgBox::ErrorMessageBox(requirement + ModLocalisation::Text_DownloadNewerVersion());
        return false;
    }
    return true;
}

} // namespace ModSystemChecks
