#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace kelmirad {
class RecordSet;
}

// Small helpers the letter, customer and paper classes share.
namespace kelmirad::dokument {

// The time for a change stamp, to the whole second: the archive files carry time stamps to the
// second, so a stamp written here comes back from the archive unchanged.
QDateTime stampNow();

// The date a key date text stands for, or 30.12.1899 (day 0) for a text that is no date, such as
// "aktuell". Key dates are written in the program's date format (d.m.yyyy).
QDate keyDateOf(const QString &stichtag);

// Column values of the current row with null read as 0, false or an empty text.
int intOf(const RecordSet &query, const QString &field);
bool boolOf(const RecordSet &query, const QString &field);
QString textOf(const RecordSet &query, const QString &field);
QDateTime dateTimeOf(const RecordSet &query, const QString &field);

// Measures a block under a name of the performance monitor when the monitor exists.
class PerfScope {
public:
    explicit PerfScope(const QString &name);
    ~PerfScope();
    PerfScope(const PerfScope &) = delete;
    PerfScope &operator=(const PerfScope &) = delete;

private:
    QString m_name;
    int m_ticket = 0;
};

} // namespace kelmirad::dokument
