/*
 * Gathers database copies, the templates folder and further files in a temporary folder, has 7-Zip
 * pack them into one file, and stores or mails that file. Two commands share TPackageBuilder: the
 * support package has fixed contents and needs a password, while the analysis package takes
 * contents and delivery from a dialog. Both read folders and the institute's name from SBIni and
 * return -1 without it. Failures while building travel as exceptions up to the command, which logs
 * them if cError exists and shows them. Mailing comes after a successful build, since the mail
 * attaches the finished file by its path.
 */
#include "uPackageExport.h"

#include "CentralVar.h"
#include "Clock.h"
#include "DatabaseDialect.h"
#include "Interaction.h"
#include "SafePath.h"
#include "UtilityErrors.h"
#include "clsEMailUser.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsMailModul.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "tools.h"
#include "uBusyState.h"
#include "uExportSelect.h"
#include "uMailDialogsLogic.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using kelmirad::interaction;

namespace {

// Copies a folder with all it holds; throws FileError naming the file that failed.
void copyTree(const QString &from, const QString &to)
{
    // Made even when the source holds no file, so that the folder named to the packer exists.
    if (!QDir().mkpath(to))
        throw kelmirad::FileError(QStringLiteral("Ordner konnte nicht angelegt werden: ") + to);
    // Only files are listed, hidden ones included. Subfolders come into being through the files in
    // them, so an empty one does not appear in the copy.
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString file = it.next();
        // The path below the source is kept: with from "/v" and to "/s/Vorlagen", the file
        // "/v/a/b.docx" becomes "/s/Vorlagen/a/b.docx".
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(file);
        // QFile::copy creates no folders, so the target's parent has to be there first. It does
        // not overwrite either, so the target must be a fresh folder.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            throw kelmirad::FileError(QStringLiteral("Datei konnte nicht kopiert werden: ") + file);
    }
}

// Both databases go into the same folder; the second call finds it there, which mkpath accepts.
// How a copy is taken is left to the dialect.
void stageDatabase(const kelmirad::DatabaseDialect &dialect, const kelmirad::Database &db, const kelmirad::ConnectionSettings &settings,
                   const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    dialect.copy(db, settings, target);
}

// What earlier exports into the export folder left there.
void removeScratchFiles(const QDir &folder)
{
    // Any of these may be absent: QFile::remove then just returns false, which is ignored. The
    // "PerfMon *.csv" files are not in the list and stay in the folder.
    for (const char *scratch : {"host.txt", "errmsg.txt", "daten.txt", "settings.txt"})
        QFile::remove(folder.filePath(QLatin1String(scratch)));
}

// A missing entry reads like a blank one, so callers need only one isEmpty check. Trimming keeps
// stray blanks out of paths and file names.
QString setting(TSBSingleIni *entry)
{
    return entry ? entry->ReadAlpha().trimmed() : QString();
}

// "<prefix> <institute> <yyyy-MM-dd>.7z": the institute's name may hold a "/" or other
// characters a file name cannot.
QString packageFileName(const QString &prefix)
{
    // Only the institute comes from the settings and needs cleaning. The prefix "kelmirad" and the
    // institute "Muster/Bank" on 5 March 2024 give "kelmirad ", the cleaned name and "
    // 2024-03-05.7z". Two packages of one kind on the same day get the same name.
    const QString institute = SBIni ? kelmirad::safeFileName(setting(SBIni->xBaseSettings.xSpkName)) : QString();
    return prefix + QLatin1Char(' ') + institute + QLatin1Char(' ')
           + kelmirad::programClock().now().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".7z");
}

} // namespace

// The import builds this name again from its own dialect and looks for exactly that file. A change
// here means that packages written before are no longer recognised.
QString TPackageBuilder::MainEntry(const kelmirad::DatabaseDialect &dialect)
{
    return QStringLiteral("Datenbank/zoz18daten00") + dialect.copySuffix();
}

QString TPackageBuilder::HostEntry(const kelmirad::DatabaseDialect &dialect)
{
    return QStringLiteral("Datenbank/zoz18host00") + dialect.copySuffix();
}

// Goes by the configured database type, not by an open connection, so the import can use it too.
const kelmirad::DatabaseDialect &TPackageBuilder::Dialect()
{
    return kelmirad::DatabaseDialect::ofType(CentralVar().dbtype);
}

