#pragma once

#include "DocxContentTypes.h"
#include "DocxPackage.h"
#include "DocxRelationships.h"

#include <QHash>
#include <map>
#include <memory>
#include <pugixml.hpp>

namespace kelmirad {

// The parts of an open package as the engine works on them: XML parts are parsed once, on first
// use, and written back into the package when it is saved; a part whose XML still reads as the
// file's own bytes keeps them, packed as they were.
class DocxParts {
public:
    explicit DocxParts(DocxPackage package);

    DocxPackage &package() { return m_package; }
    const QString &displayName() const { return m_displayName; }

    bool contains(const QString &part) const { return m_xml.contains(part.toLower()) || m_package.contains(part); }
    // Throws DocxError naming the file and part when the part is missing or not well-formed XML.
    pugi::xml_document &xml(const QString &part);
    // A new, empty XML part of the given type.
    pugi::xml_document &createXml(const QString &part, const QString &contentType);
    void removePart(const QString &part);

    DocxContentTypes &contentTypes() { return *m_contentTypes; }
    // The relationships of a part ("" for the package's own); empty when the part has none yet.
    DocxRelationships &relationships(const QString &part);

    // Folds the parsed parts back into the package.
    void flush();


    // "word/document.xml" -> "word/_rels/document.xml.rels"; "" -> "_rels/.rels".
    static QString relationshipsPartOf(const QString &part);
    // Resolves a relationship target given relative to the folder of the part that refers to it.
    static QString resolveTarget(const QString &sourcePart, const QString &target);
    // The target as written in a relationship of sourcePart.
    static QString relativeTarget(const QString &sourcePart, const QString &part);
    // A part name like the wish that is not taken yet ("word/media/image1.png" -> "...image2.png").
    QString unusedPartName(const QString &wish) const;

private:
    struct Rels {
        std::unique_ptr<pugi::xml_document> doc;
        std::unique_ptr<DocxRelationships> rels;
        QByteArray original;  // the file's bytes of the part, null when it had none
    };

    // Writes the part's XML into the package, or keeps the file's own bytes when they are the same.
    void fold(const QString &part, const pugi::xml_document &doc, const QByteArray &original);

    DocxPackage m_package;
    QString m_displayName;
    QHash<QString, QString> m_xmlNames;                              // lower-case -> name
    QHash<QString, std::shared_ptr<pugi::xml_document>> m_xml;       // lower-case -> parsed part
    QHash<QString, QByteArray> m_xmlOriginals;                       // lower-case -> the file's bytes of a parsed part
    std::map<QString, Rels> m_rels;                                   // lower-case source part -> its relationships
    QHash<QString, QString> m_relsNames;                             // lower-case source part -> name
    std::unique_ptr<pugi::xml_document> m_contentTypesDoc;
    std::unique_ptr<DocxContentTypes> m_contentTypes;
    QByteArray m_contentTypesOriginal;
};

} // namespace kelmirad
