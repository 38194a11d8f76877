/*
 * Implements the interfaces for library columns, output devices, the iTunes library, controllers
 * and preference windows with plain data that a test sets up and reads back. Most fakes expose
 * public fields: some decide what a call answers, others count or list the calls made. Checkbox
 * options are the exception in that they go through the real EasyPrefs store, so a preferences
 * file must be open before they load or save.
 */
#pragma once
// Stand-ins for the parts of the program that loading and saving the preferences reach.
#include "prefs/EasyPrefs.h"
#include "prefs/ModPrefs.h"
#include "roles/audio/OutputDeviceList.h"
#include "roles/controllerprefs/ControllerOption.h"
#include "roles/controllers/LoadedControllers.h"
#include "roles/library/LibraryColumnDefaults.h"
#include "roles/library/iTunesLibrarySource.h"
#include "roles/prefswindows/PreferenceWindows.h"

#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace prefstest {

// The library grid's seventeen columns: shown by default, default width, permanent ID.
class FakeLibraryColumns : public LibraryColumnDefaults {
public:
    struct Column {
        bool shown;
        int width;
        int permanentID;
    };
    // The position in this table plus one is the column number that the methods below take and
    // return; the permanent ID is a separate numbering.
    static constexpr std::array<Column, 17> Columns{{
        {true, 1, 16},
        {true, 20, 13},
        {true, 135, 0},
        {true, 135, 1},
        {true, 135, 2},
        {false, 60, 3},
        {true, 50, 4},
        {false, 140, 15},
        {false, 140, 5},
        {true, 140, 6},
        {false, 140, 7},
        {false, 140, 14},
        {false, 78, 8},
        {false, 60, 9},
        {true, 50, 10},
        {false, 60, 11},
        {false, 60, 12},
    }};

    int ColumnCount() const override { return static_cast<int>(Columns.size()); }
    // Column numbers start at 1. With at(), 0 or 18 throws std::out_of_range instead of reading
    // outside the table.
    bool ShowByDefault(int column) const override { return Columns.at(column - 1).shown; }
    int DefaultWidth(int column) const override { return Columns.at(column - 1).width; }
    // Turns a position into a permanent ID and then into the number of the column holding it.
    // Position 4 gives ID 10, found at index 14, so the result is column 15. Positions outside 1
    // to 8 give -1.
    int DefaultColumnOrderID(int position) const override {
        // Holds the IDs of exactly the eight columns shown by default; keep the two tables in
        // step.
        static constexpr std::array<int, 8> order{16, 13, 0, 10, 2, 1, 6, 4};
        if (position < 1 || position > 8)
            return -1;
        for (int i = 0; i < ColumnCount(); ++i)
            if (Columns[i].permanentID == order[position - 1])
                return i + 1;
        return -1;
    }
};

class FakeOutputDevices : public OutputDeviceList {
public:
    struct Device {
        QString uniqueID;
        int channels;
    };
    std::vector<Device> devices;
    // Stored unique ID -> the ID the device has now.
    std::map<QString, QString> renamed;

    // Follows one renaming only and matches the stored ID exactly, including case, unlike the
    // device lookup below. An ID without an entry comes back unchanged, whether or not such a
    // device exists.
    QString CurrentUniqueID(const QString& storedID) const override {
        const auto it = renamed.find(storedID);
        return it == renamed.end() ? storedID : it->second;
    }
    bool OutputDeviceExists(const QString& uniqueID) const override { return find(uniqueID) != nullptr; }
    // An unknown device has 0 channels.
    int OutputChannelCount(const QString& uniqueID) const override {
        const Device* device = find(uniqueID);
        return device ? device->channels : 0;
    }

private:
    // Ignores case, and the first of several matches wins. The pointer refers into the devices
    // vector, so it must not be kept across a change to that vector.
    const Device* find(const QString& uniqueID) const {
        for (const Device& device : devices)
            if (device.uniqueID.compare(uniqueID, Qt::CaseInsensitive) == 0)
                return &device;
        return nullptr;
    }
};

class FakeiTunesLibrary : public iTunesLibrarySource {
public:
    // The result CreateLibrary reports; set it to false to play a database that fails to open.
    bool databaseOpens = true;
    // What FindLibraryFile finds: nil for nothing.
    FolderItem standardFile;
    FolderItem libraryFile;
    int created = 0;
    int searched = 0;

    bool CreateLibrary() override {
        ++created;
        // The chosen file is reset even when the call then reports failure.
        libraryFile = FolderItem();
        return databaseOpens;
    }
    bool FindLibraryFile() override {
        // Counted before the outcome is known, so failed searches are included. A failed search
        // leaves libraryFile as it was.
        ++searched;
        if (standardFile.IsNil())
            return false;
        libraryFile = standardFile;
        return true;
    }
    FolderItem LibraryFile() const override { return libraryFile; }
    void SetLibraryFile(const FolderItem& file) override { libraryFile = file; }
};

// A controller's checkbox option: a Boolean key of its own.
class FakeCheckboxOption : public ControllerOption {
public:
    // CurrentValue stays false until the option is loaded, even if the default is true.
    FakeCheckboxOption(uint32_t controller, QString name, bool defaultValue)
        : key(ModPrefs::ControllerPrefKey(controller, name)), DefaultValue(defaultValue) {}
    void LoadValueFromPrefsFile() override { CurrentValue = EasyPrefs::GetPrefBoolean(key, DefaultValue); }
    void SaveValueToPrefsFile() override { EasyPrefs::SetPrefBoolean(key, CurrentValue); }

    QString key;
    bool DefaultValue;
    bool CurrentValue = false;
};

// An option whose save fails, as a faulty controller's might.
class ThrowingOption : public ControllerOption {
public:
    void LoadValueFromPrefsFile() override {}
    // The exception reaches whoever is saving, so options after this one are saved only if that
    // caller catches it.
    void SaveValueToPrefsFile() override { throw std::runtime_error("option cannot be saved"); }
};

class FakeControllers : public LoadedControllers {
public:
    // Not owned: the test must keep each option alive for as long as the list is used.
    std::vector<ControllerOption*> options;
    std::vector<ControllerOption*> Options() const override { return options; }
};

class FakeWindows : public PreferenceWindows {
public:
    // One entry for each window shown without a cancel button, in call order.
    QStringList shown;
    // Run while the output preferences window is "up": what the user chooses there.
    std::function<void()> onOutputPreferences;

    void ShowOutputPreferencesWithoutCancel() override {
        shown << QStringLiteral("output preferences");
        // The callback runs before this method returns, as with a modal window, so the caller
        // finds the user's choices already made. Calling an empty std::function would throw, hence
        // the test.
        if (onOutputPreferences)
            onOutputPreferences();
    }
    void ShowGeneralPreferencesOnITunesPaneWithoutCancel() override {
        shown << QStringLiteral("general preferences, iTunes pane");
    }
    // Loading the preferences opens none of these.
    void CreateOutputPreferencesWindow() override {}
    void CreateGeneralPreferencesWindowIfNone() override {}
    void ShowOutputPreferences() override {}
    void ShowGeneralPreferences() override {}
};

} // namespace prefstest
