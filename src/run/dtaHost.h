#pragma once

#include "CentralVar.h"
#include "Database.h"
#include "RecordSet.h"
#include "uBriefUnterlageRecord.h"
#include "uWGList.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The required-paper lines of one letter and person.
using TBriefUnterlagenList = kelmirad::IWGListPtr<IBriefUnterlageRecordPtr>;

// The connection to the host database, which the bank's host fills with the cases of the next
// letter run, one query per host table, and the required papers of the host by letter, person
// and date. A SQLite file by default; with the PostgreSQL database type the host tables live in
// the server database that the host setting names, reached like the main database.
class TDataModuleHost {
public:
    // Name of the database in start-up messages.
    static const QString DatabaseName;
    // The host's value for "none": as EMPF_ADRESS_ID it marks a row that is no letter, as a
    // customer key a letter whose recipient is the customer.
    static const QString MarkerValue;

    TDataModuleHost();
    ~TDataModuleHost();
    TDataModuleHost(const TDataModuleHost &) = delete;
    TDataModuleHost &operator=(const TDataModuleHost &) = delete;

    bool MyOpenAll();
    bool MyOpenDB();
    bool MyCloseDB();
    // Opens the three host tables named by the settings; false with xErrorTable, xErrorPrefix
    // and xErrorText set when a table is missing or lacks a column the module needs.
    bool MyOpenTables();
    bool MyBackupDB();
    // Leaves the connection and the queries as they were, also when it fails.
    bool CompactDatabase();
    // Within the host unit of work open now, what another workstation holds on the host tables
    // is waited for as long as SQLite waits for a busy file; then the statement fails instead of
    // waiting without end.
    void LimitLockWait();

    // Fills the dictionary from the paper table; throws DatabaseError, leaving it empty. A row
    // with a value no paper line can be made of is left out and named in BadBriefeUnterlagen().
    int LoadBriefeUnterlagen();
    const QStringList &BadBriefeUnterlagen() const { return xBadUnterlagen; }
    // Every value of the paper table that no paper line can be made of, named with table, row
    // and column: a missing paper name, a name or key date longer than the host's column or the
    // main database's column it is stored in, a creation date that is no date. Throws
    // DatabaseError when the table cannot be read.
    QStringList CheckBriefeUnterlagen();
    static QString MakeBriefUnterlageKey(const QString &briefName, const QString &persNr, const QDateTime &datum);
    // A new list with the paper lines of the key made from the values as given.
    TBriefUnterlagenList GetBriefUnterlagen(const QString &briefName, const QString &persNr, const QDateTime &datum,
                                            QString &key) const;
    void ReleaseBriefeUnterlagen();

    // Rows of a host letter table; throws DatabaseError.
    int RecordCount(TModeDruck kind);
    // The rows of a host letter table of the program's host module, -1 where the table cannot be
    // read or no host database is open.
    static int HostRecordCount(int kind);
    // A table name from the settings, once it is known to be a table of the host database: the
    // only way such a name goes into a statement. Throws DatabaseError naming it otherwise.
    QString CheckedTable(const QString &configured);
    // The message naming the column when the table (a checked name) lacks it, else empty.
    QString MissingColumn(const QString &table, const QString &column);
    // Where the host settings point to.
    static kelmirad::ConnectionSettings HostConnection();
    // The width of a VARCHAR column of the main database, 0 for another column or without one.
    static int MainWidth(const QString &table, const QString &column);
    // The message for a value of a host row that nothing can be built from: table, row (from 1),
    // column, the value (cut when long, NULL when missing) and what is wrong with it.
    static QString BadValueText(const QString &table, int row, const QString &column, const QVariant &value, const QString &problem);

    kelmirad::Database DataBaseHost;
    kelmirad::RecordSet QueryEinzelbrief;
    kelmirad::RecordSet QuerySammelbrief;
    kelmirad::RecordSet QueryBriefUnterlagen;
    kelmirad::RecordSet QueryTemp;

    bool dbIsRunning = false;
    QString xErrorDataBase;
    QString xErrorTable;
    bool xErrorPrefix = false;
    // Why the last opening of the tables failed, in words for the user.
    QString xErrorText;

private:
    bool OpenHostTable(const QString &configured, kelmirad::RecordSet &query, const QString &column);
    // Reads the paper table as the database gives its rows (a letter's papers keep that order):
    // each row that makes a paper line goes to `line`, the bad values of the others into `bad`.
    void ReadBriefeUnterlagen(const std::function<void()> &line, QStringList &bad);
    // Sets xErrorPrefix and xErrorText when the column is missing.
    bool HasColumn(const QString &table, const QString &column);
    void CloseQueries();

    QHash<QString, TBriefUnterlagenList> FBriefeUnterlage;
    QStringList xBadUnterlagen;
};

extern TDataModuleHost *DataModuleHost;
