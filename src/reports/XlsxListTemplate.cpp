/*
 * Fills a spreadsheet template by editing the XML of its first worksheet. Loading finds the sheet,
 * the shared strings and the one marked detail row, and keeps the file's bytes; each fill opens a
 * fresh package from these bytes, so one loaded template serves many lists. Filling handles the
 * rows around the detail row first, then inserts one copy of the detail row per list row, removes
 * the pattern row, and finally shifts the ranges that point below it.
 */
#include "XlsxListTemplate.h"

#include "DocxError.h"
#include "DocxParts.h"
#include "DocxXml.h"
#include "ListTemplateError.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <cstring>

namespace kelmirad {

using docxxml::is;
using docxxml::qstr;

namespace {

const char *kSheetMarker = "{#Detail}";

QString relatedPart(DocxParts &parts, const QString &source, const QString &typeEnd)
{
    // Only the end of the type is compared, because the standard's strict and transitional forms
    // use different beginnings. External targets are skipped as they are no parts of the package.
    for (const DocxRelationships::Relationship &rel : parts.relationships(source).all())
        if (!rel.external && rel.type.endsWith(typeEnd))
            return DocxParts::resolveTarget(source, rel.target);
    return QString();
}

QString stringItemText(pugi::xml_node si)
{
    QString text;
    // Formatting splits a string into runs, so "{Feld}" may lie in several of them; joining the
    // runs makes the placeholder whole again. Other children, such as phonetic text, are left out.
    for (pugi::xml_node child = si.first_child(); child; child = child.next_sibling()) {
        if (is(child, "t"))
            text += qstr(child.text().get());
        else if (is(child, "r"))
            text += qstr(child.child("t").text().get());
    }
    return text;
}

// The text a cell shows when it holds a string; null for numbers, formulas and empty cells.
std::optional<QString> cellString(pugi::xml_node c, const QStringList &shared)
{
    const char *type = c.attribute("t").value();
    if (std::strcmp(type, "s") == 0) {
        // The cell holds a position in the shared strings. A missing value gives -1 and, like a
        // position out of range, counts as no text.
        const int index = c.child("v").text().as_int(-1);
        if (index >= 0 && index < shared.size())
            return shared[index];
        return std::nullopt;
    }
    if (std::strcmp(type, "inlineStr") == 0)
        return stringItemText(c.child("is"));
    return std::nullopt;
}

void splitRef(const QString &ref, QString &column, int &row)
{
    // "AB12" gives column "AB" and row 12; an empty reference gives an empty column and row 0.
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    column = ref.left(i);
    row = ref.mid(i).toInt();
}

void setRef(pugi::xml_node c, int row)
{
    QString column;
    int oldRow = 0;
    splitRef(qstr(c.attribute("r").value()), column, oldRow);
    // The reference is optional in the format, so a cell without one is left without.
    if (!column.isEmpty())
        docxxml::setAttr(c, "r", column + QString::number(row));
}

// Moves every absolute or plain row number above `after` in a range text by `delta`.
QString shiftRows(const QString &text, int after, int delta)
{
    // The first group takes the column with its dollar signs, or a lone "$" as in "$1:$3"; only
    // the digits of the second group are replaced. With `after` 4 and `delta` 2, "$A$1:$C$7"
    // becomes "$A$1:$C$9".
    static const QRegularExpression cellRef(QStringLiteral("(\\$?[A-Z]{1,3}\\$?|\\$)(\\d+)"));
    QString out;
    qsizetype last = 0;
    auto it = cellRef.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int row = m.captured(2).toInt();
        out += QStringView(text).mid(last, m.capturedStart(2) - last);
        // The comparison is strict: the detail row's own number stays, since the first copy takes
        // its place.
        out += QString::number(row > after ? row + delta : row);
        last = m.capturedEnd(2);
    }
    out += QStringView(text).mid(last);
    return out;
}

void clearCell(pugi::xml_node c)
{
    while (pugi::xml_node child = c.first_child())
        c.remove_child(child);
    // Without this a number written next would still be read as a position in the shared strings.
    // The style attribute stays, and with it the cell's number format.
    c.remove_attribute("t");
}

void setInlineString(pugi::xml_node c, const QString &text)
{
    // Clearing comes before the empty check, so an empty text leaves a blank cell with its style
    // and not the placeholder.
    clearCell(c);
    if (text.isEmpty())
        return;
    // An inline string keeps the text in the cell, so the shared strings need no new entries.
    docxxml::setAttr(c, "t", QStringLiteral("inlineStr"));
    pugi::xml_node t = c.append_child("is").append_child("t");
    t.text().set(text.toUtf8().constData());
    // Without the attribute, outer spaces and line breaks may be lost when the file is read.
    if (text != text.trimmed() || text.contains(QLatin1Char('\n')))
        t.append_attribute("xml:space") = "preserve";
}

void setTypedValue(pugi::xml_node c, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        clearCell(c);
        // A number goes in without a type attribute; how it looks is left to the cell's format.
        c.append_child("v").text().set(QString::number(value.toLongLong()).toUtf8().constData());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        clearCell(c);
        c.append_child("v").text().set(value.toDouble());
        return;
    case QMetaType::Bool:
        clearCell(c);
        docxxml::setAttr(c, "t", QStringLiteral("b"));
        c.append_child("v").text().set(value.toBool() ? "1" : "0");
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // Day and time of day as the list shows them; a date is not turned into a local time.
        const bool withTime = value.typeId() == QMetaType::QDateTime;
        const QDateTime dt = withTime ? value.toDateTime() : QDateTime();
        const QDate date = withTime ? dt.date() : value.toDate();
        clearCell(c);
        // An invalid date leaves the cell blank.
        if (!date.isValid())
            return;
        // Counting from this day gives the serial numbers spreadsheets use from 1 March 1900 (61)
        // on. 1 January 2000 becomes 36526, and 06:00 on that day 36526.25.
        static const QDate epoch(1899, 12, 30);
        const double serial = double(epoch.daysTo(date)) + (withTime ? dt.time().msecsSinceStartOfDay() / 86400000.0 : 0.0);
        c.append_child("v").text().set(serial);
        return;
    }
    default:
        // Texts and missing values end here; a missing value yields an empty text and so a blank
        // cell.
        setInlineString(c, listText(value));
    }
}

} // namespace

