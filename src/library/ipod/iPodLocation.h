#pragma once
// Tracks' locations on a mounted iPod as the iTunesDB gives them (":iPod_Control:Music:F00:
// ABCD.mp3", the path on the device with ":" between the names) as files on the volume. The
// volume's folder stays open while the object lives: make one for an import only, or the
// volume cannot be unmounted. Each folder of the volume is read once, when a location first
// names it: one object serves one thread.
#include "core/FolderItem.h"
#include "library/ipod/VolumeFolderListings.h"

#include <QByteArray>
#include <QString>

class iPodLocation {
public:
    explicit iPodLocation(const FolderItem& volume);
    ~iPodLocation();
    iPodLocation(const iPodLocation&) = delete;
    iPodLocation& operator=(const iPodLocation&) = delete;

    // The percent-encoded "file://" URL of the location's file; empty when the file is not
    // there, when a name is empty, "." or "..", or holds "/" or NUL, or when the file it reaches
    // (its symbolic links followed) lies outside the volume.
    QString FileURL(const QString& location) const;

private:
    // Whether `relative` names something beneath the volume, its links followed only within it.
    bool ExistsBeneath(const QByteArray& relative) const;

    // The mount point as written and resolved, both ending with "/"; empty without a volume.
    QString root_;
    QString resolvedRoot_;
    // The mount point's "file://" URL, ending with "/".
    QString rootURL_;
    int rootFolder_ = -1;
    mutable VolumeFolderListings listings_;
};
