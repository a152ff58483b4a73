/*
 * Turns a rule into a SET part and a WHERE part, each in two forms: a readable text with the
 * values written in, and SQL with placeholders beside the values to bind. build() resolves the
 * target first, then up to two conditions; Builder checks columns and operators, valueFor()
 * converts typed text to the column's type, and listItems() splits IN lists. The first problem
 * ends the build and is left in error while the parts made so far stay in the result, so error
 * must be checked before the statement is used.
 */
#include "uPreSQLStatement.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <optional>

namespace {

using kelmirad::ColumnInfo;
using kelmirad::TableInfo;

// Upper and lower case made alike on both backends: LOWER covers what the database knows of
// letters, the umlauts are made alike in any case.
QString fold(const QString &expression)
{
    // Where LOWER knows ASCII letters alone, "MÜNCHEN" becomes "mÜnchen" and the replacement makes
    // it "münchen". Both sides of a comparison need this same treatment.
    return QStringLiteral("REPLACE(REPLACE(REPLACE(LOWER(%1), 'Ä', 'ä'), 'Ö', 'ö'), 'Ü', 'ü')").arg(expression);
}

// The cast gives the bound value a definite text type inside the functions of fold().
const QString Placeholder = QStringLiteral("CAST(? AS TEXT)");

// Serves the readable text; the SQL binds the value instead. A'B is shown as 'A''B'.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The value is compared untrimmed, so callers that tolerate blanks around NULL must trim first.
bool isNull(const QString &value)
{
    return value.toUpper() == QLatin1String("NULL");
}

struct Column {
    QString name;
    bool text = false;
    QMetaType::Type type = QMetaType::QString;
};

// A value for a column: the bound value and how the log shows it. No value when it does not fit.
struct Value {
    QVariant bound;
    QString shown;
};

std::optional<QDateTime> parseDate(const QString &text)
{
    // The patterns check the shape alone: 31.2.2024 matches, and is then refused because QDate
    // finds no such day.
    static const QRegularExpression german(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    QDate date;
    if (const auto m = german.match(text); m.hasMatch())
        date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    else if (const auto m = iso.match(text); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0));
}

std::optional<Value> valueFor(const Column &column, const QString &typed)
{
    // This comes before the text case, so the word NULL typed for a text column means a missing
    // value, not four letters.
    if (isNull(typed))
        return Value{QVariant(), QStringLiteral("NULL")};
    // Text is kept untrimmed, as blanks may belong to the value; the other types trim it.
    if (column.text)
        return Value{typed, quoted(typed)};
    const QString text = typed.trimmed();
    switch (column.type) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const std::optional<QDateTime> date = parseDate(text);
        if (!date)
            return std::nullopt;
        return Value{*date, quoted(text)};
    }
    // Whole numbers only: "1,5" is refused here, and a Bool column takes a number such as 0 or 1,
    // not a word.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool: {
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return Value{number, text};
    }
    default: {
        bool ok = false;
        // A decimal comma is accepted: "1,5" binds 1.5, while the log keeps "1,5". Thousands
        // separators are not understood: "1.234,5" turns into "1.234.5" and is refused, and
        // "1.234" is read as a little over one.
        const double number = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return Value{number, text};
    }
    }
}

QString valueProblem(const QString &typed, const Column &column)
{
    return QStringLiteral("Der Wert \"%1\" passt nicht zur Spalte \"%2\": erwartet wird eine Zahl, ein Datum (T.M.JJJJ oder JJJJ-MM-TT) "
                          "oder NULL.")
        .arg(typed, column.name);
}

