#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <pugixml.hpp>

namespace kelmirad::test {

// Content types of a package's main part.
inline const QString kDocumentType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
inline const QString kTemplateType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
inline const QString kMacroTemplateType = QStringLiteral("application/vnd.ms-word.template.macroEnabledTemplate.main+xml");

// Builds the DOCX packages of the office tests from XML snippets, written with libzip directly so
// that the fixtures do not depend on the code under test.
class DocxFixture {
public:
    static const char *namespaces();

    // Content of w:body before the final section properties.
    DocxFixture &body(const QString &xml);
    // A body of one paragraph per page, the pages split by explicit page breaks, so that the page
    // count of the laid-out document does not depend on fonts.
    DocxFixture &pages(const QStringList &texts);
    // Extra content of the final w:sectPr (such as <w:titlePg/>).
    DocxFixture &sectionProperties(const QString &xml);
    // A header or footer ("first", "default", "even") with the given paragraphs.
    DocxFixture &header(const QString &type, const QString &xml);
    DocxFixture &footer(const QString &type, const QString &xml);
    DocxFixture &styles(const QString &xml);
    DocxFixture &numbering(const QString &xml);
    DocxFixture &settings(const QString &xml);
    // Another part with its content type, and a relationship of the main part to it or elsewhere.
    DocxFixture &part(const QString &name, const QByteArray &data, const QString &contentType);
    DocxFixture &relationship(const QString &id, const QString &type, const QString &target, bool external = false);
    DocxFixture &mainContentType(const QString &type);
    // A part whose content type is given by its extension, as Word does for pictures and macros.
    DocxFixture &defaultPart(const QString &name, const QByteArray &data, const QString &contentType);

    // Every part stored without compression, as some tools write packages.
    DocxFixture &storedUncompressed();

    QByteArray bytes() const;
    // Throws std::runtime_error when the file cannot be written.
    void save(const QString &path) const;

    // Reads one part of a saved package.
    static QByteArray readPart(const QString &path, const QString &part);
    // The part's bytes as packed in the archive, without unpacking them.
    static QByteArray readPackedPart(const QString &path, const QString &part);
    static bool hasPart(const QString &path, const QString &part);
    // A ZIP archive of exactly these entries, for packages the builder would not make.
    static QByteArray zip(const std::map<QString, QByteArray> &entries, bool stored = false);
    // How each part of a saved package lies in the archive.
    struct PartStat {
        bool deflated = false;
        qint64 size = 0;
        qint64 packedSize = 0;
    };
    static std::map<QString, PartStat> partStats(const QString &path);

private:
    DocxFixture &headerFooter(const char *kind, const QString &type, const QString &xml);

    QString m_body = QStringLiteral("<w:p/>");
    QString m_sectPr;
    QString m_mainType = kDocumentType;
    std::map<QString, QByteArray> m_parts;
    std::map<QString, QString> m_types;
    std::map<QString, QString> m_defaults;
    QStringList m_rels;
    QStringList m_references;
    int m_headerFooterCount = 0;
    bool m_stored = false;
};

// Paragraph texts of a part's story, joined by "|"; the text of every w:t, "<br>" for line breaks,
// "<tab>" for tabs. Works on the raw XML, independently of the engine's own text model.
QString storyText(const pugi::xml_node &root);
QString storyText(const QByteArray &partXml);

} // namespace kelmirad::test
