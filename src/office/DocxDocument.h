#pragma once

#include "DocxParts.h"
#include "DocxStory.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace kelmirad {

class DocxSettings;

// The five template sections of a letter, numbered as the template inventory stores them.
enum class DocxSection {
    FirstPageHeader = 1,
    FirstPageFooter = 2,
    FollowingHeader = 3,
    FollowingFooter = 4,
    Body = 5,
};

// An open Word document (.docx, .dotx, .docm, .dotm): its stories, settings and saving.
// All failures are thrown as DocxError with a German text that names the file.
class DocxDocument {
public:
    static std::unique_ptr<DocxDocument> open(const QString &path);
    static std::unique_ptr<DocxDocument> fromBytes(const QByteArray &bytes, const QString &displayName);
    // A new document: empty, or with the content of a template (which then counts as a document).
    static std::unique_ptr<DocxDocument> create(const QString &templatePath = QString());
    ~DocxDocument();

    const QString &displayName() const { return m_parts.displayName(); }
    const QString &mainPart() const { return m_mainPart; }
    DocxParts &parts() { return m_parts; }

    // The story Word shows in a section of the first page and of the following pages, for every
    // section of the document in its order, each header or footer part once: the first-page header
    // and footer when that section has a different first page, the even-page ones for page 2 when
    // the document has different odd and even pages, else the default ones. Empty when no section
    // has such a header or footer.
    QList<DocxStory *> stories(DocxSection section);
    DocxStory &body();
    bool hasDifferentFirstPage();
    bool hasEvenAndOddHeaders();

    void switchOffProofing();
    void protectReadOnly(const QString &password);

    // Saves under path; the extension decides between document and template, with or without
    // macros. The file is written under a temporary name and renamed; a failed write is tried four
    // times in all, with pauses of 15, 30 and 45 ms, and then thrown with every attempt's message.
    void saveAs(const QString &path);

    // A drawing id not used in the document yet.
    int nextDrawingId();

    // The part the main document refers to with a relationship of this kind ("styles", "numbering",
    // "settings"); relatedPart creates it with an empty root element when missing.
    pugi::xml_document *findRelatedPart(const QString &kind);
    pugi::xml_document &relatedPart(const QString &kind, const char *rootName);

private:
    explicit DocxDocument(DocxPackage package);
    void locateMainPart();
    QList<pugi::xml_node> sectionProperties();
    pugi::xml_node firstSectionProperties();
    DocxStory *storyOfSection(const pugi::xml_node &sectPr, DocxSection section);
    DocxStory *storyOfPart(const QString &part, const char *rootName);
    DocxSettings settings();
    void setKind(bool isTemplate, bool withMacros);
    void dropMacros();

    DocxParts m_parts;
    QString m_mainPart;
    QHash<QString, std::shared_ptr<DocxStory>> m_stories;
    int m_lastDrawingId = -1;
};

} // namespace kelmirad