// Stages one part after the other and packs last, so a failure while staging throws before the
// package file is begun. The temporary folder goes when the function is left, also by an
// exception.
void TPackageBuilder::Build(const QString &file, const QString &password, const TPackageContents &contents) const
{
    // QTemporaryDir makes its folder readable by the user alone: the copies are not encrypted.
    QTemporaryDir stage;
    if (!stage.isValid())
        throw kelmirad::FileError(QStringLiteral("Arbeitsordner konnte nicht angelegt werden: ") + stage.errorString());
    // Top-level names relative to the stage, as the packer gets the stage's path as its base.
    // "Datenbank" is entered once, even when both databases are in it.
    QStringList entries;
    if (contents.MainDatabase) {
        // The main database is copied through its open module, so that module must exist; the host
        // part below also runs without one.
        if (!DataModuleDaten)
            throw kelmirad::DatabaseError(QStringLiteral("Die Arbeitsdatenbank ist nicht geöffnet."));
        const kelmirad::DatabaseDialect &dialect = Dialect();
        stageDatabase(dialect, DataModuleDaten->DatabaseDaten, TDataModuleDaten::Connection(), stage.filePath(MainEntry(dialect)));
    }
    if (contents.HostDatabase) {
        const kelmirad::DatabaseDialect &dialect = Dialect();
        const kelmirad::ConnectionSettings host = TDataModuleHost::HostConnection();
        // stageDatabase takes a reference, so an object is needed even when there is no host
        // module. The connection settings are passed along in either case.
        kelmirad::Database unused(QStringLiteral("package-host"));
        stageDatabase(dialect, DataModuleHost ? DataModuleHost->DataBaseHost : unused, host, stage.filePath(HostEntry(dialect)));
    }
    if (contents.MainDatabase || contents.HostDatabase)
        entries << QStringLiteral("Datenbank");
    // Templates that were asked for but cannot be found end the whole build; the package is not
    // written without them.
    if (contents.Vorlagen) {
        const QString folder = SBIni ? setting(SBIni->xBaseSettings.xFolderVorlage) : QString();
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            throw kelmirad::FileError(QStringLiteral("Vorlagen-Ordner ist nicht vorhanden.\r") + folder);
        copyTree(folder, stage.filePath(VorlagenEntry()));
        entries << VorlagenEntry();
    }
    if (!contents.Sonstiges.isEmpty()) {
        const QString other = stage.filePath(SonstigesEntry());
        QDir().mkpath(other);
        // The files lie side by side under their bare names, so those names must differ. A second
        // file of the same name makes QFile::copy fail and the build throw.
        for (const QString &extra : contents.Sonstiges)
            if (!QFile::copy(extra, other + QLatin1Char('/') + QFileInfo(extra).fileName()))
                throw kelmirad::FileError(QStringLiteral("Datei konnte nicht kopiert werden: ") + extra);
        entries << SonstigesEntry();
    }
    m_tool.pack(file, stage.path(), entries, password);
}

// Whole division rounds down: 2560 bytes give 2 and 1023 bytes give 0. The file must still exist,
// as QFileInfo reports 0 for a missing one.
QString PackageSizeText(const QString &file)
{
    return MyIntToStr(QFileInfo(file).size() / 1024);
}

