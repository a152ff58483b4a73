/*
 * Imports the rows of one XML element into a table, skipping those already stored. For each row
 * the key columns are read and given to the lookup, whose answer decides between skipping,
 * importing and stopping. The entity is held by reference and must outlive the importer.
 */
#include "ArchiveRowImport.h"

#include "Interaction.h"

ArchiveRowImport::ArchiveRowImport(TclsEntity &entity, const QStringList &keyColumns, KeyLookup lookup)
    : m_entity(entity), m_keyColumns(keyColumns), m_lookup(std::move(lookup))
{
}

ArchiveRowImport::Result ArchiveRowImport::run(pugi::xml_document &doc, pugi::xml_node parent, const QString &elementName,
                                               const QString &label, kelmirad::Progress *progress)
{
    const pugi::xml_node rows = parent.child(elementName.toUtf8().constData());
    if (!rows)
        return Result::ElementMissing;
    int count = 0;
    // Counts elements only, since comments and text are sibling nodes too; the loop below skips
    // them as well, so the progress ends exactly at its maximum.
    for (pugi::xml_node row = rows.first_child(); row; row = row.next_sibling())
        if (row.type() == pugi::node_element)
            ++count;
    if (progress) {
        progress->setText(label);
        progress->setMaximum(count);
        progress->setValue(0);
    }
    int done = 0;
    for (pugi::xml_node row = rows.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element)
            continue;
        QStringList keys;
        for (const QString &column : m_keyColumns)
            keys << TclsEntity::XMLValue(doc, TclsEntity::XMLAttribute(row, column));
        const int stored = m_lookup(keys);
        // An unclear answer stops the run instead of risking a duplicate insert. Rows imported
        // before it are not taken back here.
        if (stored < 0)
            return Result::RowFailed;
        if (stored == 0 && m_entity.XMLImportRec(doc, row, mSilent) != 1)
            return Result::RowFailed;
        if (progress)
            progress->setValue(++done);
    }
    return Result::Imported;
}
