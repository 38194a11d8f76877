#pragma once
// The preferences store: the program's whole configuration as an ordered list of
// name/value text pairs, read once from "Quendal preferences" and written back whole.
//
// Names are looked up without regard to letter case and keep the case under which they
// were first stored. Entries read from the file keep their order and their exact bytes,
// duplicates included; new names are appended. Getters fall back to their default when
// a name is missing; a value in the wrong form never raises an error.
//
// Every operation runs on the main thread; the store has no lock.
#include "core/FolderItem.h"

#include <QByteArray>
#include <QString>
#include <optional>

class EasyPrefs {
public:
    EasyPrefs() = delete;

    // The preferences file's name in both folders.
    static QString FileName();

    // Opens the store on `currentFolder`'s preferences file, dropping any entries held
    // before. When that file is missing, the file in `olderFolder` (may be nil) is read
    // instead, and the new file is created at once with the older file's content, so
    // that a first run that ends early loses nothing. Returns false, after logging why,
    // when the current file is missing and cannot be created (the entries read stay), or
    // when it exists but cannot be read: it then holds settings that WritePrefsFile
    // refuses to replace.
    static bool InitPrefFile(const FolderItem& currentFolder, const FolderItem& olderFolder);
    // The preferences file in the current folder (nil before InitPrefFile).
    static FolderItem PrefFile();

    // Value of the first entry with `name`, or `defaultValue`.
    static QString GetPrefString(const QString& name, const QString& defaultValue);
    // The leading number of the value (0 when it has none), truncated and clamped to 32 bits.
    static int GetPrefNumber(const QString& name, int defaultValue);
    // True exactly when the value is "true" in any letter case.
    static bool GetPrefBoolean(const QString& name, bool defaultValue);
    // The leading number of the value (0 when it has none).
    static double GetPrefDouble(const QString& name, double defaultValue);

    // Replaces the value of the first entry with `name`, or appends a new entry. Refuses
    // (returns false, store unchanged) a name or value holding a line break, which would
    // shift every later pair of the file.
    static bool SetPrefString(const QString& name, const QString& value);
    static bool SetPrefNumber(const QString& name, int value);
    static bool SetPrefBoolean(const QString& name, bool value);
    // Writes the shortest text that reads back as exactly the same number.
    static bool SetPrefDouble(const QString& name, double value);

    // Upper-case hexadecimal text of the block; nullopt and an empty block store "".
    static bool SetPrefMemoryBlock(const QString& name, const std::optional<QByteArray>& block);
    // Decodes the LAST entry with `name`; nullopt when it is missing, blank, of odd
    // length or holds a character that is no hexadecimal digit.
    static std::optional<QByteArray> GetPrefMemoryBlock(const QString& name);

    // Nil removes the name. Otherwise stores the item's record (the hexadecimal text of
    // its UTF-8 absolute path); returns false and keeps the entry as it was when the
    // item does not exist.
    static bool SetPrefFolderItem(const QString& name, const FolderItem& item);
    // The existing item the stored record names, or `defaultValue`.
    static FolderItem GetPrefFolderItem(const QString& name, const FolderItem& defaultValue);

    // Removes every entry with `name`.
    static void DeletePref(const QString& name);

    // Replaces the preferences file with all entries, a name line then a value line
    // each, through a temporary file renamed over the old one. On failure (also when the
    // file could not be read at start) the old file stays as it was, the entries stay in
    // memory, and `error` (when given) says why.
    static bool WritePrefsFile(QString* error = nullptr);
};
