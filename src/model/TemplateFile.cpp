/*
 * Finds a letter template on disk and opens it as a DocxDocument. Paths with an older suffix take
 * a detour through the shared document session, which writes a DOCX copy into a temporary folder;
 * the other paths go straight to the DOCX engine. The copy is read into memory before session and
 * folder end, so the returned document does not depend on either. Opening does no lookup of its
 * own: a path in doubtful spelling has to pass through locate first.
 */
#include "TemplateFile.h"

#include "DocumentConverter.h"
#include "DocumentSession.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "FileLookup.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kelmirad {

namespace {

bool needsConversion(const QString &path)
{
    // Only the last suffix decides, not the content: "Brief.DOC" gives "doc" and is converted,
    // "brief.doc.docx" gives "docx" and is not.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("doc") || suffix == QLatin1String("dot") || suffix == QLatin1String("rtf");
}

// Stops the session at the end of the conversion when the conversion started it; a session that
// was already running (a letter run's) keeps running with its own files.
class SessionForConversion {
public:
    // Asked before start() can change the answer; afterwards a session started here would look
    // like a foreign one.
    SessionForConversion() : m_startedHere(!documentSession().isRunning()) {}
    ~SessionForConversion()
    {
        if (m_startedHere)
            documentSession().stop();
    }
    // A copy would carry the same flag, and the first of the two to go would stop the session
    // under the other.
    SessionForConversion(const SessionForConversion &) = delete;
    SessionForConversion &operator=(const SessionForConversion &) = delete;

    DocumentConverter *start()
    {
        DocumentSession &session = documentSession();
        return session.start() == 1 ? session.converter() : nullptr;
    }

private:
    bool m_startedHere;
};

std::unique_ptr<DocxDocument> convertAndOpen(const QString &path)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw DocxError(QStringLiteral("Die Vorlage \"%1\" kann nicht umgewandelt werden: kein temporärer Ordner (%2).")
                            .arg(path, folder.errorString()));
    const QString target = folder.filePath(QStringLiteral("vorlage.docx"));
    // Declared after the folder and so destroyed before it: a session started here is stopped
    // before its working folder is removed.
    SessionForConversion session;
    DocumentConverter *converter = session.start();
    if (!converter)
        throw DocxError(QStringLiteral("Die Vorlage \"%1\" kann nicht in das DOCX-Format umgewandelt werden, "
                                       "da die Dokumentensitzung nicht startet.")
                            .arg(path));
    const ConversionResult result = converter->convert(path, target);
    if (!result.ok)
        throw DocxError(result.error.isEmpty()
                            ? QStringLiteral("Die Vorlage \"%1\" kann nicht in das DOCX-Format umgewandelt werden.").arg(path)
                            : result.error);
    QFile converted(target);
    if (!converted.open(QIODevice::ReadOnly))
        throw DocxError(QStringLiteral("Die umgewandelte Vorlage \"%1\" kann nicht gelesen werden: %2").arg(path, converted.errorString()));
    // Messages about the document name the template, not the temporary copy.
    return DocxDocument::fromBytes(converted.readAll(), path);
}

} // namespace

QString TemplateFile::locate(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QString();
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    // For a bare file name info.path() is ".", so the search then runs in the current directory.
    return FileLookup::find(info.path(), info.fileName());
}

std::unique_ptr<DocxDocument> TemplateFile::open(const QString &path)
{
    return needsConversion(path) ? convertAndOpen(path) : DocxDocument::open(path);
}

} // namespace kelmirad
