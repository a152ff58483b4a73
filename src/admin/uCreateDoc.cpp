/*
 * Lists the documents of one folder and creates a new one there, either empty or as a copy of a
 * listed document. Names travel without extension; PathOf adds folder and extension again for both
 * source and target. OnOk runs its checks first and writes only at the end, so a refusal or a No
 * leaves the folder unchanged.
 */
#include "uCreateDoc.h"

#include "DocxDocument.h"
#include "DocxError.h"
#include "Interaction.h"
#include "tools.h"
#include "uWGCursorStack.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The extensions the document engine writes.
bool writable(const QString &extension)
{
    static const QStringList known = {QStringLiteral(".docx"), QStringLiteral(".dotx"), QStringLiteral(".docm"), QStringLiteral(".dotm")};
    return known.contains(extension, Qt::CaseInsensitive);
}

} // namespace

QString TCreateDoc::PathOf(const QString &name) const
{
    return QDir(m_folder).filePath(name + m_extension);
}

QStringList TCreateDoc::Documents() const
{
    // QDir takes an empty path as the current directory, so a blank folder has to be stopped here.
    if (m_folder.trimmed().isEmpty())
        return {};
    QStringList names;
    const QFileInfoList files = QDir(m_folder).entryInfoList({QLatin1Char('*') + m_extension}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        // Cuts by length: with ".docx" the last five characters go, and "Brief.docx" becomes
        // "Brief".
        const QString name = file.fileName().chopped(m_extension.size());
        if (!file.isHidden() && !name.startsWith(QLatin1Char('@')))
            names << name;
    }
    return names;
}

bool TCreateDoc::OnOk(const QString &name, bool asCopy, const QString &chosen)
{
    kelmirad::Interaction &ui = kelmirad::interaction();
    // Cleared first, so that after a false return no name from an earlier call remains.
    xFileName.clear();
    if (name.trimmed().isEmpty()) {
        ui.warning(QStringLiteral("Bitte geben Sie einen Dateinamen an."));
        return false;
    }
    if (!ValidFileName(name)) {
        ui.warning(QStringLiteral("Kein gültiger Dateiname."));
        return false;
    }
    if (!writable(m_extension)) {
        ui.error(QStringLiteral("Dokumente mit der Endung \"") + m_extension + QStringLiteral("\" kann das Programm nicht anlegen."));
        return false;
    }
    const QString target = PathOf(name);
    if (QFileInfo::exists(target)
        && !ui.confirm(QStringLiteral("Dokument existiert bereits. Überschreiben"), kelmirad::Interaction::QuestionType::Warning))
        return false;
    // Only a document of the list: a typed path never reaches a file outside the folder.
    if (asCopy && (chosen.isEmpty() || !Documents().contains(chosen))) {
        ui.warning(QStringLiteral("Bitte erst ein Dokument auswählen."));
        return false;
    }
    // The busy cursor object lives only inside the try block and is gone before the handler shows
    // its message.
    try {
        const kelmirad::TWGBusyCursor busy;
        // An empty source path stands for a new empty document.
        kelmirad::DocxDocument::create(asCopy ? PathOf(chosen) : QString())->saveAs(target);
    } catch (const kelmirad::DocxError &e) {
        ui.error(e.message());
        return false;
    }
    xFileName = name;
    return true;
}
