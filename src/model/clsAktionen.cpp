/*
 * Manages the rows of the letter runs and the folder of each, from creation to deletion and on the
 * way to and from the archive. Methods that take a run number first put the shared cursor on that
 * run through locateRun and then work on the row there, so such a call moves the position from
 * which GetPrior walks. One run is also kept in memory as the current one, set by CreateAktion and
 * SetAktion. A new run carries the mark AktionFehlerhaft until FinishAktion clears it, and
 * ClearAktionen picks the runs to delete by that mark.
 */
#include "clsAktionen.h"

#include "ArchivInfo.h"
#include "CentralVar.h"
#include "Clock.h"
#include "clsAktionCn.h"
#include "clsAktionLog.h"
#include "clsError.h"
#include "clsIni.h"
#include "FolderFiles.h"
#include "Interaction.h"
#include "SafePath.h"
#include "tools.h"
#include "uSysUtils.h"
#include "UtilityErrors.h"

#include <QDir>
#include <QSqlQuery>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TAktion *cAktion = nullptr;

namespace {

constexpr int UnitAktion = 19;

// Drops a begun append or edit after a failure, so that the half-filled row does not stay pending
// in the shared record set. A second database error is swallowed here, because the caller still
// has to answer for the first one.
void cancelQuietly(RecordSet &query)
{
    try {
        query.cancel();
    } catch (const DatabaseError &) {
    }
}

} // namespace

TAktion::TAktion(RecordSet &query, RecordSet &dcQuery)
    : TclsEntity(query, QStringLiteral("SELECT * FROM Aktion"), QStringLiteral("Aktionsnummer"), QStringLiteral("Aktion"))
{
    // The order has to be set before BuildSQL, so that the first read already follows the run
    // number; GetLast and GetPrior rely on it.
    AddOrder(QStringLiteral("Aktionsnummer"), false);
    BuildSQL();
    // This cache works on the same record set as the class itself, while the one below has the
    // data center's record set to itself.
    xAktionCache = std::make_unique<TDBCache>(query, QStringLiteral("Aktionsnummer"));
    xDCAktionCache = std::make_unique<TDBCache>(dcQuery, QStringLiteral("Aktionsnummer"));
}

QString TAktion::fullFolder(const QString &relativeFolder)
{
    // Without settings or with a blank archive folder the result is empty. Callers must test for
    // that before they use it as a path.
    const QString archive = SBIni ? SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed() : QString();
    if (archive.isEmpty())
        return QString();
    // Runs brought back from archives of Windows workstations name their folder with backslashes;
    // the check takes them as folder separators.
    return kelmirad::pathInside(ClipBS(archive), relativeFolder);
}

QString TAktion::GetFolder() const
{
    return fullFolder(xFolder);
}

// Can throw DatabaseError, so calls belong inside a try block. After true the cursor stands on the
// run, which the callers rely on when they read, edit or remove the current row.
bool TAktion::locateRun(int run)
{
    return FindKey({xKeyField}, {run});
}

// Copies from the row under the cursor without checking it, so the cursor must already stand on
// `run`: after the insert in CreateAktion, after locateRun in SetAktion.
void TAktion::makeCurrent(int run)
{
    xAktionsnummer = run;
    xFolder = xQuery->value(QStringLiteral("UserFolder")).toString();
    xAktionName = xQuery->value(QStringLiteral("Aktionname")).toString();
    xAktionFehlerhaft = xQuery->value(QStringLiteral("AktionFehlerhaft")).toBool();
}

int TAktion::CreateAktion(const QString &name, const QString &user, bool testAktion, const QString &computer)
{
    QString folder;
    int run = -1;
    try {
        if (!xQuery->isOpen() && BuildSQL() < 0)
            return -1;
        // Drawn and stored in one unit, so that two workstations never get the same number.
        run = xDatabaseHelper->InsertWithNextFreeID(QStringLiteral("Aktion"), QStringLiteral("Aktionsnummer"), [&](int number) {
            // The folder name contains the run number, so it can only be put together in here,
            // once the number is drawn. It is kept outside the lambda for the error message
            // further down.
            folder = user + QLatin1Char('/') + CentralVar().ActualDate + QLatin1Char('_') + kelmirad::TSysUtils::FillNull(number, 4);
            xQuery->append();
            xQuery->setValue(QStringLiteral("Aktionsnummer"), number);
            xQuery->setValue(QStringLiteral("Aktionname"), name);
            xQuery->setValue(QStringLiteral("Datum"), kelmirad::programClock().now());
            xQuery->setValue(QStringLiteral("Benutzer"), user);
            xQuery->setValue(QStringLiteral("Computer"), computer);
            xQuery->setValue(QStringLiteral("UserFolder"), folder);
            xQuery->setValue(QStringLiteral("TestAktion"), testAktion);
            xQuery->setValue(QStringLiteral("Mailversand"), DateNotSet());
            xQuery->setValue(QStringLiteral("AktionErstellt"), false);
            xQuery->setValue(QStringLiteral("AktionVersion"), GetPgmVersion());
            // The run counts as faulty from its first moment. If the program stops before
            // FinishAktion, the row keeps the mark and ClearAktionen can find it.
            xQuery->setValue(QStringLiteral("AktionFehlerhaft"), true);
            xQuery->post();
        });
        makeCurrent(run);
    } catch (const DatabaseError &) {
        cancelQuietly(*xQuery);
        return -1;
    }
    // The folder is made only after the row is stored. When this fails, the run stays in the table
    // with its mark and remains the current one, although the caller gets -1; ClearAktionen takes
    // it away once a newer run exists.
    const QString full = GetFolder();
    if (full.isEmpty() || !QDir().mkpath(full))
        return ReportFatal(UnitAktion, 101, QStringLiteral("Der Ordner der Aktion kann nicht angelegt werden: ") + (full.isEmpty() ? folder : full));
    return run;
}