// The items of "('A', 'B')" or "(1, 2)"; no value when the text is no such list.
std::optional<QStringList> listItems(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.size() < 2 || !text.startsWith(QLatin1Char('(')) || !text.endsWith(QLatin1Char(')')))
        return std::nullopt;
    const QString inner = text.mid(1, text.size() - 2);
    QStringList items;
    int i = 0;
    const int n = int(inner.size());
    // Each pass starts where an item must begin and ends behind the comma that follows it.
    while (true) {
        while (i < n && inner[i].isSpace())
            ++i;
        // An item is missing here, which refuses both "()" and "(1,)".
        if (i >= n)
            return std::nullopt;
        QString item;
        if (inner[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (inner[i] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the item: 'A''B' gives A'B. A
                    // single quote ends the item.
                    if (i + 1 < n && inner[i + 1] == QLatin1Char('\'')) {
                        item += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                item += inner[i++];
            }
            if (!closed)
                return std::nullopt;
        } else {
            // Without quotes the item runs to the next comma and must be a number with a decimal
            // point, so "(1,5)" is two items, 1 and 5.
            while (i < n && inner[i] != QLatin1Char(','))
                item += inner[i++];
            item = item.trimmed();
            bool ok = false;
            item.toDouble(&ok);
            if (!ok)
                return std::nullopt;
        }
        items << item;
        while (i < n && inner[i].isSpace())
            ++i;
        if (i >= n)
            return items;
        // After an item only a comma or the end may follow; "('A' 'B')" is refused.
        if (inner[i] != QLatin1Char(','))
            return std::nullopt;
        ++i;
    }
}

// Checks the parts of a rule against the two host tables. It keeps references, so both table
// descriptions must outlive it.
class Builder {
public:
    Builder(const TableInfo &einzel, const TableInfo &sammel) : m_einzel(einzel), m_sammel(sammel) {}

    std::optional<Column> column(const QString &typed, QString &error) const
    {
        const QString name = typed.trimmed();
        const int at = m_einzel.indexOf(name);
        // A rule has to fit both letter tables, so a column found in just one of them is refused.
        if (name.isEmpty() || at < 0 || m_sammel.indexOf(name) < 0) {
            error = QStringLiteral("Die Spalte \"%1\" gibt es nicht in beiden Hosttabellen.").arg(name);
            return std::nullopt;
        }
        const ColumnInfo &info = m_einzel.columns[at];
        // The name from the table description goes into the SQL, not the typed one. The type is
        // taken from the first table.
        return Column{info.name, info.type == QMetaType::QString, info.type};
    }

    // One condition: its readable text and its SQL with the values appended to `values`.
    bool condition(const QString &field, const QString &op, const QString &typed, QString &shown, QString &sql, QVariantList &values,
                   QString &error) const
    {
        const std::optional<Column> col = column(field, error);
        if (!col)
            return false;
        // Case and inner blanks are evened out before the lookup, so " is   not " is found as "IS
        // NOT". The operator is later placed in the SQL as it stands, which is why the lookup must
        // come first.
        const QString oper = op.trimmed().toUpper().simplified();
        if (!TPreSQLStatement::operators().contains(oper)) {
            error = QStringLiteral("Der Vergleich \"%1\" ist nicht erlaubt. Erlaubt sind: %2.")
                        .arg(op.trimmed(), TPreSQLStatement::operators().join(QStringLiteral(", ")));
            return false;
        }
        // Orderings such as > and < compare the column as stored; left and the placeholder must
        // both follow this flag.
        const bool caseless = col->text && (oper == QLatin1String("=") || oper == QLatin1String("<>") || oper == QLatin1String("LIKE")
                                            || oper == QLatin1String("IN"));
        const QString left = caseless ? fold(col->name) : col->name;
        // These two write NULL into the SQL itself and bind nothing, so values stays untouched.
        if (oper == QLatin1String("IS") || oper == QLatin1String("IS NOT")) {
            if (!isNull(typed.trimmed())) {
                error = QStringLiteral("Mit IS und IS NOT ist nur der Wert NULL erlaubt, nicht \"%1\".").arg(typed);
                return false;
            }
            shown = col->name + QLatin1Char(' ') + oper + QStringLiteral(" NULL");
            sql = col->name + QLatin1Char(' ') + oper + QStringLiteral(" NULL");
            return true;
        }
        if (oper == QLatin1String("IN")) {
            const std::optional<QStringList> items = listItems(typed);
            if (!items) {
                error = QStringLiteral("Der Wert \"%1\" ist keine Liste in Klammern wie ('A', 'B') oder (1, 2).").arg(typed);
                return false;
            }
            QStringList shownItems;
            QStringList placeholders;
            for (const QString &item : *items) {
                const std::optional<Value> value = valueFor(*col, item);
                // A NULL in the list is refused, even when quoted, since valueFor() reads that
                // word as a missing value.
                if (!value || value->bound.isNull()) {
                    error = valueProblem(item, *col);
                    return false;
                }
                // Values are appended in the order of their placeholders. If a later item is
                // refused, the earlier ones remain in values, and the false result tells the
                // caller to drop them.
                values << value->bound;
                shownItems << value->shown;
                placeholders << (caseless ? fold(Placeholder) : QStringLiteral("?"));
            }
            shown = col->name + QStringLiteral(" IN (") + shownItems.join(QStringLiteral(", ")) + QLatin1Char(')');
            sql = left + QStringLiteral(" IN (") + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
            return true;
        }
        const std::optional<Value> value = valueFor(*col, typed);
        if (!value) {
            error = valueProblem(typed, *col);
            return false;
        }
        values << value->bound;
        shown = col->name + QLatin1Char(' ') + oper + QLatin1Char(' ') + value->shown;
        sql = left + QLatin1Char(' ') + oper + QLatin1Char(' ') + (caseless ? fold(Placeholder) : QStringLiteral("?"));
        return true;
    }

private:
    const TableInfo &m_einzel;
    const TableInfo &m_sammel;
};

} // namespace

