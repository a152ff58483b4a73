/*
 * Saves the options in two ways: the settings through cRegistry, and an INI export of them.
 * WriteDefaultIni() tries the existing or chosen file first and the template folder second, and
 * reports an error only when neither could be written. The two steps do not call each other, so
 * their order is up to the caller.
 */
#include "uOptionenSave.h"

#include "BaseFolder.h"
#include "clsIni.h"
#include "clsRegistry.h"
#include "clsRegistryBasis.h"
#include "Interaction.h"

#include <QDir>
#include <QFileInfo>

using kelmirad::interaction;

bool TOptionenSave::WriteSettings()
{
    // A missing cRegistry is reported just like a failed write.
    if (cRegistry && cRegistry->SettingsWrite())
        return true;
    interaction().error(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden."));
    return false;
}

QString TOptionenSave::DefaultIniFile()
{
    return QDir(kelmirad::baseFolder()).filePath(QStringLiteral("default.ini"));
}

void TOptionenSave::WriteDefaultIni()
{
    if (!cRegistry)
        return;
    QString file = DefaultIniFile();
    if (!QFileInfo::exists(file)) {
        // Without cRegistryBasis the count is 0, so the file is still offered.
        const int tenants = cRegistryBasis ? cRegistryBasis->Cn() : 0;
        if (tenants > 0)
            return;
        if (!interaction().confirm(QStringLiteral("Wollen Sie die Einstellungen zusätzlich als Default.ini speichern?")))
            return;
        file = interaction().chooseSaveFile(QStringLiteral("Default.ini speichern"), file, QStringLiteral("INI-Datei [*.ini] (*.ini)"));
        if (file.isEmpty())
            return;
        // A name such as "standard" becomes "standard.ini", while "standard.txt" is kept as it is.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".ini");
    }
    if (cRegistry->OptionExport(file)) {
        interaction().information(QStringLiteral("Die Default.ini wurde erfolgreich gespeichert."));
        return;
    }
    if (SBIni) {
        const QString folder = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha().trimmed();
        // The fallback uses the name default.ini even if another one was chosen above.
        if (!folder.isEmpty() && cRegistry->OptionExport(QDir(folder).filePath(QStringLiteral("default.ini")))) {
            interaction().warning(QStringLiteral("Die Datei default.ini konnte nur im Ordner ") + folder + QStringLiteral(" gespeichert werden.\n")
                                  + QStringLiteral("Bitten Sie den Administrator diese Datei in den Programmordner zu verschieben."));
            return;
        }
    }
    interaction().error(QStringLiteral("Speichern der Einstellungen in der Datei ") + file + QStringLiteral(" war nicht erfolgreich.\n")
                        + QStringLiteral("Sie haben in dem Ordner vermutlich keine Schreibrechte."));
}
