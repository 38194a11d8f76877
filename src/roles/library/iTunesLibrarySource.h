#pragma once
// The iTunes library source, as the iTunes preferences create and configure it.
#include "core/FolderItem.h"

class iTunesLibrarySource {
public:
    virtual ~iTunesLibrarySource() = default;

    // Replaces the program's iTunes library object with a new one, without a library
    // file, and gives it its song database "iTunes library", opened or created. False
    // when the database can be neither (the database has told the user).
    virtual bool CreateLibrary() = 0;
    // Looks for "iTunes Music Library.xml", then "iTunes Library.xml", in the user's iTunes
    // music folder; the first that exists becomes the library file and the result is true.
    virtual bool FindLibraryFile() = 0;
    virtual FolderItem LibraryFile() const = 0;
    virtual void SetLibraryFile(const FolderItem& file) = 0;
};
