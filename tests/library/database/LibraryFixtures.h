/*
 * Gives the database tests a fixture that points the data folder variable at a temporary folder
 * before the engine starts, helpers that open and close a song database through ModDatabase, and a
 * second way into the same files through plain SQLite. A test writes through the database layer
 * and then reads the file on its own connection, so it checks what was committed and not what the
 * layer remembers. The variable belongs to the whole process, so set-up and tear-down mirror each
 * other around the base fixture's own.
 */
#pragma once
// A started database layer with its data folder ($XDG_DATA_HOME) in a temporary folder, the
// boxes the program would show recorded, and raw SQLite access to the files it makes.
#include "EngineFixtures.h"
#include "core/ModalRecorder.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/ModDatabase.h"
#include "support/qt/KernelLockForTests.h"

#include <QByteArray>
#include <QFile>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace librarytest {

class LibraryTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        // Remembered only when it was set, so that tear-down can tell an unset variable from an
        // empty one.
        if (qEnvironmentVariableIsSet("XDG_DATA_HOME"))
            previousDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
        // Runs after the variable is set, so whatever the base set-up starts already sees the
        // temporary folder.
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        if (previousDataHome_)
            qputenv("XDG_DATA_HOME", *previousDataHome_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    // Where the song databases live.
    QString dataFolder() const { return path("data") + QStringLiteral("/Quendal"); }
    QString databasePath(const QString& name = QStringLiteral("iTunes library")) const {
        return dataFolder() + QLatin1Char('/') + name;
    }

    struct Opened {
        bool ok = false;
        bool created = false;
        std::shared_ptr<iDatabase> database;
    };
    static Opened open(const QString& name = QStringLiteral("iTunes library")) {
        Opened opened;
        opened.ok = ModDatabase::TryAndOpeniDatabase(name, opened.database, opened.created);
        return opened;
    }
    // Takes a result whose open failed as well: a null database is skipped and the reset does
    // nothing.
    static void close(Opened& opened) {
        if (opened.database && opened.database->IsOpen())
            opened.database->Close();
        opened.database.reset();
    }

    ModalRecorder boxes;

private:
    std::optional<QByteArray> previousDataHome_;
};

// A raw connection to a file, closed with the object.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path) {
        // SQLite creates a file that is missing, so a wrong path shows up later as missing tables,
        // not here.
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &connection_), SQLITE_OK);
    }
    ~RawDatabase() { sqlite3_close(connection_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    sqlite3* get() const { return connection_; }
    void execute(const std::string& sql) const {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    // Every row of a query, each column as text ("" for NULL), joined by "|".
    std::vector<std::string> rows(const std::string& sql) const {
        std::vector<std::string> found;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(connection_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        // A statement that failed to prepare stays null, so the loop is skipped and the result is
        // empty. A row of 7 and NULL reads "7|".
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row += (column ? "|" : "") + std::string(text ? text : "");
            }
            found.push_back(row);
        }
        sqlite3_finalize(statement);
        return found;
    }

private:
    sqlite3* connection_ = nullptr;
};

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace librarytest