int TPackageExport::ExportPackage()
{
    if (!SBIni)
        return -1;
    if (!m_tool.isAvailable()) {
        interaction().error(QStringLiteral("7-Zip-Programm (7zz) nicht gefunden."));
        return -1;
    }
    // Cancelling and an empty entry both end here with 0, so a support package is not built
    // without a password. The analysis package does accept an empty one.
    const std::optional<QString> password =
        interaction().askPassword(QStringLiteral("Paket auschecken"), QStringLiteral("SevenZip Verschlüsselungs-Passwort"));
    if (!password || password->isEmpty())
        return 0;
    const QString folder = setting(SBIni->xBaseSettings.xFolderArchiv);
    const QString institute = setting(SBIni->xBaseSettings.xSpkName);
    const QString name = packageFileName(QStringLiteral("Supportpaket kelmirad"));
    const QString file = QDir(folder).filePath(name);
    try {
        // Default contents: both databases and the templates, without further files.
        TPackageBuilder(m_tool).Build(file, *password, TPackageContents());
    } catch (const std::exception &e) {
        const QString reason = QString::fromStdString(e.what());
        if (cError)
            cError->AddLogLineStd(TSBError::sevError, 40, 101, QStringLiteral("Supportpaket: ") + reason, false);
        interaction().error(QStringLiteral("Das Supportpaket konnte nicht erstellt werden.\r\nOriginal Fehlermeldung: ") + reason);
        return -1;
    }
    const QString size = PackageSizeText(file);
    // Needs the active mail server and the mail module. If one is missing, the package stays in
    // the archive folder and the message below says where.
    if (SBIni->xMailSettings.MailServer().active && cMailModul) {
        cMailModul->AddRecipient(CentralVar().SupportMail);
        cMailModul->AddCC(cEMailUser ? cEMailUser->getMailAdress() : QString());
        cMailModul->AddBodyLine(QStringLiteral("Supportdateien verschlüsselt, Passwort wird separat mitgeteilt"));
        cMailModul->AddAttachment(file);
        // Here 1 means sent and anything else counts as failed. The return value of this method
        // does not change with it, because the package itself was written.
        if (cMailModul->SendMail(QStringLiteral("Supportpackage ") + institute, 0, 0) != 1)
            interaction().warning(
                cMailModul->WithReason(QStringLiteral("Supportpackage konnte NICHT erfolgreich versendet werden. (") + size + QStringLiteral("kB)")));
        else
            interaction().information(QStringLiteral("Supportpackage wurde erfolgreich versendet. (") + size + QStringLiteral("kB)"));
        QFile::remove(file);
        return 0;
    }
    interaction().information(QStringLiteral("Die Datei ") + name + QStringLiteral("\r\nwurde im Ordner ") + folder +
                              QStringLiteral(" abgelegt.\r\nSie ist ") + size + QStringLiteral(" kB groß."));
    return 0;
}

int TPackageExport::CallBackSupportExport()
{
    // Missing settings count as "not allowed". The null check has to stand first, since the right
    // side reads through SBIni.
    if (!SBIni || !SBIni->xSupportSettings.xSupportAllow->ReadBoole()) {
        interaction().error(QStringLiteral("Diese Funktion wurde in den administrativen Aufgaben deaktiviert."));
        return -1;
    }
    if (!interaction().confirm(QStringLiteral("Wollen Sie wirklich ein Paket auschecken?"), kelmirad::Interaction::QuestionType::Confirmation))
        return 0;
    // Begun after the confirmation and alive until ExportPackage has returned, on each way out.
    const TBusyScope busy;
    return ExportPackage();
}

// Lists the choices made in the dialog. With the backend name "SQLite" the host line reads "  -
// Hostdaten als SQLite-Datenbank". The password is not written into the mail; only its absence
// gets a line.
QStringList TAnalysisPackage::BodyLines(const TExportSelectValues &values) const
{
    const QString kind = values.BackendName + QStringLiteral("-Datenbank");
    QStringList lines{QStringLiteral("Folgende Elemente sind enthalten:")};
    if (values.MDBHost)
        lines << QStringLiteral("  - Hostdaten als ") + kind;
    if (values.MDBArbeit)
        lines << QStringLiteral("  - Hauptdaten als ") + kind;
    if (values.WordVorlagen)
        lines << QStringLiteral("  - Word-Vorlagen");
    if (values.Performance)
        lines << QStringLiteral("  - Performancewerte");
    if (values.ErrMsg)
        lines << QStringLiteral("  - Fehlermeldungen");
    if (values.Password.isEmpty())
        lines << QStringLiteral("  - ZIP ist ohne Passwort");
    return lines;
}