// A database error is treated like a missing run: it is not reported here, and the current name
// and folder are emptied in both cases.
int TAktion::SetAktion(int run)
{
    try {
        if (locateRun(run)) {
            makeCurrent(run);
            return 1;
        }
    } catch (const DatabaseError &) {
    }
    // No folder stays current, so that no file of another run lands in the old one.
    xAktionsnummer = run;
    xFolder.clear();
    xAktionName.clear();
    xAktionFehlerhaft = false;
    return -1;
}

int TAktion::GetData(TAktionRec &rec)
{
    try {
        if (!xQuery->hasCurrent())
            return 0;
        rec.aktionsnummer = xQuery->value(QStringLiteral("Aktionsnummer")).toInt();
        rec.datum = xQuery->value(QStringLiteral("Datum")).toDateTime();
        rec.aktionname = xQuery->value(QStringLiteral("Aktionname")).toString();
        rec.benutzer = xQuery->value(QStringLiteral("Benutzer")).toString();
        rec.computer = xQuery->value(QStringLiteral("Computer")).toString();
        rec.userfolder = xQuery->value(QStringLiteral("UserFolder")).toString();
        rec.IsFehlerhaft = xQuery->value(QStringLiteral("AktionFehlerhaft")).toBool();
        return 1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitAktion, 102, e.message());
    }
}

int TAktion::GetLast(TAktionRec &rec)
{
    // A walk back over the runs starts from all of them: the selection may hold only the run
    // last looked up.
    if (BuildSQL() < 0)
        return -1;
    try {
        if (!xQuery->last())
            return -1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitAktion, 103, e.message());
    }
    // GetData gives 0 when there is no current row; callers of the walk get -1 for that as for a
    // failure, so a loop can run while the result is 1.
    return GetData(rec) == 1 ? 1 : -1;
}

int TAktion::GetPrior(TAktionRec &rec)
{
    try {
        if (!xQuery->prior())
            return -1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitAktion, 104, e.message());
    }
    return GetData(rec) == 1 ? 1 : -1;
}

int TAktion::GetAktion(int run, TAktionRec &rec)
{
    try {
        // A missing run and a failed query are reported under different numbers, 105 and 106, so
        // that the report tells them apart.
        if (!locateRun(run))
            return ReportFatal(UnitAktion, 105, QString::number(run));
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitAktion, 106, QString::number(run) + QStringLiteral(" - ") + e.message());
    }
    return GetData(rec) == 1 ? 1 : -1;
}

int TAktion::RenameAktion(int run, const QString &name)
{
    try {
        if (!locateRun(run))
            return ReportFatal(UnitAktion, 111, QString::number(run));
        xQuery->edit();
        xQuery->setValue(QStringLiteral("Aktionname"), name);
        xQuery->post();
    } catch (const DatabaseError &e) {
        cancelQuietly(*xQuery);
        return ReportFatal(UnitAktion, 112, QString::number(run) + QStringLiteral(" - ") + e.message());
    }
    // The name in memory follows only after the row is stored, so a failed rename leaves both at
    // the old name.
    if (run == xAktionsnummer)
        xAktionName = name;
    return 1;
}

