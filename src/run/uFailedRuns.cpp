/*
 * Finds a computer's runs that are marked faulty and still have letters, and offers to delete them
 * one by one. Find collects the runs with their letter and file counts, Question words the prompt
 * from those counts, and Clear asks and acts on the answer. Find depends on cAktion for the
 * folder, so that object must exist beforehand.
 */
#include "uFailedRuns.h"

#include "Interaction.h"
#include "clsAktionDelete.h"
#include "clsAktionen.h"
#include "uUtiString.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using kelmirad::TUtiString;

QList<TFailedRuns::Run> TFailedRuns::Find(kelmirad::Database &db, const QString &computer)
{
    QList<Run> runs;
    // The inner join leaves out a faulty run without any Dokument row, so the letter count is at
    // least 1.
    QSqlQuery q = db.exec(QStringLiteral("SELECT a.Aktionsnummer, a.Datum, COUNT(d.DokumentID) FROM Aktion a "
                                         "JOIN Dokument d ON d.Aktionsnummer = a.Aktionsnummer "
                                         "WHERE a.AktionFehlerhaft = ? AND a.Computer = ? "
                                         "GROUP BY a.Aktionsnummer, a.Datum ORDER BY a.Aktionsnummer"),
                          {true, computer});
    while (q.next())
        runs << Run{q.value(0).toInt(), q.value(1).toDateTime(), q.value(2).toInt(), QString(), 0};
    for (Run &run : runs) {
        // GetFolder takes no number, so the run has to be selected first.
        cAktion->SetAktion(run.aktionsnummer);
        run.folder = cAktion->GetFolder();
        // An empty path makes QDir mean the current directory, whose files would then be counted
        // as the run's.
        if (!run.folder.isEmpty())
            run.files = int(QDir(run.folder).entryList(QDir::Files | QDir::Hidden).size());
    }
    return runs;
}

QString TFailedRuns::Question(const Run &run)
{
    // The last three texts go into one arg call, so a percent sign in one of them is not taken for
    // a placeholder.
    return QStringLiteral("Die Aktion %1 vom %2 wurde nicht abgeschlossen (Programm beendet oder Fehler).\n"
                          "Sie enthält %3 und %4 im Ordner der Aktion, die nicht gedruckt oder versandt werden dürfen.\n"
                          "Die Aktion jetzt löschen?")
        .arg(run.aktionsnummer)
        .arg(run.datum.toString(QStringLiteral("dd.MM.yyyy hh:mm")),
             TUtiString::Counted(run.letters, QStringLiteral("Brief"), QStringLiteral("Briefe")),
             TUtiString::Counted(run.files, QStringLiteral("Datei"), QStringLiteral("Dateien")));
}

void TFailedRuns::Clear(kelmirad::Database &db, const QString &computer)
{
    for (const Run &run : Find(db, computer)) {
        // A declined run is left as it is, so it turns up again the next time Clear is called.
        if (!kelmirad::interaction().confirm(Question(run)))
            continue;
        // The letter engine's scratch copies ("~" before the letter's name) belong to no row;
        // a folder that climbs out of the archive is left to the deletion's own check.
        if (!run.folder.isEmpty() && !run.folder.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            for (const QString &scratch : QDir(run.folder).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden))
                QFile::remove(QDir(run.folder).filePath(scratch));
        // Also reached when the scratch step was skipped for an empty or climbing folder.
        TAktionDelete().DeleteOne(run.aktionsnummer, false);
    }
}
