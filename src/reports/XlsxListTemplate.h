#pragma once

#include "ListPlaceholder.h"
#include "ListTemplate.h"

#include <QByteArray>
#include <QVector>

#include <pugixml.hpp>

namespace kelmirad {

// An XLSX list template: its first worksheet holds heading rows, one detail row whose first
// filled cell begins with the marker {#Detail}, and rows after it (totals). The detail row is
// repeated for every row of the list with its cell styles, so number and date formats stay;
// a cell that holds nothing but one placeholder becomes a real number or date cell. Rows after
// the detail row move down, with their merged cells and the print ranges.
class XlsxListTemplate : public ListTemplate {
public:
    static std::unique_ptr<XlsxListTemplate> load(const QString &path);
    static std::unique_ptr<XlsxListTemplate> fromBytes(const QByteArray &bytes, const QString &path);

    void fill(const ListRows &rows, const ListParams &params, const QString &target) const override;
    QString suffix() const override { return QStringLiteral(".xlsx"); }

private:
    explicit XlsxListTemplate(const QString &path) : ListTemplate(path) {}

    QByteArray m_bytes;
    QString m_workbookPart;
    QString m_sheetPart;
    QStringList m_sharedStrings;
    int m_detailRow = 0;   // as numbered in the sheet (from 1)
    // The detail row's cells in their order, taken apart once on load: filling repeats them for
    // every row of the list.
    struct DetailCell {
        QString column;   // the cell's column letters
        // A cell that holds nothing but one placeholder keeps its value's type.
        std::optional<ListPlaceholder> lone;
        // Any other cell with a placeholder becomes the filled text; cells without stay as they are.
        std::optional<ListText> text;
    };
    QVector<DetailCell> m_detailCells;

    DetailCell detailCell(pugi::xml_node c) const;
};

} // namespace kelmirad
