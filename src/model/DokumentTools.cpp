/*
 * Offers small conversions for dates and column values, and a scope object that times a block. The
 * scope starts its measurement when constructed and ends it when destroyed, so early returns and
 * exceptions are covered too.
 */
#include "DokumentTools.h"

#include "Clock.h"
#include "DateTimeText.h"
#include "RecordSet.h"
#include "UtilityErrors.h"
#include "clsPerfMon.h"

namespace kelmirad::dokument {

QDateTime stampNow()
{
    QDateTime now = programClock().now();
    // Rebuilding the time from three parts drops the milliseconds: 14:05:09.730 becomes
    // 14:05:09.000.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

QDate keyDateOf(const QString &stichtag)
{
    try {
        return DateTimeText::parse(stichtag, QLatin1Char('.')).date();
    } catch (const ConversionError &) {
        return QDate(1899, 12, 30);
    }
}

int intOf(const RecordSet &query, const QString &field)
{
    return query.value(field).toInt();
}

bool boolOf(const RecordSet &query, const QString &field)
{
    return query.value(field).toBool();
}

QString textOf(const RecordSet &query, const QString &field)
{
    return query.value(field).toString();
}

QDateTime dateTimeOf(const RecordSet &query, const QString &field)
{
    return query.value(field).toDateTime();
}

PerfScope::PerfScope(const QString &name) : m_name(name)
{
    if (PerfMon)
        m_ticket = PerfMon->StartName(m_name, QString(), true);
}

PerfScope::~PerfScope()
{
    // Name and ticket from the start are passed again; the monitor is tested anew because it may
    // have gone since.
    if (PerfMon)
        PerfMon->StopName(m_name, m_ticket);
}

} // namespace kelmirad::dokument
