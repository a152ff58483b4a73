#pragma once

#include "Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

struct TCentralVar;

namespace kelmirad::test {

// A fresh, empty database of one type for one test: a SQLite file in a temporary folder, or a
// new database on the PostgreSQL test server (KELMIRAD_TEST_PG), dropped again afterwards.
class TestDatabase {
public:
    explicit TestDatabase(int type, const QString &connectionName = QStringLiteral("test"));
    ~TestDatabase();

    // False for PostgreSQL when no test server is configured.
    bool available() const { return m_available; }
    ConnectionSettings settings() const { return m_settings; }
    Database &db() { return *m_db; }
    QString folder() const { return m_dir.path(); }

    static bool postgresConfigured();
    // Makes this database the program's main database in the central variables (which are reset).
    void makeMainDatabase() const;
    // Points the settings at this database on its server: type, server, port, name, user, password.
    void setConnection(TCentralVar &cv) const;

private:
    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    std::unique_ptr<Database> m_db;
    bool m_available = false;
};

// The name a parametrised backend test shows.
std::string backendName(const ::testing::TestParamInfo<int> &info);

// Skips a PostgreSQL case when no server is configured, but fails on CI, where one must be.
#define KELMIRAD_REQUIRE_BACKEND(testDatabase)                                                  \
    do {                                                                                         \
        if (!(testDatabase).available()) {                                                       \
            if (qEnvironmentVariableIsSet("CI"))                                                 \
                FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing"; \
            GTEST_SKIP() << "no PostgreSQL test server (KELMIRAD_TEST_PG)";                     \
        }                                                                                        \
    } while (0)

} // namespace kelmirad::test
