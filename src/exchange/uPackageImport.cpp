/*
 * Replaces the main and the host database by those of a package and keeps the way back open until
 * the new ones have been opened. Both commands ask for file and password and end in ImportZIP,
 * which turns the exceptions of Import into messages and return codes. Import follows a fixed
 * order: unpack, check, back up, stage, close, replace, reopen, commit. Up to the closing, the
 * databases in use stay open.
 */
#include "uPackageImport.h"

#include "CentralVar.h"
#include "DatabaseDialect.h"
#include "Interaction.h"
#include "UtilityErrors.h"
#include "clsIni.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "uBusyState.h"
#include "uPackageExport.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

using kelmirad::interaction;

namespace {

// A failure whose text is complete as it stands.
class ImportRefused : public std::runtime_error {
public:
    explicit ImportRefused(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

void closeDatabases()
{
    DataModuleHost->MyCloseDB();
    DataModuleDaten->MyCloseDB();
}

bool openDatabases()
{
    // Both are tried, so that a failure of the first leaves the second usable.
    const bool main = DataModuleDaten->MyOpenAll();
    const bool host = DataModuleHost->MyOpenAll();
    return main && host;
}

const QString NotOpened = QStringLiteral("Die importierte Datenbank konnte nicht geöffnet werden. Die bisherigen Daten bleiben erhalten.");

} // namespace

bool TPackageImport::AskPackage(QString &file, QString &password) const
{
    const QString folder = SBIni ? SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed() : QString();
    file = interaction().chooseOpenFile(QStringLiteral("Datei zum Import auswählen"), folder, QStringLiteral("7-Zip-Archiv (*.7z)"));
    if (file.isEmpty())
        return false;
    // No password is preset: a package carries the one its sender chose.
    const std::optional<QString> entered =
        interaction().askPresetPassword(QStringLiteral("Passwort"), QStringLiteral("SevenZip Verschlüsselungs-Passwort"), QString());
    // Only cancelling stops here. An empty password is passed on, since an analysis package may
    // have been written without one.
    if (!entered)
        return false;
    password = *entered;
    return true;
}

int TPackageImport::CallBackImport()
{
    QString file;
    QString password;
    if (!AskPackage(file, password))
        return 0;
    const TBusyScope busy;
    return ImportZIP(file, password);
}

int TPackageImport::CallBackSupportImport()
{
    QString file;
    QString password;
    if (!AskPackage(file, password))
        return 0;
    const TBusyScope busy;
    return ImportPackage(file, password);
}

int TPackageImport::ImportZIP(const QString &file, const QString &password)
{
    if (!m_tool.isAvailable()) {
        interaction().error(QStringLiteral("7-Zip-Programm (7zz) nicht gefunden."));
        return -1;
    }
    // Import and the helpers above use both modules without checking them, so this test has to
    // come before.
    if (!DataModuleDaten || !DataModuleHost)
        return -1;
    // ImportRefused must be caught first: it is a std::exception too, and the general handler
    // would put its own sentence before a text that is already complete.
    try {
        Import(file, password);
    } catch (const ImportRefused &e) {
        interaction().error(e.text());
        return -1;
    } catch (const std::exception &e) {
        interaction().error(QStringLiteral("Import der Datenbank fehlgeschlagen.\r\nOriginal Fehlermeldung: ") + QString::fromStdString(e.what()));
        return -1;
    }
    interaction().information(QStringLiteral("Import der Datenbank war erfolgreich."));
    return 1;
}

void TPackageImport::Import(const QString &file, const QString &password)
{
    // Readable by this user alone: the unpacked databases are not encrypted.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw kelmirad::FileError(folder.errorString());
    try {
        m_tool.unpack(file, password, folder.path());
    } catch (const kelmirad::SevenZipError &e) {
        throw ImportRefused(QStringLiteral("Das Paket konnte nicht geöffnet werden.\r\nOriginal Fehlermeldung: ") + e.message());
    }
    // The expected names come from this installation's dialect, so a package from a backend with
    // another suffix counts as having no database.
    const kelmirad::DatabaseDialect &dialect = TPackageBuilder::Dialect();
    const QString mainCopy = folder.filePath(TPackageBuilder::MainEntry(dialect));
    const QString hostCopy = folder.filePath(TPackageBuilder::HostEntry(dialect));
    QStringList missing;
    // Both copies are tested before anything is reported, so one message can name both missing
    // entries.
    if (!dialect.isCopy(mainCopy, QStringLiteral("Ini")))
        missing << TPackageBuilder::MainEntry(dialect);
    if (!dialect.isCopy(hostCopy, CentralVar().TableNameEinzel))
        missing << TPackageBuilder::HostEntry(dialect);
    if (!missing.isEmpty())
        throw ImportRefused(QStringLiteral("Das Paket enthält keine Datenbank dieser Installation. Es fehlt: ") + missing.join(QStringLiteral(", ")));

    QString mainBackup;
    QString hostBackup;
    // Nothing has been changed yet, so a failed backup can simply refuse the import. Both backups
    // must exist before staging, which takes their paths.
    try {
        mainBackup = DataModuleDaten->DatabaseDaten.backup(TDataModuleDaten::Connection());
        hostBackup = DataModuleHost->DataBaseHost.backup(TDataModuleHost::HostConnection());
    } catch (const kelmirad::DatabaseError &) {
        throw ImportRefused(QStringLiteral("Datenbank konnte vorher nicht gesichert werden.\rKein Import möglich."));
    }

    const std::unique_ptr<kelmirad::DatabaseReplacement> replacement = dialect.replacement();
    // Staged while the databases are still open: if this throws, nothing has to be reopened.
    replacement->stage(mainCopy, TDataModuleDaten::Connection(), mainBackup);
    replacement->stage(hostCopy, TDataModuleHost::HostConnection(), hostBackup);
    closeDatabases();
    try {
        replacement->replace();
    } catch (...) {
        // Opened again also when a database cannot be put back.
        const auto reopen = qScopeGuard([] { openDatabases(); });
        // Runs before the guard, which acts on leaving the block. If putBack throws, its exception
        // goes out in place of the first one.
        replacement->putBack();
        throw;
    }
    // One of the two may have opened, so both are closed before the old ones are put back and
    // opened again.
    if (!openDatabases()) {
        closeDatabases();
        replacement->putBack();
        openDatabases();
        throw ImportRefused(NotOpened);
    }
    // Reached only when both new databases are open.
    replacement->commit();
}
