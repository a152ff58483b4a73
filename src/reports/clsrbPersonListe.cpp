/*
 * Builds the lists of single persons, keyed by Beraternr, one at a time or for a whole run in a
 * batch. CreateListeIntern() reads and writes one person's list, while AllJobs() reads the run
 * once and splits its rows into a job per person. FillAhead() can start that batch early and keep
 * it in m_ahead, from where CreateListeBeraterAll() takes it if the run is the same. The jobs
 * point at the loaded template, so it must not be replaced while a batch is pending.
 */
#include "clsrbPersonListe.h"

#include "Database.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "ListTemplateError.h"
#include "RecordSet.h"
#include "clsError.h"
#include "tools.h"

#include <QDir>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

using namespace kelmirad;

QList<ListSortKey> PersonListSort()
{
    return {{QStringLiteral("VerbundNr"), false},        {QStringLiteral("Nachname"), false},
            {QStringLiteral("Vorlagename"), false},      {QStringLiteral("DokumentID"), false},
            {QStringLiteral("DokumentKundeLnr"), false}, {QStringLiteral("Unterlagentext"), false},
            {QStringLiteral("StichtagDate"), true}};
}

TrbPersonListe::TrbPersonListe(RecordSet &query, const QString &view, const QString &templateName, TSBSingleIni *target,
                               int unit, TrbMode mode, const QString &filePrefix, bool byCustomer)
    : TrbListe(query, view, templateName, target, unit, PersonListSort()),
      xMode(mode), xReportFileName(templateName), xFilePrefix(filePrefix), xByCustomer(byCustomer)
{
}

QString TrbPersonListe::GetFilename(int run, int beraternr)
{
    const QString folder = RunFolder(run);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(xFilePrefix + FillZero(run, 4) + QLatin1Char(' ') + BuildBeraterKey2(beraternr) + Extension());
}

ListJob TrbPersonListe::Job(int run, int beraternr, ListRows rows)
{
    ListJob job;
    job.report = xReport.get();
    // Params() reads the first row, so it has to come before the rows are moved away.
    job.params = Params(run, rows, beraternr, true);
    job.rows = std::move(rows);
    job.target = GetFilename(run, beraternr);
    return job;
}

int TrbPersonListe::CreateListeIntern(int run, int beraternr, const QString &printer)
{
    if (PreListe() != 1)
        return -1;
    const QString where = QString::number(run) + QLatin1Char('/') + QString::number(beraternr);
    try {
        ListRows rows = ReadRows(run, QStringLiteral("Beraternr"), beraternr);
        // By customer a list without rows is not written; by recipient it always is.
        if (xByCustomer && rows.count() == 0) {
            // The caller gets the same 1 as for a written file; AnyData() is what tells the two
            // cases apart.
            xListeErzeugt = true;
            return 1;
        }
        ListJob job = Job(run, beraternr, std::move(rows));
        if (WriteOrPrint(job, printer, where) != 1)
            return -1;
    } catch (const DatabaseError &e) {
        return Fail(103, where + QStringLiteral(" Meldung: ") + e.message());
    }
    xListeErzeugt = true;
    return 1;
}

int TrbPersonListe::AnyData(int run, int beraternr)
{
    try {
        return ReadRows(run, QStringLiteral("Beraternr"), beraternr).count() > 0 ? 1 : 0;
    } catch (const DatabaseError &) {
        return -1;
    }
}

TrbPersonListe::~TrbPersonListe() = default;

QList<int> TrbPersonListe::Persons(int run)
{
    // Rows without a person (no number) belong to nobody's list.
    QSqlQuery found = xQuery->database().exec(
        QStringLiteral("SELECT DISTINCT Beraternr FROM %1 WHERE Aktionsnummer = ? AND Beraternr >= 0 ORDER BY Beraternr").arg(xView), {run});
    QList<int> numbers;
    while (found.next())
        numbers << found.value(0).toInt();
    return numbers;
}

