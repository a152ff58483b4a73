#include "uPackageImport.h"

#include "CentralVar.h"
#include "DatabaseBackup.h"
#include "Interaction.h"
#include "UtilityErrors.h"
#include "clsIni.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "uBusyState.h"
#include "uPackageExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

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

const QStringList Companions = {QStringLiteral("-wal"), QStringLiteral("-shm")};

bool renameFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    return !error;
}

// Puts SQLite files in place of the databases: each is first copied beside its target, so that
// taking its place is a rename on the same disk. Until commit() the replaced files are kept
// under "<name>.vorher" and come back when the object goes.
class SqliteSwap {
public:
    SqliteSwap() = default;
    SqliteSwap(const SqliteSwap &) = delete;
    SqliteSwap &operator=(const SqliteSwap &) = delete;
    ~SqliteSwap() { restore(); }

    void stage(const QString &copy, const QString &target)
    {
        const QString incoming = target + QStringLiteral(".import");
        QFile::remove(incoming);
        m_files.append({target, incoming, target + QStringLiteral(".vorher")});
        if (!QFile::copy(copy, incoming))
            throw kelmirad::FileError(QStringLiteral("Datei konnte nicht geschrieben werden: ") + incoming);
    }
    // The databases must be closed.
    void swap()
    {
        for (File &file : m_files) {
            QFile::remove(file.saved);
            for (const QString &suffix : Companions)
                QFile::remove(file.saved + suffix);
            if (!renameFile(file.target, file.saved))
                throw kelmirad::FileError(QStringLiteral("Datei konnte nicht umbenannt werden: ") + file.target);
            file.moved = true;
            // The log files beside the old file belong to it, not to the new one.
            for (const QString &suffix : Companions)
                if (QFile::exists(file.target + suffix))
                    renameFile(file.target + suffix, file.saved + suffix);
            if (!renameFile(file.incoming, file.target))
                throw kelmirad::FileError(QStringLiteral("Datei konnte nicht umbenannt werden: ") + file.incoming);
        }
    }
    void commit()
    {
        for (const File &file : m_files) {
            QFile::remove(file.saved);
            for (const QString &suffix : Companions)
                QFile::remove(file.saved + suffix);
        }
        m_files.clear();
    }

    // Puts the old files back; the databases must be closed.
    void restore()
    {
        for (const File &file : m_files) {
            QFile::remove(file.incoming);
            if (!file.moved)
                continue;
            for (const QString &suffix : Companions)
                QFile::remove(file.target + suffix);
            renameFile(file.saved, file.target);
            for (const QString &suffix : Companions)
                if (QFile::exists(file.saved + suffix))
                    renameFile(file.saved + suffix, file.target + suffix);
        }
        m_files.clear();
    }

private:
    struct File {
        QString target;
        QString incoming;
        QString saved;
        bool moved = false;
    };
    QList<File> m_files;
};

// Whether the file is a SQLite database holding the table.
bool holdsTable(const QString &file, const QString &table)
{
    kelmirad::Database check(QStringLiteral("package-check"));
    kelmirad::ConnectionSettings settings;
    settings.file = file;
    try {
        return check.open(settings) && check.hasTable(table);
    } catch (const kelmirad::DatabaseError &) {
        return false;
    }
}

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
    if (!DataModuleDaten || !DataModuleHost)
        return -1;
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
    const TCentralVar &cv = CentralVar();
    const int type = cv.dbtype;
    const QString mainCopy = folder.filePath(TPackageBuilder::MainEntry(type));
    const QString hostCopy = folder.filePath(TPackageBuilder::HostEntry(type));
    QStringList missing;
    if (type == kelmirad::dbtSqlite) {
        if (!holdsTable(mainCopy, QStringLiteral("Ini")))
            missing << TPackageBuilder::MainEntry(type);
        if (!holdsTable(hostCopy, cv.TableNameEinzel))
            missing << TPackageBuilder::HostEntry(type);
    } else {
        for (const QString &copy : {mainCopy, hostCopy}) {
            QFile dump(copy);
            if (!dump.open(QIODevice::ReadOnly) || !dump.read(5).startsWith("PGDMP"))
                missing << QDir(folder.path()).relativeFilePath(copy);
        }
    }
    if (!missing.isEmpty())
        throw ImportRefused(QStringLiteral("Das Paket enthält keine Datenbank dieser Installation. Es fehlt: ") + missing.join(QStringLiteral(", ")));

    QString mainBackup;
    QString hostBackup;
    try {
        mainBackup = DataModuleDaten->DatabaseDaten.backup(TDataModuleDaten::Connection());
        hostBackup = DataModuleHost->DataBaseHost.backup(TDataModuleHost::HostConnection());
    } catch (const kelmirad::DatabaseError &) {
        throw ImportRefused(QStringLiteral("Datenbank konnte vorher nicht gesichert werden.\rKein Import möglich."));
    }

    if (type == kelmirad::dbtSqlite) {
        SqliteSwap swap;
        swap.stage(mainCopy, cv.MDBFile);
        swap.stage(hostCopy, cv.MDBHostFile);
        closeDatabases();
        try {
            swap.swap();
        } catch (...) {
            swap.restore();
            openDatabases();
            throw;
        }
        if (!openDatabases()) {
            closeDatabases();
            swap.restore();
            openDatabases();
            throw ImportRefused(NotOpened);
        }
        swap.commit();
        return;
    }

    closeDatabases();
    try {
        kelmirad::restorePostgresDatabase(TDataModuleDaten::Connection(), mainCopy);
        try {
            kelmirad::restorePostgresDatabase(TDataModuleHost::HostConnection(), hostCopy);
        } catch (...) {
            kelmirad::restorePostgresDatabase(TDataModuleDaten::Connection(), mainBackup);
            throw;
        }
    } catch (...) {
        openDatabases();
        throw;
    }
    if (!openDatabases()) {
        closeDatabases();
        kelmirad::restorePostgresDatabase(TDataModuleDaten::Connection(), mainBackup);
        kelmirad::restorePostgresDatabase(TDataModuleHost::HostConnection(), hostBackup);
        openDatabases();
        throw ImportRefused(NotOpened);
    }
}
