/*
 * Writes and reads date-times with a date separator chosen by the caller. parse moves a single
 * position through the trimmed text by readNumber and readChar, which advance it only over what
 * they accept. A mismatch clears ok, and one check at the end decides between the result and a
 * ConversionError.
 */
#include "DateTimeText.h"

#include "UtilityErrors.h"

namespace kelmirad::DateTimeText {

QString format(const QDateTime &value, QChar dateSeparator)
{
    const QDate date = value.date();
    const auto twoDigits = [](int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); };
    QString text = twoDigits(date.day()) + dateSeparator + twoDigits(date.month()) + dateSeparator
                   + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    const QTime time = value.time();
    // The comparison includes milliseconds: half a second past midnight still writes " 00:00:00".
    if (time != QTime(0, 0))
        text += QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
    return text;
}

namespace {

// Only ASCII digits count, because readNumber gets a digit's value by subtracting the code of "0".
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r';
}

// One to `most` digits at `pos`: their value and how many there were; false without a digit.
bool readNumber(QStringView text, qsizetype &pos, int most, int &value, int &count)
{
    value = 0;
    count = 0;
    // The limit on digits also rules out an overflow. Surplus digits stay unread and fail the next
    // step: in "123.4.2024" the day takes 12 and the separator check meets the 3.
    while (count < most && pos < text.size() && isDigit(text[pos])) {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++count;
    }
    return count > 0;
}

// A mismatch leaves pos where it is, so parse can test for optional parts and try one character
// after another.
bool readChar(QStringView text, qsizetype &pos, QChar c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

} // namespace

// Read by hand rather than by a pattern: key dates are read by the thousand in a letter run.
QDateTime parse(const QString &text, QChar dateSeparator, Qt::TimeSpec zone)
{
    const QString trimmed = text.trimmed();
    const QStringView t(trimmed);
    qsizetype pos = 0;
    int day = 0, month = 0, year = 0, count = 0;
    // count belongs to the number read last, here the year, so "1.2.24" is refused while day and
    // month may have one digit.
    bool ok = readNumber(t, pos, 2, day, count) && readChar(t, pos, dateSeparator) && readNumber(t, pos, 2, month, count)
              && readChar(t, pos, dateSeparator) && readNumber(t, pos, 4, year, count) && count == 4;
    QTime time(0, 0);
    if (ok && pos < t.size()) {
        ok = isBlank(t[pos]);
        while (pos < t.size() && isBlank(t[pos]))
            ++pos;
        int hour = 0, minute = 0, second = 0, msec = 0;
        ok = ok && readNumber(t, pos, 2, hour, count) && readChar(t, pos, QLatin1Char(':')) && readNumber(t, pos, 2, minute, count);
        if (ok && readChar(t, pos, QLatin1Char(':'))) {
            ok = readNumber(t, pos, 2, second, count);
            if (ok && (readChar(t, pos, QLatin1Char('.')) || readChar(t, pos, QLatin1Char(':')))) {
                // The digits are a fraction of the second: "5" is 500 milliseconds.
                ok = readNumber(t, pos, 3, msec, count);
                // count now holds the digits of the fraction: "05" is read as 5 with two digits
                // and becomes 50 milliseconds.
                for (; count < 3; ++count)
                    msec *= 10;
            }
        }
        time = QTime(hour, minute, second, msec);
    }
    const QDate date(year, month, day);
    // Text left over fails on pos; values out of range, such as 31.02. or 25:00, fail because
    // QDate and QTime are invalid for them.
    if (ok && pos == t.size() && date.isValid() && time.isValid())
        return QDateTime(date, time, zone);
    throw ConversionError(QStringLiteral("'%1' ist kein gültiges Datum und Uhrzeit").arg(text));
}

} // namespace kelmirad::DateTimeText