std::unique_ptr<XlsxListTemplate> XlsxListTemplate::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ListTemplateError(ListTemplateError::Kind::Unreadable,
                                QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, file.errorString()));
    return fromBytes(file.readAll(), path);
}

std::unique_ptr<XlsxListTemplate> XlsxListTemplate::fromBytes(const QByteArray &bytes, const QString &path)
{
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<XlsxListTemplate> result(new XlsxListTemplate(path));
    auto unreadable = [&](const QString &why) {
        return ListTemplateError(ListTemplateError::Kind::Unreadable, QStringLiteral("Die Datei %1 %2").arg(path, why));
    };
    try {
        DocxParts parts(DocxPackage::fromBytes(bytes, path));
        result->m_workbookPart = relatedPart(parts, QString(), QStringLiteral("/officeDocument"));
        if (result->m_workbookPart.isEmpty() || !parts.contains(result->m_workbookPart))
            throw unreadable(QStringLiteral("ist keine Excel-Arbeitsmappe."));
        // A missing element gives a null node and further steps on it stay null, so one test of
        // `sheet` below covers the whole chain.
        pugi::xml_node sheet = parts.xml(result->m_workbookPart).document_element().child("sheets").child("sheet");
        const auto rel = parts.relationships(result->m_workbookPart).byId(qstr(sheet.attribute("r:id").value()));
        if (!sheet || !rel)
            throw unreadable(QStringLiteral("enthält kein Tabellenblatt."));
        // The sheet's part is found through its relationship, not by a fixed name. The first sheet
        // in the workbook's order is the one used.
        result->m_sheetPart = DocxParts::resolveTarget(result->m_workbookPart, rel->target);
        const QString sharedPart = relatedPart(parts, result->m_workbookPart, QStringLiteral("/sharedStrings"));
        if (!sharedPart.isEmpty() && parts.contains(sharedPart))
            for (pugi::xml_node si : parts.xml(sharedPart).document_element().children("si"))
                result->m_sharedStrings << stringItemText(si);

        pugi::xml_node data = parts.xml(result->m_sheetPart).document_element().child("sheetData");
        pugi::xml_node detail;
        for (pugi::xml_node row : data.children("row")) {
            for (pugi::xml_node c : row.children("c")) {
                const std::optional<QString> text = cellString(c, result->m_sharedStrings);
                if (!text)
                    continue;
                if (text->trimmed().startsWith(QLatin1String(kSheetMarker))) {
                    // A second marker is refused even within the same row.
                    if (result->m_detailRow > 0)
                        throw unreadable(QStringLiteral("enthält mehr als eine Detailzeile ({#Detail})."));
                    // A row without a number gives 0, which the check after the loop treats as no
                    // detail row.
                    result->m_detailRow = row.attribute("r").as_int();
                    detail = row;
                }
                // Names are gathered from every text cell, headings and totals included. The
                // marker is taken out first, as it is no placeholder.
                result->m_use.addText(QString(*text).remove(QLatin1String(kSheetMarker)));
            }
        }
        if (result->m_detailRow <= 0)
            throw unreadable(QStringLiteral("enthält keine Detailzeile ({#Detail})."));
        for (pugi::xml_node c : detail.children("c"))
            result->m_detailCells.push_back(result->detailCell(c));
    } catch (const DocxError &e) {
        // Only package errors are translated here; the ListTemplateErrors thrown above pass
        // through unchanged.
        throw ListTemplateError(ListTemplateError::Kind::Unreadable, e.message());
    }
    result->m_bytes = bytes;
    return result;
}

