/*
 * Makes one list for a whole run: the rows are read first, and a job is built and handed to
 * WriteOrPrint() only if there are some.
 */
#include "clsrbRunListe.h"

#include "DatabaseError.h"
#include "tools.h"

#include <QDir>

using namespace kelmirad;

TrbRunListe::TrbRunListe(RecordSet &query, const QString &view, const QString &templateName, TSBSingleIni *target, int unit,
                         const QList<ListSortKey> &sort, const QString &filePrefix)
    : TrbListe(query, view, templateName, target, unit, sort), xFilePrefix(filePrefix)
{
}

QString TrbRunListe::GetFilename(int run)
{
    const QString folder = RunFolder(run);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(xFilePrefix + FillZero(run, 6) + Extension());
}

int TrbRunListe::AnyData(int run)
{
    try {
        // Goes through the overridable CountRows(), whereas CreateListeIntern() tests the plain
        // row count: an override changes this answer, not whether a file is written.
        return CountRows(ReadRows(run)) > 0 ? 1 : 0;
    } catch (const DatabaseError &) {
        return -1;
    }
}

int TrbRunListe::CreateListeIntern(int run, const QString &printer)
{
    if (PreListe() != 1)
        return -1;
    try {
        ListRows rows = ReadRows(run);
        if (rows.count() == 0)
            return 0;
        ListJob job;
        job.report = xReport.get();
        // Has to precede the move of the rows, whose first row it reads; -1 leaves the person
        // fields empty.
        job.params = Params(run, rows, -1, true);
        job.rows = std::move(rows);
        job.target = GetFilename(run);
        if (WriteOrPrint(job, printer, QString::number(run)) != 1)
            return -1;
    } catch (const DatabaseError &e) {
        return Fail(103, QString::number(run) + QStringLiteral(" Meldung: ") + e.message());
    }
    xListeErzeugt = true;
    return 1;
}
