#pragma once

#include "clsError.h"
#include "dtaDaten.h"
#include "MainDatabaseFixture.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace kelmirad::test {

// Builds the legacy schema of the version ("2.0", "2.5.2") in the empty database and fills every
// table, the archive folder in Ini row 7; in one unit.
void createLegacyDatabase(Database &db, const QString &version, const QString &archive);
// Places the update script and defaultmail.txt of the source tree in the folder, as the build
// places them beside the program.
void placeProgramFiles(const QString &folder);

// A main database of the old numbering for one test, made from the legacy source of "2.5.2" (or
// "2.0") with rows in every table, opened through the program's data module; later versions are reached by
// running the built-in steps. The update script and defaultmail.txt lie in programFolder().
class LegacyDatabaseTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the database anew (for a table of cases that each need a fresh one).
    void makeDatabase(const QString &version = QStringLiteral("2.5.2"));
    void dropDatabase();
    // Runs the steps from "2.5.2" until the version is reached; their messages are cleared.
    void bringTo(const QString &version);

    Database &db() { return data->DatabaseDaten; }
    QString programFolder() const;
    QString scriptFile() const;
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    QStringList column(const QString &sql, const QVariantList &params = {});
    QString storedVersion() { return scalar(QStringLiteral("SELECT WertAlpha FROM Ini WHERE IniKey = 9")).toString(); }
    // Tables, views, columns with type, size, null rule and default, keys, foreign keys and indexes
    // as the database describes them, one sorted line each, names in lower case.
    static QStringList describeSchema(Database &db);
    // Every row of every table, one sorted line each.
    static QStringList dumpRows(Database &db);
    static QString legacySource(const QString &version);

    std::unique_ptr<TestDatabase> testDatabase;
    std::unique_ptr<TDataModuleDaten> data;
    MemoLines memo;
    std::unique_ptr<TSBError> error;
    ScriptedInteraction ui;
};

} // namespace kelmirad::test
