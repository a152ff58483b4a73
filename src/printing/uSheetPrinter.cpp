/*
 * Finds a separator sheet's template, fills its placeholders into a DOCX file in the print job's
 * folder and prints that file through the TFilePrintHelper. LayOutAhead does the filling early and
 * remembers the file under a key; Print takes it from there or fills the sheet itself. Both maps
 * hold paths inside the job's folder, so they must be emptied when the outermost print bracket
 * closes.
 */
#include "uSheetPrinter.h"

#include "DocumentConverter.h"
#include "DocumentSession.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "DocxStory.h"
#include "TemplateFile.h"
#include "clsIni.h"
#include "uFilePrintHelper.h"
#include "uPrintProgressService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace kelmirad {

namespace {

QDir templateFolder()
{
    // Without settings the path is empty, and QDir then stands for the current directory.
    return QDir(SBIni ? SBIni->xBaseSettings.xFolderVorlage->ReadAlpha().trimmed() : QString());
}

// Replaces the text in the body and in every header and footer of the sheet.
void replaceEverywhere(DocxDocument &doc, const QString &text, const QString &value)
{
    doc.body().replaceAll(text, value);
    for (int section = 1; section <= 4; ++section)
        for (DocxStory *story : doc.stories(DocxSection(section)))
            story->replaceAll(text, value);
}

} // namespace

QString TSheetPrinter::Locate(const QString &baseName)
{
    const QDir folder = templateFolder();
    QString found;
    if (documentSession().hasOffice())
        found = TemplateFile::locate(folder.filePath(baseName + QStringLiteral(".dotx")));
    if (found.isEmpty())
        found = TemplateFile::locate(folder.filePath(baseName + QStringLiteral(".dot")));
    return found;
}

QString TSheetPrinter::Key(const TSeparatorSheet &sheet, const QString &templatePath)
{
    // The key holds the template and the values but not the printer or the protocol line, which do
    // not change the filled document. The control character keeps neighbours apart: "ab", "c" and
    // "a", "bc" give different keys.
    QStringList parts{templatePath};
    for (const auto &[placeholder, value] : sheet.values)
        parts << placeholder << value;
    return parts.join(QChar(0x1f));
}

QString TSheetPrinter::Source(const QString &templatePath)
{
    if (!templatePath.endsWith(QLatin1String(".dot"), Qt::CaseInsensitive))
        return templatePath;
    const auto known = m_sources.constFind(templatePath);
    if (known != m_sources.constEnd())
        return known.value();
    DocumentConverter *converter = m_helper.InitWordInstance();
    if (!converter)
        throw std::runtime_error(m_helper.LastError().toStdString());
    // Numbered by the templates converted so far: the first becomes vorlage-1.docx, the second
    // vorlage-2.docx.
    const QString target = QDir(m_helper.WorkFolder()).filePath(QStringLiteral("vorlage-%1.docx").arg(m_sources.size() + 1));
    const ConversionResult result = converter->convert(templatePath, target);
    if (!result.ok)
        throw std::runtime_error(
            (result.error.isEmpty() ? QStringLiteral("Die Vorlage \"%1\" kann nicht in das DOCX-Format umgewandelt werden.").arg(templatePath)
                                    : result.error)
                .toStdString());
    m_sources.insert(templatePath, target);
    return target;
}

QString TSheetPrinter::Fill(const TSeparatorSheet &sheet, const QString &templatePath)
{
    const QString folder = m_helper.WorkFolder();
    if (folder.isEmpty())
        throw std::runtime_error("Kein temporärer Ordner für den Druck.");
    QFile source(Source(templatePath));
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Die Vorlage \"%1\" kann nicht gelesen werden: %2").arg(templatePath, source.errorString()).toStdString());
    // Messages about the document name the template.
    std::unique_ptr<DocxDocument> doc = DocxDocument::fromBytes(source.readAll(), templatePath);
    for (const auto &[placeholder, value] : sheet.values)
        replaceEverywhere(*doc, placeholder, value);
    const QString filled = QDir(folder).filePath(QStringLiteral("trennblatt-%1.docx").arg(++m_filled));
    doc->saveAs(filled);
    return filled;
}

bool TSheetPrinter::LayOutAhead(const TSeparatorSheet &sheet)
{
    const QString path = Locate(sheet.baseName);
    const QString key = Key(sheet, path);
    if (path.isEmpty() || m_ahead.contains(key))
        return true;
    QString filled;
    try {
        filled = Fill(sheet, path);
    } catch (const std::exception &) {
        // Not an error here: nothing is remembered, so Print fills the sheet again and puts the
        // reason into the protocol.
        return true;
    }
    m_ahead.insert(key, filled);
    return m_helper.ConvertAhead({filled});
}

int TSheetPrinter::Print(const TSeparatorSheet &sheet)
{
    const auto progress = PrintProgress();
    progress->AddToProtokoll(sheet.protocol);
    const QString path = Locate(sheet.baseName);
    if (path.isEmpty()) {
        progress->AddToProtokoll(QStringLiteral("!!! Trennblatt Vorlage nicht gefunden: ")
                                 + templateFolder().filePath(sheet.baseName + QStringLiteral(".dotx")));
        return -1;
    }
    // A bracket of its own lets Print work outside a job too: the folder that Fill writes to then
    // lasts until EndPrint below. Inside a job it merely nests.
    m_helper.BeginPrint();
    QString failure;
    try {
        // take() also removes the entry, because the file is deleted after printing; the same
        // sheet printed again is filled anew.
        QString filled = m_ahead.take(Key(sheet, path));
        if (filled.isEmpty())
            filled = Fill(sheet, path);
        if (m_helper.PrintOwnFile(filled, sheet.printer, QFileInfo(path).fileName()) != 1)
            failure = m_helper.LastError();
        QFile::remove(filled);
    } catch (const DocxError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    m_helper.EndPrint();
    // When this EndPrint closed the outermost bracket, the job's folder is no longer in use and
    // the remembered paths must not serve the next job.
    if (!m_helper.IsPrinting())
        EndOfJob();
    if (failure.isEmpty())
        return 1;
    progress->AddToProtokoll(QStringLiteral("!!! Fehler beim Trennblatt drucken: ") + failure);
    return -1;
}

void TSheetPrinter::EndOfJob()
{
    m_ahead.clear();
    m_sources.clear();
    m_filled = 0;
}

} // namespace kelmirad
