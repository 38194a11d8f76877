#pragma once
// A lasting reference to an existing file or folder, kept across runs as bytes: the
// UTF-8 text of the item's absolute path. An empty record designates nothing.
#include "core/FolderItem.h"

#include <QByteArray>
#include <QString>

class FSSpec;

class FSRef {
public:
    // Designates nothing.
    FSRef() = default;
    // The record of an existing item; nil stands for the application's folder. Raises
    // MacOSException ("FSMakeFSRefUnicode", -43) when the item does not exist.
    explicit FSRef(const FolderItem& item);
    // The record of the item an FSSpec designates; nullptr stands for an empty FSSpec.
    // Raises MacOSException ("FSpMakeFSRef", -43) when that item does not exist.
    explicit FSRef(const FSSpec* fsSpec);
    // Like the constructor from an item, but refuses nil and a missing item with
    // InvalidParameterException.
    static FSRef AlternateConstructor(const FolderItem& item);
    // A record from its stored bytes; no check is made here.
    static FSRef FromBytes(const QByteArray& bytes);

    const QByteArray& Bytes() const { return bytes_; }
    // The item's path; empty when the item is gone.
    QString Path() const;
    // The item, not resolving a symbolic link; nil when it is gone or the bytes are no
    // absolute path.
    FolderItem ToFolderItem() const;
    bool IsValid() const { return !ToFolderItem().IsNil(); }
    // The item's name; empty when the item is gone.
    QString Name() const;

private:
    QByteArray bytes_;
};
