// Generates a host delivery, writes it into a host database and reads it the way a run starts:
// opening the host module, counting the letter rows, loading the required papers and looking up
// the papers of every letter row.
//
//   bench_host [--rows N] [--seed S] [--out FILE]
//
// N host letter rows (default 10,000), a third of them in collective letters, 0 to 6 papers per
// customer. --out keeps the SQLite host database (for other benchmarks); it must not exist yet.
#include "CentralVar.h"
#include "Clock.h"
#include "dtaHost.h"
#include "HostDataGenerator.h"
#include "SchemaSource.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace kelmirad;

namespace {

// Takes nanoseconds as QElapsedTimer delivers them and divides by 1e6, so 2,500,000 ns prints as
// 2.5 ms. The stage name is padded to 28 columns to keep the figures aligned.
void report(const char *stage, qint64 ns)
{
    std::printf("%-28s %10.1f ms\n", stage, double(ns) / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kelmirad::readTimeZoneOnce();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Erzeugt Hostdaten und misst das Lesen der Hostdatenbank."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Zeilen der Brieftabellen"), QStringLiteral("N"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Startwert der Daten"), QStringLiteral("S"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Hostdatenbank behalten"), QStringLiteral("FILE")});
    // On --help or an unknown option process() ends the program itself, so no file is touched in
    // those cases.
    parser.process(app);

    // Declared outside the try block so that the folder outlives the connections opened below; it
    // is removed with its contents when main returns.
    QTemporaryDir folder;
    const QString file = parser.isSet(QStringLiteral("out")) ? QFileInfo(parser.value(QStringLiteral("out"))).absoluteFilePath()
                                                             : folder.filePath(QStringLiteral("ZOZ18Host.db"));
    // Checked before any data is generated, so a wrong path costs no waiting time and an existing
    // file is left as it is.
    if (QFileInfo::exists(file)) {
        std::fprintf(stderr, "%s exists already\n", qPrintable(file));
        return 1;
    }

    HostDataOptions options;
    // toInt and toUInt yield 0 for text that is not a number, so such an argument arrives here as
    // 0.
    options.rows = parser.value(QStringLiteral("rows")).toInt();
    options.seed = parser.value(QStringLiteral("seed")).toUInt();
    const HostDataGenerator generator(options);
    QElapsedTimer timer;

    try {
        timer.start();
        const HostData data = generator.generate();
        report("generate", timer.nsecsElapsed());

        {
            // The inner block destroys this writing connection's object before the host module
            // opens the same file.
            Database db(QStringLiteral("bench"));
            ConnectionSettings settings;
            settings.file = file;
            if (!db.open(settings, Database::OpenMode::CreateFile))
                throw DatabaseError(db.lastError());
            SchemaSource::createHostDatabase(db);
            // Restarted after the tables are created, so "write" measures the generator's rows
            // without the schema.
            timer.restart();
            generator.write(db, data);
            report("write", timer.nsecsElapsed());
        }

        // A reference to the shared settings. The host module below gets no arguments, so file,
        // table names and prefix are set first, from the same options the generator wrote with.
        TCentralVar &cv = CentralVar();
        cv.dbtype = dbtSqlite;
        cv.MDBHostFile = file;
        cv.TableNameEinzel = options.tableEinzel;
        cv.TableNameSammel = options.tableSammel;
        cv.TableNameBriefUnterlagen = options.tableUnterlagen;
        cv.KundePrefix = options.kundePrefix;

        TDataModuleHost host;
        timer.restart();
        if (!host.MyOpenAll())
            throw DatabaseError(host.xErrorText);
        report("open host module", timer.nsecsElapsed());

        timer.restart();
        const int single = host.RecordCount(mEinzeldruck);
        const int collective = host.RecordCount(mSammeldruck);
        report("count letter rows", timer.nsecsElapsed());

        timer.restart();
        host.LoadBriefeUnterlagen();
        report("load required papers", timer.nsecsElapsed());

        timer.restart();
        qint64 lines = 0;
        int lookups = 0;
        const QString marker = TDataModuleHost::MarkerValue;
        // Walks the generated rows still in memory, so no reading of letter rows from the database
        // enters the lookup time; picking and trimming the fields does.
        for (const QList<HostRow> *table : {&data.einzel, &data.sammel}) {
            for (const HostRow &row : *table) {
                // Marker rows are skipped before the counter, so the lookups can be fewer than the
                // letter rows printed beside them.
                if (row.text(QStringLiteral("EMPF_ADRESS_ID")) == marker)
                    continue;
                const QString customer = row.text(options.kundePrefix + QStringLiteral("KUNDE_PERS_NR"));
                // A marker in the customer column means the row names no customer number; the
                // recipient's number is then looked up instead.
                const QString person = customer == marker ? row.text(QStringLiteral("EMPF_PERS_NR")) : customer;
                QString key;
                lines += host.GetBriefUnterlagen(row.text(QStringLiteral("BRIEF_NAME")).trimmed(), person.trimmed(),
                                                 row.value(QStringLiteral("BRIEF_DATUM")).toDateTime(), key)
                             ->GetCount();
                ++lookups;
            }
        }
        // Taken once, so the stage line and the average per lookup rest on the same figure.
        const qint64 lookupNs = timer.nsecsElapsed();
        report("look up papers of all rows", lookupNs);

        // 20,000,000 ns over 10,000 lookups gives 2.00 us; qMax keeps the divisor at 1 when every
        // row was skipped.
        std::printf("\n%d single and %d collective letter rows, %lld paper rows; %d lookups found %lld paper lines (%.2f us per lookup)\n",
                    single, collective, qlonglong(data.unterlagen.size()), lookups, lines, double(lookupNs) / 1e3 / qMax(1, lookups));
    } catch (const DatabaseError &e) {
        // A database already created under --out is not deleted here, so a repeat with the same
        // path stops at the existence check.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
