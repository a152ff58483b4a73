/*
 * Goes through the run and letter rows of an archive's XML and collects the names that speak
 * against reading it in. Folders and file names are judged by their form first, and any refusal
 * there returns before the disk is touched. Only then are the collected Word letters looked up in
 * the files folder, so one answer names either bad names or missing files, not both.
 */
#include "ArchiveContents.h"

#include "SafePath.h"
#include "clsAktionen.h"
#include "clsEntity.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kelmirad {

QString archiveImportRefusal(const pugi::xml_document &doc, pugi::xml_node data, const QString &filesFolder)
{
    const auto value = [&doc](pugi::xml_node row, const char *column) {
        return TclsEntity::XMLValue(doc, TclsEntity::XMLAttribute(row, QLatin1String(column))).trimmed();
    };
    // An empty folder is accepted; for any other, an empty answer from fullFolder is what refuses
    // it.
    const auto outside = [](const QString &folder) { return !folder.isEmpty() && TAktion::fullFolder(folder).isEmpty(); };
    QStringList refused;
    const QString runFolder = value(data.child("Aktion"), "UserFolder");
    if (outside(runFolder))
        refused << runFolder;
    QStringList letters;
    for (pugi::xml_node letter = data.child("Dokument").first_child(); letter; letter = letter.next_sibling()) {
        if (letter.type() != pugi::node_element)
            continue;
        const QString folder = value(letter, "Dokumentpfad");
        if (outside(folder))
            refused << folder;
        for (const char *column : {"Dokumentname", "DokumentnamePDF"}) {
            const QString name = value(letter, column);
            if (!name.isEmpty() && !isPlainFileName(name))
                refused << name;
        }
        // Names that failed the form check stay out of the list, so they are not joined to the
        // files folder below.
        const QString word = value(letter, "Dokumentname");
        if (!word.isEmpty() && isPlainFileName(word))
            letters << word;
    }
    if (!refused.isEmpty())
        return QStringLiteral("Das Archiv nennt Ordner oder Dateien außerhalb des Archivordners: ") + refused.join(QStringLiteral(", "));
    QStringList missing;
    const QDir files(filesFolder);
    // A name shared by two letters is reported once.
    for (const QString &name : std::as_const(letters))
        if (!QFileInfo(files.filePath(name)).isFile() && !missing.contains(name))
            missing << name;
    if (!missing.isEmpty())
        return QStringLiteral("Im Archiv fehlen Dateien, die es nennt: ") + missing.join(QStringLiteral(", "));
    return QString();
}

} // namespace kelmirad
