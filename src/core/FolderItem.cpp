/*
 * Works on cleaned absolute path text and asks the file system only where existence, kind or links
 * matter.
 */
#include "core/FolderItem.h"

#include <QDir>
#include <QFileInfo>

FolderItem::FolderItem(const QString& path) {
    // Without this test an empty path would become the current folder. Cleaning turns "/a/b/../c"
    // into "/a/c".
    if (!path.isEmpty())
        path_ = QDir::cleanPath(QDir(path).absolutePath());
}

QString FolderItem::Name() const {
    return path_ == QStringLiteral("/") ? QString() : QFileInfo(path_).fileName();
}

bool FolderItem::Exists() const {
    if (IsNil())
        return false;
    const QFileInfo info(path_);
    // exists() follows links, so a dangling one is found only by isSymLink().
    return info.exists() || info.isSymLink();
}

bool FolderItem::IsDirectory() const {
    return !IsNil() && QFileInfo(path_).isDir();
}

FolderItem FolderItem::Parent() const {
    if (IsNil() || path_ == QStringLiteral("/"))
        return {};
    return FolderItem(QFileInfo(path_).path());
}

FolderItem FolderItem::TrueChild(const QString& name) const {
    if (IsNil())
        return {};
    return FolderItem(path_ + QLatin1Char('/') + name);
}

FolderItem FolderItem::Child(const QString& name) const {
    FolderItem child = TrueChild(name);
    const QFileInfo info(child.path_);
    if (info.isSymLink())
        return FolderItem(info.symLinkTarget());
    return child;
}
