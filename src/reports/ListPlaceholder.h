#pragma once

#include "ListRows.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QVector>
#include <optional>

namespace kelmirad {

// One placeholder in braces: "{Feld}" a column of the list's row, "{paramName}" a parameter of
// the list, "{Anzahl}" the rows, "{Anzahl:Feld}" the different values of a column, "{Summe:Feld}"
// the sum of a column, each over the rows of the group (or of the whole list).
struct ListPlaceholder {
    enum class Kind { Field, Param, Count, DistinctCount, Sum };
    Kind kind = Kind::Field;
    QString name;    // the column or parameter
    // Null when the text in braces is no placeholder (left as it stands).
    static std::optional<ListPlaceholder> parse(QStringView inner);
    // Matches "{...}" without nested braces; band markers start with "#".
    static const QRegularExpression &pattern();
};

// The parameters of one list, by name without regard to case ("paramSparkassenname" ...).
class ListParams {
public:
    void set(const QString &name, const QString &value) { m_values.insert(name.toLower(), value); }
    bool has(const QString &name) const { return m_values.contains(name.toLower()); }
    QString value(const QString &name) const { return m_values.value(name.toLower()); }
    // The parameters every list knows; a template may name no others.
    static const QStringList &known();

private:
    QHash<QString, QString> m_values;
};

// Values of placeholders over the list's rows.
class ListEvaluator {
public:
    ListEvaluator(const ListRows &rows, const ListParams &params) : m_rows(rows), m_params(params) {}
    // A field from row `row` (no value when the list has no rows), an aggregate over the rows
    // from `first` up to but not including `end`.
    QVariant value(const ListPlaceholder &p, int row, int first, int end) const;
    // The same with the placeholder's column looked up beforehand (column() below).
    QVariant value(const ListPlaceholder &p, int column, int row, int first, int end) const;
    int column(const ListPlaceholder &p) const;
    // Every placeholder of the text replaced by its shown value.
    QString substitute(const QString &text, int row, int first, int end) const;

private:
    const ListRows &m_rows;
    const ListParams &m_params;
};

// A text with placeholders, taken apart once and filled for many rows: a list repeats its
// detail row for every row with the same texts.
class ListText {
public:
    explicit ListText(const QString &text);
    // The columns of the placeholders in the evaluator's rows; once per list, before fill().
    void resolve(const ListEvaluator &eval);
    QString fill(const ListEvaluator &eval, int row, int first, int end) const;

private:
    struct Piece {
        QString literal;
        std::optional<ListPlaceholder> placeholder;
        int column = -1;
    };
    QVector<Piece> m_pieces;
};

// The names a template uses that must be columns of the list's view, and the parameters it
// names that no list knows ("paramFoo").
struct ListFieldUse {
    QStringList fields;
    QStringList unknownParams;
    void addText(const QString &text);
    // Checks against the view's columns; throws InvalidField naming the first unknown one.
    void check(const QStringList &columns, const QString &templateName) const;
};

} // namespace kelmirad
