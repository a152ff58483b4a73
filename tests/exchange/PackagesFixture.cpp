/*
 * Sets up and takes down the world the package tests run in: the main database and mail settings
 * of the base fixture, a filled host database of the same backend, and a temporary folder tree
 * with one nested template. The host module is opened through the global settings, so those are
 * filled from the new database first and the module is then published as a global pointer. Two
 * helpers let tests look at results, one by unpacking a package and one by turning a table into
 * comparable text.
 */
#include "PackagesFixture.h"

#include "CentralVar.h"
#include "HostDataGenerator.h"
#include "SchemaSource.h"
#include "SevenZip.h"

#include <QDir>
#include <QSqlRecord>

namespace kelmirad::test {

void PackagesTest::SetUp()
{
    MailTest::SetUp();
    // A fatal failure or skip in the base SetUp() only leaves that function, so it has to be asked
    // for here before anything builds on it.
    if (HasFatalFailure() || IsSkipped())
        return;
    hostDatabase = std::make_unique<TestDatabase>(GetParam(), QStringLiteral("package-host-test"));
    KELMIRAD_REQUIRE_BACKEND(*hostDatabase);
    SchemaSource::createHostDatabase(hostDatabase->db());
    HostDataOptions options;
    options.rows = 12;
    const HostDataGenerator generator(options);
    generator.write(hostDatabase->db(), generator.generate());

    TCentralVar &cv = CentralVar();
    const ConnectionSettings hostSettings = hostDatabase->settings();
    // PostgreSQL is addressed by database name, the other backend by its file path.
    cv.MDBHostFile = hostSettings.type == dbtPostgres ? hostSettings.databaseName : hostSettings.file;
    cv.TableNameEinzel = QStringLiteral("ZOZ18Einzelbrief_T");
    cv.TableNameSammel = QStringLiteral("ZOZ18Sammelbrief_T");
    cv.TableNameBriefUnterlagen = QStringLiteral("Brief_Unterlagen_T");
    cv.KundePrefix = QStringLiteral("§18_");
    cv.SupportMail = QStringLiteral("support@example.org");
    host = std::make_unique<TDataModuleHost>();
    ASSERT_TRUE(host->MyOpenAll()) << host->xErrorDataBase.toStdString() << " " << host->xErrorTable.toStdString() << " " << host->xErrorText.toStdString();
    DataModuleHost = host.get();

    vorlagen = folders.filePath(QStringLiteral("Vorlagen"));
    archiv = folders.filePath(QStringLiteral("Archiv"));
    QDir().mkpath(vorlagen + QStringLiteral("/Listen"));
    QDir().mkpath(archiv);
    QFile letter(vorlagen + QStringLiteral("/Listen/Beraterliste ä.docx"));
    ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
    letter.write(QByteArray("PK\x03\x04 Vorlage", 14));
    letter.close();
    ini->xBaseSettings.xFolderVorlage->Write(vorlagen);
    ini->xBaseSettings.xFolderArchiv->Write(archiv);
    // The blanks around the name are deliberate: the tests expect file names and subjects without
    // them.
    ini->xBaseSettings.xSpkName->Write(QStringLiteral(" Sparkasse Testhausen "));
    ini->xSupportSettings.xSupportAllow->Write(true);
}

void PackagesTest::TearDown()
{
    // The global goes first so that it never points to a destroyed module, and the host database
    // goes last because the module was opened on it.
    DataModuleHost = nullptr;
    host.reset();
    MailTest::TearDown();
    hostDatabase.reset();
}

QString PackagesTest::unpack(const QString &package, const QString &password)
{
    // The entry count serves as a fresh number. After SetUp() there are Vorlagen, Archiv, "." and
    // "..", giving ausgepackt-4, and each folder unpacked here raises the count for the next call.
    const QString out = folders.filePath(QStringLiteral("ausgepackt-%1").arg(QDir(folders.path()).entryList().size()));
    SevenZip().unpack(package, password, out);
    return out;
}

QStringList PackagesTest::tableRows(Database &db, const QString &table)
{
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM ") + table);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("<NULL>") : q.value(i).toString());
        rows << values.join(QLatin1Char('|'));
    }
    // The query has no ORDER BY, so the database may return rows in any order; sorting the
    // finished texts makes two states comparable.
    rows.sort();
    return rows;
}

} // namespace kelmirad::test
