/*
 * Supplies the placeholder names for the pages and runs the editing of a template in an external
 * program. Open makes a backup in a temporary directory and starts the editor on the original
 * file; Close either has the template inventoried again or restores the backup. The held m_copy is
 * both the backup and the sign that a template is open, so it is set last in Open and released
 * last in Close.
 */
#include "uFelderSelect.h"

#include "Database.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "Shell.h"
#include "clsVorlage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Open and Close both derive the backup's path here, so it need not be stored; the file name stays
// the same, only the directory differs.
QString copyPath(const QTemporaryDir &dir, const QString &file)
{
    return QDir(dir.path()).filePath(QFileInfo(file).fileName());
}

} // namespace

TFelderSelect::TFelderSelect(TVorlage &vorlagen) : m_vorlagen(vorlagen) {}

// Defined here because unique_ptr needs the complete QTemporaryDir to delete it, and the header
// only declares that class.
TFelderSelect::~TFelderSelect() = default;

const QStringList &TFelderSelect::Pages()
{
    static const QStringList pages = {QStringLiteral("Brief"), QStringLiteral("Berater"), QStringLiteral("Variable")};
    return pages;
}

QList<QStringList> TFelderSelect::PageNames(kelmirad::Database &db)
{
    QList<QStringList> pages(Pages().size());
    try {
        // The range limit also protects the index below: Kategorie 1 to 3 becomes page 0 to 2.
        QSqlQuery q = db.exec(QStringLiteral("SELECT Kategorie, FeldName FROM Feld WHERE Kategorie BETWEEN 1 AND 3 ORDER BY FeldName"));
        while (q.next())
            pages[q.value(0).toInt() - 1] << q.value(1).toString();
    } catch (const kelmirad::DatabaseError &e) {
        // After a failed read the caller still gets one list per page, holding whatever was read
        // until then.
        kelmirad::interaction().error(QStringLiteral("Die Variablen können nicht gelesen werden.\n") + e.message());
    }
    return pages;
}

QString TFelderSelect::CopyText(const QString &name)
{
    if (name.isEmpty()) {
        kelmirad::interaction().information(QStringLiteral("Bitte erst einen Eintrag auswählen."));
        return QString();
    }
    return QLatin1Char('{') + name + QLatin1Char('}');
}

QString TFelderSelect::LockFile(const QString &file)
{
    // For "Brief.docx" this gives ".~lock.Brief.docx#" in the same directory.
    const QFileInfo info(file);
    return info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'));
}

bool TFelderSelect::HeldByOffice(const QString &file)
{
    if (!QFileInfo::exists(LockFile(file)))
        return false;
    kelmirad::interaction().information(
        QStringLiteral("Die Vorlage ist noch in der Textverarbeitung geöffnet. Bitte speichern und schließen Sie sie dort zuerst."));
    return true;
}

bool TFelderSelect::Open(int vorlagenr, const QString &file)
{
    kelmirad::Interaction &ui = kelmirad::interaction();
    auto copy = std::make_unique<QTemporaryDir>();
    // The backup must exist before the editor starts, since the editor works on the original.
    // Until the end of Open it belongs to a local pointer, so a failure removes it again.
    if (!copy->isValid() || !QFile::copy(file, copyPath(*copy, file))) {
        ui.error(QStringLiteral("Von der Vorlage kann keine Sicherung angelegt werden: ") + QDir::toNativeSeparators(file));
        return false;
    }
    const QFileInfo info(file);
    const int result = kelmirad::shell().execute(kelmirad::Shell::Operation::Edit, info.absoluteFilePath(), QString(), info.absolutePath());
    // Results up to 32 mean failure, as with ShellExecute; 33 already counts as started.
    if (result <= 32) {
        ui.error(kelmirad::Shell::failureText(result));
        return false;
    }
    m_vorlagenr = vorlagenr;
    m_file = info.absoluteFilePath();
    m_copy = std::move(copy);
    return true;
}

bool TFelderSelect::Close(bool save)
{
    if (!IsOpen())
        return true;
    kelmirad::Interaction &ui = kelmirad::interaction();
    if (!save
        && !ui.confirm(QStringLiteral("Achtung!\r\nIhre Änderungen werden nicht gespeichert.\r\n\r\nSind Sie sicher, dass Sie die Vorlage verlassen\r\n"
                                      "möchten, ohne Ihre Änderungen zu speichern?"),
                       kelmirad::Interaction::QuestionType::Warning))
        return false;
    // Needed for both ways of closing: a later write by the office program would change the file
    // after the inventory or overwrite the restored backup.
    if (HeldByOffice(m_file))
        return false;
    if (save) {
        m_vorlagen.Inventar(m_vorlagenr, m_file);
    } else {
        const QString copy = copyPath(*m_copy, m_file);
        // QFile::copy does not overwrite, so the edited file has to be removed first.
        if (!QFile::remove(m_file) || !QFile::copy(copy, m_file)) {
            ui.error(QStringLiteral("Die Vorlage kann nicht zurückgesetzt werden. Die Sicherung liegt unter ") + QDir::toNativeSeparators(copy));
            // Returning before the reset keeps the temporary directory, so the path named in the
            // message still exists.
            return false;
        }
    }
    // Deletes the temporary directory with the backup and makes IsOpen false.
    m_copy.reset();
    return true;
}
