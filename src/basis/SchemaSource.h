#pragma once

#include <QString>
#include <QStringList>

namespace kelmirad {

class Database;

// The one schema source of both dialects, shipped inside the program. It creates new databases
// at the current schema version and tells every connection the spelling of its names.
class SchemaSource {
public:
    static QString mainSchema();
    static QString hostSchema();
    // The placeholder names the template inventory looks for; part of every new main database.
    static QString placeholderCatalogue();
    static QString mainSample();

    // Turns the source into statements of the database's dialect.
    static QString forDialect(const QString &source, const Database &db);
    // Creates every table, index and view of the main database in one transaction and writes
    // the version and patch level rows and the placeholder catalogue; throws DatabaseError.
    static void createMainDatabase(Database &db);
    static void createHostDatabase(Database &db);
    // Adds the catalogue's placeholder rows whose name the main database lacks in any spelling;
    // rows already there stay as they are. Throws DatabaseError.
    static void addPlaceholderCatalogue(Database &db);
    // Runs a script of rows (the sample data) in one transaction.
    static void load(Database &db, const QString &script);
    static void registerMainSpellings(Database &db);
    // Puts the shipped views into an existing main database when they differ from those it was
    // last given, all in one transaction; true when it replaced them. Throws DatabaseError.
    static bool refreshMainViews(Database &db);
    // The view that carries the fingerprint of the views a database was given, in its column
    // "Stand"; kept beside them so that no settings row, export or import touches it.
    static QString viewsMarker() { return QStringLiteral("vAnsichtenStand"); }
    static QString viewsFingerprint(const Database &db);

private:
    static QStringList viewStatements(const QString &schema);
    static QString fingerprintOf(const QString &schema);
    static void createViewsMarker(Database &db, const QString &fingerprint);
};

} // namespace kelmirad
