#pragma once

#include "clsEntity.h"

#include <QStringList>

// The error memory: table EMemory, one row per warning, error, dump line and program start
// and end, kept across runs.
class TclsEMemory : public TclsEntity {
public:
    TclsEMemory(kelmirad::RecordSet &query);

    // Appends one row stamped with time, program version, computer and user. A text longer
    // than its column is cut to the column. Made inside a unit of work, the row is stored when
    // the unit has ended, committed or not. Never raises: 1, or -1 when the row could not be stored.
    int AddLine(int severity, const QString &unit, const QString &errCode, const QString &module, const QString &text);
    // The newest rows above severity 0, newest first, at most n lines (and at least one when there is one).
    void LastErrors(int n, QStringList &lines);

private:
    int Store(const QVariantList &values);
};

// Exists once the main database is open; absent before.
extern TclsEMemory *cEMemory;
