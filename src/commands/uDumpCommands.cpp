/*
 * Has MyExport write the database dump and tells the user how it went. A result of 1 counts as
 * success; any other value becomes -1, with the details read from the error fields MyExport holds.
 */
#include "uDumpCommands.h"

#include "Interaction.h"
#include "clsExport.h"
#include "uBusyState.h"

#include <QDir>

using kelmirad::interaction;

int TDumpCommands::OnExportDatenbank(const QString &exportFolder)
{
    if (!MyExport)
        return -1;
    const QString caption = QStringLiteral("Export der Datenbank");
    int result = -1;
    {
        // The inner block ends the busy state before a message box waits for the user.
        const TBusyScope busy;
        result = MyExport->ExportDaten(exportFolder, true, caption, caption);
    }
    if (result == 1) {
        interaction().information(QStringLiteral("Die Datenbank wurde in die Datei ")
                                  + QDir::toNativeSeparators(QDir(exportFolder).filePath(QStringLiteral("daten.txt"))) + QStringLiteral(" exportiert."));
        return 1;
    }
    interaction().error(QStringLiteral("Datenbank konnte nicht exportiert werden.\r\n") + MyExport->xErrBlock + QStringLiteral(": ")
                        + MyExport->xErrReason + QStringLiteral("\r\n") + MyExport->xErrLine + QStringLiteral("\r\n") + MyExport->xErrToken);
    return -1;
}
