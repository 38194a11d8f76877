// The options a controller bundle declares in its Info.plist, and their values for scripts.
#include "controllers/DJController.h"

#include "bundle/Bundle.h"
#include "controllerprefs/DJControllerPreferenceCheckbox.h"
#include "controllerprefs/DJControllerPreferencePopupMenu.h"
#include "controllers/ScriptValues.h"

#include <algorithm>

using platform::bundle::Bundle;
using platform::bundle::PlistKind;
using platform::bundle::PlistValue;
using namespace platform::script;

namespace {

// Beyond this a numeric option's menu is refused: nobody picks from more rows.
constexpr int64_t kMaxMenuItems = 1000;

// One element of ControllerPrefsOptions on its way to an option. Each reader logs why it
// refused and answers nothing, which ends the reading.
class OptionElement {
public:
    // Keeps references only, so the controller and the plist element must outlive this object; the
    // loader makes a fresh one for each pass of its loop.
    OptionElement(DJController& controller, const PlistValue& element)
        : controller_(controller), element_(element) {}

    const PlistValue* Find(const char* key) const { return element_.Find(key); }
    void Log(const QString& text) const { controller_.Log(QStringLiteral("--cccc-- ") + text); }

    // The value of a key that must be there and be of `kind` (a number for Integer).
    const PlistValue* Required(const char* key, const QString& constant, PlistKind kind,
                               const char* wrongKind, const char* missingEnd = "") const {
        const PlistValue* value = Find(key);
        if (value == nullptr) {
            Log(QStringLiteral("Dictionary does not contain key ") + constant + QLatin1String(missingEnd));
            return nullptr;
        }
        // Integer is the loose case: whatever IsNumber accepts passes, and the callers then take
        // it through IntegerValue. Every other kind must match exactly.
        const bool right = kind == PlistKind::Integer ? value->IsNumber() : value->kind == kind;
        if (!right) {
            Log(constant + QLatin1String(wrongKind));
            return nullptr;
        }
        return value;
    }
    // The kind expected depends on the option: Boolean for a checkbox, Integer for a numeric menu,
    // String for a text menu.
    const PlistValue* DefaultValue(PlistKind kind) const {
        return Required("DefaultValue", QStringLiteral("kCFBundleControllerPrefsKey_DefaultValue"), kind,
                        " is of an unrecognised type");
    }

private:
    DJController& controller_;
    const PlistValue& element_;
};

// A carriage return alone counts as well as a line feed, since either could split an entry that
// must stay on one line.
bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// The menu's values from `minimum` by `increment` while they do not pass `maximum`, in 64
// bits so that no step leaves the range; nothing when that never ends or is too long.
std::optional<std::vector<int64_t>> MenuValues(const OptionElement& element, int64_t minimum, int64_t maximum,
                                               int64_t increment) {
    // Stays 0 when the increment points away from the maximum, as with 5 to 1 by 1. That gives an
    // empty list, which is a valid answer and differs from the nullopt of a refusal.
    int64_t count = 0;
    // The division drops the remainder, so the last value may fall short of the maximum: 0 to 10
    // by 3 gives 10 / 3 + 1 = 4 values, 0, 3, 6 and 9. Counting down from 10 to 0 by -4 gives 10 /
    // 4 + 1 = 3 values, 10, 6 and 2.
    if (increment > 0 && minimum <= maximum)
        count = (maximum - minimum) / increment + 1;
    else if (increment < 0 && minimum >= maximum)
        count = (minimum - maximum) / -increment + 1;
    else if (increment == 0 && minimum <= maximum) {
        element.Log(QStringLiteral("kCFBundleControllerPrefsKey_Increment of 0 never reaches "
                                   "kCFBundleControllerPrefsKey_MaximumValue"));
        return std::nullopt;
    }
    // Tested on the count before anything is allocated, so a huge range costs nothing. 0 to 999 by
    // 1 makes 1000 items and passes; 0 to 1000 makes 1001 and is refused.
    if (count > kMaxMenuItems) {
        element.Log(QStringLiteral("The menu would have more than ") + QString::number(kMaxMenuItems) +
                    QStringLiteral(" items"));
        return std::nullopt;
    }
    std::vector<int64_t> values;
    for (int64_t k = 0; k < count; ++k)
        values.push_back(minimum + k * increment);
    return values;
}

// Answers null as soon as one key is refused. The reader that refused has logged the reason by
// then, so neither this function nor the loader logs again.
std::unique_ptr<DJControllerPreference> NumericPopupMenu(const OptionElement& element,
                                                         DJController& controller, const QString& prefName,
                                                         const QString& name) {
    const PlistValue* defaultValue = element.DefaultValue(PlistKind::Integer);
    if (defaultValue == nullptr)
        return nullptr;
    const char* kWrongNumber = " is of an unrecognised type";
    const PlistValue* minimum =
        element.Required("MinValue", QStringLiteral("kCFBundleControllerPrefsKey_MinimumValue"),
                         PlistKind::Integer, kWrongNumber);
    if (minimum == nullptr)
        return nullptr;
    const PlistValue* maximum =
        element.Required("MaxValue", QStringLiteral("kCFBundleControllerPrefsKey_MaximumValue"),
                         PlistKind::Integer, kWrongNumber);
    if (maximum == nullptr)
        return nullptr;
    const PlistValue* increment =
        element.Required("Increment", QStringLiteral("kCFBundleControllerPrefsKey_Increment"),
                         PlistKind::Integer, kWrongNumber);
    if (increment == nullptr)
        return nullptr;
    const auto values =
        MenuValues(element, minimum->IntegerValue(), maximum->IntegerValue(), increment->IntegerValue());
    // Tests whether MenuValues refused, not whether the list is empty; an empty list goes on and
    // makes a menu without items.
    if (!values)
        return nullptr;
    // The default is handed over as decimal text, the same form the items below get for both their
    // arguments, so that the two can be compared as strings.
    auto option = std::make_unique<DJControllerPreferencePopupMenu>(
        controller, DJControllerPreference::kNumericPopupMenu, prefName, name,
        QString::number(defaultValue->IntegerValue()));
    for (int64_t value : *values)
        option->AddMenuItem(QString::number(value), QString::number(value));
    return option;
}

std::unique_ptr<DJControllerPreference> TextPopupMenu(const OptionElement& element, DJController& controller,
                                                      const QString& prefName, const QString& name) {
    const QString constant = QStringLiteral("kCFBundleControllerPrefsKey_StringsList");
    const PlistValue* list =
        element.Required("StringsList", constant, PlistKind::Array, " is of an unrecognised type");
    if (list == nullptr)
        return nullptr;
    // The whole list is checked before the option is made, so one bad item refuses the option
    // instead of leaving a partly filled menu. The index in the log counts from 0.
    for (size_t j = 0; j < list->elements.size(); ++j) {
        const PlistValue& item = list->elements[j];
        const QString itemName = constant + QStringLiteral(" item ") + QString::number(j);
        if (item.kind != PlistKind::String) {
            element.Log(itemName + QStringLiteral(" is not a string"));
            return nullptr;
        }
        // The value is stored as one line of the preferences file.
        if (HasLineBreak(item.text)) {
            element.Log(itemName + QStringLiteral(" holds a line break"));
            return nullptr;
        }
    }
    const PlistValue* defaultValue = element.DefaultValue(PlistKind::String);
    if (defaultValue == nullptr)
        return nullptr;
    // The items are known to be strings by now, so comparing their text is enough. The match is
    // exact, including case, and an empty list refuses whatever default was given.
    bool listed = false;
    for (const PlistValue& item : list->elements)
        listed = listed || item.text == defaultValue->text;
    if (!listed) {
        element.Log(
            QStringLiteral("kCFBundleControllerPrefsKey_DefaultValue was not found in the StringsList"));
        return nullptr;
    }
    auto option = std::make_unique<DJControllerPreferencePopupMenu>(
        controller, DJControllerPreference::kTextPopupMenu, prefName, name,
        ScriptValues::FromUtf8(defaultValue->text));
    for (const PlistValue& item : list->elements)
        option->AddMenuItem(ScriptValues::FromUtf8(item.text), ScriptValues::FromUtf8(item.text));
    return option;
}

} // namespace

