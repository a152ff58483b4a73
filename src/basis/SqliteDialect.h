#pragma once

#include "DatabaseDialect.h"

namespace kelmirad {

// A SQLite file through Qt's QSQLITE driver: the embedded default, one workstation at a time.
// A unit of work holds the file's write lock from its start, so that locks of tables or rows are
// not needed; deleted rows keep their room until the file is compacted; copies are files.
class SqliteDialect final : public DatabaseDialect {
public:
    QString name() const override;

    ConnectionSettings connection(const ConnectionSettings &named) const override;
    QString driverName() const override;
    bool prepare(QSqlDatabase &db, const ConnectionSettings &settings, Database::OpenMode mode, QString &error) const override;
    void startSession(Database &db) const override;
    void endSession(QSqlDatabase &db) const override;
    QString currentDateFunction() const override;

    bool readsForwardOnly() const override;
    QVariant bindable(const QVariant &value) const override;
    bool beginUnit(QSqlDatabase &db, QSqlError &error) const override;

    QString numberingLock(const QString &table) const override;
    void limitLockWait(Database &db, int milliseconds) const override;
    void resetLockWait(Database &db) const override;
    void limitLockWaitInUnit(Database &db, int milliseconds) const override;
    QString lockRowsClause() const override;
    bool readWithoutNestedLoops(Database &db, const std::function<bool()> &reads) const override;

    TableInfo readTableInfo(Database &db, const QString &table) const override;
    void widenText(Database &db, const QString &table, const QString &column, int length) const override;
    QString counterColumn() const override;
    void advanceCounters(Database &db, const QString &table) const override;
    QString rowIdentityText() const override;
    QString rowIdentityColumn() const override;
    QString rowIdentityLiteral(const QString &identity) const override;
    QString byCharacterCodes(const QString &column) const override;
    QString sessionIdentity(Database &db) const override;
    bool sessionAlive(Database &db, const QString &identity) const override;

    bool needsCompaction() const override;
    bool updatesInOneUnit() const override;
    QString copySuffix() const override;
    void copy(const Database &db, const ConnectionSettings &source, const QString &target) const override;
    QString backup(const Database &db, const ConnectionSettings &source) const override;
    void restore(const ConnectionSettings &target, const QString &copy) const override;
    bool isCopy(const QString &file, const QString &table) const override;
    std::unique_ptr<DatabaseReplacement> replacement() const override;
};

} // namespace kelmirad
