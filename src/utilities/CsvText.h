#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The one reader of ";"-separated lines with quoted values, used by every text import. A quoted
// value may hold ";" and blanks; an inner quote is doubled. An empty unquoted value is no value
// (NULL), "" an empty text.
namespace kelmirad::CsvText {

// No value stands for NULL.
using Value = std::optional<QString>;

enum class Dialect {
    // The database dump and the table import: every value is followed by ";" (a ";" after the
    // last value adds none), and outside quotes a blank separates values as ";" does.
    Dump,
    // A spreadsheet's CSV: ";" alone separates, so n separators give n + 1 values; an unquoted
    // value runs to the next ";" with its blanks trimmed, a quote inside it is kept as it stands.
    Csv,
};

// Splits one line into its values. False when a quote is left open or, in a CSV line, something
// other than blanks follows a closing quote. `terminated` counts the values followed by ";".
bool split(const QString &line, QList<Value> &values, Dialect dialect, int *terminated = nullptr);

// One line of a file without its line end, as UTF-8 where it is valid UTF-8, else Windows-1252:
// files put together from several sources mix both. The first line loses a UTF-8 byte order mark.
QString decodeLine(QByteArray bytes, bool first);

} // namespace kelmirad::CsvText
