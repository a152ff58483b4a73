/*
 * Converts numbers, dates and switches to and from text, and resolves XML escapes. Values for
 * files use fixed separators, whatever the user's region; TryStrToFloat alone reads the regional
 * format. The UnSerialize functions for floats share parseFloat and throw on unreadable text,
 * where TryStrToFloat returns 0.
 */
#include "uSysUtils.h"

#include "DateTimeText.h"
#include "UtilityErrors.h"

namespace kelmirad {

namespace {

double parseFloat(const QString &text, QChar decimalSeparator)
{
    QString normalised = text.trimmed();
    // The other separator makes the text invalid. With "," as decimal separator, "1.234" is
    // refused; without this test it would be read as 1.234 instead of a grouped 1234.
    bool ok = !normalised.contains(decimalSeparator == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.'));
    normalised.replace(decimalSeparator, QLatin1Char('.'));
    // The C locale expects ".", which the replacement above has put in. An empty text fails here
    // and raises the error.
    const double value = ok ? QLocale::c().toDouble(normalised, &ok) : 0.0;
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
    return value;
}

} // namespace

int TSysUtils::BoolToInt(bool value)
{
    return value ? 1 : 0;
}

bool TSysUtils::IntToBool(int value)
{
    return value == 1;
}

QString TSysUtils::FillNull(qint64 number, int length)
{
    return QString::number(number).rightJustified(length, QLatin1Char('0'));
}

QString TSysUtils::SerializeDateTime(const QDateTime &value)
{
    return DateTimeText::format(value, QLatin1Char('/'));
}

QDateTime TSysUtils::UnSerializeDateTime(const QString &text)
{
    return DateTimeText::parse(text, QLatin1Char('/'));
}

QString TSysUtils::SerializeFloat(double value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as "0.3". The decimal
    // point is "." in every region, as UnSerializeFloat expects.
    return QString::number(value, 'g', 15);
}

double TSysUtils::UnSerializeFloat(const QString &text)
{
    return parseFloat(text, QLatin1Char('.'));
}

double TSysUtils::UnSerializeCommaSeparatedFloat(const QString &text)
{
    return parseFloat(text, QLatin1Char(','));
}

double TSysUtils::TryStrToFloat(const QString &text)
{
    QLocale regional;
    // In a German locale "1.234" therefore gives 0 and not 1234, while "1,5" gives 1.5.
    regional.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = regional.toDouble(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

QString TSysUtils::UnDoXMLEscapeDelimiters(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString result = text;
    // Each replacement works on the result of the one before, so the order shapes the outcome:
    // "&amp;lt;" ends as "<", but "&amp;quot;" ends as "&quot;", because quotes are done before
    // ampersands.
    result.replace(QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive);
    result.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
    result.replace(QStringLiteral("&apos;"), QStringLiteral("'"), Qt::CaseInsensitive);
    result.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
    result.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
    return result;
}

} // namespace kelmirad
