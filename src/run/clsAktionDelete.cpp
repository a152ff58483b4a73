#include "clsAktionDelete.h"

#include "Interaction.h"
#include "clsBeraterliste.h"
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

TAktionDelete *AktionDelete = nullptr;

namespace {

constexpr int Unit = 39;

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
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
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
    ++xError;
    cError->AddLogLineStd(TSBError::sevWarning, Unit, code, text, true);
}

void TAktionDelete::Remove(const QString &file, int infoCode, int warningCode, const QString &prefix, const QString &notDeleted)
{
    if (QFile::remove(file))
        Info(infoCode, prefix + file + QStringLiteral(" wird gelöscht."));
    else
        Warning(warningCode, prefix + file + notDeleted);
}

void TAktionDelete::RemoveIfExists(const QString &file, int infoCode, int warningCode, const QString &prefix, const QString &notDeleted)
{
    if (!file.isEmpty() && QFileInfo::exists(file))
        Remove(file, infoCode, warningCode, prefix, notDeleted);
}

int TAktionDelete::DeleteOne(int run, bool ask)
{
    if (ask
        && !kelmirad::interaction().confirm(QStringLiteral("Wollen Sie die Aktion ") + QString::number(run) + QStringLiteral(" wirklich löschen?")))
        return -1;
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
    for (int found = cAktion ? cAktion->GetLast(rec) : -1; found == 1; found = cAktion->GetPrior(rec))
        if (rec.datum <= date)
            runs.push_back(rec);
    for (const TAktionRec &run : runs) {
        xAktionRec = run;
        DeleteRun(run);
    }
    Info(113, (runs.size() == 1 ? QStringLiteral("Es wurde ") : QStringLiteral("Es wurden "))
                  + kelmirad::TUtiString::Counted(runs.size(), QStringLiteral("Aktion"), QStringLiteral("Aktionen")) + QStringLiteral(" gelöscht."));
    if (!runs.isEmpty())
        cError->AddLogLineStd(TSBError::sevWarning, Unit, 114,
                              QStringLiteral("Löschen der Aktionen mit ") + QString::number(xError) + QStringLiteral(" Warnungen abgeschlossen"),
                              true);
}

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
    const bool safeFolder = folderParts.size() >= 2;
    const QString folder = safeFolder ? archive + QLatin1Char('/') + folderParts.join(QLatin1Char('/')) : QString();
    if (!safeFolder)
        Warning(122, QStringLiteral("Der Ordner der Aktion \"") + rec.userfolder
                         + QStringLiteral("\" liegt nicht in einem eigenen Ordner im Archivordner; seine Listen bleiben."));

    if (safeFolder && crbUnterlagen)
        RemoveIfExists(crbUnterlagen->GetFilename(run), 104, 105);
    if (safeFolder && crbBeraterChange)
        RemoveIfExists(crbBeraterChange->GetFilename(run), 120, 121);
    DeleteLetters(run, archive);
    DeletePersonLists(run, safeFolder);
    if (safeFolder)
        DeleteRunFolder(folder);

    if (cAktion->DeleteAktion(run) <= 0) {
        cError->AddLogLineStd(TSBError::sevWarning, Unit, 111,
                              QStringLiteral("Aktion ") + QString::number(run) + QStringLiteral(" konnte nicht gelöscht werden."), true);
        return false;
    }
    Info(110, QStringLiteral("Löschen der Aktion ") + QString::number(run) + QStringLiteral(" beendet."));
    if (cEMemory)
        cEMemory->AddLine(TSBError::sevInfo, QStringLiteral("clsAktionDelete"), QStringLiteral("000"), QStringLiteral("039"),
                          QStringLiteral("Aktion ") + QString::number(run) + QStringLiteral(" gelöscht."));
    return true;
}

void TAktionDelete::DeleteLetters(int run, const QString &archive)
{
    if (!cDokument)
        return;
    QList<TDokumentrec> letters;
    TDokumentrec rec;
    cDokument->RemoveFilterAll();
    for (int found = cDokument->SetFilter(run, -1, -1, -1, -1, QString(), QString(), rec); found == 1; found = cDokument->GetNext(rec))
        letters.push_back(rec);
    cDokument->RemoveFilterAll();
    cDokument->BuildSQL();
    for (const TDokumentrec &letter : letters) {
        const QStringList parts = partsBelowArchive(archive, letter.dokumentpfad);
        const QString name = letter.dokumentname.trimmed();
        if (parts.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..")) {
            Warning(109, archive + QLatin1Char('/') + letter.dokumentpfad + QLatin1Char('/') + letter.dokumentname
                             + QStringLiteral(" konnte NICHT gelöscht werden. Der Pfad liegt nicht im Archivordner."));
            continue;
        }
        const QString folder = archive + QLatin1Char('/') + parts.join(QLatin1Char('/'));
        Remove(folder + QLatin1Char('/') + name, 108, 109);
        const QString pdfName = letter.DokumentNamePDF.trimmed().isEmpty() ? TclsDokument::DokumentFileNamePDF(letter.dokumentID)
                                                                              : letter.DokumentNamePDF.trimmed();
        if (!pdfName.contains(QLatin1Char('/')) && !pdfName.contains(QLatin1Char('\\')) && pdfName != name)
            RemoveIfExists(folder + QLatin1Char('/') + pdfName, 108, 109);
        if (crbStB)
            RemoveIfExists(crbStB->GetFilename(run, letter.dokumentID), 118, 119);
    }
}

void TAktionDelete::DeletePersonLists(int run, bool safeFolder)
{
    if (!safeFolder)
        return;
    const QString prefix = QStringLiteral("Beraterliste ");
    const QString notDeleted = QStringLiteral(" konnte nicht gelöscht werden.");
    const bool clerkLists = QVModule && QVModule->HasSachbearbeiter() && SBIni && SBIni->xSBModulSettings.xSBListenEmpf->ReadBoole();
    struct Lists {
        TclsBeraterliste *view;
        TrbPersonListe *byRecipient;
        TrbPersonListe *byCustomer;
        bool lookFirst;   // lists that are written only sometimes are deleted only when they exist
    };
    for (const Lists &lists : {Lists{cBeraterliste, crbBeraterliste, crbBeraterlisteKD, false},
                               Lists{cSBListe, crbSBliste, crbSBListeKD, !clerkLists}}) {
        if (!lists.view)
            continue;
        QList<int> people;
        lists.view->ClearFilter();
        lists.view->Requery();
        for (int found = lists.view->SetFilter(run); found == 1; found = lists.view->GetNext())
            people << lists.view->xData.Beraternr;
        lists.view->ClearFilter();
        for (int person : people) {
            if (lists.byRecipient) {
                const QString file = lists.byRecipient->GetFilename(run, person);
                if (lists.lookFirst)
                    RemoveIfExists(file, 116, 117, prefix, notDeleted);
                else if (!file.isEmpty())
                    Remove(file, 116, 117, prefix, notDeleted);
            }
            if (lists.byCustomer)
                RemoveIfExists(lists.byCustomer->GetFilename(run, person), 116, 117, prefix, notDeleted);
        }
    }
}

void TAktionDelete::DeleteRunFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    if (left.isEmpty()) {
        if (!QDir().rmdir(folder))
            Warning(123, QStringLiteral("Der Ordner der Aktion ") + folder + QStringLiteral(" konnte NICHT gelöscht werden."));
        return;
    }
    Warning(123, QStringLiteral("Der Ordner der Aktion ") + folder + QStringLiteral(" bleibt; darin liegen noch: ")
                     + left.join(QStringLiteral(", ")));
}
