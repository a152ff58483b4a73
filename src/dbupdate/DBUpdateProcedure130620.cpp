/*
 * Moves archived runs from a flat folder into one folder per run. Execute first fetches the
 * archive folder, which the other steps read from m_archivFolder, then lists the xml files and
 * reads the info file beside each. moveRun copies the run's files from a folder named by user and
 * day and moves the xml and info file last. A run with unusable details is left in place, whereas
 * an unreadable info file throws and so fails the section that called the procedure.
 */
#include "DBUpdateProcedure130620.h"

#include "Database.h"
#include "DBUpdate.h"
#include "FolderFiles.h"
#include "Interaction.h"
#include "SafePath.h"
#include "UtilityErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>

namespace {

// Relative to the archive folder, with the closing slash that the joined paths below rely on.
const QString ArchiveRoot = QStringLiteral("Archivierte Aktionen/");

// Old info files wrote the date as the desk's regional format did, later ones in ISO 8601.
QDateTime readDate(const QString &text)
{
    // The day-first formats are tried before ISO: "20.06.2013" fails the first for want of a time
    // and matches the second. Text that fits none gives an invalid date, which GetArchivInfo tests
    // for.
    for (const QString &format : {QStringLiteral("dd.MM.yyyy HH:mm:ss"), QStringLiteral("dd.MM.yyyy")}) {
        const QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid())
            return value;
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

TDBUpdateProcedure_130620::TDBUpdateProcedure_130620(kelmirad::Database &db)
    : m_db(db)
{
    m_name = QStringLiteral("DBUpdateProcedure_130620");
}

void TDBUpdateProcedure_130620::Execute()
{
    // Without an archive folder there is nothing to move, and the section goes on as if the work
    // were done.
    if (GetArchivDir().isEmpty())
        return;
    // The list is complete before the first move, so the renaming does not disturb the reading of
    // the folder.
    for (const TOldArchivedAktion &old : GetArchivierteAktionen()) {
        if (const std::optional<TOldArchivInfo> info = GetArchivInfo(old.infoFile))
            moveRun(old, *info);
    }
}

QString TDBUpdateProcedure_130620::GetArchivDir()
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT WertAlpha FROM Ini WHERE IniKey = 7"));
    // Without a row the folder is empty. Otherwise it gets forward slashes and exactly one is
    // added if none closes it, so that names can simply be appended.
    m_archivFolder = q.next() ? QDir::fromNativeSeparators(q.value(0).toString().trimmed()) : QString();
    if (!m_archivFolder.isEmpty() && !m_archivFolder.endsWith(QLatin1Char('/')))
        m_archivFolder += QLatin1Char('/');
    return m_archivFolder;
}

QList<TDBUpdateProcedure_130620::TOldArchivedAktion> TDBUpdateProcedure_130620::GetArchivierteAktionen() const
{
    QList<TOldArchivedAktion> runs;
    const QDir root(m_archivFolder + ArchiveRoot);
    // Subfolders are not searched, so runs already moved into their own folder are not found again
    // when the procedure is repeated.
    for (const QFileInfo &file : root.entryInfoList(QDir::Files, QDir::Name)) {
        // "00042.xml" is paired with "00042 Info.txt". Whether that file exists shows only when
        // GetArchivInfo opens it.
        if (file.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
            runs.append({file.filePath(), root.filePath(file.completeBaseName() + QStringLiteral(" Info.txt"))});
    }
    return runs;
}

std::optional<TDBUpdateProcedure_130620::TOldArchivInfo> TDBUpdateProcedure_130620::GetArchivInfo(const QString &infoFile)
{
    QFile file(infoFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Die Info-Datei %1 konnte nicht gelesen werden.").arg(infoFile).toStdString());
    // Uses the same choice of encoding as the update script, so umlauts in user names survive in
    // old and new files.
    QString text = TDBUpdate::decodeScript(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A line end after the last line closes it and opens no further one.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    // The eighth line, index 7, is the last one read below. A file of seven closed lines splits
    // into eight parts, and only the removal above makes it fail here.
    if (lines.size() < 8)
        return std::nullopt;
    TOldArchivInfo info;
    bool numeric = false;
    info.Aktionsnr = lines.at(2).trimmed().toInt(&numeric);
    info.AktionDatum = readDate(lines.at(4).trimmed());
    info.AktionBenutzer = lines.at(7).trimmed();
    // An empty user name is let through here; moveRun reports it with a warning instead of passing
    // over it silently.
    if (!numeric || !info.AktionDatum.isValid())
        return std::nullopt;
    return info;
}

void TDBUpdateProcedure_130620::moveRun(const TOldArchivedAktion &old, const TOldArchivInfo &info) const
{
    const QString day = info.AktionDatum.toString(QStringLiteral("yyyy-MM-dd"));
    // Padded to five digits: 42 becomes "00042", and its run of 20 June 2013 goes to
    // "2013-06-20_00042". Longer numbers are not cut.
    const QString number = QStringLiteral("%1").arg(info.Aktionsnr, 5, 10, QLatin1Char('0'));
    // The user name comes from the info file and becomes a folder: it must stay inside the archive folder.
    const QString oldFolder = kelmirad::pathInside(m_archivFolder, info.AktionBenutzer + QLatin1Char('/') + day);
    if (info.AktionBenutzer.isEmpty() || oldFolder.isEmpty()) {
        kelmirad::interaction().warning(QStringLiteral("Der Benutzer \"%1\" der archivierten Aktion %2 nennt keinen Ordner im Archivordner; "
                                                       "die Aktion bleibt, wo sie ist.")
                                            .arg(info.AktionBenutzer, number));
        return;
    }
    const QString runFolder = m_archivFolder + ArchiveRoot + day + QLatin1Char('_') + number + QLatin1Char('/');
    const QString filesFolder = runFolder + QStringLiteral("Aktionsdateien/");
    // Creates the run folder along with the inner one, so the renames below have a target even
    // when there are no files to copy.
    QDir().mkpath(filesFolder);
    if (QDir(oldFolder).exists()) {
        try {
            // Copied rather than moved: the old folder is named by user and day only, so several
            // runs may share it and each needs its files.
            kelmirad::copyFolderFiles(oldFolder, filesFolder);
        } catch (const kelmirad::FileError &e) {
            // The copies made so far are gone; the run stays where it was, so that nothing seems
            // archived that is not.
            QDir().rmdir(filesFolder);
            // Possible only after the inner folder is gone, since rmdir removes nothing but empty
            // folders.
            QDir().rmdir(runFolder);
            kelmirad::interaction().warning(QStringLiteral("Die Dateien der archivierten Aktion %1 konnten nicht vollständig kopiert werden "
                                                           "und bleiben in %2:\n%3")
                                                .arg(number, oldFolder, QString::fromUtf8(e.what())));
            // The error ends here and not in Execute, so the remaining runs are still moved.
            return;
        }
    }
    // Done only after the copying, because an xml file still in the old place is what marks a run
    // as not yet moved.
    QFile::rename(old.xmlFile, runFolder + number + QStringLiteral(".xml"));
    QFile::rename(old.infoFile, runFolder + number + QStringLiteral(" Info.txt"));
}
