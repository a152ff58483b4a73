/*
 * Turns the brace expressions of template text into typed placeholders and works out their values
 * from the list's rows and parameters. ListText splits a text once into literals and placeholders,
 * resolve() looks up their columns, and fill() can then build the text for any number of rows
 * without parsing again; resolve() has to come before fill(). ListFieldUse applies the same parser
 * beforehand to gather the names a template uses, so that check() can reject unknown ones by
 * exception.
 */
#include "ListPlaceholder.h"

#include "ListTemplateError.h"

#include <QSet>

namespace kelmirad {

namespace {

// Letters are meant in the Unicode sense, so "Straße_2" passes, while "2fach", "Name Ort" and the
// empty text do not.
bool isIdentifier(QStringView text)
{
    if (text.isEmpty() || !(text.front().isLetter() || text.front() == QLatin1Char('_')))
        return false;
    for (QChar c : text)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

} // namespace

const QRegularExpression &ListPlaceholder::pattern()
{
    // The inner part excludes braces, so the innermost pair matches: "{a{b}" yields "{b}". Group 1
    // is the text without its braces, as parse() expects it.
    static const QRegularExpression re(QStringLiteral("\\{([^{}]*)\\}"));
    return re;
}

// Takes the text between the braces; operators are matched without regard to case and blanks
// around the parts are dropped. " summe : Betrag " becomes a Sum over "Betrag", while "Summe:a:b"
// is refused because "a:b" is no identifier. A band marker such as "#Detail" is refused too.
std::optional<ListPlaceholder> ListPlaceholder::parse(QStringView inner)
{
    const QStringView text = inner.trimmed();
    ListPlaceholder p;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QStringView op = text.left(colon).trimmed();
        const QStringView field = text.mid(colon + 1).trimmed();
        if (!isIdentifier(field))
            return std::nullopt;
        if (op.compare(QLatin1String("Anzahl"), Qt::CaseInsensitive) == 0)
            p.kind = Kind::DistinctCount;
        else if (op.compare(QLatin1String("Summe"), Qt::CaseInsensitive) == 0)
            p.kind = Kind::Sum;
        else
            return std::nullopt;
        p.name = field.toString();
        return p;
    }
    if (!isIdentifier(text))
        return std::nullopt;
    p.name = text.toString();
    // These words win over columns of the same name: a column called "Anzahl", or one beginning
    // with "param", can be reached only through the colon forms. Other names keep the default
    // kind.
    if (text.compare(QLatin1String("Anzahl"), Qt::CaseInsensitive) == 0)
        p.kind = Kind::Count;
    else if (text.startsWith(QLatin1String("param"), Qt::CaseInsensitive))
        p.kind = Kind::Param;
    return p;
}

const QStringList &ListParams::known()
{
    // A parameter missing from this list makes check() reject the templates that use it.
    static const QStringList names = {
        QStringLiteral("paramSparkassenname"), QStringLiteral("paramUsername"),     QStringLiteral("paramDomainname"),
        QStringLiteral("paramAktionsnummer"),  QStringLiteral("paramAktionname"),   QStringLiteral("paramAktionDatum"),
        QStringLiteral("paramPersonKey"),      QStringLiteral("paramPersonName"),   QStringLiteral("paramPersonTelefon"),
        QStringLiteral("paramDruckdatum"),     QStringLiteral("paramDokumentID"),
    };
    return names;
}

int ListEvaluator::column(const ListPlaceholder &p) const
{
    // Parameters and the plain row count read no column; -1 marks that, and value() also takes a
    // negative column as "not there".
    return p.kind == ListPlaceholder::Kind::Param || p.kind == ListPlaceholder::Kind::Count ? -1 : m_rows.column(p.name);
}

QVariant ListEvaluator::value(const ListPlaceholder &p, int row, int first, int end) const
{
    return value(p, column(p), row, first, end);
}

// The totals run over rows first up to but not including end, and row matters only for a plain
// field. The range is not checked against the rows, so for column totals the caller must keep
// first at 0 or more and end within the row count.
QVariant ListEvaluator::value(const ListPlaceholder &p, int c, int row, int first, int end) const
{
    switch (p.kind) {
    case ListPlaceholder::Kind::Param:
        return m_params.value(p.name);
    case ListPlaceholder::Kind::Field:
        if (c < 0 || row < 0 || row >= m_rows.count())
            return QVariant();
        return m_rows.rows.at(row).at(c);
    case ListPlaceholder::Kind::Count:
        // first 3 and end 7 give 4; a reversed range gives 0.
        return qlonglong(qMax(0, end - first));
    case ListPlaceholder::Kind::DistinctCount: {
        QSet<QString> seen;
        for (int r = first; c >= 0 && r < end; ++r) {
            const QVariant &v = m_rows.rows.at(r).at(c);
            // Null and empty values do not count, and case is ignored: "Berlin", "berlin", "" and
            // "Köln" give 2. With no column the loop does not run and the result is 0.
            if (!v.isNull() && !v.toString().isEmpty())
                seen.insert(v.toString().toLower());
        }
        return qlonglong(seen.size());
    }
    case ListPlaceholder::Kind::Sum: {
        double sum = 0;
        bool whole = true;
        for (int r = first; c >= 0 && r < end; ++r) {
            const QVariant &v = m_rows.rows.at(r).at(c);
            // The type decides, not the value: 2 and 3 as integers give the integer 5, but one
            // double among them, even 3.0, makes the result a double.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                whole = false;
            sum += v.toDouble();
        }
        return whole ? QVariant(qlonglong(sum)) : QVariant(sum);
    }
    }
    return QVariant();
}

QString ListEvaluator::substitute(const QString &text, int row, int first, int end) const
{
    if (!text.contains(QLatin1Char('{')))
        return text;
    // Parses and resolves on each call. For a text repeated over many rows, one resolved ListText
    // saves that work.
    ListText parsed(text);
    parsed.resolve(*this);
    return parsed.fill(*this, row, first, end);
}

ListText::ListText(const QString &text)
{
    qsizetype last = 0;
    auto it = ListPlaceholder::pattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        std::optional<ListPlaceholder> p = ListPlaceholder::parse(m.capturedView(1));
        // last stays put here, so the braces join the next literal: "Nr. {1} von {Anzahl}" becomes
        // the literal "Nr. {1} von " with the count behind it, and an empty closing piece.
        if (!p)
            continue; // braces that name nothing stay as they stand
        m_pieces.push_back({text.mid(last, m.capturedStart() - last), std::move(p)});
        last = m.capturedEnd();
    }
    m_pieces.push_back({text.mid(last), std::nullopt});
}