// A lone placeholder keeps its value's type, any other text with placeholders becomes a string.
XlsxListTemplate::DetailCell XlsxListTemplate::detailCell(pugi::xml_node c) const
{
    DetailCell cell;
    int row = 0;
    splitRef(qstr(c.attribute("r").value()), cell.column, row);
    const std::optional<QString> text = cellString(c, m_sharedStrings);
    // Neither `lone` nor `text` is set for such a cell, which tells fill() to leave its content
    // alone.
    if (!text || !text->contains(QLatin1Char('{')))
        return cell;
    // A cell with nothing but the marker ends up with an empty text, so filling blanks it and the
    // marker does not reach the list.
    const QString plain = QString(*text).remove(QLatin1String(kSheetMarker));
    const QRegularExpressionMatch m = ListPlaceholder::pattern().match(plain);
    // The placeholder must span the whole text: "{#Detail}{Feld}" is a lone one, while "{#Detail}
    // {Feld}" keeps a space in front and becomes a string.
    if (m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == plain.size())
        cell.lone = ListPlaceholder::parse(m.capturedView(1));
    // Braces that parse() does not accept also end up here and are treated as text.
    if (!cell.lone)
        cell.text.emplace(plain);
    return cell;
}

void XlsxListTemplate::fill(const ListRows &rows, const ListParams &params, const QString &target) const
{
    DocxParts parts(DocxPackage::fromBytes(m_bytes, m_path));
    const ListEvaluator eval(rows, params);
    const int n = rows.count();
    // The detail row itself is replaced, so three list rows move the rest down by 2, and an empty
    // list moves it up by 1 to close the gap.
    const int delta = n - 1;

    // A cell outside the detail row, filled once.
    auto fillCell = [&](pugi::xml_node c, int row, int first, int end) {
        DetailCell cell = detailCell(c);
        if (cell.lone) {
            setTypedValue(c, eval.value(*cell.lone, row, first, end));
        } else if (cell.text) {
            cell.text->resolve(eval);
            setInlineString(c, cell.text->fill(eval, row, first, end));
        }
    };

    pugi::xml_node worksheet = parts.xml(m_sheetPart).document_element();
    pugi::xml_node data = worksheet.child("sheetData");
    pugi::xml_node detail;
    QVector<pugi::xml_node> after;
    for (pugi::xml_node row : data.children("row")) {
        const int r = row.attribute("r").as_int();
        if (r == m_detailRow)
            detail = row;
        else if (r > m_detailRow)
            after.push_back(row);
        else
            for (pugi::xml_node c : row.children("c"))
                fillCell(c, n > 0 ? 0 : -1, 0, n);
    }
    // With the detail row at 5 and three list rows, a totals row at 8 becomes row 10. An empty
    // list passes row -1, for which a field has no value; aggregates run over the whole list.
    for (pugi::xml_node row : after) {
        const int r = row.attribute("r").as_int() + delta;
        docxxml::setAttr(row, "r", QString::number(r));
        for (pugi::xml_node c : row.children("c")) {
            setRef(c, r);
            fillCell(c, n > 0 ? 0 : -1, 0, n);
        }
    }
    // A copy, because resolve() stores column positions that hold for these rows only, while the
    // template stays unchanged for the next list.
    QVector<DetailCell> cells = m_detailCells;
    QVector<int> columns;
    for (DetailCell &cell : cells) {
        columns << (cell.lone ? eval.column(*cell.lone) : -1);
        if (cell.text)
            cell.text->resolve(eval);
    }
    pugi::xml_node insertAfter = detail;
    for (int i = 0; i < n; ++i) {
        // Copies are taken from the untouched pattern and placed behind the previous copy, which
        // keeps the list's order. The first one takes the pattern's own number: 5, 6, 7 for three
        // rows at row 5.
        pugi::xml_node copy = data.insert_copy_after(detail, insertAfter);
        insertAfter = copy;
        const QString rowNumber = QString::number(m_detailRow + i);
        docxxml::setAttr(copy, "r", rowNumber);
        int k = 0;
        // `k` runs in step with the cells because both follow the order of the pattern row's "c"
        // elements.
        for (pugi::xml_node c = copy.child("c"); c && k < cells.size(); c = c.next_sibling("c"), ++k) {
            const DetailCell &cell = cells[k];
            if (!cell.column.isEmpty())
                docxxml::setAttr(c, "r", cell.column + rowNumber);
            // The range i to i + 1 holds one row, so an aggregate in the detail row covers that
            // row alone.
            if (cell.lone)
                setTypedValue(c, eval.value(*cell.lone, columns[k], i, i, i + 1));
            else if (cell.text)
                setInlineString(c, cell.text->fill(eval, i, i, i + 1));
        }
    }
    // The pattern can go only after the last copy is made; for an empty list no detail row
    // remains.
    data.remove_child(detail);

    for (pugi::xml_node merge : worksheet.child("mergeCells").children("mergeCell"))
        docxxml::setAttr(merge, "ref", shiftRows(qstr(merge.attribute("ref").value()), m_detailRow, delta));
    if (pugi::xml_node dimension = worksheet.child("dimension"))
        docxxml::setAttr(dimension, "ref", shiftRows(qstr(dimension.attribute("ref").value()), m_detailRow, delta));
    if (pugi::xml_node filter = worksheet.child("autoFilter"))
        docxxml::setAttr(filter, "ref", shiftRows(qstr(filter.attribute("ref").value()), m_detailRow, delta));
    // Defined names hold the print ranges and repeated title rows, and their text is a reference.
    for (pugi::xml_node name : parts.xml(m_workbookPart).document_element().child("definedNames").children("definedName"))
        name.text().set(shiftRows(qstr(name.text().get()), m_detailRow, delta).toUtf8().constData());

    // The calculation chain names cells that moved; the spreadsheet program builds it again.
    const QString chain = relatedPart(parts, m_workbookPart, QStringLiteral("/calcChain"));
    // Relationship and part go together, so that the workbook does not refer to a part that no
    // longer exists.
    if (!chain.isEmpty()) {
        for (const DocxRelationships::Relationship &rel : parts.relationships(m_workbookPart).all())
            if (rel.type.endsWith(QLatin1String("/calcChain")))
                parts.relationships(m_workbookPart).remove(rel.id);
        parts.removePart(chain);
    }
    parts.flush();
    parts.package().saveTo(target);
}

} // namespace kelmirad
