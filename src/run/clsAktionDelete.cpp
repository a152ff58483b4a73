/*
 * Deletes runs, one chosen by number or all up to a date, and both entry points end in DeleteRun.
 * That method works in a fixed order: it collects the file names as FileStep entries, deletes the
 * run's rows through cAktion, then removes the files and lastly the folder. Paths stored in rows
 * are turned into real ones only through partsBelowArchive, which ties them to the archive folder
 * from the settings. Info and Warning report each outcome, and Warning also counts in xError,
 * which DeleteOne and DeleteDate reset.
 */
#include "clsAktionDelete.h"

#include "DatabaseError.h"
#include "Interaction.h"
#include "clsDokument.h"
#include "clsEMemory.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsModule.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbUnterlagen.h"
#include "tools.h"
#include "uUtiString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <exception>
#include <utility>

TAktionDelete *AktionDelete = nullptr;

namespace {

constexpr int Unit = 39;

// Without settings the result is empty, and partsBelowArchive then refuses every path. cleanPath
// drops a trailing slash, so callers can join with one of their own.
QString archiveFolder()
{
    return SBIni ? QDir::cleanPath(SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed()) : QString();
}

// The path's parts below the archive folder; empty when it does not lie below it or climbs
// out of it on the way.
QStringList partsBelowArchive(const QString &archive, const QString &relative)
{
    if (archive.isEmpty() || relative.trimmed().isEmpty())
        return {};
    QString path = relative.trimmed();
    // Backslashes are turned first, so that the split and the ".." test see both kinds of
    // separator: "u7\run12" gives "u7" and "run12".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The absolute test needs the whole path, because the split drops a leading slash: "/u7/run12"
    // would otherwise give the same two parts as "u7/run12". The check works on the text alone and
    // does not look at the disk.
    if (QDir::isAbsolutePath(path) || parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral(".")))
        return {};
    return parts;
}

} // namespace

void TAktionDelete::Info(int code, const QString &text)
{
    cError->AddLogLineStd(TSBError::sevInfo, Unit, code, text, true);
}

void TAktionDelete::Warning(int code, const QString &text)
{
    // Counted before the report goes out, so a warning whose report raises is still in the total.
    ++xError;
    cError->AddLogLineStd(TSBError::sevWarning, Unit, code, text, true);
}

void TAktionDelete::Remove(const FileStep &step)
{
    // The refusal is tested first, so a refused path is never touched. An empty name, or a missing
    // file with lookFirst set, passes silently; a missing file without lookFirst fails in
    // QFile::remove and becomes a warning.
    if (!step.refused.isEmpty())
        Warning(step.warningCode, step.prefix + step.file + step.notDeleted + step.refused);
    else if (step.file.isEmpty() || (step.lookFirst && !QFileInfo::exists(step.file)))
        return;
    else if (QFile::remove(step.file))
        Info(step.infoCode, step.prefix + step.file + QStringLiteral(" wird gelöscht."));
    else
        Warning(step.warningCode, step.prefix + step.file + step.notDeleted);
}

int TAktionDelete::DeleteOne(int run, bool ask)
{
    if (ask
        && !kelmirad::interaction().confirm(QStringLiteral("Wollen Sie die Aktion ") + QString::number(run) + QStringLiteral(" wirklich löschen?")))
        return -1;
    // Reset only after the confirmation: when the user declines, the count and record of the
    // previous call stay.
    xError = 0;
    xAktionRec = TAktionRec();
    if (!cAktion || cAktion->GetAktion(run, xAktionRec) != 1)
        return -1;
    if (!DeleteRun(xAktionRec))
        return -1;
    Info(112, QStringLiteral("Es wurde die Aktion ") + QString::number(run) + QStringLiteral(" gelöscht."));
    return 1;
}