int TAktion::DeleteAktion(int run)
{
    try {
        if (!locateRun(run))
            return ReportFatal(UnitAktion, 107, QString::number(run));
        // The run goes with its letters, their customers and papers, its advisers and its log, or
        // nothing of it goes.
        kelmirad::Database &db = xQuery->database();
        kelmirad::Transaction unit(db);
        // Papers and customers carry no run number in these statements and are found through the
        // letters. They must therefore be deleted before the rows of Dokument, or the subquery
        // would find nothing and they would be left over.
        const QString letters = QStringLiteral("(SELECT DokumentID FROM Dokument WHERE Aktionsnummer = ?)");
        db.exec(QStringLiteral("DELETE FROM DokumentKundeUnterlagen WHERE DokumentID IN ") + letters, {run});
        db.exec(QStringLiteral("DELETE FROM DokumentKunde WHERE DokumentID IN ") + letters, {run});
        for (const char *table : {"Dokument", "AktionBerater", "AktionLog"})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE Aktionsnummer = ?").arg(QLatin1String(table)), {run});
        // Removes the row locateRun stood on. It comes last but still before the commit, so the
        // run's own row shares the fate of the rows deleted above.
        xQuery->remove();
        unit.commit();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitAktion, 108, QString::number(run) + QStringLiteral(" - ") + e.message());
    }
    return 1;
}

int TAktion::GetCnAktion() const
{
    // Asked of the table: the selection may hold only the run last looked up.
    try {
        // No runs gives 0, a failed query -1; callers have to tell the two apart.
        QSqlQuery count = xQuery->database().exec(QStringLiteral("SELECT COUNT(*) FROM Aktion"));
        return count.next() ? count.value(0).toInt() : 0;
    } catch (const DatabaseError &) {
        return -1;
    }
}

QDateTime TAktion::GetOldestAktion()
{
    try {
        // The oldest run is the one with the lowest number, not the one with the earliest date.
        // The value comes from a plain query and not from the record set, hence the conversion to
        // a date and time below.
        QSqlQuery oldest = xQuery->database().exec(
            QStringLiteral("SELECT Datum FROM Aktion WHERE Aktionsnummer = (SELECT MIN(Aktionsnummer) FROM Aktion)"));
        if (oldest.next())
            return kelmirad::Database::normalise(oldest.value(0), QMetaType::QDateTime).toDateTime();
    } catch (const DatabaseError &) {
    }
    return QDateTime();
}

// The duration is stored as a date and time: 90000 ms become 30 December 1899, 00:01:30. A reader
// has to subtract that day again to get the length.
int TAktion::UpdatePerformance(int run, int cnDok, qint64 durationMs)
{
    try {
        if (!locateRun(run))
            return -1;
        xQuery->edit();
        xQuery->setValue(QStringLiteral("CnDok"), cnDok);
        // A duration is kept as a point in time counted from the day zero of date columns.
        xQuery->setValue(QStringLiteral("Dauer"), QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(durationMs));
        xQuery->setValue(QStringLiteral("BriefeProStunde"), 0);
        xQuery->post();
        return 1;
    } catch (const DatabaseError &) {
        cancelQuietly(*xQuery);
        return -1;
    }
}

bool TAktion::IsTestAktion(int run)
{
    try {
        // The field is read only when the run was found; otherwise the cursor could stand on
        // another run's row.
        return locateRun(run) && xQuery->value(QStringLiteral("TestAktion")).toBool();
    } catch (const DatabaseError &) {
        return false;
    }
}

QDateTime TAktion::GetMailDate(int run)
{
    try {
        if (locateRun(run))
            return xQuery->value(QStringLiteral("Mailversand")).toDateTime();
    } catch (const DatabaseError &) {
    }
    // The same value CreateAktion stores in Mailversand, so a missing run, a failed read and a run
    // not yet mailed look alike to the caller.
    return DateNotSet();
}

void TAktion::SetMailDate(int run, const QDateTime &date)
{
    try {
        if (!locateRun(run))
            return;
        xQuery->edit();
        xQuery->setValue(QStringLiteral("Mailversand"), date);
        xQuery->post();
    } catch (const DatabaseError &) {
        cancelQuietly(*xQuery);
    }
}

int TAktion::FinishAktion(int run)
{
    try {
        if (!locateRun(run))
            return -1;
        xQuery->edit();
        xQuery->setValue(QStringLiteral("AktionFehlerhaft"), false);
        xQuery->post();
    } catch (const DatabaseError &) {
        cancelQuietly(*xQuery);
        return -1;
    }
    // Keeps the copy in memory in step with the row, but only when the finished run is the current
    // one.
    if (run == xAktionsnummer)
        xAktionFehlerhaft = false;
    return 1;
}

