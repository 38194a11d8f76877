/*
 * Resolves a file URL or a stored record to a folder item. The URL is checked, reduced to its path
 * bytes and wrapped in an FSRef, then takes the record route, so both inputs resolve links alike
 * and fail with a nil item.
 */
#include "core/ModFolderItems.h"

#include "core/FSRef.h"

#include <QFileInfo>
#include <QUrl>

namespace ModFolderItems {

FolderItem GetFolderItemFromFileURL(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0)
        return {};
    const QString host = parsed.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return {};
    const QString path = parsed.path(QUrl::FullyDecoded);
    // Decoding turns escapes that are not valid UTF-8 into U+FFFD; such a path would name a
    // different file.
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar::ReplacementCharacter))
        return {};
    const FSRef ref = FSRef::FromBytes(path.toUtf8());
    return GetFolderItemFromFSRef(&ref);
}

FolderItem GetFolderItemFromFSRef(const FSRef* ref) {
    if (!ref)
        return {};
    const FolderItem item = ref->ToFolderItem();
    if (item.IsNil())
        return {};
    const FolderItem parent = item.Parent();
    if (parent.IsNil())
        return item;
    // The target of a link must exist too: a dangling link designates nothing.
    const FolderItem resolved = parent.Child(item.Name());
    return QFileInfo::exists(resolved.AbsolutePath()) ? resolved : FolderItem();
}

} // namespace ModFolderItems
