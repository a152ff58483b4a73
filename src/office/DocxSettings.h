#pragma once

#include <QString>
#include <pugixml.hpp>

namespace kelmirad {

// The document settings part (word/settings.xml): proofing display and editing protection.
// Settings elements have a fixed order in the schema, which Word enforces; new ones are put in place.
class DocxSettings {
public:
    explicit DocxSettings(pugi::xml_document &doc) : m_doc(doc) {}

    bool hasEvenAndOddHeaders() const;
    // Hides spelling and grammar marks and marks the document as not yet checked.
    void switchOffProofing();
    // Read-only protection with a password, enforced by Word and LibreOffice.
    void protectReadOnly(const QString &password);

private:
    pugi::xml_node root() const;
    pugi::xml_node ensure(const char *name);

    pugi::xml_document &m_doc;
};

} // namespace kelmirad
