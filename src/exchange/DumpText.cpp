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

bool toDateTime(const QString &text, QDateTime &value)
{
    try {
        value = kelmirad::DateTimeText::parse(text, QLatin1Char('.'));
        return value.isValid();
    } catch (const kelmirad::ConversionError &) {
    }
    // ISO dates, as the database writes them.
    QString iso = text;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    value = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return value.isValid();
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
        const QString format = dt.time().msec() ? QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz") : QStringLiteral("dd.MM.yyyy hh:mm:ss");
        return quoted(dt.toString(format)) + Separator;
    }
    case QMetaType::QDate:
        return quoted(value.toDate().toString(QStringLiteral("dd.MM.yyyy"))) + Separator;
    case QMetaType::Double:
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

QString formatName(const QString &name)
{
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
    case QMetaType::Int:
        value = s.toInt(&ok);
        break;
    case QMetaType::LongLong:
        value = s.toLongLong(&ok);
        break;
    case QMetaType::Double: {
        // Older dumps wrote the decimal comma.
        QString d = s;
        d.replace(QLatin1Char(','), QLatin1Char('.'));
        value = d.toDouble(&ok);
        break;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        QDateTime dt;
        ok = toDateTime(s, dt);
        value = type == QMetaType::QDate ? QVariant(dt.date()) : QVariant(dt);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray hex = s.toLatin1();
        value = QByteArray::fromHex(hex);
        ok = value.toByteArray().toHex() == hex.toLower();
        break;
    }
    default:
        value = s;
        ok = true;
        break;
    }
    return ok;
}

} // namespace DumpText
