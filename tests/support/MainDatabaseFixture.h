#pragma once

#include "clsError.h"
#include "dtaDaten.h"
#include "MessageSink.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace kelmirad::test {

// Collects the lines the error collector writes into the message memo.
class MemoLines : public MessageSink {
public:
    void appendLine(const QString &line) override { lines << line; }
    QStringList lines;
};

// A test on a fresh main database of the current schema, opened through the program's data
// module on the backend of the test parameter, with an error collector writing into `memo` and a
// scripted interaction `ui`. The collector is interactive, as in the running program: a severe report
// raises kelmirad::ProgramError. A test takes the quiet path with a NonInteractiveScope only where
// the program itself holds one (the run driver's phases, letter building, the plausibility run).
class MainDatabaseTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override;
    void TearDown() override;
    // The backend the fixture sets up; a test that compares backends sets up one after the other.
    virtual int backend() const { return GetParam(); }

    Database &db() { return data->DatabaseDaten; }
    // The first column of the first row of a statement, or an invalid value without rows.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    std::unique_ptr<TestDatabase> testDatabase;
    std::unique_ptr<TDataModuleDaten> data;
    MemoLines memo;
    std::unique_ptr<TSBError> error;
    ScriptedInteraction ui;
};

} // namespace kelmirad::test

#define KELMIRAD_BACKENDS(suite) \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values(int(kelmirad::dbtSqlite), int(kelmirad::dbtPostgres)), kelmirad::test::backendName)
