/*
 * Checks the choices for an export in a fixed order and stops at the first fault with an error
 * message.
 */
#include "uExportSelect.h"

#include "Interaction.h"

#include <QFileInfo>

bool AcceptExportSelect(const TExportSelectValues &values, kelmirad::Interaction &ui)
{
    if (!values.FileSave && !values.SMTPSend && !values.MAPISend) {
        ui.error(QStringLiteral("Bitte mindestens eine Versandart angeben."));
        return false;
    }
    if (values.Folder.trimmed().isEmpty()) {
        ui.error(QStringLiteral("Bitte einen Ordner angeben."));
        return false;
    }
    if (!QFileInfo(values.Folder).isDir()) {
        ui.error(QStringLiteral("Bitte einen gültigen Ordner angeben."));
        return false;
    }
    // An empty password is no fault, but the user has to confirm the unencrypted file; the answer
    // is the result.
    if (values.Password.isEmpty())
        return ui.confirm(QStringLiteral("Es wurde kein Passwort für die Verschlüsselung angegeben. \r\nWollen Sie eine unverschlüsselte Datei erzeugen?"));
    return true;
}
