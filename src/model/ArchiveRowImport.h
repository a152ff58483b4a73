#pragma once

#include "clsEntity.h"

#include <QStringList>
#include <functional>

namespace kelmirad {
class Progress;
}

// Reads the rows of one archive element into a table class's table. A row whose key is stored
// already is left out before it is written: the stored row wins, and no refused insert is left
// behind (on PostgreSQL it would spoil a surrounding transaction).
class ArchiveRowImport {
public:
    enum class Result { Imported, ElementMissing, RowFailed };
    // 1 when a row with these key values is stored, 0 when not, -1 when that cannot be told.
    using KeyLookup = std::function<int(const QStringList &keyValues)>;

    ArchiveRowImport(TclsEntity &entity, const QStringList &keyColumns, KeyLookup lookup);

    // The child element `elementName` of `parent` holds one element per row. The progress,
    // when given, shows `label` and counts the rows.
    Result run(pugi::xml_document &doc, pugi::xml_node parent, const QString &elementName, const QString &label,
               kelmirad::Progress *progress);

private:
    TclsEntity &m_entity;
    QStringList m_keyColumns;
    KeyLookup m_lookup;
};
