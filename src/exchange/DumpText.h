#pragma once

#include "CsvText.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

// The value syntax of the database text dump and of the line-oriented table import. A value is
// written whole: texts quoted, an inner quote doubled; an empty unquoted value is NULL, "" is an
// empty text; dates "dd.mm.yyyy hh:mm:ss[.zzz]", booleans True/False, "." before decimals.
// Every value is followed by ";". Outside quotes a blank separates values as ";" does.
namespace DumpText {

// No value stands for NULL.
using Value = kelmirad::CsvText::Value;

// The value followed by ";".
QString formatValue(const QVariant &value);
// A date-time column's value as the database's own text (ISO, or the dotted form of older data),
// written as a date-time value followed by ";" without passing through the local zone.
QString formatStoredTime(const QVariant &stored);
// A field name, quoted when it holds a blank, ";" or a quote.
QString formatName(const QString &name);

// Splits a row or a field-list line into its values; a ";" after the last value adds none.
// False when a quote is left open. `terminated` counts the values followed by ";".
bool split(const QString &line, QList<Value> &values, int *terminated = nullptr);

// The value as the column type; false when the text is no value of that type. A text value is
// kept as it stands; blanks around other values do not count, and an empty one is NULL. A
// date-time becomes the ISO text of its day and time ("yyyy-MM-ddThh:mm:ss.zzz"), which both
// databases store as written, even in the hour the local zone skips.
bool toColumnValue(const Value &text, QMetaType::Type type, QVariant &value);

} // namespace DumpText
