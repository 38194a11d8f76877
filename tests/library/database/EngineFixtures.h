#pragma once
// A started database layer and a folder of song database files for the engine's tests.
#include "core/Exceptions.h"
#include "library/database/ModV4CC.h"
#include "library/database/NSException.h"
#include "library/database/VDatabase.h"
#include "library/database/VTable.h"
#include "support/TempDir.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace enginetest {

class EngineTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ModV4CC::V4CC_Initialise()); }
    void TearDown() override { ModV4CC::V4CC_ShutDown(); }

    QString path(const char* name) const { return QString::fromStdString((folder.path() / name).string()); }

    // A new database file with a created (empty) table.
    std::unique_ptr<VDatabase> created(const char* name) const {
        auto database = std::make_unique<VDatabase>();
        database->Create(ModV4CC::NSStr(path(name)), 1, 32768);
        return database;
    }

    static VTable table(VDatabase& database, const char* name) {
        return VTable(database.CreateTable(ModV4CC::NSStr(QString::fromLatin1(name))));
    }

    static std::unique_ptr<VCursor> select(VDatabase& database, const QString& sql,
                                           const SqlValues& values = {}) {
        return database.SQLSelect(ModV4CC::NSStr(sql), 2, 1, 1, values);
    }

    testsupport::TempDir folder;
};

// The name of the engine's exception that `call` raised; empty when it raised none.
template <typename Call>
QString RaisedName(Call&& call) {
    try {
        call();
    } catch (const CocoaException& raised) {
        return raised.ExceptionObject() ? NSException(raised.ExceptionObject()->ObjCRef).Name()
                                        : QStringLiteral("(no exception object)");
    }
    return QString();
}

} // namespace enginetest
