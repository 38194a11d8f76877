// The controller's own values from its bundle's Info.plist.
#include "controllers/BitHelpers.h"
#include "controllers/DJController.h"

#include "bundle/Bundle.h"
#include "core/ModLogging.h"
#include "core/ModMsgBox.h"
#include "texts/ModLocalisation.h"

#include <QStringList>

#include <limits>

using platform::bundle::Bundle;
using platform::bundle::PlistKind;
using platform::bundle::PlistValue;

namespace {

// The decimal number a version field starts with, after blanks and an optional sign: 0 when
// it starts with none, held at the 32-bit limits when it passes them.
int32_t LeadingInteger(const QString& field) {
    qsizetype i = 0;
    while (i < field.size() && (field[i] == QLatin1Char(' ') || field[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == QLatin1Char('-') || field[i] == QLatin1Char('+')))
        negative = field[i++] == QLatin1Char('-');
    // One more than the largest 32-bit integer, which is the magnitude of the smallest one, so
    // -2147483648 can be reached exactly.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    // Capping after each digit bounds the next step to 2147483648 * 10 + 9, which fits 64 bits
    // however long the field is. Reading stops at the first character that is no digit: "12b3"
    // gives 12.
    for (; i < field.size() && field[i] >= QLatin1Char('0') && field[i] <= QLatin1Char('9'); ++i)
        magnitude = std::min(kLimit, magnitude * 10 + (field[i].unicode() - '0'));
    if (negative)
        return static_cast<int32_t>(-magnitude);
    // The positive side ends one lower than the negative one, so the cap has to come down by 1
    // before the conversion.
    return static_cast<int32_t>(std::min(magnitude, kLimit - 1));
}

} // namespace

// A missing value and one of another kind look the same to the caller: both give an empty string.
QString DJController::GetStringFromCFObject(const PlistValue* value) {
    return value != nullptr && value->kind == PlistKind::String ? QString::fromUtf8(value->text) : QString();
}

// Only a real Boolean counts; a number or a string in its place reads as False.
bool DJController::GetBooleanFromCFObject(const PlistValue* value) {
    return value != nullptr && value->kind == PlistKind::Boolean && value->boolean;
}

int32_t DJController::GetIntegerFromCFObject(const PlistValue* value) {
    return value != nullptr ? value->IntegerValue() : 0;
}

std::optional<uint32_t> DJController::PackMinimumVersion(const QString& text) {
    // The split keeps empty fields, so "1..2" has three and reads as 1.0.2, while "1.2" has two
    // and is refused. Text in a field does not refuse the version: "1.x.2" also reads as 1.0.2.
    const QStringList fields = text.split(QLatin1Char('.'));
    if (fields.size() != 3)
        return std::nullopt;
    return BitHelpers::PackVersion(LeadingInteger(fields[0]), LeadingInteger(fields[1]),
                                   LeadingInteger(fields[2]), 0);
}

// The members are filled before the first check, so after a False return the controller is partly
// set and the caller has to drop it.
bool DJController::LoadValuesFromBundleInfoPlist(const Bundle& bundle) {
    auto text = [&](const char* key) { return GetStringFromCFObject(bundle.ValueForInfoDictionaryKey(key)); };
    ControllerName = text("CFBundleName");
    ControllerMinimumQuendalVersion = text("ControllerMinimumQuendalVersion");
    ControllerUniqueID = text("ControllerUniqueID");
    ControllerVersionString = text("CFBundleVersion");
    ControllerGetInfoString = text("CFBundleGetInfoString");
    ControllerMoreInfoURL = text("ControllerMoreInfoURL");
    ControllerWriteDebugMessages =
        GetBooleanFromCFObject(bundle.ValueForInfoDictionaryKey("ControllerWriteDebugMessages"));
    // Done before the first message below, so the log is open by the time the controller has
    // something to report.
    if (ControllerWriteDebugMessages)
        ModLogging::OpenLog();

    Log(QStringLiteral("--cccc-- Started controller debugging for ") + ControllerName);
    if (ControllerName.isEmpty()) {
        Log(QStringLiteral("--!!!!-- ControllerName not set in Info.plist file"));
        return false;
    }
    Log(QStringLiteral("--cccc-- ControllerName = ") + ControllerName);
    if (ControllerMinimumQuendalVersion.isEmpty()) {
        Log(QStringLiteral("--!!!!-- ControllerMinimumQuendalVersion not set in Info.plist file"));
        return false;
    }
    const std::optional<uint32_t> minimum = PackMinimumVersion(ControllerMinimumQuendalVersion);
    if (!minimum) {
        Log(QStringLiteral("--!!!!-- ControllerMinimumQuendalVersion is not in the format x.y.z"));
        return false;
    }
    // Unsigned: a first field of 128 or more is a large version, never a negative one.
    if (App_GetVersion() < *minimum) {
        Log(QStringLiteral("--!!!!-- ControllerMinimumQuendalVersion is greater than the current version of "
                           "Quendal"));
        // The one failure here that is also shown to the user, with the controller's name and the
        // version it needs; the other failures are just logged.
        ModMsgBox::ErrorMessageBox(
            ModLocalisation::Text_Controller_NeedsNewerVersionPart1() + ControllerName +
            ModLocalisation::Text_Controller_NeedsNewerVersionPart2() + ControllerMinimumQuendalVersion +
            ModLocalisation::Text_Controller_NeedsNewerVersionPart3());
        return false;
    }
    Log(QStringLiteral("--cccc-- ControllerMinimumQuendalVersion = ") + ControllerMinimumQuendalVersion);

    // The table refers to the members filled above and copies nothing, so it tests exactly what
    // the controller will keep.
    const struct {
        const QString& value;
        const char* name;
    } required[] = {
        {ControllerUniqueID, "ControllerUniqueID"},
        {ControllerVersionString, "ControllerVersionString"},
        {ControllerGetInfoString, "ControllerGetInfoString"},
    };
    // Stops at the first empty value, so the log shows the values accepted before it and then the
    // name of the missing one.
    for (const auto& [value, name] : required) {
        if (value.isEmpty()) {
            Log(QStringLiteral("--!!!!-- ") + QLatin1String(name) +
                QStringLiteral(" not set in Info.plist file"));
            return false;
        }
        Log(QStringLiteral("--cccc-- ") + QLatin1String(name) + QStringLiteral(" = ") + value);
    }
    // This value is optional: it is logged even when empty and does not affect the result.
    Log(QStringLiteral("--cccc-- ControllerMoreInfoURL = ") + ControllerMoreInfoURL);
    return true;
}
