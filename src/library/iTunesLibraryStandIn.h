#pragma once
// Stands in for the iTunes library source until the library readers exist: it opens its
// song database "iTunes library" and finds the library file at its standard place, but
// imports nothing. Its source is a plain one over that database.
#include "library/database/iDatabase.h"
#include "library/iTunesLibrary.h"

#include <memory>

class iTunesLibraryStandIn : public iTunesLibrary {
public:
    bool CreateLibrary() override;
    // "iTunes Music Library.xml" in the "iTunes" folder of the user's music folder.
    bool FindLibraryFile() override;
    FolderItem LibraryFile() const override { return libraryFile_; }
    void SetLibraryFile(const FolderItem& file) override { libraryFile_ = file; }
    QString GetLibraryFileLastSuccessfulParse() const override;
    void UpdateFromFile(uint32_t) override {}
    void CloseDatabase() override;
    std::shared_ptr<iBaseLibrary> Source() const override { return source_; }

private:
    FolderItem libraryFile_;
    std::shared_ptr<iDatabase> database_;
    std::shared_ptr<iBaseLibrary> source_;
};
