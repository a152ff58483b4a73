#include "SchemaSource.h"

#include "Database.h"
#include "dtaDaten.h"

#include <QFile>

namespace kelmirad {

namespace {

QString readResource(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Schemadatei fehlt: ") + name);
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString SchemaSource::mainSchema()
{
    return readResource(QStringLiteral(":/schema/main-schema.sql"));
}

QString SchemaSource::hostSchema()
{
    return readResource(QStringLiteral(":/schema/host-schema.sql"));
}

QString SchemaSource::placeholderCatalogue()
{
    return readResource(QStringLiteral(":/schema/main-catalogue.sql"));
}

QString SchemaSource::mainSample()
{
    return readResource(QStringLiteral(":/sample/main-sample.sql"));
}

QString SchemaSource::forDialect(const QString &source, const Database &db)
{
    QString sql = source;
    sql.replace(QStringLiteral("{COUNTER}"), db.counterColumn());
    return sql;
}

void SchemaSource::load(Database &db, const QString &script)
{
    Transaction transaction(db);
    db.execScript(forDialect(script, db));
    transaction.commit();
}

void SchemaSource::createMainDatabase(Database &db)
{
    const QString schema = mainSchema();
    Transaction transaction(db);
    db.execScript(forDialect(schema, db));
    const QString insert = QStringLiteral("INSERT INTO Ini (IniKey, Beschreibung, WertAlpha, WertNum, WertBoole) VALUES (?, ?, ?, ?, ?)");
    db.exec(insert, {9, QStringLiteral("Version der Datenbank"), TDataModuleDaten::SchemaVersion, 0, false});
    db.exec(insert, {9999, QStringLiteral("Patchstand der Datenbank"), QString(), TDataModuleDaten::PatchLevel, false});
    db.execScript(forDialect(placeholderCatalogue(), db));
    transaction.commit();
    db.addSpellings(schema);
}

void SchemaSource::createHostDatabase(Database &db)
{
    const QString schema = hostSchema();
    load(db, schema);
    db.addSpellings(schema);
}

void SchemaSource::registerMainSpellings(Database &db)
{
    db.addSpellings(mainSchema());
}

} // namespace kelmirad
