#pragma once

#include "dtaHost.h"
#include "HostDataGenerator.h"
#include "MainDatabaseFixture.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace kelmirad::test {

// A test on a fresh host database of the current schema on the backend of the test parameter:
// the host settings of the central variables point to it with the default table names and
// customer prefix, a host module `host` is ready to open it, and a scripted interaction `ui`
// records what the module shows.
class HostDatabaseTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test's own connection to the host database, beside the module's.
    Database &db() { return testDatabase.db(); }
    int rowCount(const QString &table);
    // Writes a delivery made by the generator with these options and returns it.
    HostData deliver(const HostDataOptions &options);
    // The host tables dropped and created afresh, empty.
    void recreateHostTables();

    TestDatabase testDatabase{GetParam()};
    ScriptedInteraction ui;
    std::unique_ptr<TDataModuleHost> host;
};

} // namespace kelmirad::test
