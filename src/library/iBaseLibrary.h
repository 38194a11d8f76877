#pragma once
// A library source as a deck's track record sees it: which kind of source it is, its name
// and its song database. Sources are shared: every track record of a source holds it.
#include "library/TrackRows.h"

#include <QString>
#include <memory>

enum class LibrarySourceKind {
    // The iTunes library file.
    iTunesLibraryFile,
    // A mounted iPod.
    iPod,
    iPhone,
    // Tracks dragged from iTunes.
    DroppediTunesXML,
    Other,
};

class iBaseLibrary {
public:
    explicit iBaseLibrary(LibrarySourceKind kind, QString name = {}, std::shared_ptr<TrackRows> database = {})
        : Name(std::move(name)), myiDatabase(std::move(database)), kind_(kind) {}
    virtual ~iBaseLibrary() = default;

    LibrarySourceKind Kind() const { return kind_; }
    // An iPod or an iPhone.
    bool IsDeviceLibrary() const {
        return kind_ == LibrarySourceKind::iPod || kind_ == LibrarySourceKind::iPhone;
    }

    // A device library's name is the device's.
    QString Name;
    // None while the source has no song database.
    std::shared_ptr<TrackRows> myiDatabase;

private:
    LibrarySourceKind kind_;
};
