#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kelmirad {

class DocxDocument;

// One catalogue name that a template uses in one of its five sections.
struct TemplateField {
    int section = 0;
    QString name;

    bool operator==(const TemplateField &other) const = default;
};

// What the inventory learns from a template: whether its first page differs (only then do the
// header and footer of the following pages count as sections 3 and 4 of their own), and which
// catalogue names stand in braces in which section.
struct TemplateInventory {
    bool hasPage2 = false;
    // Sections in ascending order, within a section the names in catalogue order and spelling.
    QList<TemplateField> fields;

    // Names are found as the letter filling finds them: without regard to case, across runs,
    // in the text boxes of the section too.
    static TemplateInventory read(DocxDocument &document, const QStringList &catalogue);
};

} // namespace kelmirad
