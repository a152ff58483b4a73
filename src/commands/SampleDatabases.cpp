#include "SampleDatabases.h"

#include "CentralVar.h"
#include "Database.h"
#include "HostDataGenerator.h"
#include "SchemaSource.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <functional>

namespace kelmirad {

namespace {

// Letter rows of the sample delivery: enough to try a run and the lists, few enough to look at.
constexpr int SampleRows = 40;

// Builds a database under a temporary name and renames it when complete, so that a failure never
// leaves a file that looks finished. An existing file is kept.
bool createFile(const QString &file, const std::function<void(Database &)> &fill, QString *error)
{
    if (QFileInfo::exists(file))
        return true;
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        *error = QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(QFileInfo(file).absolutePath());
        return false;
    }
    const QString partial = file + QStringLiteral(".partial");
    QFile::remove(partial);
    {
        Database db(QStringLiteral("sample-") + QFileInfo(file).fileName());
        ConnectionSettings settings;
        settings.file = partial;
        if (!db.open(settings, Database::OpenMode::CreateFile)) {
            *error = db.lastError();
            return false;
        }
        try {
            fill(db);
        } catch (const DatabaseError &e) {
            *error = e.message();
            db.close();
            QFile::remove(partial);
            return false;
        }
    }
    if (!QFile::rename(partial, file)) {
        *error = QStringLiteral("Die Datei %1 konnte nicht angelegt werden.").arg(file);
        QFile::remove(partial);
        return false;
    }
    return true;
}

// The demo branch and its advisers and clerks of the sample main database: the sample delivery's
// letters go to them, and a test run copies them into the branch and adviser tables.
HostDataOptions sampleDelivery(Database &main)
{
    HostDataOptions options;
    options.rows = SampleRows;
    // Every customer of a request letter is asked for something; a customer without papers would
    // stand in the letter with an empty list.
    options.minPapers = 1;
    options.letterDate = QDate::currentDate();
    options.branches.clear();
    options.advisers.clear();
    options.clerks.clear();
    QSqlQuery branches = main.exec(QStringLiteral("SELECT EMPF_GST, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, "
                                                  "GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail FROM GSTDemo ORDER BY EMPF_GST"));
    while (branches.next())
        options.branches << HostBranch{branches.value(0).toInt(),    branches.value(1).toString(), branches.value(2).toString(),
                                       branches.value(3).toString(), branches.value(4).toString(), branches.value(5).toString(),
                                       branches.value(6).toString(), branches.value(7).toString(), branches.value(8).toString(),
                                       branches.value(9).toString()};
    QSqlQuery people = main.exec(QStringLiteral("SELECT EMPF_GST, EMPF_SC, EMPF_BP, Ber_Anrede, Ber_Titel, Ber_Vorname, Ber_Name, Ber_Kopfstelle, "
                                                "Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Funktion FROM BeraterDemo "
                                                "ORDER BY EMPF_GST, EMPF_SC, EMPF_BP"));
    while (people.next()) {
        const HostAdviser person{people.value(0).toInt(),    people.value(1).toInt(),     people.value(2).toInt(),
                                 people.value(3).toString(), people.value(4).toString(),  people.value(5).toString(),
                                 people.value(6).toString(), people.value(7).toString(),  people.value(8).toString(),
                                 people.value(9).toString(), people.value(10).toString(), people.value(11).toString(),
                                 people.value(12).toString()};
        // Clerks work in the back office, service centre 0.
        (person.sc == 0 ? options.clerks : options.advisers) << person;
    }
    if (options.branches.isEmpty() || options.advisers.isEmpty() || options.clerks.isEmpty())
        throw DatabaseError(QStringLiteral("Die Beispieldatenbank enthält keine Demo-Geschäftsstelle mit Beratern und Sachbearbeitern."));
    return options;
}

} // namespace

QString SampleDatabases::mainFile(const QString &baseFolder)
{
    return QDir(baseFolder).filePath(QStringLiteral("Datenbank/ZOZ18Daten00.db"));
}

QString SampleDatabases::hostFile(const QString &baseFolder)
{
    return QDir(baseFolder).filePath(QStringLiteral("Datenbank/ZOZ18Host00.db"));
}

void SampleDatabases::useIn(TCentralVar &cv, const QString &baseFolder)
{
    cv.dbtype = dbtSqlite;
    cv.MDBFile = mainFile(baseFolder);
    cv.MDBHostFile = hostFile(baseFolder);
}

bool SampleDatabases::create(const QString &mainFile, const QString &hostFile, QString *error)
{
    const bool mainMade = createFile(mainFile, [](Database &db) {
        SchemaSource::createMainDatabase(db);
        SchemaSource::load(db, SchemaSource::mainSample());
    }, error);
    return mainMade && createFile(hostFile, [&](Database &db) {
        SchemaSource::createHostDatabase(db);
        Database main(QStringLiteral("sample-units"));
        ConnectionSettings settings;
        settings.file = mainFile;
        if (!main.open(settings))
            throw DatabaseError(main.lastError());
        writeDelivery(main, db);
    }, error);
}

void SampleDatabases::fill(Database &main, Database &host)
{
    SchemaSource::load(main, SchemaSource::mainSample());
    writeDelivery(main, host);
}

void SampleDatabases::writeDelivery(Database &main, Database &host)
{
    const HostDataGenerator generator(sampleDelivery(main));
    generator.write(host, generator.generate());
}

} // namespace kelmirad
