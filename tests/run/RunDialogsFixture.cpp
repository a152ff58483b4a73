/*
 * Wires up by hand the few program objects that run dialogs need, and offers helpers that put rows
 * into the host and main databases. The fixture owns each object, while the program reaches it
 * through a global pointer such as SBIni or cAktion, so SetUp sets these pointers and TearDown
 * clears them before destroying the objects. Settings go to a file in a temporary folder, and
 * storedBoolean and storedString read them back through a newly opened store.
 */
#include "RunDialogsFixture.h"

#include "HostDataGenerator.h"
#include "SchemaSource.h"

namespace kelmirad::test {

void RunDialogsTest::SetUp()
{
    MainDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    hostDatabase = std::make_unique<TestDatabase>(GetParam(), QStringLiteral("hosttest"));
    SchemaSource::createHostDatabase(hostDb());
    TCentralVar &cv = CentralVar();
    const ConnectionSettings hostSettings = hostDatabase->settings();
    cv.MDBHostFile = hostSettings.type == dbtPostgres ? hostSettings.databaseName : hostSettings.file;
    cv.TableNameEinzel = QStringLiteral("ZOZ18Einzelbrief_T");
    cv.TableNameSammel = QStringLiteral("ZOZ18Sammelbrief_T");
    cv.TableNameBriefUnterlagen = QStringLiteral("Brief_Unterlagen_T");
    cv.KundePrefix = QStringLiteral("§18_");
    host = std::make_unique<TDataModuleHost>();
    ASSERT_TRUE(host->MyOpenAll()) << host->xErrorText.toStdString();
    DataModuleHost = host.get();

    ini = std::make_unique<TSBIni>(data->QueryIni);
    SBIni = ini.get();
    feld = std::make_unique<TFeld>(data->QueryFeld);
    // TVorlageFeld is given *feld, so feld is made before it and destroyed after it.
    vorlageFeld = std::make_unique<TVorlageFeld>(data->QueryVorlagefeld, *feld);
    VorlageFeld = vorlageFeld.get();
    runs = std::make_unique<TAktion>(data->QueryAktion, data->QueryDCAktion);
    cAktion = runs.get();
    counts = std::make_unique<TclsAktionCn>(data->QueryAktionCn);
    cAktionCn = counts.get();

    ASSERT_TRUE(registryFolder.isValid());
    // The file has to be chosen before openBase, so that the registry works on the temporary
    // folder and not on a file used elsewhere.
    SettingsStore::setFile(registryFolder.filePath(QStringLiteral("DBKelmirad2.ini")));
    std::optional<SettingsStore> base = SettingsStore::openBase();
    ASSERT_TRUE(base);
    registry = std::make_unique<TSBRegistry>(*base);
    cRegistry = registry.get();

    setPrinters(&printerList);
    setProgramClock(&clock);
}

// The globals are cleared first, then the objects go in reverse order of creation, each before the
// database it was built on.
void RunDialogsTest::TearDown()
{
    setProgramClock(nullptr);
    setPrinters(nullptr);
    cRegistry = nullptr;
    registry.reset();
    SettingsStore::setFile(QString());
    cAktionCn = nullptr;
    cAktion = nullptr;
    VorlageFeld = nullptr;
    SBIni = nullptr;
    DataModuleHost = nullptr;
    counts.reset();
    runs.reset();
    vorlageFeld.reset();
    feld.reset();
    ini.reset();
    host.reset();
    hostDatabase.reset();
    MainDatabaseTest::TearDown();
}

void RunDialogsTest::deliver(int einzel, int sammel)
{
    // One call fills one table: deliver(3, 2) generates 3 rows with share 0.0 and clears their
    // sammel list, then 2 rows with share 1.0 and clears their einzel list. A count of zero writes
    // nothing.
    const auto write = [this](int rows, double collectiveShare) {
        if (rows == 0)
            return;
        HostDataOptions options;
        options.rows = rows;
        options.collectiveShare = collectiveShare;
        options.minCustomers = 1;
        options.maxCustomers = 1;
        const HostDataGenerator generator(options);
        HostData rowsMade = generator.generate();
        (collectiveShare > 0 ? rowsMade.einzel : rowsMade.sammel).clear();
        generator.write(hostDb(), rowsMade);
    };
    write(einzel, 0.0);
    write(sammel, 1.0);
}

void RunDialogsTest::useField(const QString &feldName)
{
    db().exec(QStringLiteral("INSERT INTO VorlageFeld (Vorlagenr, AbschnittNr, FeldName) VALUES (1, 5, ?)"), {feldName});
}

// The run is stamped 08:15, so one inserted for today() lies before the fixture clock's 09:30.
void RunDialogsTest::insertRun(int run, const QDate &date, const QString &name, bool fehlerhaft)
{
    db().exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder, AktionFehlerhaft) VALUES (?, ?, ?, ?, ?)"),
              {run, name, QDateTime(date, QTime(8, 15)), QString(), fehlerhaft});
}

// m_nextLetter runs on across calls and runs, which keeps DokumentID unique: two letters for run 1
// and then one for run 2 get 1, 2 and 3, the last named 00000003.docx.
void RunDialogsTest::insertLetters(int run, int count)
{
    for (int i = 0; i < count; ++i, ++m_nextLetter)
        db().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Vorlagenr, Beraternr, Dokumentname, "
                                 "Gedruckt, EMailGesendet, NichtDruckbar) VALUES (?, ?, 1, 1, ?, ?, ?, ?)"),
                  {m_nextLetter, run, QStringLiteral("%1.docx").arg(m_nextLetter, 8, 10, QLatin1Char('0')), false, false, false});
}

// A store that cannot be opened also gives nullopt, so a test expecting no value cannot tell that
// case apart.
std::optional<bool> RunDialogsTest::storedBoolean(const QString &name) const
{
    const std::optional<SettingsStore> base = SettingsStore::openBase();
    return base ? base->readBoolean(name) : std::nullopt;
}

std::optional<QString> RunDialogsTest::storedString(const QString &name) const
{
    const std::optional<SettingsStore> base = SettingsStore::openBase();
    return base ? base->readString(name) : std::nullopt;
}

} // namespace kelmirad::test
