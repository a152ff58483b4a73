/*
 * Gives the report lists their common machinery: finding and loading the template, reading and
 * sorting a run's rows, filling the parameters, and writing or printing the result. A list calls
 * PreListe() first, because its jobs point at xReport, then ReadRows(), Params() and
 * WriteOrPrint(). The filters ReadRows() sets are state of the whole object, so it clears them
 * again itself. With xWhileReading set, slow work moves to a second thread while the calling
 * thread keeps invoking that callback.
 */
#include "clsrbListe.h"

#include "CentralVar.h"
#include "Clock.h"
#include "DatabaseError.h"
#include "FileLookup.h"
#include "Interaction.h"
#include "ListTemplateError.h"
#include "Printers.h"
#include "clsAktionen.h"
#include "clsError.h"
#include "clsIni.h"
#include "WorkFolder.h"
#include "tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <chrono>
#include <future>

using namespace kelmirad;

TrbListe::TrbListe(RecordSet &query, const QString &view, const QString &templateName, TSBSingleIni *target, int unit,
                   const QList<ListSortKey> &sort)
    : TclsEntity(query, QStringLiteral("SELECT * FROM ") + view, QStringLiteral("DokumentID"), view),
      xView(view), xTemplateName(templateName), xTarget(target), xUnit(unit), xSort(sort)
{
}

// The setting is read on each call, so a switch between PDF and XLSX takes effect with the next
// path or extension. Without a setting object the target is PDF.
int TrbListe::Target() const
{
    return xTarget && xTarget->ReadNum() == 1 ? 1 : 0;
}

QString TrbListe::ReportFileName() const
{
    return xTemplateName + (Target() == 1 ? QStringLiteral(".xlsx") : QStringLiteral(".docx"));
}

namespace {

// Runs `work` on a thread of its own while this thread calls `keepAlive` until it is done; without
// `keepAlive`, right here.
void runAside(const std::function<void()> &work, const std::function<void()> &keepAlive)
{
    if (!keepAlive) {
        work();
        return;
    }
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        keepAlive();
    // get() rethrows here what the work threw on its own thread, so a DatabaseError still reaches
    // the caller's catch.
    done.get();
}

QString templateFolder()
{
    return SBIni ? SBIni->xBaseSettings.xFolderVorlage->ReadAlpha() : QString();
}

QString templatePath(const QString &relative)
{
    // When the lookup finds nothing the plain path is returned, so messages can name the wanted
    // file and RestoreRPT() knows where to create it.
    const QString folder = templateFolder();
    const QString found = FileLookup::find(folder, relative);
    return found.isEmpty() ? QDir(folder).filePath(relative) : found;
}

} // namespace

QString TrbListe::GetTemplateNameIntern() const
{
    // For the name BeraterListe, target 1 gives "Reports/Excel BeraterListe.xlsx" and target 0
    // "Reports/PDF BeraterListe.docx". As the target is part of the path, switching it also makes
    // the loaded template count as out of date.
    return templatePath(QStringLiteral("Reports/") + (Target() == 1 ? QStringLiteral("Excel ") : QStringLiteral("PDF "))
                        + ReportFileName());
}

QString TrbListe::GetTemplateNameSave() const
{
    return templatePath(QStringLiteral("Reports/Save/") + (Target() == 1 ? QStringLiteral("Excel ") : QStringLiteral("PDF "))
                        + ReportFileName());
}

bool TrbListe::TemplateExists() const
{
    return QFileInfo(GetTemplateNameIntern()).isFile();
}

void TrbListe::Unload()
{
    // From here LoadedIsCurrent() answers false whatever the file's time and size. Jobs carry the
    // bare pointer from xReport, so none may still be in use when it is freed.
    xLoaded = false;
    xReport.reset();
}

int TrbListe::RestoreRPT()
{
    QFile reserve(GetTemplateNameSave());
    // QSaveFile writes to a temporary file and replaces the active template only in commit(), so a
    // failure to open or write leaves the old one intact.
    QSaveFile active(GetTemplateNameIntern());
    if (!reserve.open(QIODevice::ReadOnly) || !active.open(QIODevice::WriteOnly) || active.write(reserve.readAll()) < 0
        || !active.commit())
        return -1;
    Unload();
    return 1;
}

int TrbListe::Fail(int number, const QString &text)
{
    return ReportFatal(xUnit, number, text);
}

bool TrbListe::LoadedIsCurrent() const
{
    if (!xLoaded || !xReport)
        return false;
    const QFileInfo file(GetTemplateNameIntern());
    return file.absoluteFilePath() == m_loadedFile && file.lastModified() == m_loadedModified && file.size() == m_loadedSize;
}

