/*
 * Splits separator lines into optional texts and turns the raw bytes of a line into text. split()
 * resets its outputs and hands the line to the splitter of the dialect; both splitters walk one
 * index through the line and share readQuoted for quoted values. When a line is refused, the
 * values read before the faulty place stay in the list, so the result counts only with a return of
 * true. decodeLine strips the line end, which the splitters would otherwise take for part of a
 * value.
 */
#include "CsvText.h"

#include "IniFile.h"

namespace kelmirad::CsvText {

namespace {

const QChar Quote = QLatin1Char('"');
const QChar Separator = QLatin1Char(';');

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

void skipBlanks(const QString &line, qsizetype &i)
{
    while (i < line.size() && isBlank(line.at(i)))
        ++i;
}

// The quoted value that starts at i; i ends after its closing quote. False when it stays open.
bool readQuoted(const QString &line, qsizetype &i, QString &text)
{
    // Empty, but no NULL: "" stands for an empty text.
    text = QStringLiteral("");
    ++i;
    while (i < line.size()) {
        if (line.at(i) == Quote) {
            // A doubled quote is one literal quote and does not end the value: "a""b" gives a"b.
            if (i + 1 < line.size() && line.at(i + 1) == Quote) {
                text += Quote;
                i += 2;
                continue;
            }
            ++i;
            return true;
        }
        text += line.at(i++);
    }
    return false;
}

// The loop stops at the line's end even right after a separator, so 1;2; gives two values with
// terminated at 2, while 1;;2 gives 1, NULL and 2.
bool splitDump(const QString &line, QList<Value> &values, int *terminated)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    skipBlanks(line, i);
    while (i < n) {
        if (line.at(i) == Quote) {
            QString text;
            if (!readQuoted(line, i, text))
                return false;
            values << Value(text);
        } else {
            const qsizetype start = i;
            while (i < n && line.at(i) != Separator && !isBlank(line.at(i)))
                ++i;
            // Blanks are already skipped, so nothing read means that a separator stands here: the
            // value is NULL, and the step over the separator below keeps the loop moving.
            if (i == start)
                values << Value();
            else
                values << Value(line.mid(start, i - start));
        }
        // Blanks around a separator belong to it; a blank alone separates as well.
        skipBlanks(line, i);
        if (i < n && line.at(i) == Separator) {
            ++i;
            if (terminated)
                ++*terminated;
            skipBlanks(line, i);
        }
    }
    return true;
}

// The only successful way out comes after a value has been stored, so an empty line gives one NULL
// and a; gives a and NULL.
bool splitCsv(const QString &line, QList<Value> &values, int *terminated)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        skipBlanks(line, i);
        if (i < n && line.at(i) == Quote) {
            QString text;
            if (!readQuoted(line, i, text))
                return false;
            skipBlanks(line, i);
            if (i < n && line.at(i) != Separator)
                return false;
            values << Value(text);
        } else {
            const qsizetype start = i;
            while (i < n && line.at(i) != Separator)
                ++i;
            const QString text = line.mid(start, i - start).trimmed();
            // Blank unquoted text becomes NULL; an empty text can only come from the quoted
            // branch.
            values << (text.isEmpty() ? Value() : Value(text));
        }
        if (i >= n)
            return true;
        // At a separator: another value follows, if only an empty one.
        ++i;
        if (terminated)
            ++*terminated;
    }
}

} // namespace

bool split(const QString &line, QList<Value> &values, Dialect dialect, int *terminated)
{
    values.clear();
    if (terminated)
        *terminated = 0;
    return dialect == Dialect::Dump ? splitDump(line, values, terminated) : splitCsv(line, values, terminated);
}

QString decodeLine(QByteArray bytes, bool first)
{
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    if (first && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return IniFile::decode(bytes);
}

} // namespace kelmirad::CsvText
