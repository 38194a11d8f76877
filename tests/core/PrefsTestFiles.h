#pragma once
// Helpers for tests of the preferences store and model: a temporary pair of
// preferences folders and byte-exact file reads.
#include "core/FolderItem.h"
#include "prefs/EasyPrefs.h"
#include "support/TempDir.h"

#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace prefstest {

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline FolderItem itemOf(const std::filesystem::path& path) {
    return FolderItem(QString::fromStdString(path.string()));
}

// A current and an older preferences folder below a temporary folder.
class PrefsFolders {
public:
    PrefsFolders() {
        std::filesystem::create_directories(current());
        std::filesystem::create_directories(older());
    }
    std::filesystem::path current() const { return dir.path() / "config" / "Quendal"; }
    std::filesystem::path older() const { return dir.path() / "config"; }
    std::filesystem::path currentFile() const { return current() / "Quendal preferences"; }
    std::filesystem::path olderFile() const { return older() / "Quendal preferences"; }

    void writeCurrent(const std::string& content) const {
        dir.write("config/Quendal/Quendal preferences", content);
    }
    void writeOlder(const std::string& content) const { dir.write("config/Quendal preferences", content); }
    bool open() const { return EasyPrefs::InitPrefFile(itemOf(current()), itemOf(older())); }
    // Opens the store on a current file holding `content`.
    void openWith(const std::string& content) const {
        writeCurrent(content);
        open();
    }
    std::string written() const {
        EasyPrefs::WritePrefsFile();
        return readBytes(currentFile());
    }

    testsupport::TempDir dir;
};

} // namespace prefstest
