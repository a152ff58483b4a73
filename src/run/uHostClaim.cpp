#include "uHostClaim.h"

#include "Clock.h"
#include "DatabaseError.h"

#include <QSqlQuery>

using kelmirad::Database;

namespace {

const QString Table = QStringLiteral("UebernahmeSperre");
// One delivery per host database: both letter tables come together.
const QString Key = QStringLiteral("Hostdaten");

} // namespace

THostClaim::THostClaim(Database &host) : m_host(host) {}

THostClaim::~THostClaim()
{
    if (m_session.isEmpty())
        return;
    try {
        m_host.exec(QStringLiteral("DELETE FROM %1 WHERE Sperre = ? AND Sitzung = ?").arg(Table), {Key, m_session});
    } catch (const kelmirad::DatabaseError &) {
        // A claim left behind names this connection, which ends with the program.
    }
}

bool THostClaim::Take(const QString &user, const QString &computer, Holder &holder)
{
    if (!m_host.hasTable(Table)) {
        try {
            m_host.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Sperre VARCHAR(20) NOT NULL PRIMARY KEY, Benutzer VARCHAR(100), "
                                       "Arbeitsplatz VARCHAR(100), Seit TIMESTAMP, Sitzung VARCHAR(200) NOT NULL)")
                            .arg(Table));
        } catch (const kelmirad::DatabaseError &) {
            // The server refuses the second of two workstations that make the table at once.
            if (!m_host.hasTable(Table))
                throw;
        }
    }
    const QString session = m_host.sessionIdentity();
    // Twice at most: once more after a dead run's claim was removed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_host.insertUnlessPresent(Table, {QStringLiteral("Sperre"), QStringLiteral("Benutzer"), QStringLiteral("Arbeitsplatz"),
                                               QStringLiteral("Seit"), QStringLiteral("Sitzung")},
                                       {Key, user, computer, kelmirad::programClock().now(), session})) {
            m_session = session;
            return true;
        }
        QSqlQuery held = m_host.exec(QStringLiteral("SELECT Benutzer, Arbeitsplatz, Seit, Sitzung FROM %1 WHERE Sperre = ?").arg(Table), {Key});
        if (!held.next())
            continue;
        const QString heldBy = held.value(3).toString();
        // This connection's own claim was left behind when giving it back failed (the host file
        // was held): no other run of this program can be working.
        if (heldBy == session || !m_host.sessionAlive(heldBy)) {
            m_host.exec(QStringLiteral("DELETE FROM %1 WHERE Sperre = ? AND Sitzung = ?").arg(Table), {Key, heldBy});
            continue;
        }
        holder = {held.value(0).toString(), held.value(1).toString(), held.value(2).toDateTime()};
        return false;
    }
    throw kelmirad::DatabaseError(QStringLiteral("Die Übernahme kann in der Host-Datenbank nicht vorgemerkt werden."));
}

QString THostClaim::HeldText(const Holder &holder)
{
    return QStringLiteral("Eine andere Übernahme arbeitet bereits mit diesen Hostdaten: Benutzer %1 am Arbeitsplatz %2 seit %3 Uhr.\n"
                          "Diese Übernahme wird nicht gestartet.")
        .arg(holder.user, holder.computer, holder.since.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
}