// Answers true when the bundle declares no options and false at the first element that is refused.
// Elements are stored as they are read and nothing is rolled back, so after a false the options
// ahead of the bad element are still in ControllerPreferenceValues.
bool DJController::LoadControllerPreferenceOptionsFromBundleInfoPlist(const Bundle& bundle) {
    const PlistValue* options = bundle.ValueForInfoDictionaryKey("ControllerPrefsOptions");
    if (options == nullptr) {
        Log(QStringLiteral("--cccc-- This controller has no prefs options"));
        return true;
    }
    if (options->kind != PlistKind::Array) {
        Log(QStringLiteral("--cccc-- prefsObject is not an array"));
        return false;
    }
    for (const PlistValue& value : options->elements) {
        if (value.kind != PlistKind::Dictionary) {
            Log(QStringLiteral("--cccc-- thisPrefObject is not a Dictionary"));
            return false;
        }
        // Holds a reference to this element of the list, so it is good for this pass of the loop
        // only.
        const OptionElement element(*this, value);
        const PlistValue* prefType =
            element.Required("PrefType", QStringLiteral("kCFBundleControllerPrefsKey_PrefType"),
                             PlistKind::Integer, " is of the wrong type", " is");
        if (prefType == nullptr)
            return false;
        const PlistValue* prefName =
            element.Required("PrefName", QStringLiteral("kCFBundleControllerPrefsKey_PrefName"),
                             PlistKind::String, " is of the wrong type");
        if (prefName == nullptr)
            return false;
        const PlistValue* name = element.Required("Name", QStringLiteral("kCFBundleControllerPrefsKey_Name"),
                                                  PlistKind::String, " is of the wrong type");
        if (name == nullptr)
            return false;
        const int32_t type = prefType->IntegerValue();
        // A type of -1 counts as not set and ends the loading, whereas any other unknown type
        // reaches the switch's default and only skips its element. A key that is present with
        // empty text is refused here, since Required looks at presence and kind alone.
        if (type == -1 || prefName->text.empty() || name->text.empty()) {
            Log(QStringLiteral("--cccc-- One of Type, PrefName or Name is not set"));
            return false;
        }
        // The PrefName is part of the option's entry in the preferences file, one line.
        if (HasLineBreak(prefName->text)) {
            Log(QStringLiteral("--cccc-- kCFBundleControllerPrefsKey_PrefName holds a line break"));
            return false;
        }

        // Each known case either returns or leaves its option here for the common storing code
        // below. The log text is set even when a menu builder answered null, but it is written
        // only after the option has been stored.
        std::unique_ptr<DJControllerPreference> option;
        QString addedText;
        switch (type) {
        case DJControllerPreference::kCheckbox: {
            const PlistValue* defaultValue = element.DefaultValue(PlistKind::Boolean);
            if (defaultValue == nullptr)
                return false;
            option = std::make_unique<DJControllerPreferenceCheckbox>(
                *this, ScriptValues::FromUtf8(prefName->text), ScriptValues::FromUtf8(name->text),
                defaultValue->boolean);
            addedText = QStringLiteral("--cccc-- Added a checkbox prefs option of ");
            break;
        }
        case DJControllerPreference::kNumericPopupMenu:
            option = NumericPopupMenu(element, *this, ScriptValues::FromUtf8(prefName->text),
                                      ScriptValues::FromUtf8(name->text));
            addedText = QStringLiteral("--cccc-- Added a popupmenu prefs option of ");
            break;
        case DJControllerPreference::kTextPopupMenu:
            option = TextPopupMenu(element, *this, ScriptValues::FromUtf8(prefName->text),
                                   ScriptValues::FromUtf8(name->text));
            addedText = QStringLiteral("--cccc-- Added a popupmenu prefs option of ");
            break;
        default:
            // Continues the for loop, not the switch: the element is passed over without an error
            // and the following ones are still read.
            continue; // a kind of option this program does not know
        }
        if (!option)
            return false;

        // Made when the first option is ready to be stored, so a bundle without options leaves it
        // unset until a script asks for a value.
        if (!ControllerPreferenceValues)
            ControllerPreferenceValues.emplace();
        // A PrefName that is already stored has its option replaced in place: the later
        // declaration wins but keeps the earlier one's position in the order. The name is compared
        // as the plist's raw text, which is also what GetPreferenceOption searches by.
        auto same = std::find_if(ControllerPreferenceValues->begin(), ControllerPreferenceValues->end(),
                                 [&](const auto& entry) { return entry.first == prefName->text; });
        if (same != ControllerPreferenceValues->end())
            same->second = std::move(option);
        else
            ControllerPreferenceValues->emplace_back(prefName->text, std::move(option));
        Log(addedText + ScriptValues::FromUtf8(prefName->text) + QStringLiteral(" with name of ") +
            ScriptValues::FromUtf8(name->text));
    }
    return true;
}

// An empty or unknown name answers an empty Value rather than an error.
Value DJController::GetPreferenceOption(const std::string& prefName) {
    if (prefName.empty())
        return Value();
    if (!ControllerPreferenceValues)
        ControllerPreferenceValues.emplace();
    for (const auto& [name, option] : *ControllerPreferenceValues) {
        if (name != prefName)
            continue;
        const QVariant value = option->GetCurrentValue();
        // Only a boolean keeps its type. Everything else reaches the script as text, so a numeric
        // choice of 5 arrives as the string "5" and the script has to convert it before doing
        // arithmetic.
        if (value.typeId() == QMetaType::Bool)
            return BooleanValue(value.toBool());
        return StringValue(ScriptValues::Utf8(value.toString()));
    }
    return Value();
}