void TAktionDelete::DeleteDate(const QDateTime &date)
{
    xError = 0;
    QList<TAktionRec> runs;
    TAktionRec rec;
    // The runs are collected before the first one is deleted, because deleting would change the
    // rows this walk steps through. Without cAktion the walk does not start and the list stays
    // empty.
    for (int found = cAktion ? cAktion->GetLast(rec) : -1; found == 1; found = cAktion->GetPrior(rec))
        if (rec.datum <= date)
            runs.push_back(rec);
    int deleted = 0;
    // A run that cannot be deleted does not keep the older ones; the first failure whose report
    // raised goes on to the caller once every run was tried and counted.
    std::exception_ptr failure;
    for (const TAktionRec &run : runs) {
        xAktionRec = run;
        try {
            deleted += DeleteRun(run) ? 1 : 0;
        } catch (const std::exception &) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    Info(113, (deleted == 1 ? QStringLiteral("Es wurde ") : QStringLiteral("Es wurden "))
                  + kelmirad::TUtiString::Counted(deleted, QStringLiteral("Aktion"), QStringLiteral("Aktionen")) + QStringLiteral(" gelöscht."));
    // Sent directly and not through Warning, which would count this closing line in xError as
    // well. It appears whenever a run matched, even with 0 warnings.
    if (!runs.isEmpty())
        cError->AddLogLineStd(TSBError::sevWarning, Unit, 114,
                              QStringLiteral("Löschen der Aktionen mit ") + QString::number(xError) + QStringLiteral(" Warnungen abgeschlossen"),
                              true);
    if (failure)
        std::rethrow_exception(failure);
}

// Callers must have cAktion; both got the record from it. Once the rows are gone the result is
// true, even if files or the folder could not be deleted: those are only warnings.
bool TAktionDelete::DeleteRun(const TAktionRec &rec)
{
    const int run = rec.aktionsnummer;
    Info(101, QStringLiteral("-"));
    Info(102, QStringLiteral("Löschen der Aktion: ") + QString::number(run) + QLatin1Char('(') + MyDateToStr(rec.datum)
                  + QStringLiteral(") startet"));
    Info(103, QStringLiteral("-"));
    cAktion->SetAktion(run);

    // Only a folder of its own below a user's folder in the archive is emptied.
    const QString archive = archiveFolder();
    const QStringList folderParts = partsBelowArchive(archive, rec.userfolder);
    // At least two parts are needed: "u7/run12" is a folder of the run's own, while "u7" alone
    // could hold other runs too. Letters are still handled when this fails, as each has its own
    // path to check.
    const bool safeFolder = folderParts.size() >= 2;
    const QString folder = safeFolder ? archive + QLatin1Char('/') + folderParts.join(QLatin1Char('/')) : QString();
    if (!safeFolder)
        Warning(122, QStringLiteral("Der Ordner der Aktion \"") + rec.userfolder
                         + QStringLiteral("\" liegt nicht in einem eigenen Ordner im Archivordner; seine Listen bleiben."));

    // The files are named while the rows still tell them, and deleted once the rows are gone: a
    // failed row deletion leaves the run whole.
    QList<FileStep> files;
    if (safeFolder && crbUnterlagen)
        files << FileStep{crbUnterlagen->GetFilename(run), 104, 105, true};
    if (safeFolder && crbBeraterChange)
        files << FileStep{crbBeraterChange->GetFilename(run), 120, 121, true};
    // Stands outside the try block: an exception here leaves the method before any row or file is
    // deleted.
    files << LetterFiles(run, archive);
    bool named = true;
    try {
        if (safeFolder)
            files << PersonListFiles(run);
    } catch (const kelmirad::DatabaseError &e) {
        // With an incomplete list of files the rows must stay, so DeleteAktion is skipped below
        // and warning 111 follows this one.
        named = false;
        Warning(124, QStringLiteral("Die Listen der Aktion ") + QString::number(run) + QStringLiteral(" konnten nicht ermittelt werden: ")
                         + e.message());
    }

    bool deleted = false;
    {
        // Also when the deletion's report raised: the run that stays is named among the warnings.
        const auto kept = qScopeGuard([&] {
            if (!deleted)
                Warning(111, QStringLiteral("Aktion ") + QString::number(run) + QStringLiteral(" konnte nicht gelöscht werden."));
        });
        deleted = named && cAktion->DeleteAktion(run) > 0;
    }
    if (!deleted)
        return false;
    for (const FileStep &file : files)
        Remove(file);
    // Comes after the files, since the folder can go only when nothing is left in it.
    if (safeFolder)
        DeleteRunFolder(folder);
    Info(110, QStringLiteral("Löschen der Aktion ") + QString::number(run) + QStringLiteral(" beendet."));
    if (cEMemory)
        cEMemory->AddLine(TSBError::sevInfo, QStringLiteral("clsAktionDelete"), QStringLiteral("000"), QStringLiteral("039"),
                          QStringLiteral("Aktion ") + QString::number(run) + QStringLiteral(" gelöscht."));
    return true;
}

QList<TAktionDelete::FileStep> TAktionDelete::LetterFiles(int run, const QString &archive)
{
    QList<FileStep> files;
    if (!cDokument)
        return files;
    QList<TDokumentrec> letters;
    TDokumentrec rec;
    cDokument->RemoveFilterAll();
    for (int found = cDokument->SetFilter(run, -1, -1, -1, -1, QString(), QString(), rec); found == 1; found = cDokument->GetNext(rec))
        letters.push_back(rec);
    // The letters are copied by now, so the shared cDokument is released from this run's filter
    // before the paths are worked out.
    cDokument->RemoveFilterAll();
    cDokument->BuildSQL();
    for (const TDokumentrec &letter : letters) {
        const QStringList parts = partsBelowArchive(archive, letter.dokumentpfad);
        const QString name = letter.dokumentname.trimmed();
        // The name is checked apart from the path, because a separator or ".." in it would lead
        // out of the checked folder. The refused step stays in the list so that Remove reports it,
        // and the letter's other files are skipped with it. One path part is enough here, unlike
        // for the run folder.
        if (parts.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..")) {
            FileStep refused{archive + QLatin1Char('/') + letter.dokumentpfad + QLatin1Char('/') + letter.dokumentname, 108, 109};
            refused.refused = QStringLiteral(" Der Pfad liegt nicht im Archivordner.");
            files << refused;
            continue;
        }
        const QString folder = archive + QLatin1Char('/') + parts.join(QLatin1Char('/'));
        // No lookFirst: a letter's file is expected, and its absence is reported as 109.
        files << FileStep{folder + QLatin1Char('/') + name, 108, 109};
        const QString pdfName = letter.DokumentNamePDF.trimmed().isEmpty() ? TclsDokument::DokumentFileNamePDF(letter.dokumentID)
                                                                              : letter.DokumentNamePDF.trimmed();
        // When the PDF is the letter's own file it is already listed and must not be listed twice.
        if (!pdfName.contains(QLatin1Char('/')) && !pdfName.contains(QLatin1Char('\\')) && pdfName != name)
            files << FileStep{folder + QLatin1Char('/') + pdfName, 108, 109, true};
        if (crbStB)
            files << FileStep{crbStB->GetFilename(run, letter.dokumentID), 118, 119, true};
    }
    return files;
}

// Every person with rows in a list's view has a list of the run; one that the run's settings
// make is missed when it is gone, one they do not make is deleted only when it is there.
QList<TAktionDelete::FileStep> TAktionDelete::PersonListFiles(int run)
{
    // SBIni is used unchecked: DeleteRun calls this only with a valid run folder, which needs an
    // archive path and therefore the settings.
    const TBaseSettings &base = SBIni->xBaseSettings;
    const bool clerks = QVModule && QVModule->HasSachbearbeiter();
    // The flag beside each list tells whether the settings make it. Without the clerk module the
    // two clerk settings are not read and their lists count as not made.
    const std::pair<TrbPersonListe *, bool> lists[] = {
        {crbBeraterliste, base.xPrintBeraterlisteEmpf->ReadBoole()},
        {crbBeraterlisteKD, base.xPrintBeraterlisteKD->ReadBoole()},
        {crbSBliste, clerks && SBIni->xSBModulSettings.xSBListenEmpf->ReadBoole()},
        {crbSBListeKD, clerks && SBIni->xSBModulSettings.xSBListenKD->ReadBoole()},
    };
    QList<FileStep> files;
    for (const auto &[list, made] : lists) {
        if (!list)
            continue;
        for (int person : list->Persons(run)) {
            FileStep step(list->GetFilename(run, person), 116, 117, !made);
            step.prefix = QStringLiteral("Beraterliste ");
            step.notDeleted = QStringLiteral(" konnte nicht gelöscht werden.");
            files << step;
        }
    }
    return files;
}

void TAktionDelete::DeleteRunFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    // Hidden entries are listed too, so that a folder that only looks empty is named with its
    // content instead of failing in rmdir without a reason. Files that Remove could not delete
    // show up here again.
    const QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    if (left.isEmpty()) {
        // rmdir takes only the last folder of the path; the user's folder above it stays.
        if (!QDir().rmdir(folder))
            Warning(123, QStringLiteral("Der Ordner der Aktion ") + folder + QStringLiteral(" konnte NICHT gelöscht werden."));
        return;
    }
    Warning(123, QStringLiteral("Der Ordner der Aktion ") + folder + QStringLiteral(" bleibt; darin liegen noch: ")
                     + left.join(QStringLiteral(", ")));
}
