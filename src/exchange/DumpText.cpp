/*
 * Writes database values as dump text and turns dump text back into column values. On the way out
 * each format function for values returns one finished, terminated value; on the way in split cuts
 * a line and toColumnValue converts each piece to its column's type. Both directions read times
 * through toWallTime and build their texts in UTC. Text that does not fit is reported by the
 * return value, which callers have to check.
 */
#include "DumpText.h"

#include "CsvText.h"
#include "DateTimeText.h"
#include "UtilityErrors.h"

#include <QDateTime>

namespace DumpText {

namespace {

const QChar Quote = QLatin1Char('"');
const QChar Separator = QLatin1Char(';');

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(Quote, QStringLiteral("\"\""));
    return Quote + doubled + Quote;
}

bool toBool(const QString &text, bool &value)
{
    // Upper and lower case are alike, and value is left untouched when neither list has the text.
    static const QStringList trueTexts = {QStringLiteral("true"), QStringLiteral("wahr"), QStringLiteral("1"), QStringLiteral("-1")};
    static const QStringList falseTexts = {QStringLiteral("false"), QStringLiteral("falsch"), QStringLiteral("0")};
    if (trueTexts.contains(text, Qt::CaseInsensitive))
        value = true;
    else if (falseTexts.contains(text, Qt::CaseInsensitive))
        value = false;
    else
        return false;
    return true;
}

// A day and time of day as read, never put through the local zone: a time the zone skips (the
// hour of the change to summer time) stays as it was written. Dump texts, and ISO texts as the
// databases write them ("T" or a blank before the time, fractions of a second).
bool toWallTime(const QString &text, QDate &date, QTime &time)
{
    // A refusal here is no failure yet; it only leads on to the ISO reading below.
    try {
        const QDateTime value = kelmirad::DateTimeText::parse(text, QLatin1Char('.'), Qt::UTC);
        date = value.date();
        time = value.time();
        return true;
    } catch (const kelmirad::ConversionError &) {
    }
    // Position 10 follows the date: "2024-03-31 02:30" goes on, "2024-03-31x" is refused.
    if (text.size() < 10 || (text.size() > 10 && text.at(10) != QLatin1Char(' ') && text.at(10) != QLatin1Char('T')))
        return false;
    date = QDate::fromString(text.left(10), Qt::ISODate);
    // A date alone stands for midnight.
    time = text.size() > 10 ? QTime::fromString(text.mid(11), Qt::ISODateWithMs) : QTime(0, 0);
    return date.isValid() && time.isValid();
}

// The ISO text both databases store as this day and time, as the program writes local times.
QString storableText(QDate date, QTime time)
{
    // UTC has no skipped or repeated hour, so day and time come out as they went in.
    return QDateTime(date, time, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

QString wallTimeText(QDate date, QTime time)
{
    // The fraction is written only when there is one: 08:15:00 stays short, 08:15:00.250 keeps its
    // milliseconds.
    const QString format = time.msec() ? QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz") : QStringLiteral("dd.MM.yyyy hh:mm:ss");
    return QDateTime(date, time, Qt::UTC).toString(format);
}

} // namespace

QString formatValue(const QVariant &value)
{
    if (value.isNull())
        return Separator;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return (value.toBool() ? QStringLiteral("True") : QStringLiteral("False")) + Separator;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return quoted(wallTimeText(dt.date(), dt.time())) + Separator;
    }
    case QMetaType::QDate:
        return quoted(value.toDate().toString(QStringLiteral("dd.MM.yyyy"))) + Separator;
    case QMetaType::Double:
        // The shortest digits that read back as the same number, so 0.1 is written as 0.1 and
        // nothing is lost.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest) + Separator;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString() + Separator;
    case QMetaType::QByteArray:
        return quoted(QString::fromLatin1(value.toByteArray().toHex())) + Separator;
    default:
        return quoted(value.toString()) + Separator;
    }
}

QString formatStoredTime(const QVariant &stored)
{
    if (stored.isNull())
        return Separator;
    const QString text = stored.toString().trimmed();
    QDate date;
    QTime time;
    // Text that is no readable time is still written, quoted, so the dump keeps what the column
    // held apart from blanks at its ends.
    if (!toWallTime(text, date, time))
        return quoted(text) + Separator;
    return quoted(wallTimeText(date, time)) + Separator;
}

QString formatName(const QString &name)
{
    // Unquoted, a name such as Ort Neu would be read back as two values.
    for (const QChar c : name)
        if (isBlank(c) || c == Separator || c == Quote)
            return quoted(name);
    return name;
}

bool split(const QString &line, QList<Value> &values, int *terminated)
{
    return kelmirad::CsvText::split(line, values, kelmirad::CsvText::Dialect::Dump, terminated);
}

bool toColumnValue(const Value &text, QMetaType::Type type, QVariant &value)
{
    // Texts are handled before the trimming, so their blanks survive and an empty text stays
    // distinct from NULL.
    if (type == QMetaType::QString) {
        value = text ? QVariant(*text) : QVariant(QMetaType(type));
        return true;
    }
    const QString s = text ? text->trimmed() : QString();
    if (s.isEmpty()) {
        value = QVariant(QMetaType(type));
        return true;
    }
    bool ok = false;
    switch (type) {
    case QMetaType::Bool: {
        bool b = false;
        ok = toBool(s, b);
        value = b;
        break;
    }
    // A number out of range is refused just as letters are: 3000000000 fails here but fits the
    // LongLong case.
    case QMetaType::Int:
        value = s.toInt(&ok);
        break;
    case QMetaType::LongLong:
        value = s.toLongLong(&ok);
        break;
    case QMetaType::Double: {
        // Older dumps wrote the decimal comma.
        QString d = s;
        // "1,5" becomes 1.5, while "1.234,5" ends up with two points and is refused.
        d.replace(QLatin1Char(','), QLatin1Char('.'));
        value = d.toDouble(&ok);
        break;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        QDate date;
        QTime time;
        ok = toWallTime(s, date, time);
        // A date column drops the time of day; a date-time column gets text, not a QDateTime.
        value = type == QMetaType::QDate ? QVariant(date) : QVariant(storableText(date, time));
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray hex = s.toLatin1();
        value = QByteArray::fromHex(hex);
        // fromHex skips characters that are no hex digits and pads an odd count, so the bytes are
        // turned back and compared: "0G" gives "00" and "ABC" gives "0abc", and both are refused.
        ok = value.toByteArray().toHex() == hex.toLower();
        break;
    }
    default:
        value = s;
        ok = true;
        break;
    }
    // value may already hold a default or partial result when this is false, so it counts only
    // together with true.
    return ok;
}

} // namespace DumpText
