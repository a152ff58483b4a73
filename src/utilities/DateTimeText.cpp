#include "DateTimeText.h"

#include "UtilityErrors.h"

#include <QHash>
#include <QRegularExpression>

namespace kelmirad::DateTimeText {

QString format(const QDateTime &value, QChar dateSeparator)
{
    const QDate date = value.date();
    const auto twoDigits = [](int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); };
    QString text = twoDigits(date.day()) + dateSeparator + twoDigits(date.month()) + dateSeparator
                   + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    const QTime time = value.time();
    if (time != QTime(0, 0))
        text += QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
    return text;
}

namespace {

// Compiling a pattern costs far more than matching it, and key dates are read by the thousand.
const QRegularExpression &patternFor(QChar dateSeparator)
{
    thread_local QHash<QChar, QRegularExpression> patterns;
    auto it = patterns.find(dateSeparator);
    if (it == patterns.end()) {
        const QString sep = QRegularExpression::escape(QString(dateSeparator));
        it = patterns.insert(dateSeparator, QRegularExpression(QStringLiteral("^(\\d{1,2})%1(\\d{1,2})%1(\\d{4})"
                                                                              "(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.:](\\d{1,3}))?)?)?$")
                                                                   .arg(sep)));
    }
    return it.value();
}

} // namespace

QDateTime parse(const QString &text, QChar dateSeparator)
{
    const QRegularExpression &pattern = patternFor(dateSeparator);
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    if (match.hasMatch()) {
        const QDate date(number(3), number(2), number(1));
        const int msec = match.captured(7).leftJustified(3, QLatin1Char('0')).toInt();
        const QTime time = match.hasCaptured(4) ? QTime(number(4), number(5), number(6), msec) : QTime(0, 0);
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    throw ConversionError(QStringLiteral("'%1' ist kein gültiges Datum und Uhrzeit").arg(text));
}

} // namespace kelmirad::DateTimeText
