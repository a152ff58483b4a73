#pragma once

#include "uXML.h"
#include "uXMLHelper.h"

#include <QString>

#include <pugixml.hpp>

namespace kelmirad {

// Base of the per-user XML settings files: root "KelmiradSettings" with "Version" 1 and one
// element per entry. The file is read once at creation; a file that cannot be read, has
// another root or another version is set aside and starts empty.
class TUtiSettingsService {
public:
    static constexpr const char *RootName = "KelmiradSettings";
    static constexpr int FileVersion = 1;

    TUtiSettingsService(const QString &fileName, const QString &uniqueExtension);
    virtual ~TUtiSettingsService() = default;

    TUtiSettingsService(const TUtiSettingsService &) = delete;
    TUtiSettingsService &operator=(const TUtiSettingsService &) = delete;

    // name, "_" and the index when it is 0 or more, "_" and the extension when it is not blank.
    QString MakeName(const QString &name, int index) const;

protected:
    void CreateSettingsFile();
    void LoadSettingsFile();
    // Writes the document; false when the file could not be written (it then keeps its old content).
    bool SaveDomDoc();

    pugi::xml_node Root() const { return FDomDoc.document_element(); }
    // The first entry named entryName, or none.
    pugi::xml_node FindEntry(const QString &elementName, const char *nameAttribute, const QString &entryName) const;
    // Removes every entry named entryName.
    void RemoveEntries(const QString &elementName, const char *nameAttribute, const QString &entryName);

    QString FSettingsFileName;
    QString FUniqueIdentExtension;
    pugi::xml_document FDomDoc;
    TUtiXML FUtiXML;
    TUtiXMLHelper FUtiXMLHelper;
};

} // namespace kelmirad
