#include "library/iTunesLibraryStandIn.h"

#include <QFileInfo>
#include <QStandardPaths>

bool iTunesLibraryStandIn::CreateLibrary() {
    libraryFile_ = FolderItem();
    return true;
}

bool iTunesLibraryStandIn::FindLibraryFile() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation) +
                         QStringLiteral("/iTunes/iTunes Music Library.xml");
    if (!QFileInfo(path).isFile())
        return false;
    libraryFile_ = FolderItem(path);
    return true;
}
