#pragma once

#include "DatabaseDialect.h"

namespace kelmirad {

// A PostgreSQL server through Qt's QPSQL driver, for several workstations sharing one database.
// Units of work lock what they need, tables for numbering and rows read for changing; every
// statement is a round trip, so sets of rows go in one COPY through the driver's libpq
// connection; copies are dumps in pg_dump's own format.
class PostgresDialect final : public DatabaseDialect {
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
    bool storesRowsAtOnce(const RowShape &shape, int rows) const override;
    void sendRows(Database &db, const RowShape &shape, const QVariantList &values) const override;

    QString numberingLock(const QString &table) const override;
    void limitLockWait(Database &db, int milliseconds) const override;
    void resetLockWait(Database &db) const override;
    void limitLockWaitInUnit(Database &db, int milliseconds) const override;
    QString lockRowsClause() const override;
    bool readWithoutNestedLoops(Database &db, const std::function<bool()> &reads) const override;

    TableInfo readTableInfo(Database &db, const QString &table) const override;
    QStringList tableNames(Database &db, QSql::TableType type) const override;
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
