/*
 * Keeps an XML settings file as a document in memory for derived classes. The constructor loads
 * the file or starts an empty document; after that, entries are found, removed and added in
 * memory, and nothing reaches the disk until SaveDomDoc is called.
 */
#include "uUtiSettingsService.h"

#include "UtilityErrors.h"

#include <QDir>
#include <QFileInfo>

namespace kelmirad {

TUtiSettingsService::TUtiSettingsService(const QString &fileName, const QString &uniqueExtension)
    : FSettingsFileName(fileName)
    , FUniqueIdentExtension(uniqueExtension)
{
    // A folder that cannot be made shows up when the file is first written.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // Either branch leaves a document with a root element, which the entry methods rely on.
    if (QFileInfo::exists(fileName))
        LoadSettingsFile();
    else
        CreateSettingsFile();
}

// With the extension "PC1", "Main" and 2 give "Main_2_PC1", and "Main" and -1 give "Main_PC1". The
// extension is trimmed only for the blank test and appended as it is.
QString TUtiSettingsService::MakeName(const QString &name, int index) const
{
    QString result = name;
    if (index >= 0)
        result += QLatin1Char('_') + QString::number(index);
    if (!FUniqueIdentExtension.trimmed().isEmpty())
        result += QLatin1Char('_') + FUniqueIdentExtension;
    return result;
}

void TUtiSettingsService::CreateSettingsFile()
{
    // Clears what a failed or rejected load may have left, so that there is just one root. The
    // file on disk stays untouched until the next save.
    FDomDoc.reset();
    FUtiXMLHelper.SetAttribute(FDomDoc.append_child(RootName), "Version", FileVersion);
}

void TUtiSettingsService::LoadSettingsFile()
{
    try {
        FUtiXML.LoadDomDoc(FDomDoc, FSettingsFileName);
        const pugi::xml_node root = Root();
        // The root name may differ in case; a missing version reads as -1 and so never matches.
        if (QString::fromUtf8(root.name()).compare(QLatin1String(RootName), Qt::CaseInsensitive) == 0
            && FUtiXMLHelper.GetIntegerAttribute(root, "Version", -1) == FileVersion)
            return;
    } catch (const std::exception &) {
        // Unreadable or unparsable: treated like a foreign file.
    }
    CreateSettingsFile();
}

bool TUtiSettingsService::SaveDomDoc()
{
    try {
        FUtiXML.SaveDomDoc(FDomDoc, FSettingsFileName);
        return true;
    } catch (const FileError &) {
        return false;
    }
}

pugi::xml_node TUtiSettingsService::FindEntry(const QString &elementName, const char *nameAttribute,
                                              const QString &entryName) const
{
    return FUtiXMLHelper.FindNode(Root(), elementName, nameAttribute, entryName);
}

void TUtiSettingsService::RemoveEntries(const QString &elementName, const char *nameAttribute,
                                        const QString &entryName)
{
    // Searches again after each removal, because a removed node's handle must not be used any
    // more. Each pass removes one match, so the loop ends.
    for (pugi::xml_node entry = FindEntry(elementName, nameAttribute, entryName); entry;
         entry = FindEntry(elementName, nameAttribute, entryName))
        Root().remove_child(entry);
}

} // namespace kelmirad