int TAnalysisPackage::ExportAll(const QString &folder, IExportSelectDialog &dialog)
{
    if (!SBIni)
        return -1;
    TExportSelectValues values;
    values.Folder = setting(SBIni->xBaseSettings.xFolderArchiv);
    const kelmirad::DatabaseDialect *dialect = TDataModuleDaten::Dialect();
    values.BackendName = dialect ? dialect->name() : QString();
    values.SMTPEnabled = SBIni->xMailSettings.MailServer().active;
    values.ToolAvailable = m_tool.isAvailable();
    if (!dialog.Execute(values))
        return 1;
    // A tick for SMTP counts only if the settings permit it, whatever the dialog hands back.
    values.SMTPSend = values.SMTPSend && values.SMTPEnabled;
    const TBusyScope busy;
    // Asked again after the dialog, because ToolAvailable only informs it and an OK can still
    // arrive without the tool.
    if (!m_tool.isAvailable()) {
        interaction().error(QStringLiteral("7-Zip-Programm (7zz) nicht gefunden."));
        return -1;
    }
    const QString institute = setting(SBIni->xBaseSettings.xSpkName);
    const QString name = packageFileName(QStringLiteral("kelmirad"));
    const QString file = QDir(values.Folder).filePath(name);
    const QDir exportFolder(folder);
    TPackageContents contents;
    contents.MainDatabase = values.MDBArbeit;
    contents.HostDatabase = values.MDBHost;
    contents.Vorlagen = values.WordVorlagen;
    // Follows the path being worked on: the export folder, then "errmsg.txt", then the package.
    // The log line puts it before the reason, while the user sees the reason alone.
    QString step = folder;
    try {
        if (values.ErrMsg) {
            step = exportFolder.filePath(QStringLiteral("errmsg.txt"));
            // The earlier file goes first, so that the existence check below speaks of this run's
            // file.
            QFile::remove(step);
            // The writer may be unset, and calling an empty std::function would throw. Its 1 is
            // not enough by itself; the file has to be there as well.
            if (!m_errMsg || m_errMsg(folder) != 1 || !QFileInfo::exists(step))
                throw kelmirad::FileError(step);
            contents.Sonstiges << step;
        }
        if (values.Performance)
            for (const QFileInfo &perf : exportFolder.entryInfoList({QStringLiteral("PerfMon *.csv")}, QDir::Files, QDir::Name))
                contents.Sonstiges << perf.absoluteFilePath();
        step = file;
        TPackageBuilder(m_tool).Build(file, values.Password, contents);
    } catch (const std::exception &e) {
        const QString reason = QString::fromStdString(e.what());
        if (cError)
            cError->AddLogLineStd(TSBError::sevError, 40, 101, step + QStringLiteral(": ") + reason, false);
        interaction().error(QStringLiteral("Das Analysepaket konnte nicht erstellt werden.\r\nOriginal Fehlermeldung: ") + reason);
        removeScratchFiles(exportFolder);
        return -1;
    }
    interaction().information(QStringLiteral("Die Datei ") + name + QStringLiteral("\r\nwurde im Ordner ") + values.Folder +
                              QStringLiteral(" abgelegt.\r\nSie ist ") + PackageSizeText(file) + QStringLiteral(" kB groß."));
    // Not before Build has returned, since "errmsg.txt" is copied from this folder while staging.
    // The catch branch clears up in the same way.
    removeScratchFiles(exportFolder);

    const QStringList body = BodyLines(values);
    const QString subject = QStringLiteral("Analysepaket ") + institute;
    // The two mail ways are independent, and with both ticked both run. They report differently:
    // SendEMail gives 0 for success, SendMail gives 1.
    if (values.MAPISend) {
        const QStringList mail{QStringLiteral("to=") + CentralVar().SupportMail, QStringLiteral("subject=") + subject,
                               QStringLiteral("body=") + body.join(QLatin1Char('\n')), QStringLiteral("attachment0=") + file};
        if (SendEMail(mail, interaction()) != 0)
            interaction().warning(QStringLiteral("Nachricht konnte NICHT erfolgreich versendet werden."));
        else
            interaction().information(QStringLiteral("Nachricht wurde erfolgreich versendet."));
    }
    if (values.SMTPSend && cMailModul) {
        cMailModul->AddRecipient(CentralVar().SupportMail);
        cMailModul->AddCC(cEMailUser ? cEMailUser->getMailAdress() : QString());
        for (const QString &line : body)
            cMailModul->AddBodyLine(line);
        cMailModul->AddAttachment(file);
        if (cMailModul->SendMail(subject, 0, 0) != 1)
            interaction().warning(cMailModul->WithReason(QStringLiteral("Exportdateien konnten NICHT erfolgreich versendet werden.")));
        else
            interaction().information(QStringLiteral("Exportdateien wurden erfolgreich versendet."));
    }
    // Stands last because both mail ways and the size in the message need the file.
    if (!values.FileSave)
        QFile::remove(file);
    return 1;
}
