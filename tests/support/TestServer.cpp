/*
 * Turns the space-separated key=value pairs of KELMIRAD_TEST_PG into connection settings; unknown
 * keys are ignored.
 */
#include "TestServer.h"

namespace kelmirad::test {

ConnectionSettings postgresTestServer()
{
    ConnectionSettings s;
    s.type = dbtPostgres;
    s.databaseName = QStringLiteral("postgres");
    for (const QString &pair : qEnvironmentVariable("KELMIRAD_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first '=', so "password=a=b" yields "a=b", but a value cannot
        // contain a space.
        const QString value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("password"))
            s.password = value;
    }
    return s;
}

} // namespace kelmirad::test
