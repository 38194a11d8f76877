#pragma once
// One library source's song database: the four tables with their links, collation and
// schema version 5 (CreateTablesAndLinks), emptying before an import (DeleteAllRecords), the
// name/value properties kept in PropertiesList. The caller holds
// the kernel lock around CreateTablesAndLinks and BindTables; every other operation takes it
// itself and must not be called with it held.
#include "library/database/LibraryTables.h"
#include "library/database/VDatabase.h"

#include <memory>

class iDatabase : public VDatabase {
public:
    // The schema version of the tables below.
    static constexpr int32_t kSchemaVersion = 5;

    // Absent until the tables are made or bound.
    std::unique_ptr<VTracksTable> TracksTable;
    std::unique_ptr<VPlaylistsTable> PlaylistsTable;
    std::unique_ptr<VPlaylistTracksTable> PlaylistTracksTable;
    std::unique_ptr<VPropertiesListTable> PropertiesListTable;

    // The whole schema in a database the engine has just created.
    void CreateTablesAndLinks();
    virtual void CreateTracksTable();
    virtual void CreatePlaylistsTable();
    virtual void CreatePlaylistTracksTable();
    virtual void CreatePropertiesListTable();
    void CreateTracksPointer();
    void CreatePlaylistsPointer();

    // Binds the four wrappers to the tables of an opened file and fetches their fields.
    // False, the wrappers as far as they got, when a table or column is missing.
    bool BindTables();

    // Empties Tracks, Playlists and PlaylistTracks; PropertiesList keeps its records. It runs
    // inside the caller's transaction, or one of its own: a failure rolls the transaction
    // back, binds the wrappers to the tables that are there again and passes the exception on.
    void DeleteAllRecords();
    // DeleteAllRecords for an import, leaving the new tables without the indexes that only
    // speed up look-ups (the unique ones stay, refusing repeated IDs): records go in faster
    // and BuildLookupIndexes builds each index once, from sorted keys.
    void EmptyForImport();
    // Makes the look-up indexes that are missing, as the tables are made with them.
    void BuildLookupIndexes();

    // The value stored under `name`; empty when there is none or no properties table. Name
    // and value are bound, never part of SQL text.
    QString GetProperty(const QString& name);
    // Updates the name's record or adds one; false without a properties table.
    bool SetProperty(const QString& name, const QString& value);
    QString GetLibraryFileLastSuccessfulParse();
    bool SetLibraryFileLastSuccessfulParse(const QString& value);
    QString GetLibraryPersistentID();
    bool SetLibraryPersistentID(const QString& value);

private:
    void CreateLink(const QString& name, const VField& keyField, const VField& pointerField);
};
