#pragma once

#include "Database.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Runs of this workstation that never finished but hold letters: the program was killed or a
// phase stopped. Their letters must not be printed or mailed beside those the next run builds
// from the same host rows, so before a run the clerk is asked, with the counts, and each run
// goes through the run deletion, its letters' scratch files included. Runs of other workstations
// are left alone: one of them may be building right now.
class TFailedRuns {
public:
    struct Run {
        int aktionsnummer = 0;
        QDateTime datum;
        int letters = 0;
        QString folder;
        int files = 0;
    };

    // Throws DatabaseError.
    static QList<Run> Find(kelmirad::Database &db, const QString &computer);
    static QString Question(const Run &run);
    // Asks for each run and deletes those confirmed.
    static void Clear(kelmirad::Database &db, const QString &computer);
};
