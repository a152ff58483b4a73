#pragma once

#include "TestDatabase.h"

#include <QList>
#include <utility>

namespace kelmirad::test {

// New main and host databases of the current schema on the PostgreSQL test server, as a program
// start on the server finds them; dropped again afterwards.
class ServerDatabases {
public:
    ServerDatabases();

    // False when no test server is configured.
    bool available() const { return m_main.available() && m_host.available(); }
    Database &main() { return m_main.db(); }
    Database &host() { return m_host.db(); }

    // Stores the values in the main database's Ini table, in place of those it holds.
    void setIni(const QList<std::pair<int, QString>> &values);
    // Points the settings at the two databases.
    void setConnection(TCentralVar &cv) const;

private:
    TestDatabase m_main;
    TestDatabase m_host;
};

} // namespace kelmirad::test
