#pragma once
// The program's iTunes library: the one iTunesFileReadLibrary over the song database
// "iTunes library", as start-up, the preferences, the menu and the library browser use it.
#include "roles/library/iTunesLibrary.h"

#include <memory>

class iDatabase;
class iTunesFileReadLibrary;

class ModiTunes : public iTunesLibrary {
public:
    ModiTunes();
    ~ModiTunes() override;

    bool CreateLibrary() override;
    bool FindLibraryFile() override;
    FolderItem LibraryFile() const override;
    void SetLibraryFile(const FolderItem& file) override;
    QString GetLibraryFileLastSuccessfulParse() const override;
    void UpdateFromFile(uint32_t whereFrom) override;
    void CloseDatabase() override;
    std::shared_ptr<iBaseLibrary> Source() const override;

    // A file as the user is shown it: its absolute path; empty for nil.
    static QString DisplayPath(const FolderItem& item);
    // How the browser shows a playlist of a PlaylistTypeID: 0 the master and the media-kind
    // lists (0 to 6), 1 a folder (9), 2 any other.
    static int GetiTunesPlaylistDisplayType(int playlistType);

private:
    std::shared_ptr<iDatabase> database_;
    std::shared_ptr<iTunesFileReadLibrary> myiTunesLibrary_;
};