const QStringList &TPreSQLStatement::operators()
{
    static const QStringList list = {QStringLiteral("="),  QStringLiteral("<>"),   QStringLiteral(">"),  QStringLiteral("<"),
                                     QStringLiteral(">="), QStringLiteral("<="),   QStringLiteral("LIKE"), QStringLiteral("IS"),
                                     QStringLiteral("IS NOT"), QStringLiteral("IN")};
    return list;
}

TPreSQLStatement TPreSQLStatement::build(const TPreSQLRec &rec, const TableInfo &einzel, const TableInfo &sammel)
{
    TPreSQLStatement st;
    const Builder builder(einzel, sammel);
    const std::optional<Column> target = builder.column(rec.TargetField, st.error);
    if (!target)
        return st;
    const std::optional<Value> value = valueFor(*target, rec.TargetVal);
    if (!value) {
        st.error = valueProblem(rec.TargetVal, *target);
        return st;
    }
    // Text and SQL are built side by side: for a decimal column X and "1,5" they read "SET X =
    // 1,5" and "SET X = ?", with 1.5 in setValues. The WHERE values go into a list of their own,
    // so the preview can use that part alone.
    st.setText = QStringLiteral("SET ") + target->name + QStringLiteral(" = ") + value->shown;
    st.setSql = QStringLiteral("SET ") + target->name + QStringLiteral(" = ?");
    st.setValues << value->bound;

    // Without a first condition the rule changes every row; its second condition is not used.
    if (rec.CondField1.trimmed().isEmpty())
        return st;
    QString shown;
    QString sql;
    if (!builder.condition(rec.CondField1, rec.Op1, rec.CondVal1, shown, sql, st.whereValues, st.error))
        return st;
    st.whereText = QStringLiteral(" WHERE (") + shown + QLatin1Char(')');
    st.whereSql = QStringLiteral(" WHERE (") + sql + QLatin1Char(')');

    const QString link = rec.Link1.trimmed().toUpper();
    if (link.isEmpty())
        return st;
    // The link word is copied into the SQL, so nothing but these two may pass.
    if (link != QLatin1String("AND") && link != QLatin1String("OR")) {
        st.error = QStringLiteral("Die Verknüpfung \"%1\" ist nicht erlaubt. Erlaubt sind: AND, OR.").arg(rec.Link1.trimmed());
        return st;
    }
    if (rec.CondVal2.trimmed().isEmpty()) {
        st.error = QStringLiteral("Der Wert der zweiten Bedingung fehlt.");
        return st;
    }
    // shown and sql are overwritten by this call, so the first condition must already be in st.
    // The new values are added behind those of the first, matching the order of the placeholders.
    // After a refusal the WHERE part holds the first condition alone and would select other rows
    // than the rule means.
    if (!builder.condition(rec.CondField2, rec.Op2, rec.CondVal2, shown, sql, st.whereValues, st.error))
        return st;
    // The brackets keep each condition whole around the link, as in " WHERE (A = 1) OR (B > 5)".
    st.whereText += QLatin1Char(' ') + link + QStringLiteral(" (") + shown + QLatin1Char(')');
    st.whereSql += QLatin1Char(' ') + link + QStringLiteral(" (") + sql + QLatin1Char(')');
    return st;
}
