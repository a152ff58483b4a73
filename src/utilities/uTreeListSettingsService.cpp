/*
 * Saves and restores the column layout of a named list in the XML document that the base class
 * holds in memory. Saving replaces the list's entry and writes the whole file; loading reads only
 * the document in memory and adjusts the columns the caller passes in. Both build the entry name
 * with MakeName, so a layout is found again only under the same name and extension.
 */
#include "uTreeListSettingsService.h"

#include <algorithm>

namespace kelmirad {

namespace {
// Used for searching; the literal passed to AppendChild when saving must stay the same text, or
// saved entries are not found again.
const QString EntryElement = QStringLiteral("TreeListSettings");
constexpr const char *NameAttribute = "TreeListName";
} // namespace

TUtiTreeListSettingsService::TUtiTreeListSettingsService(const QString &fileName, const QString &uniqueExtension)
    : TUtiSettingsService(fileName, uniqueExtension)
{
}

bool TUtiTreeListSettingsService::SaveTreeListSettings(const QList<TColumnSettings> &columns, const QString &name)
{
    // The index -1 leaves the number out of the name, so only the extension may follow it.
    const QString entryName = MakeName(name, -1);
    // The old entry goes first; otherwise the search, which takes the first match, would keep
    // returning the outdated layout.
    RemoveEntries(EntryElement, NameAttribute, entryName);
    pugi::xml_node entry = FUtiXMLHelper.AppendChild(Root(), "TreeListSettings");
    FUtiXMLHelper.SetAttribute(entry, NameAttribute, entryName);

    // Sorts a copy, as the caller's list is const. Columns with indexes 2, 0, 1 are written as 0,
    // 1, 2; equal indexes keep the caller's order.
    QList<TColumnSettings> ordered = columns;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TColumnSettings &a, const TColumnSettings &b) { return a.Index < b.Index; });
    for (const TColumnSettings &column : ordered) {
        pugi::xml_node child = FUtiXMLHelper.AppendChild(entry, "ColumnSettings");
        FUtiXMLHelper.SetAttribute(child, "ColumnName", column.ColumnName);
        FUtiXMLHelper.SetAttribute(child, "SortOrder", int(column.SortOrder));
        FUtiXMLHelper.SetAttribute(child, "Width", column.Width);
        FUtiXMLHelper.SetAttribute(child, "Visible", column.Visible);
        FUtiXMLHelper.SetAttribute(child, "Index", column.Index);
    }
    return SaveDomDoc();
}

void TUtiTreeListSettingsService::LoadTreeListSettings(QList<TColumnSettings> &columns, const QString &name) const
{
    // A list that was never saved gives a null node without children, so the loop does not run and
    // the columns keep their values.
    const pugi::xml_node entry = FindEntry(EntryElement, NameAttribute, MakeName(name, -1));
    for (const pugi::xml_node child : entry.children("ColumnSettings")) {
        const QString columnName = FUtiXMLHelper.GetStringAttribute(child, "ColumnName", QStringLiteral("unknown"));
        const auto column = std::find_if(columns.begin(), columns.end(),
                                         [&columnName](const TColumnSettings &c) { return c.ColumnName == columnName; });
        // A stored column that the caller no longer has is skipped, and a caller's column without
        // a stored one stays as it is. Names are compared case-sensitively here.
        if (column == columns.end())
            continue;
        // The current value serves as the default, so a missing attribute changes nothing.
        column->Visible = FUtiXMLHelper.GetBooleanAttribute(child, "Visible", column->Visible);
        column->Index = FUtiXMLHelper.GetIntegerAttribute(child, "Index", column->Index);
        column->Width = FUtiXMLHelper.GetIntegerAttribute(child, "Width", column->Width);
        const int sortOrder = FUtiXMLHelper.GetIntegerAttribute(child, "SortOrder", int(column->SortOrder));
        // Checked before the cast, so a stored 3 or -1 leaves the current sort order in place.
        if (sortOrder >= 0 && sortOrder <= 2)
            column->SortOrder = TSortOrder(sortOrder);
    }
}

} // namespace kelmirad
