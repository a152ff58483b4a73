#pragma once

#include "Database.h"

#include <QString>

namespace kelmirad::test {

// Makes the database refuse one kind of write ("INSERT", "UPDATE" or "DELETE") to a table for the
// rows where `condition` holds; the condition names the row as NEW (insert, update) or OLD
// (delete), e.g. "NEW.DokumentID = 3". The write then fails as a row the server refuses, on either
// backend; one such refusal per table and kind of write.
inline void refuseWrite(Database &db, const QString &table, const QString &write, const QString &condition)
{
    const QString name = QStringLiteral("refuse_%1_%2").arg(table, write).toLower();
    if (db.type() == dbtSqlite) {
        db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'abgewiesen'); END")
                    .arg(name, write, table, condition));
        return;
    }
    db.exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2 THEN RAISE EXCEPTION 'abgewiesen'; END IF; "
                           "RETURN COALESCE(NEW, OLD); END; $$ LANGUAGE plpgsql")
                .arg(name, condition));
    db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, write, table));
}

} // namespace kelmirad::test
