/*
 * Rewrites the date cells of a host query as German text on their way to the view. data() fetches
 * the cell from the base model and passes it to germanDate(), which relies on asDateTime() to
 * decide whether it is a date at all; whatever is turned down there is shown as it came.
 */
#include "uHostGridModel.h"

#include <QDateTime>

#include <optional>

namespace {

std::optional<QDateTime> asDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QString: {
        // Only a whole ISO date or timestamp: "1938-02-08-00.00.00.000000" is a key, not a date.
        const QString text = value.toString().trimmed();
        // The length is tested first so that at(4) and at(7) stay in range. A key shaped like a
        // date gets past this line and fails in the parsing below.
        if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
            return std::nullopt;
        QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!parsed.isValid())
            parsed = QDateTime::fromString(text, Qt::ISODate);
        if (!parsed.isValid() && text.size() == 10)
            parsed = QDate::fromString(text, Qt::ISODate).startOfDay();
        return parsed.isValid() ? std::optional<QDateTime>(parsed) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString THostGridModel::germanDate(const QVariant &value)
{
    const std::optional<QDateTime> when = asDateTime(value);
    if (!when || !when->isValid())
        return QString();
    // Midnight counts as no time of day: 2024-12-31T00:00:00 gives "31.12.2024", while 08:05:00 on
    // that day adds " 08:05".
    const QTime time = when->time();
    if (time == QTime(0, 0))
        return when->toString(QStringLiteral("dd.MM.yyyy"));
    return when->toString(time.second() == 0 ? QStringLiteral("dd.MM.yyyy hh:mm") : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QVariant THostGridModel::data(const QModelIndex &item, int role) const
{
    const QVariant value = QSqlQueryModel::data(item, role);
    // Other roles get the raw value, so code that needs the real date can still read it through
    // the edit role.
    if (role != Qt::DisplayRole)
        return value;
    const QString date = germanDate(value);
    return date.isEmpty() ? value : QVariant(date);
}
