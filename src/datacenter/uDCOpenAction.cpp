/*
 * Opens a letter or another file through the shell. The menu entry passes the node's document ID
 * to OpenADocID, which looks up the letter and builds its path below the archive folder; OpenFile
 * then starts it and reports a failure. The list entries call OpenFile directly with a path of
 * their own.
 */
#include "uDCOpenAction.h"

#include "Interaction.h"
#include "Shell.h"
#include "WGSysUtils.h"
#include "clsDokument.h"
#include "clsError.h"
#include "clsIni.h"
#include "tools.h"
#include "uDCTreeModel.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int UnitDataCenter = 53;
// Any operation but the named ones: the file's default action.
constexpr int DefaultOperation = 3;

} // namespace

TDCOpenAction::TDCOpenAction(TDataCenterActions &actions)
{
    actions.Connect(TDCAction::Oeffnen, [](const TDCSelection &selection) { KontextOpen(selection); },
                    [](const TDCSelection &selection) { return selection.current && selection.current->record().DCtyp == gDokument; });
}

void TDCOpenAction::KontextOpen(const TDCSelection &selection)
{
    if (selection.current)
        OpenADocID(selection.current->record().dokID);
}

int TDCOpenAction::OpenADocID(int dokID)
{
    TDokumentrec letter;
    if (!cDokument || cDokument->GetDokument(dokID, letter) != 1)
        return ReportFatal(UnitDataCenter, 113, QString::number(dokID));
    const QString archive = SBIni ? SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed() : QString();
    // cleanPath removes doubled separators, so an archive "D:/a/" with path "x" and name "b.pdf"
    // gives "D:/a/x/b.pdf".
    const QString file = QDir::cleanPath(archive + QLatin1Char('/') + letter.dokumentpfad + QLatin1Char('/') + letter.dokumentname);
    return OpenFile(file, DefaultOperation);
}

int TDCOpenAction::OpenFile(const QString &file, int operation)
{
    const int result = ExecuteFile(operation, file, QString(), QFileInfo(file).absolutePath());
    // Codes from 32 up count as success. The code is returned in both cases.
    if (result < 32)
        kelmirad::interaction().error(QStringLiteral("Die Datei konnte nicht geöffnet werden:\n") + kelmirad::TWGSysUtils::WordWrapText(file, 30)
                                      + QLatin1Char('\n') + kelmirad::Shell::failureText(result));
    return result;
}
