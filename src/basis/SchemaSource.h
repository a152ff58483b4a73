#pragma once

#include <QString>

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
    // Runs a script of rows (the sample data) in one transaction.
    static void load(Database &db, const QString &script);
    static void registerMainSpellings(Database &db);
};

} // namespace kelmirad
