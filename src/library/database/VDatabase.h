#pragma once
// One song database of the engine (a SQLite file), owned by the wrapper: released once when
// the wrapper goes, which closes it. Paths, table names and SQL texts are NSStrings made with
// ModV4CC::NSStr. Failures arrive as CocoaException named after SQLite's result code.
#include "library/database/SqlValues.h"
#include "library/database/VCursor.h"

#include <memory>

class VDatabase : public NSObject {
public:
    VDatabase() : NSObject(QStringLiteral("VDatabase")) {}

    NSID TableForName(const NSID& name); // nil for a table the file does not hold
    NSID CreateTable(const NSID& name);  // its first column makes it in the file
    // Runs one statement (a second one in the text raises); answers the rows it changed.
    int32_t SQLExecute(const NSID& sql);
    int32_t SQLExecute(const NSID& sql, const SqlValues& values);
    void SetSchemaVersion(int32_t version);
    int32_t SchemaVersion();
    // Prepares one select (a missing table or column raises here); it runs at the cursor's
    // first use. Location, lock type and direction are accepted and not needed.
    std::unique_ptr<VCursor> SQLSelect(const NSID& sql, int32_t cursorLocation, int32_t lockType,
                                       int32_t direction);
    std::unique_ptr<VCursor> SQLSelect(const NSID& sql, int32_t cursorLocation, int32_t lockType,
                                       int32_t direction, const SqlValues& values);
    bool IsOpen();
    void Close();
    void Open(const NSID& path);
    // Commits the transaction BeginTransaction opened; outside one each write has committed.
    void Flush();
    // Starts copying the write-ahead log back into the file, emptying it, on a thread of the
    // engine's: soon after, the file alone holds every commit made before the call. It waits
    // for no reader still on the log (the log then stays for the next write-back or the close).
    void WriteLogBack();
    // ICU's attribute and value numbers (5 strength, 7 numeric; 0 primary, 17 on).
    void SetCollationAttribute(int32_t attribute, int32_t value);
    // Recorded in the file (unless temporary), not enforced. Null fields raise
    // NilObjectException before anything is sent.
    void CreateForeignKeyLink(const NSID& name, const VField* keyField, const VField* ptrField,
                              int32_t onDelete, int32_t onUpdate, int32_t temporary);
    // A new file at `path`; a path that holds anything raises. Mode and segment size are
    // accepted and not needed.
    void Create(const NSID& path, int32_t mode, int32_t segmentSize);
    void BeginTransaction();
    // Whether a transaction is open (BeginTransaction, or a SAVEPOINT outside one).
    bool IsInTransaction();
    void Rollback();
};