// The columns belong to the rows of this evaluator; for rows with other columns, resolve again
// before fill().
void ListText::resolve(const ListEvaluator &eval)
{
    for (Piece &piece : m_pieces)
        if (piece.placeholder)
            piece.column = eval.column(*piece.placeholder);
}

QString ListText::fill(const ListEvaluator &eval, int row, int first, int end) const
{
    QString out;
    for (const Piece &piece : m_pieces) {
        out += piece.literal;
        // Inserted values are not scanned again, so braces inside the data come out as they are.
        if (piece.placeholder)
            out += listText(eval.value(*piece.placeholder, piece.column, row, first, end));
    }
    return out;
}

void ListFieldUse::addText(const QString &text)
{
    if (!text.contains(QLatin1Char('{')))
        return;
    auto it = ListPlaceholder::pattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const std::optional<ListPlaceholder> p = ListPlaceholder::parse(m.capturedView(1));
        // The plain count names no field. Markers such as {#Gruppe Feld} do not parse, so their
        // fields are not gathered here.
        if (!p || p->kind == ListPlaceholder::Kind::Count)
            continue;
        if (p->kind == ListPlaceholder::Kind::Param) {
            if (!ListParams::known().contains(p->name, Qt::CaseInsensitive) && !unknownParams.contains(p->name))
                unknownParams << p->name;
        } else if (!fields.contains(p->name, Qt::CaseInsensitive)) {
            fields << p->name;
        }
    }
}

// Call it after addText() has seen the template's texts. Unknown parameters are reported before
// unknown fields, and the exception carries only the first name found.
void ListFieldUse::check(const QStringList &columns, const QString &templateName) const
{
    auto fail = [&](const QString &field) {
        throw ListTemplateError(ListTemplateError::Kind::InvalidField,
                                QStringLiteral("Die Vorlage %1 nennt das Feld \"%2\", das die Liste nicht kennt.")
                                    .arg(templateName, field),
                                field);
    };
    if (!unknownParams.isEmpty())
        fail(unknownParams.first());
    for (const QString &field : fields)
        if (!columns.contains(field, Qt::CaseInsensitive))
            fail(field);
}

} // namespace kelmirad
