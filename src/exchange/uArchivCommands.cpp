/*
 * Runs the two archive commands on the service cArchiv and turns its result into a message for the
 * user. Without cArchiv both return -1 and say nothing. The archive work itself runs inside
 * RunJob, with a TBusyScope that lives until the job has returned.
 */
#include "uArchivCommands.h"

#include "Interaction.h"
#include "clsAktionCn.h"
#include "clsArchiv.h"
#include "uBusyState.h"
#include "uJobBoundary.h"
#include "uRunDialogs.h"

#include <QStringList>

using kelmirad::interaction;

int TArchivCommands::OnArchiveOut()
{
    if (!cArchiv)
        return -1;
    if (cAktionCn)
        cAktionCn->Requery();
    const QList<int> runs = RunDialogs().SelectAktion(QStringLiteral("Zu archivierende Aktionen wählen"));
    // An empty choice counts as a cancel and ends before the busy state begins.
    if (runs.isEmpty())
        return 0;
    QStringList numbers;
    for (int run : runs)
        numbers << QString::number(run);
    const TBusyScope busy;
    // A report a step raised is the one message; the closing one only follows a step that returned.
    return RunJob([&] {
        if (cArchiv->SendToArchiv(numbers) == 1) {
            interaction().information(QStringLiteral("Aktion(en) erfolgreich archiviert."));
            return 1;
        }
        interaction().error(QStringLiteral("Aktion(en) konnte(n) nicht archiviert werden."));
        return -1;
    });
}

int TArchivCommands::OnArchiveIn(IArchivImportDialog &dialog)
{
    if (!cArchiv)
        return -1;
    const TBusyScope busy;
    return RunJob([&] {
        const int result = cArchiv->GetFromArchiv(dialog);
        if (result == -1)
            interaction().error(QStringLiteral("Die Aktion konnte nicht aus dem Archiv geholt werden."));
        else if (result == 1)
            interaction().information(QStringLiteral("Die Aktion wurde erfolgreich aus dem Archiv geladen."));
        // A 0 passes without a message, since the user cancelled.
        return result;
    });
}
