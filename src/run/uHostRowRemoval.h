#pragma once

#include "Database.h"

#include <QList>
#include <QSet>
#include <QString>

class TDataModuleHost;

// The host rows a run built its letters from, found by their keys (letter name, recipient,
// address, customer) in the run's letters, and the host's "no letter" rows of the tables the run
// read: what the run used goes, rows delivered later with other keys stay for the next run.
class THostRowRemoval {
public:
    struct Counts {
        int matching = 0;
        int total = 0;
    };

    THostRowRemoval(TDataModuleHost &host, kelmirad::Database &main);

    // The rows of the run in the host tables it read, and all rows of those tables; throws
    // DatabaseError.
    Counts Count(int run);
    // Deletes the run's rows within the host unit of work open now, and gives their number;
    // throws DatabaseError.
    int Remove(int run);

private:
    struct Table {
        QString name;
        QString kind; // "E" or "S", as the letters store it
    };
    QList<Table> TablesRead(int run);
    QSet<QString> LetterKeys(int run, const QString &kind);
    // The row identities of the run's rows of one table, and the table's row count.
    QStringList RowsOfRun(const Table &table, const QSet<QString> &keys, bool lock, int &total);

    TDataModuleHost &m_host;
    kelmirad::Database &m_main;
};
