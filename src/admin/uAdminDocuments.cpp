/*
 * Helpers for choosing, checking and opening documents, which ask and inform the user through the
 * installed interaction. Failures are told here, so a caller only has to act on the empty or false
 * result. ChooseAttachment goes from the file dialog through the existence check to WarnIfNotWord,
 * whose warning does not keep the file from being returned.
 */
#include "uAdminDocuments.h"

#include "clsIni.h"
#include "Interaction.h"
#include "Shell.h"
#include "uQueryIntValue.h"

#include <QDir>
#include <QFileInfo>

using kelmirad::interaction;

namespace AdminDocuments {

QString WordExtension()
{
    return SBIni ? SBIni->xSystemSettings.xWordExt->ReadAlpha().trimmed() : QStringLiteral(".docx");
}

bool SameFolder(const QString &a, const QString &b)
{
    // Compares the cleaned text only, so "/Daten/Briefe/" equals "/daten/briefe", while a link to
    // the same folder counts as different.
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

std::optional<int> AskPageCount()
{
    QString text = QStringLiteral("1");
    for (;;) {
        const std::optional<QString> answer =
            interaction().askText(QStringLiteral("Seitenanzahl"), QStringLiteral("Bitte Seitenanzahl zum Dokument angeben"), text);
        if (!answer)
            return std::nullopt;
        if (const std::optional<int> count = IntValueFromText(*answer))
            return count;
        interaction().error(QStringLiteral("\"%1\" ist keine gültige ganze Zahl.").arg(*answer));
        // The next question starts with the rejected text, so the user can correct it instead of
        // typing it again.
        text = *answer;
    }
}

void WarnIfNotWord(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The suffix was put in lower case, so "BRIEF.DOCX" passes without a warning.
    if (suffix != QStringLiteral("doc") && suffix != QStringLiteral("docx"))
        interaction().warning(QStringLiteral("Das ausgewählte Dokument ist kein Word-Dokument.\rEs kann keine Schachtsteuerung erfolgen. "
                                             "Das Dokument wird auf dem Standardschacht des ausgewählten Druckers ausgegeben!"));
}

std::optional<QFileInfo> ChooseAttachment(const QString &folder)
{
    const QString file = interaction().chooseOpenFile(QStringLiteral("Anlage zuordnen"), folder,
                                                      QStringLiteral("Word, Excel, PDF (*.doc *.xls *.pdf *.docx *.xlsx)"));
    if (file.isEmpty())
        return std::nullopt;
    const QFileInfo info(file);
    // A folder is refused here as well as a missing file.
    if (!info.isFile()) {
        interaction().error(QStringLiteral("Die Datei ") + file + QStringLiteral(" ist nicht vorhanden."));
        return std::nullopt;
    }
    WarnIfNotWord(file);
    return info;
}

bool Open(const QString &folder, const QString &file)
{
    const QString path = QDir(folder).filePath(file);
    const int result = kelmirad::shell().execute(kelmirad::Shell::Operation::Open, path, QString(), folder);
    // Results follow the convention of the Windows ShellExecute call: above 32 is success,
    // anything else is a code that failureText puts into words.
    if (result > 32)
        return true;
    interaction().error(QStringLiteral("Das Dokument ") + path + QStringLiteral(" kann nicht geöffnet werden: ")
                        + kelmirad::Shell::failureText(result));
    return false;
}

} // namespace AdminDocuments