void TrbListe::LoadTemplate()
{
    if (LoadedIsCurrent())
        return;
    const QFileInfo file(GetTemplateNameIntern());
    std::unique_ptr<ListTemplate> report = ListTemplate::load(file.filePath());
    QStringList columns;
    for (const ColumnInfo &column : xQuery->database().tableInfo(xView).columns)
        columns << column.name;
    // Throws when the template names a column the view lacks. Nothing has been stored by then, so
    // an earlier template stays in xReport with its old file data and the next call tries again.
    report->checkFields(columns);
    xReport = std::move(report);
    xLoaded = true;
    m_loadedFile = file.absoluteFilePath();
    m_loadedModified = file.lastModified();
    m_loadedSize = file.size();
}

bool TrbListe::Shows(const QStringList &columns)
{
    try {
        LoadTemplate();
    } catch (const ListTemplateError &) {
        return false;
    } catch (const DatabaseError &) {
        return false;
    }
    const QStringList &named = xReport->fieldUse().fields;
    return std::any_of(columns.cbegin(), columns.cend(), [&](const QString &column) { return named.contains(column, Qt::CaseInsensitive); });
}

int TrbListe::PreListe()
{
    if (LoadedIsCurrent())
        return 1;
    const QString path = GetTemplateNameIntern();
    try {
        LoadTemplate();
        return 1;
    } catch (const ListTemplateError &e) {
        // Wrong placeholders get a plain dialog. Other template errors, and a database error while
        // the view's columns are read, become error 105 with the path.
        if (e.kind() == ListTemplateError::Kind::InvalidField) {
            interaction().error(QStringLiteral("Im Report ") + ReportFileName() + QStringLiteral(" sind ungültige Felder hinterlegt.")
                                + QStringLiteral(" Meldung: ") + e.message());
            return -1;
        }
        return Fail(105, QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht geladen werden. Meldung: ") + e.message());
    } catch (const DatabaseError &e) {
        return Fail(105, QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht geladen werden. Meldung: ") + e.message());
    }
}

// A negative value lifts the second filter just as an empty column does: ReadRows(12, "Beraternr",
// -1) reads all of run 12, while 0 is a real number and is filtered on.
ListRows TrbListe::ReadRows(int run, const QString &column, int value)
{
    QElapsedTimer timer;
    timer.start();
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("Aktionsnummer"), run);
    if (!column.isEmpty() && value >= 0)
        AddFilterInt(column, value);
    Database &db = xQuery->database();
    // A job that keeps its window alive reads on a connection of its own aside: a server that
    // sends a whole result at once would hold the window for as long as the statement runs, and
    // what the window does meanwhile (letters of the run finishing) writes on this connection.
    // Inside a unit of work only this connection sees the unit's rows.
    if (xWhileReading && !db.inTransaction() && FilterSQLMode()) {
        BuildSQLidle();
        // Statement and parameters are copied out and the filters cleared before the callback can
        // run, because a read begun from the callback uses the same filters.
        const QString sql = SQLStr();
        const QVariantList parameters = SQLParameters();
        RemoveFilterAll();
        // A name per read: a read may begin while the window turns during another.
        static int reads = 0;
        const bool wholeRun = column.isEmpty() || value < 0;
        ListRows rows = ReadAside(db.sibling(QStringLiteral("list-reader-%1").arg(++reads)), sql, parameters, wholeRun);
        listStages().readNs += timer.nsecsElapsed();
        return rows;
    }
    int built = -1;
    {
        const RecordSet::ReadingScope reading(*xQuery, xWhileReading);
        built = BuildSQL();
    }
    RemoveFilterAll();
    if (built < 0)
        throw DatabaseError(QStringLiteral("Die Zeilen der Liste %1 können nicht gelesen werden.").arg(xView));
    ListRows rows = ListRows::fromRecordSet(*xQuery, xWhileReading);
    runAside([&] { sortListRows(rows, xSort); }, xWhileReading);
    listStages().readNs += timer.nsecsElapsed();
    return rows;
}

ListRows TrbListe::ReadAside(std::unique_ptr<Database> reader, const QString &sql, const QVariantList &parameters, bool wholeRun)
{
    ListRows rows;
    // Capturing by reference holds because runAside() does not return before the worker has ended,
    // even if the callback throws: the future from std::async waits in its destructor.
    runAside(
        [&] {
            // The connection belongs to this thread: it is opened, used and closed here.
            const std::unique_ptr<Database> connection = std::move(reader);
            if (!connection->open(connection->settings()))
                throw DatabaseError(QStringLiteral("Die Zeilen der Liste %1 können nicht gelesen werden: %2").arg(xView, connection->lastError()));
            RecordSet records(*connection, xView);
            records.setCommandText(sql, parameters);
            const auto read = [&] {
                records.open();
                // No callback is passed on, since it belongs to the calling thread and would run
                // on the worker here.
                rows = ListRows::fromRecordSet(records, {});
                return true;
            };
            // While the run goes on the server has no statistics of its new letters yet: joining a
            // whole run's rows one by one took seconds where joining them by hash takes a fraction.
            if (wholeRun)
                connection->readWithoutNestedLoops(read);
            else
                read();
            sortListRows(rows, xSort);
        },
        xWhileReading);
    return rows;
}

QString TrbListe::RunFolder(int run)
{
    // Leaves the shared cAktion standing on this run, which Params() and later users of it then
    // see.
    if (!cAktion || cAktion->SetAktion(run) != 1)
        return QString();
    return cAktion->GetFolder();
}

// The row values come from the first row alone, so callers narrow the rows to one person or letter
// beforehand. A person of -1 gives empty person fields; 0 counts as a real person.
ListParams TrbListe::Params(int run, const ListRows &rows, int person, bool withUser) const
{
    ListParams params;
    const TCentralVar &cv = CentralVar();
    if (cAktion && cAktion->Aktionsnummer() != run)
        cAktion->SetAktion(run);
    params.set(QStringLiteral("paramSparkassenname"), SBIni ? SBIni->xBaseSettings.xSpkName->ReadAlpha() : QString());
    params.set(QStringLiteral("paramUsername"), withUser ? cv.ActualUser : QString());
    params.set(QStringLiteral("paramDomainname"), withUser ? cv.ActualDomain : QString());
    params.set(QStringLiteral("paramAktionsnummer"), QString::number(run));
    params.set(QStringLiteral("paramAktionname"), cAktion && cAktion->Aktionsnummer() == run ? cAktion->AktionName() : QString());
    // A column the view lacks, or no rows at all, gives an invalid QVariant instead of an access
    // out of range; lists written without rows depend on this.
    auto first = [&](const char *column) {
        const int c = rows.column(QLatin1String(column));
        return c >= 0 && rows.count() > 0 ? rows.rows.first().at(c) : QVariant();
    };
    params.set(QStringLiteral("paramAktionDatum"), listText(first("AktionDatum")));
    params.set(QStringLiteral("paramPersonKey"), person >= 0 ? BuildBeraterKey2(person) : QString());
    const QString name = (listText(first("Ber_Vorname")) + QLatin1Char(' ') + listText(first("Ber_Name"))).trimmed();
    params.set(QStringLiteral("paramPersonName"), person >= 0 ? name : QString());
    params.set(QStringLiteral("paramPersonTelefon"), person >= 0 ? listText(first("Ber_Telefon")) : QString());
    params.set(QStringLiteral("paramDokumentID"), listText(first("DokumentID")));
    params.set(QStringLiteral("paramDruckdatum"), programClock().now().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    return params;
}

bool TrbListe::Replaceable(const QString &file)
{
    // A file that does not exist yet passes, and trouble with its folder is left to the writing.
    // An existing path has to be a regular file in a writable folder.
    const QFileInfo info(file);
    if (!info.exists() || (info.isFile() && QFileInfo(info.absolutePath()).isWritable()))
        return true;
    interaction().error(QStringLiteral("Dokument kann nicht neu erstellt werden, da es noch geöffnet. ist"));
    return false;
}

int TrbListe::WriteOrPrint(ListJob &job, const QString &printer, const QString &where)
{
    // The target is checked only when a file is written; for printing it merely supplies the
    // title, "Liste 12.pdf" giving "Liste 12". Replaceable() has already shown its dialog, hence
    // the bare -1.
    if (printer.isEmpty()) {
        if (job.target.isEmpty())
            return Fail(103, where + QStringLiteral(" Meldung: Der Ordner des Laufs fehlt."));
        if (!Replaceable(job.target))
            return -1;
    }
    const QString error = Output(job, printer, QFileInfo(job.target).completeBaseName());
    if (!error.isEmpty())
        return Fail(103, where + QStringLiteral(" Meldung: ") + error);
    return 1;
}

QString TrbListe::Output(ListJob &job, const QString &printer, const QString &title)
{
    if (printer.isEmpty()) {
        // write() works on the copy in the list, so the reason has to be taken from there and not
        // from job.
        QList<ListJob> jobs{job};
        ListOutput::write(jobs);
        return jobs.first().error;
    }
    // Printing goes through a private folder; nothing is left in the run folder.
    try {
        // The folder object has to live until printFile() returns, because the PDF lies in it.
        // Exceptions become text, so WriteOrPrint() reports them like any other reason.
        const WorkFolder folder(QStringLiteral("kelmirad-liste"));
        const QString pdf = ListOutput::layOut(job, folder.path());
        const PrintJob printed = printers().printFile(printer, pdf, title);
        return printed.ok() ? QString() : printed.error;
    } catch (const WorkFolderError &e) {
        return QStringLiteral("Kein temporärer Ordner: %1").arg(e.message());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}