// With runs 1 to 5, of which 2, 4 and 5 are marked, 2 and 4 are deleted and 5 stays as the newest.
// The numbers are collected before the first deletion, so no deletion runs while the list is still
// being read. Each run goes in its own unit of work: when one fails, those before it stay deleted
// and the later ones are not tried.
int TAktion::ClearAktionen()
{
    // Runs of other workstations count as well; the newest may still be in the making.
    QList<int> unfinished;
    try {
        QSqlQuery rows = xQuery->database().exec(
            QStringLiteral("SELECT Aktionsnummer FROM Aktion WHERE AktionFehlerhaft = ? "
                           "AND Aktionsnummer < (SELECT MAX(Aktionsnummer) FROM Aktion) ORDER BY Aktionsnummer"),
            {true});
        while (rows.next())
            unfinished << rows.value(0).toInt();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitAktion, 110, e.message());
    }
    for (int run : unfinished)
        if (DeleteAktion(run) != 1)
            return -1;
    return 1;
}

int TAktion::XMLExport(int run, pugi::xml_document &doc, pugi::xml_node node, const QString &name, TArchivInfo &info)
{
    try {
        if (!locateRun(run))
            return -1;
        // The counts start at zero and stay there without a count object. With one, its rows are
        // read again first, so that letters made since then are included.
        TCnDruckRec counts;
        if (cAktionCn) {
            cAktionCn->Requery();
            cAktionCn->GetCn(run, counts);
        }
        // The count query is a query of its own: the cursor here still stands on the run.
        const QDateTime datum = xQuery->value(QStringLiteral("Datum")).toDateTime();
        info.Aktionsnr = QString::number(run);
        info.AktionName = xQuery->value(QStringLiteral("Aktionname")).toString();
        info.AktionCnDok = QString::number(counts.Anzahl);
        info.AktionDatum = xQuery->text(xQuery->fieldIndex(QStringLiteral("Datum")));
        info.AktionComputer = xQuery->value(QStringLiteral("Computer")).toString();
        info.AktionBenutzer = xQuery->value(QStringLiteral("Benutzer")).toString();
        info.InfoText = datum.toString(QStringLiteral("dd.MM.yyyy"));
    } catch (const DatabaseError &) {
        return -1;
    }
    return XMLExportRec(doc, node, name) ? 1 : -1;
}

int TAktion::XMLImport(pugi::xml_document &doc, pugi::xml_node node, const QString &name, int &run)
{
    // Set first, so that each early return leaves -1. The number is handed out only after the
    // check for an existing run has passed.
    run = -1;
    const pugi::xml_node element = node.child(name.toUtf8().constData());
    if (!element)
        return -1;
    bool ok = false;
    // A missing, empty or non-numeric attribute fails here, before the database is asked.
    const int number = QString::fromUtf8(element.attribute("Aktionsnummer").value()).trimmed().toInt(&ok);
    if (!ok)
        return -1;
    try {
        // Asked of the database itself: another workstation may have imported it meanwhile.
        if (FindKey({xKeyField}, {number})) {
            kelmirad::interaction().error(QStringLiteral("Aktion ") + QString::number(number)
                                          + QStringLiteral(" wurde bereits aus dem Archiv importiert."));
            return -1;
        }
    } catch (const DatabaseError &) {
        return -1;
    }
    run = number;
    return XMLImportRec(doc, element, mShowError);
}

int TAktion::ExportAktionFiles(int run, const QString &targetFolder, TAktionFiles &files)
{
    // Emptied first, so that a result of 0 never comes with names from an earlier copy.
    files = TAktionFiles();
    QString folder;
    try {
        if (!locateRun(run))
            return 0;
        folder = fullFolder(xQuery->value(QStringLiteral("UserFolder")).toString());
    } catch (const DatabaseError &) {
        return 0;
    }
    if (folder.isEmpty() || !QDir(folder).exists())
        return 0;
    // Outside the try block, which covers only the database: a failed copy reaches the caller as
    // an exception and not as 0.
    files.names = kelmirad::copyFolderFiles(folder, targetFolder);
    files.runFolder = folder;
    return 1;
}

int TAktion::ImportAktionFiles(int run, const QString &sourceFolder, TAktionFiles &files)
{
    files = TAktionFiles();
    QString relative;
    try {
        if (!locateRun(run))
            return 0;
        relative = xQuery->value(QStringLiteral("UserFolder")).toString();
    } catch (const DatabaseError &) {
        return 0;
    }
    // Checked before the target, so that a run archived without files gives 0 even when no archive
    // folder is set.
    if (!QDir(sourceFolder).exists())
        return 0;
    // Unlike the export, an empty folder throws here: there is a source folder to bring back but
    // no place for it, and 0 would read as nothing to copy.
    const QString folder = fullFolder(relative);
    if (folder.isEmpty())
        throw kelmirad::FileError(QStringLiteral("Der Ordner der Aktion %1 ist unbekannt: der Archivordner ist nicht eingestellt.").arg(run));
    // The run folder is made when missing: a run brought back on another workstation has none yet.
    files.runFolder = folder;
    files.names = kelmirad::copyFolderFiles(sourceFolder, folder);
    return 1;
}

int TAktion::Requery()
{
    return BuildSQL();
}
