#pragma once

#include "Database.h"
#include "HostDataGenerator.h"
#include "MessageSink.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "uProgramClasses.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

// What the letter run benchmarks share: the two databases of a backend, the program-wide
// objects made as the start-up makes them, and the figures they print.
namespace kelmirad::bench {

class CountingSink : public MessageSink {
public:
    void appendLine(const QString &line) override;
    int lines = 0;
};

// Processor time of the process, user and system, in nanoseconds.
qint64 cpuNs();
void report(const char *stage, qint64 ns, qint64 totalNs = 0);

// The two databases of one backend: files in a folder, or databases of their own on the server.
class Databases {
public:
    Databases(int type, const QString &folder);
    ~Databases();
    const ConnectionSettings &main() const { return m_main; }
    const ConnectionSettings &host() const { return m_host; }

private:
    int m_type;
    ConnectionSettings m_main;
    ConnectionSettings m_host;
};

// The program-wide objects that letter building and the letter engine work with.
struct Program {
    explicit Program(const QString &archive);
    ~Program();
    CountingSink sink;
    std::unique_ptr<TDataModuleDaten> data;
    std::unique_ptr<TDataModuleHost> host;
    // Last, so that the classes go before the data modules they work on.
    TProgramClasses classes;
};

// The branches, advisers and clerks of the delivery, and the default adviser and clerk.
void storeUnits(Database &db, const HostDataOptions &options);

// Creates both databases with their schema and the delivery, and points the central variables at them.
void prepareBackend(int type, const Databases &databases, const HostDataGenerator &generator, const HostData &delivery);

// Fills the branch, adviser and paper caches, as the run does before it builds letters.
void fillRunCaches();

// Rows of one table in statements of 100 rows, each row's values from `row` by its index.
void insertRows(Database &db, const QString &table, const QStringList &columns, int count, const std::function<QVariantList(int)> &row);

// A main database as a run of `letters` letters leaves it: run 1 with its log, the letters, their
// customers and papers, the recipients and the customers.
void fillRun(Database &db, int letters);

} // namespace kelmirad::bench
