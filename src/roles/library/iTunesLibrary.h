#pragma once
// The iTunes library source as start-up and the save at quit use it.
#include "roles/library/iTunesLibrarySource.h"

#include <QString>
#include <cstdint>
#include <memory>

class iBaseLibrary;

class iTunesLibrary : public iTunesLibrarySource {
public:
    // When the library file was last imported completely; empty when never.
    virtual QString GetLibraryFileLastSuccessfulParse() const = 0;
    // Imports the library file into the song database when it changed. whereFrom:
    // 1 general preferences, 2 start-up, 3 menu check, 4 menu re-import.
    virtual void UpdateFromFile(uint32_t whereFrom) = 0;
    // Closes the song database.
    virtual void CloseDatabase() = 0;
    // The source itself, as the library browser lists it; null before CreateLibrary.
    virtual std::shared_ptr<iBaseLibrary> Source() const = 0;
};
