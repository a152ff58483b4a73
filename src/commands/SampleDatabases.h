#pragma once

#include <QString>

struct TCentralVar;

namespace kelmirad {

class Database;

// The sample main and host databases of a first start: SQLite files with the schema, the main
// database's seed rows and a generated host delivery of today for the demo branch's advisers and
// clerks, so that the program can be tried at once.
class SampleDatabases {
public:
    static QString mainFile(const QString &baseFolder);
    static QString hostFile(const QString &baseFolder);
    // Points the settings at the sample files in the base folder.
    static void useIn(TCentralVar &cv, const QString &baseFolder);
    // Creates whichever of the two files is missing; false with the reason when one fails, in
    // which case no half-made file is left behind.
    static bool create(const QString &mainFile, const QString &hostFile, QString *error);
    // The same contents in two databases of either backend that hold the schema; throws
    // DatabaseError.
    static void fill(Database &main, Database &host);
    // The host delivery of today for the demo units of the main database; throws DatabaseError.
    static void writeDelivery(Database &main, Database &host);
};

} // namespace kelmirad
