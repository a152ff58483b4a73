#pragma once

#include "Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class TDataModuleHost;

// The host rows a run read, each by its identity in its table and a digest of its content as
// read, kept in the host database (table UebernahmeZeilen, made when missing) from the reading
// until the rows are removed. Only these rows go: a row delivered during the run, with the keys of
// a row read or not, and a row changed in place since it was read stay for the next run, also
// when the rows are removed by the next start after the program ended between finishing the run
// and removing them.
class THostRowRemoval {
public:
    // One row as letter building read it.
    struct Row {
        QString table;
        QString identity;
        QString content;
    };
    struct Counts {
        // Rows the run read.
        int read = 0;
        // Of them, those still in their table as read.
        int matching = 0;
        // All rows of the tables the run read.
        int total = 0;
    };
    // Rows of a table the run read that stayed after the removal.
    using Stayed = QList<std::pair<QString, int>>;

    // The names under which RowColumns() delivers a row's identity and its content.
    static const QString IdentityColumn;
    static const QString ContentColumn;

    explicit THostRowRemoval(TDataModuleHost &host);

    // The entries of a select list that read a row's identity and, over every column of the
    // table, its content; the statement must read the table (a checked name) alone.
    static QString RowColumns(kelmirad::Database &db, const QString &table);
    // The digest of a content RowColumns() read.
    static QString Digest(const QVariant &content);

    // Adds rows to those the run read, in a unit of work of their own; throws DatabaseError.
    void Store(int run, const QList<Row> &rows);
    // Throws DatabaseError.
    Counts Count(int run);
    // Deletes the run's rows as read within the host unit of work open now and forgets them;
    // gives the rows that stayed in each table the run read. Throws DatabaseError.
    Stayed Remove(int run);
    // Forgets what one run, or every run, read: the run did not finish, or no finished run waits
    // for its rows to go. Throws DatabaseError.
    void Forget(int run);
    void ForgetAll();
    // Whether rows of some run wait to be removed: their identities must stay as they are.
    bool AnyKept();

private:
    // Digests by identity, by table.
    QHash<QString, QHash<QString, QString>> Kept(int run);
    // The identities of the rows of the table that are in `kept` with the same content, and the
    // table's row count.
    QStringList RowsAsRead(const QString &table, const QHash<QString, QString> &kept, bool lock, int &total);
    // Deletes notes (those the condition selects) in a unit of work, within the open one if any.
    void Drop(const QString &where, const QVariantList &params);

    TDataModuleHost &m_host;
};
