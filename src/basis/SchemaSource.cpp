/*
 * Reads the SQL scripts shipped as resources, adapts them to the dialect of the connection and
 * runs them in transactions. A new main database gets its tables, version rows, catalogue and a
 * marker view holding a hash of its view definitions. refreshMainViews later compares that hash
 * with one made from the shipped schema and rebuilds the views only when they differ. Both hashes
 * are taken after forDialect, so they are comparable only within one dialect. The class keeps no
 * state of its own.
 */
#include "SchemaSource.h"

#include "Database.h"
#include "dtaDaten.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

namespace kelmirad {

namespace {

// A missing resource is raised as DatabaseError, so callers handle it like a refusal by the
// database.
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
    // commit() is reached only when the whole script ran; an exception leaves the function before
    // it.
    Transaction transaction(db);
    db.execScript(forDialect(script, db));
    transaction.commit();
}

void SchemaSource::createMainDatabase(Database &db)
{
    // Read before the transaction starts, and kept in its source form because addSpellings gets
    // that below.
    const QString schema = mainSchema();
    Transaction transaction(db);
    db.execScript(forDialect(schema, db));
    const QString insert = QStringLiteral("INSERT INTO Ini (IniKey, Beschreibung, WertAlpha, WertNum, WertBoole) VALUES (?, ?, ?, ?, ?)");
    // The version is text and goes into WertAlpha, the patch level is a number and goes into
    // WertNum; the column not used gets 0 or an empty text.
    db.exec(insert, {9, QStringLiteral("Version der Datenbank"), TDataModuleDaten::SchemaVersion, 0, false});
    db.exec(insert, {9999, QStringLiteral("Patchstand der Datenbank"), QString(), TDataModuleDaten::PatchLevel, false});
    addPlaceholderCatalogue(db);
    // Written in the same transaction as the views, so refreshMainViews finds a match in a new
    // database and leaves it alone.
    createViewsMarker(db, fingerprintOf(forDialect(schema, db)));
    transaction.commit();
    db.addSpellings(schema);
}

void SchemaSource::addPlaceholderCatalogue(Database &db)
{
    // The catalogue is staged whole, then the missing names go over in one statement. Callers run
    // it inside a unit, which takes the staging table back should a statement fail.
    db.exec(QStringLiteral("CREATE TEMPORARY TABLE FeldKatalog (FeldName VARCHAR(50) NOT NULL, Beschreibung VARCHAR(255), Kategorie INTEGER)"));
    // The blank after "Feld" keeps the replacement from touching longer table names that begin the
    // same way. The match is case-sensitive, so the catalogue script must spell its INSERTs
    // exactly like this.
    db.execScript(forDialect(placeholderCatalogue(), db).replace(QStringLiteral("INSERT INTO Feld "), QStringLiteral("INSERT INTO FeldKatalog ")));
    // A row "anrede" already in Feld keeps a catalogue row "Anrede" out.
    db.exec(QStringLiteral("INSERT INTO Feld (FeldName, Beschreibung, Kategorie) SELECT k.FeldName, k.Beschreibung, k.Kategorie FROM FeldKatalog k "
                           "WHERE NOT EXISTS (SELECT 1 FROM Feld f WHERE UPPER(f.FeldName) = UPPER(k.FeldName))"));
    db.exec(QStringLiteral("DROP TABLE FeldKatalog"));
    db.invalidate();
}

void SchemaSource::createHostDatabase(Database &db)
{
    const QString schema = hostSchema();
    // load() brings its own transaction; the host database gets neither version rows nor a views
    // marker.
    load(db, schema);
    db.addSpellings(schema);
}

QStringList SchemaSource::viewStatements(const QString &schema)
{
    QStringList views;
    // Picks only statements that begin with exactly these words, and keeps their order, on which
    // the fingerprint depends.
    for (const QString &statement : Database::splitScript(schema))
        if (statement.startsWith(QLatin1String("CREATE VIEW "), Qt::CaseInsensitive))
            views << statement;
    return views;
}

QString SchemaSource::fingerprintOf(const QString &schema)
{
    // A change to the text or order of the views, even in spacing, gives a new fingerprint and so
    // a rebuild. SHA-256 yields 64 hex digits, the width of the marker's column.
    return QString::fromLatin1(
        QCryptographicHash::hash(viewStatements(schema).join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

void SchemaSource::createViewsMarker(Database &db, const QString &fingerprint)
{
    // The fingerprint is hex digits only, so it can stand in the statement as it is.
    db.exec(QStringLiteral("DROP VIEW IF EXISTS ") + viewsMarker());
    db.exec(QStringLiteral("CREATE VIEW %1 AS SELECT CAST('%2' AS VARCHAR(64)) AS Stand").arg(viewsMarker(), fingerprint));
}

QString SchemaSource::viewsFingerprint(const Database &db)
{
    return fingerprintOf(forDialect(mainSchema(), db));
}

bool SchemaSource::refreshMainViews(Database &db)
{
    const QString schema = forDialect(mainSchema(), db);
    const QString fingerprint = fingerprintOf(schema);
    // Checked first because selecting from a missing view would throw. A database with no marker,
    // or an empty one, counts as outdated.
    if (db.hasView(viewsMarker())) {
        QSqlQuery stored = db.exec(QStringLiteral("SELECT Stand FROM ") + viewsMarker());
        if (stored.next() && stored.value(0).toString() == fingerprint)
            return false;
    }
    // Captures the name for the DROP, so the schema must write view names as plain unquoted words.
    static const QRegularExpression name(QStringLiteral("^CREATE VIEW (\\w+)"), QRegularExpression::CaseInsensitiveOption);
    // A database of an older program keeps views that no longer read what the lists and counts
    // expect; no view reads another, so each is dropped and made again on its own.
    Transaction transaction(db);
    // Only views named in the shipped schema are replaced; others in the database stay.
    for (const QString &statement : viewStatements(schema)) {
        db.exec(QStringLiteral("DROP VIEW IF EXISTS ") + name.match(statement).captured(1));
        db.exec(statement);
    }
    // Inside the same transaction, so the new fingerprint is stored only together with the views
    // it describes.
    createViewsMarker(db, fingerprint);
    transaction.commit();
    db.invalidate();
    return true;
}

void SchemaSource::registerMainSpellings(Database &db)
{
    db.addSpellings(mainSchema());
}

} // namespace kelmirad
