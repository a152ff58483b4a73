/*
 * Makes the list that accompanies a letter, one file per DokumentID. CreateListeIntern() handles a
 * single letter and reads only its rows. CreateListeAll() first collects the run's letters of type
 * B, then reads the run's rows once, groups them by letter and writes the files in one batch. A
 * letter without rows gets no file, which still counts as success.
 */
#include "clsrbStB.h"

#include "DatabaseError.h"
#include "clsDokument.h"
#include "clsIni.h"
#include "clsVorlage.h"
#include "dtaDaten.h"
#include "tools.h"
#include "uPrintProgressService.h"

#include <QDir>

using namespace kelmirad;

TrbStB *crbStB = nullptr;

// The view has no order of its own; customers and papers in their line order keep both
// databases alike.
TrbStB::TrbStB(TDataModuleDaten &data)
    : TrbListe(data.QueryStB, QStringLiteral("vStBListe"), QStringLiteral("Steuerberater"),
               SBIni->xBaseSettings.xLstDstSteuerberater, 54,
               {{QStringLiteral("DokumentKundeLnr"), false}, {QStringLiteral("Lnr"), false}})
{
}

QString TrbStB::GetFilename(int run, int dokumentID)
{
    const QString folder = RunFolder(run);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("Steuerberaterliste ") + FillZero(run, 6) + QLatin1Char('-') + FillZero(dokumentID, 6)
                                 + Extension());
}

int TrbStB::AnyData(int run, int dokumentID)
{
    try {
        return ReadRows(run, QStringLiteral("DokumentID"), dokumentID).count() > 0 ? 1 : 0;
    } catch (const DatabaseError &) {
        return -1;
    }
}

int TrbStB::CreateListeIntern(int run, int dokumentID, const QString &printer)
{
    if (PreListe() != 1)
        return -1;
    try {
        // A negative dokumentID would lift the letter filter and bring the whole run's rows into
        // this list.
        ListRows rows = ReadRows(run, QStringLiteral("DokumentID"), dokumentID);
        if (rows.count() == 0) {
            xListeErzeugt = true;
            return 1;
        }
        ListJob job;
        job.report = xReport.get();
        job.params = Params(run, rows, -1, false);
        job.rows = std::move(rows);
        job.target = GetFilename(run, dokumentID);
        // Reached only when there are rows, so a letter without any adds no protocol line and is
        // not counted.
        if (!printer.isEmpty()) {
            // The enclosure goes with its letter in the print protocol.
            kelmirad::PrintProgress()->AddToProtokoll(QStringLiteral("    Anlage Steuerberater"));
            if (xPrintCounted)
                xPrintCounted();
        }
        if (WriteOrPrint(job, printer, QString::number(run)) != 1)
            return -1;
    } catch (const DatabaseError &e) {
        return Fail(103, QString::number(run) + QStringLiteral(" Meldung: ") + e.message());
    }
    xListeErzeugt = true;
    return 1;
}

int TrbStB::CreateListeAll(int run)
{
    if (!cDokument || !cVorlage)
        return -1;
    QList<int> letters;
    TDokumentrec rec;
    cDokument->RemoveFilterAll();
    for (int found = cDokument->SetFilter(run, -1, -1, -1, -1, QString(), QString(), rec); found == 1;
         found = cDokument->GetNext(rec)) {
        QString typ;
        if (cVorlage->GetBriefTyp(rec.vorlagenr, typ).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
            letters << rec.dokumentID;
    }
    // cDokument is shared, so the filter on this run is removed again before anyone else uses it.
    cDokument->RemoveFilterAll();
    cDokument->BuildSQL();
    // A run without such letters succeeds before the template is even loaded, and xListeErzeugt
    // keeps its value.
    if (letters.isEmpty())
        return 1;
    if (PreListe() != 1)
        return -1;
    // The run's rows are read once and every letter's list is laid out in one batch.
    try {
        const ListRows all = ReadRows(run);
        const QHash<QString, ListRows> byLetter = all.groupBy(all.column(QStringLiteral("DokumentID")));
        QList<ListJob> jobs;
        for (int dokumentID : letters) {
            ListJob job;
            // value() gives empty rows for a letter that has none: letters 5, 8 and 9 with rows
            // for 5 and 9 make two jobs.
            job.rows = byLetter.value(QString::number(dokumentID));
            if (job.rows.count() == 0)
                continue;
            job.report = xReport.get();
            job.params = Params(run, job.rows, -1, false);
            job.target = GetFilename(run, dokumentID);
            if (job.target.isEmpty())
                return Fail(103, QString::number(run) + QStringLiteral(" Meldung: Der Ordner des Laufs fehlt."));
            // Nothing has been written at this point, so returning from the loop leaves no part of
            // the batch behind.
            if (!Replaceable(job.target))
                return -1;
            jobs.push_back(std::move(job));
        }
        ListOutput::write(jobs);
        // write() leaves a failure in the job it concerns; the first one found is reported and
        // ends the call.
        for (const ListJob &job : jobs)
            if (!job.error.isEmpty())
                return Fail(103, QString::number(run) + QStringLiteral(" Meldung: ") + job.error);
    } catch (const DatabaseError &e) {
        return Fail(103, QString::number(run) + QStringLiteral(" Meldung: ") + e.message());
    }
    xListeErzeugt = true;
    return 1;
}
