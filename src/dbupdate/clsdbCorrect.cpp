#include "clsdbCorrect.h"

#include "CentralVar.h"
#include "Database.h"
#include "DBUpdate.h"
#include "dtaDaten.h"
#include "Interaction.h"

using namespace kelmirad;

TdbCorrect::TdbCorrect(Database &db, const QString &scriptFile)
    : m_db(db)
    , m_scriptFile(scriptFile)
{
}

int TdbCorrect::Update(const QString &backupFile)
{
    m_backupFile = backupFile;
    const QString version = CentralVar().IniRec.DBVersion;
    // The steps of the old numbering are not part of this program: such a database is left as it
    // is, and the user learns why, rather than being offered the same update at every start.
    if (version.contains(QLatin1String("2."))) {
        interaction().error(QStringLiteral("Die Datenbank hat die Version %1 und kann von diesem Programm nicht aktualisiert werden.\n"
                                           "Die Datenbank wurde nicht verändert.")
                                .arg(version));
        return -1;
    }
    if (runScript() != 1) {
        Rollback();
        return -1;
    }
    const QString reached = CentralVar().IniRec.DBVersion;
    if (reached == TDataModuleDaten::SchemaVersion)
        interaction().information(QStringLiteral("Datenbank wurde auf Version ") + reached + QStringLiteral(" aktualisiert."));
    else
        interaction().warning(QStringLiteral("Datenbank wurde auf die Version ") + reached + QStringLiteral(" aktualisiert. \r\n")
                              + QStringLiteral("Dabei handelt es sich aber nicht um die aktuelle Programmversion (= ")
                              + TDataModuleDaten::SchemaVersion + QStringLiteral(")! \r\n")
                              + QStringLiteral("Bitte das Update-Script prüfen und mit dem Support in Verbindung setzen."));
    return 1;
}

int TdbCorrect::runScript()
{
    TDBUpdate update(m_db, m_scriptFile);
    if (m_db.type() != dbtPostgres)
        return update.UpgradeDB();
    // One unit for the whole update: a failure leaves the server database as it was.
    Transaction unit(m_db);
    const int result = update.UpgradeDB();
    if (result == 1)
        unit.commit();
    return result;
}

int TdbCorrect::Rollback()
{
    interaction().information(QStringLiteral("Wegen vorhergehender Fehler startet das Datenbank-Rollback."));
    // The server took back the update's unit; a SQLite file is replaced by its backup.
    const bool restored = m_db.type() == dbtPostgres || DataModuleDaten->MyRestoreDB(m_backupFile);
    if (!restored) {
        interaction().error(QStringLiteral("Datenbankrollback nicht möglich. Bitte kontaktieren Sie UMGEHEND den Support.\r"
                                           "Starten Sie keine weiteren Aktionen."));
        return -1;
    }
    interaction().information(QStringLiteral("Datenbankupdate fehlgeschlagen, alte Datenbank korrekt wieder hergestellt, das Programm wird beendet.\r"
                                             "Bitte kontaktieren Sie den Support."));
    return 1;
}
