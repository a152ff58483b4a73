/*
 * Collects, section by section, the placeholder names of a template that also stand in a
 * catalogue. The names of a section go into a case-folded set, and the catalogue is then checked
 * against it, which gives the result the catalogue's order and spelling.
 */
#include "TemplateInventory.h"

#include "DocxDocument.h"

#include <QSet>

namespace kelmirad {

TemplateInventory TemplateInventory::read(DocxDocument &document, const QStringList &catalogue)
{
    TemplateInventory inventory;
    inventory.hasPage2 = document.hasDifferentFirstPage();
    for (const DocxSection section : {DocxSection::FirstPageHeader, DocxSection::FirstPageFooter, DocxSection::FollowingHeader,
                                      DocxSection::FollowingFooter, DocxSection::Body}) {
        // Without a different first page, the following pages show the first page's header and footer.
        if (!inventory.hasPage2 && (section == DocxSection::FollowingHeader || section == DocxSection::FollowingFooter))
            continue;
        QSet<QString> used;
        for (DocxStory *story : document.stories(section))
            for (const QString &name : story->placeholders())
                used.insert(name.toCaseFolded());
        if (used.isEmpty())
            continue;
        for (const QString &name : catalogue) {
            // {ORT} and {ort} in one section give a single field "Ort" when the catalogue spells
            // it so; names it lacks are dropped.
            if (used.contains(name.toCaseFolded()))
                inventory.fields.append({int(section), name});
        }
    }
    return inventory;
}

} // namespace kelmirad
