/*
 * Creates the main and host schemas on the PostgreSQL test server, if there is one, and points
 * settings at both databases.
 */
#include "ServerDatabases.h"

#include "CentralVar.h"
#include "SchemaSource.h"

namespace kelmirad::test {

ServerDatabases::ServerDatabases() : m_main(dbtPostgres, QStringLiteral("main")), m_host(dbtPostgres, QStringLiteral("host"))
{
    if (!available())
        return;
    SchemaSource::createMainDatabase(main());
    SchemaSource::createHostDatabase(host());
}

void ServerDatabases::setIni(const QList<std::pair<int, QString>> &values)
{
    for (const auto &[key, value] : values) {
        // Deleting first lets a key already in the table be stored again; for a key listed twice,
        // the last value stays.
        main().exec(QStringLiteral("DELETE FROM Ini WHERE IniKey = ?"), {key});
        main().exec(QStringLiteral("INSERT INTO Ini (IniKey, WertAlpha, WertBoole) VALUES (?, ?, false)"), {key, value});
    }
}

void ServerDatabases::setConnection(TCentralVar &cv) const
{
    m_main.setConnection(cv);
    cv.MDBHostFile = m_host.settings().databaseName;
}

} // namespace kelmirad::test
