#pragma once
// A file or folder named by its absolute path, the program's handle on an item of the
// file system. A default-made item is nil ("no item"); an item may name something that
// does not exist (yet), as a folder's child does before it is created.
#include <QString>

class FolderItem {
public:
    FolderItem() = default;
    // `path` is made absolute and cleaned; an empty path gives nil.
    explicit FolderItem(const QString& path);

    bool IsNil() const { return path_.isEmpty(); }
    // The absolute path ("/" for the root); empty for nil.
    const QString& AbsolutePath() const { return path_; }
    // The last component of the path; empty for the root and for nil.
    QString Name() const;
    // Whether something exists at the path; a symbolic link counts as itself, even dangling.
    bool Exists() const;
    bool IsDirectory() const;
    // The enclosing folder; nil for the root and for nil.
    FolderItem Parent() const;
    // The item called `name` inside this folder, not resolving a symbolic link there.
    FolderItem TrueChild(const QString& name) const;
    // The same, but a symbolic link at `name` gives the item it points to.
    FolderItem Child(const QString& name) const;

    bool operator==(const FolderItem& other) const = default;

private:
    QString path_;
};
