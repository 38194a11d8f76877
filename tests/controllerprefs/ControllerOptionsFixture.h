#pragma once
// Controller options over a preferences file of a temporary folder, loaded and saved the
// way start-up and quit do it, for controllers of fixed codes.
#include "controllerprefs/DJControllerIdentity.h"
#include "controllerprefs/DJControllerPreferenceCheckbox.h"
#include "controllerprefs/DJControllerPreferencePopupMenu.h"
#include "core/PrefsTestFiles.h"
#include "prefs/ModPrefs.h"
#include "roles/controllers/LoadedControllers.h"

#include "fourcc/FourCC.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace controlleroptions {

class FixedIdentity : public DJControllerIdentity {
public:
    explicit FixedIdentity(const char* code) : code_(platform::FourCCFromText(code)) {}
    uint32_t GetUniqueID() const override { return code_; }

private:
    uint32_t code_;
};

class OptionList : public LoadedControllers {
public:
    std::vector<ControllerOption*> Options() const override {
        std::vector<ControllerOption*> all;
        for (const auto& option : owned)
            all.push_back(option.get());
        return all;
    }

    DJControllerPreferenceCheckbox& Checkbox(const DJControllerIdentity& controller, const QString& prefName,
                                             bool defaultValue) {
        return Own(std::make_unique<DJControllerPreferenceCheckbox>(
            controller, prefName, QStringLiteral("Show ") + prefName, defaultValue));
    }
    // A popup option whose rows are named "Row <value>".
    DJControllerPreferencePopupMenu& Popup(const DJControllerIdentity& controller, const QString& prefName,
                                           const QStringList& values, const QString& defaultValue) {
        auto option = std::make_unique<DJControllerPreferencePopupMenu>(
            controller, DJControllerPreference::kTextPopupMenu, prefName, QStringLiteral("Pick ") + prefName,
            defaultValue);
        for (const QString& value : values)
            option->AddMenuItem(QStringLiteral("Row ") + value, value);
        return Own(std::move(option));
    }

    std::vector<std::unique_ptr<DJControllerPreference>> owned;

private:
    template <class Option>
    Option& Own(std::unique_ptr<Option> option) {
        Option& kept = *option;
        owned.push_back(std::move(option));
        return kept;
    }
};

class ControllerOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { ModPrefs::SetNeighbours({nullptr, nullptr, nullptr, &options, nullptr, {}}); }
    void TearDown() override { ModPrefs::SetNeighbours({}); }

    // Opens the store on a file holding `content` and loads every option, as start-up does.
    void StartWith(const std::string& content) {
        folders.openWith(content);
        ModPrefs::LoadPrefsControllers();
    }
    // Saves every option and writes the file, as quit does; the file's content.
    std::string Quit() {
        ModPrefs::SavePrefsControllers();
        return folders.written();
    }

    prefstest::PrefsFolders folders;
    OptionList options;
    FixedIdentity xy12{"XY12"};
    FixedIdentity ab34{"AB34"};
};

} // namespace controlleroptions