QList<ListJob> TrbPersonListe::AllJobs(int run, QList<int> &numbers)
{
    const ListRows all = ReadRows(run);
    const int column = all.column(QStringLiteral("Beraternr"));
    numbers.clear();
    // Rows for the persons 7, -1, 3 and 7 give the numbers 3 and 7. The jobs are built in that
    // sorted order, so jobs[i] belongs to numbers[i], on which CreateListeBeraterAll() relies when
    // it names a failed list.
    QSet<int> seen;
    // Letters without an adviser or clerk (no number) belong to nobody's list.
    for (const QVector<QVariant> &row : all.rows)
        if (const int nr = row.at(column).toInt(); nr >= 0 && !seen.contains(nr)) {
            seen.insert(nr);
            numbers << nr;
        }
    std::sort(numbers.begin(), numbers.end());
    const QHash<QString, ListRows> byPerson = all.groupBy(column);
    QList<ListJob> jobs;
    for (int nr : numbers) {
        ListJob job = Job(run, nr, byPerson.value(QString::number(nr)));
        if (job.target.isEmpty())
            throw DatabaseError(QString::number(run) + QLatin1Char('/') + QString::number(nr) + QStringLiteral(": Der Ordner des Laufs fehlt."));
        jobs.push_back(std::move(job));
    }
    return jobs;
}

void TrbPersonListe::FillAhead(int run)
{
    // The old batch has to go first, since LoadTemplate() may free the template its jobs point at.
    DropAhead();
    try {
        LoadTemplate();
        auto ahead = std::make_unique<Ahead>();
        ahead->run = run;
        ahead->lists = ListOutput::fill(AllJobs(run, ahead->numbers));
        // Stored only once everything has worked; after a failure m_ahead stays null and
        // CreateListeBeraterAll() starts afresh, this time with messages.
        m_ahead = std::move(ahead);
    } catch (const ListTemplateError &) {
    } catch (const DatabaseError &) {
    }
}

void TrbPersonListe::DropAhead()
{
    m_ahead.reset();
}

int TrbPersonListe::CreateListeBeraterAll(int run, Progress *progress)
{
    xListeErzeugt = false;
    // Taken out of m_ahead at once, so a batch is used a single time whatever the outcome, and one
    // for another run is discarded. With a batch in hand PreListe() is skipped, as it could reload
    // the template under the jobs.
    std::unique_ptr<Ahead> ahead = std::move(m_ahead);
    if (ahead && ahead->run != run)
        ahead.reset();
    if (!ahead && PreListe() != 1)
        return -1;
    try {
        QList<int> numbers;
        std::unique_ptr<PendingLists> lists;
        if (ahead) {
            numbers = ahead->numbers;
            lists = std::move(ahead->lists);
        } else {
            lists = ListOutput::fill(AllJobs(run, numbers));
        }
        if (progress) {
            progress->setMaximum(int(numbers.size()));
            progress->setValue(0);
        }
        // The targets are tested before finish() is called, so one file that cannot be replaced
        // ends the batch here. Its dialog has been shown by then, and the exception leads on to
        // error 102.
        for (const ListJob &job : lists->jobs())
            if (!Replaceable(job.target))
                throw DatabaseError(QStringLiteral("Dokument kann nicht neu erstellt werden, da es noch geöffnet. ist"));
        lists->finish([progress](int done) {
            if (progress)
                progress->setValue(done);
        });
        const QList<ListJob> &jobs = lists->jobs();
        for (int i = 0; i < jobs.size(); ++i) {
            // The first failed list is reported as error 103 with run and person, such as 12/7,
            // and the throw then adds error 102 for the batch. Later failures get no message of
            // their own.
            if (!jobs[i].error.isEmpty()) {
                const QString where = QString::number(run) + QLatin1Char('/') + QString::number(numbers[i]);
                Fail(103, where + QStringLiteral(" Meldung: ") + jobs[i].error);
                throw DatabaseError(jobs[i].error);
            }
        }
    } catch (const DatabaseError &e) {
        return Fail(102, QStringLiteral("Meldung: ") + e.message());
    } catch (const ProgramError &e) {
        return Fail(102, QStringLiteral("Meldung: ") + e.text());
    }
    xListeErzeugt = true;
    return 1;
}
