#pragma once

#include <QHash>
#include <QString>
#include <pugixml.hpp>

namespace kelmirad {

class DocxDocument;

// Inserts the content of another document, as Word's "insert file" does: its paragraphs and
// tables, with the styles, lists, pictures, hyperlinks and other parts they refer to, so that
// the result is a valid document. Headers, footers and section settings of the other document
// are not taken over; comments and foot- or endnote references in it are left out.
class DocxImporter {
public:
    DocxImporter(DocxDocument &target, const QString &targetPart);

    // Inserts the file's body in front of position of paragraph (splitting it when position is
    // inside); returns the paragraph that now follows the inserted content.
    pugi::xml_node insert(const QString &path, pugi::xml_node paragraph, int position);
    // The same from a document already open, which stays unchanged: a file inserted into many
    // documents is read once.
    pugi::xml_node insert(DocxDocument &source, pugi::xml_node paragraph, int position);

private:
    void importStylesAndLists(DocxDocument &source, pugi::xml_node content);
    void importRelationships(DocxDocument &source, pugi::xml_node content);
    QString copyPart(DocxDocument &source, const QString &sourcePart);
    void renumberIds(pugi::xml_node content);
    void mergeNamespaces(pugi::xml_node sourceRoot);

    DocxDocument &m_target;
    QString m_targetPart;
    QHash<QString, QString> m_copiedParts;
};

} // namespace kelmirad
