/*
 * Turns an item into the bytes of its path and back again. Existence is checked when a record is
 * made from an item and again each time it is resolved, because the item may vanish in between;
 * Path and Name both resolve through ToFolderItem.
 */
#include "core/FSRef.h"

#include "core/FSSpec.h"
#include "core/HFSUniStr255.h"
#include "core/InvalidParameterException.h"
#include "core/MacOSException.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace {

QByteArray recordOf(const FolderItem& item, const char* functionName) {
    if (!item.Exists())
        throw MacOSException(QString::fromLatin1(functionName), MacOSStatus::FileNotFound);
    return item.AbsolutePath().toUtf8();
}

} // namespace

FSRef::FSRef(const FolderItem& item)
    : bytes_(recordOf(item.IsNil() ? FolderItem(QCoreApplication::applicationDirPath()) : item,
                      "FSMakeFSRefUnicode")) {}

// A null pointer becomes a nil item, which never exists, so recordOf throws for it.
FSRef::FSRef(const FSSpec* fsSpec)
    : bytes_(recordOf(fsSpec ? fsSpec->ToFolderItem() : FolderItem(), "FSpMakeFSRef")) {}

FSRef FSRef::AlternateConstructor(const FolderItem& item) {
    if (item.IsNil())
        throw InvalidParameterException(QStringLiteral("FSRef.Constructor: f cannot be nil"));
    if (!item.Exists())
        throw InvalidParameterException(QStringLiteral("FSRef.Constructor: f must exist."));
    return FSRef(item);
}

FSRef FSRef::FromBytes(const QByteArray& bytes) {
    FSRef ref;
    ref.bytes_ = bytes;
    return ref;
}

FolderItem FSRef::ToFolderItem() const {
    // Bytes from elsewhere (an old system's opaque record, a damaged file) must not
    // become a path by accident: only valid UTF-8 naming an absolute path counts.
    if (!bytes_.startsWith('/') || bytes_.contains('\0'))
        return {};
    // Stateless makes a sequence cut short at the end count as an error. Storing the result in a
    // QString runs the decoding, which must precede hasError.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = decoder(bytes_);
    if (decoder.hasError())
        return {};
    const FolderItem item(path);
    return item.Exists() ? item : FolderItem();
}

QString FSRef::Path() const {
    return ToFolderItem().AbsolutePath();
}

QString FSRef::Name() const {
    return HFSUniStr255(ToFolderItem().Name()).NameText();
}
