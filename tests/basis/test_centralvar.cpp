#include "CentralVar.h"
#include "clsIni.h"
#include "ConversionBatch.h"
#include "DocumentConverter.h"
#include "LibreOfficeConverter.h"
#include "Identity.h"
#include "MainDatabaseFixture.h"

#include <QDir>
#include <QMap>
#include <QTimer>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

#include <utility>

using namespace kelmirad;
using kelmirad::test::MainDatabaseTest;

namespace {

class FixedIdentity : public Identity {
public:
    explicit FixedIdentity(QString user) : m_user(std::move(user)) {}
    QString userName() const override { return m_user; }
    QString computerName() const override { return QStringLiteral("PC0815"); }
    QString domainName() const override { return QStringLiteral("bank.example"); }

private:
    QString m_user;
};

TEST(CentralVarInit, FillsIdentityDateAndStartDefaults)
{
    FixedIdentity office(QStringLiteral("Office"));
    setIdentity(&office);
    TCentralVar cv;
    cv.TurboMode = true;
    cv.isAppClosing = true;
    cv.FilterRec.Berater << QStringLiteral("1230405");
    ASSERT_TRUE(cv.Init());
    EXPECT_EQ(cv.ActualUser, QStringLiteral("Office"));
    EXPECT_EQ(cv.ActualComputer, QStringLiteral("PC0815"));
    EXPECT_EQ(cv.ActualDomain, QStringLiteral("bank.example"));
    EXPECT_EQ(cv.ActualDate, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_FALSE(cv.TurboMode);
    EXPECT_FALSE(cv.isAppClosing);
    EXPECT_TRUE(cv.PerfMode);
    EXPECT_TRUE(cv.FilterRec.Berater.isEmpty());
    const QString officeMail = cv.SupportMail;

    FixedIdentity clerk(QStringLiteral("mueller"));
    setIdentity(&clerk);
    ASSERT_TRUE(cv.Init());
    setIdentity(nullptr);
    EXPECT_NE(cv.SupportMail, officeMail) << "the office account has its own support address";
    EXPECT_TRUE(cv.SupportMail.contains(QLatin1Char('@')));
    EXPECT_FALSE(cv.SupportDomain.isEmpty());
}

// A document session that starts or refuses as told.
class FakeSession : public DocumentConverter {
public:
    FakeSession(bool startable, int *stops) : m_startable(startable), m_stops(stops) {}
    bool start() override { return m_started = m_startable; }
    void stop() override
    {
        ++*m_stops;
        m_started = false;
    }
    bool isStarted() const override { return m_started; }
    QString version() const override { return QStringLiteral("LibreOffice 7.4.7.2 Test"); }
    QString errorString() const override { return m_startable ? QString() : QStringLiteral("kaputt"); }

protected:
    void enqueue(JobId, const ConversionRequest &) override {}

private:
    bool m_startable;
    bool m_started = false;
    int *m_stops;
};

TEST(CentralVarSession, StartsOnceAndStopsWhatItStarted)
{
    TCentralVar cv;
    int made = 0;
    int stops = 0;
    cv.DocumentEngineFactory = [&] {
        ++made;
        return std::make_unique<FakeSession>(true, &stops);
    };
    EXPECT_EQ(cv.StopWord(), 1) << "stopping without a session does nothing";
    EXPECT_EQ(stops, 0);
    ASSERT_EQ(cv.StartWord(), 1);
    EXPECT_TRUE(cv.WordIsRunning);
    ASSERT_TRUE(cv.wdApp);
    EXPECT_TRUE(cv.wdApp->isStarted());
    EXPECT_EQ(cv.OfficeVersion, QStringLiteral("LibreOffice 7.4.7.2 Test"));
    EXPECT_EQ(cv.StartWord(), 1);
    EXPECT_EQ(made, 1) << "a running session is kept";
    EXPECT_EQ(cv.StopWord(), 1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(cv.WordIsRunning);
    EXPECT_FALSE(cv.wdApp);
}

TEST(CentralVarSession, ASessionThatCannotStartIsNotRunning)
{
    TCentralVar cv;
    int stops = 0;
    cv.DocumentEngineFactory = [&] { return std::make_unique<FakeSession>(false, &stops); };
    EXPECT_EQ(cv.StartWord(), -1);
    EXPECT_FALSE(cv.WordIsRunning);
    EXPECT_FALSE(cv.wdApp);
}

// A document session that answers each file a moment after it was handed over and abandons
// what it still holds when stopped.
class SlowSession : public DocumentConverter {
public:
    bool start() override { return m_started = true; }
    void stop() override
    {
        m_started = false;
        const QMap<JobId, ConversionRequest> abandoned = std::exchange(m_waiting, {});
        for (auto it = abandoned.cbegin(); it != abandoned.cend(); ++it)
            deliver(it.key(), failure(it.value(), QStringLiteral("abgebrochen")));
    }
    bool isStarted() const override { return m_started; }
    QString version() const override { return QStringLiteral("LibreOffice 7.4.7.2 Test"); }
    QString errorString() const override { return QString(); }

protected:
    void enqueue(JobId id, const ConversionRequest &request) override
    {
        m_waiting.insert(id, request);
        QTimer::singleShot(20 * int(m_waiting.size()), this, [this, id] {
            if (const auto found = m_waiting.find(id); found != m_waiting.end()) {
                deliver(id, ConversionResult{found->source, found->target, true, 2, QString()});
                m_waiting.erase(found);
            }
        });
    }

private:
    bool m_started = false;
    QMap<JobId, ConversionRequest> m_waiting;
};

TEST(CentralVarSession, StoppingWaitsForTheFilesHandedOver)
{
    TCentralVar cv;
    cv.DocumentEngineFactory = [] { return std::make_unique<SlowSession>(); };
    ASSERT_EQ(cv.StartWord(), 1);
    ConversionBatch batch(*cv.wdApp);
    for (int i = 1; i <= 3; ++i)
        batch.add({QStringLiteral("brief-%1.docx").arg(i), QStringLiteral("brief-%1.pdf").arg(i)});
    ASSERT_EQ(cv.wdApp->outstanding(), 3);

    EXPECT_EQ(cv.StopWord(), 1);

    EXPECT_FALSE(cv.WordIsRunning);
    EXPECT_EQ(batch.pendingCount(), 0);
    for (const ConversionResult &result : batch.results()) {
        EXPECT_TRUE(result.ok) << result.source.toStdString() << ": " << result.error.toStdString();
        EXPECT_EQ(result.pageCount, 2);
    }
}

TEST(CentralVarSession, TheConverterTakesItsWorkersFromTheTuningValues)
{
    struct Case {
        int processes, filesPerProcess;
        int expectedProcesses, expectedFiles;
    };
    const int cores = LibreOfficeOptions::defaultProcessCount();
    const Case cases[] = {
        {0, 0, cores, 2000},
        {3, 200, 3, 200},
        {20, 500, LibreOfficeOptions::maxProcessCount, 500},
        {-1, -5, cores, 2000},
    };
    for (const Case &c : cases) {
        TCentralVar cv;
        cv.OfficeProcesses = c.processes;
        cv.OfficeFilesPerProcess = c.filesPerProcess;
        const LibreOfficeOptions options = cv.OfficeOptions();
        EXPECT_EQ(options.processCount, c.expectedProcesses) << c.processes;
        EXPECT_EQ(options.filesPerProcess, c.expectedFiles) << c.filesPerProcess;
    }
}

TEST(CentralVarSession, TheDefaultSessionIsLibreOfficeWithTheSetWorkers)
{
    TCentralVar cv;
    cv.OfficeProcesses = 2;
    ASSERT_EQ(cv.StartWord(), 1) << "LibreOffice must be installed (scripts/install-deps.sh)";
    EXPECT_TRUE(cv.OfficeVersion.startsWith(QStringLiteral("LibreOffice"))) << cv.OfficeVersion.toStdString();
    const auto *office = dynamic_cast<LibreOfficeConverter *>(cv.wdApp.get());
    ASSERT_TRUE(office);
    EXPECT_EQ(office->processCount(), 2);
    EXPECT_EQ(cv.StopWord(), 1);
}

class CentralVarDatabaseTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ini = std::make_unique<TSBIni>(data->QueryIni);
        SBIni = ini.get();
    }
    void TearDown() override
    {
        SBIni = nullptr;
        ini.reset();
        MainDatabaseTest::TearDown();
    }
    void setTemplateFolder(const QString &folder) { ASSERT_EQ(ini->xBaseSettings.xFolderVorlage->Write(folder), 1); }

    std::unique_ptr<TSBIni> ini;
};

TEST_P(CentralVarDatabaseTest, TemplateSubFolderPaths)
{
    const TCentralVar &cv = CentralVar();
    setTemplateFolder(QStringLiteral("/srv/vorlagen/"));
    EXPECT_EQ(cv.MyAddPath(mfUnterschrift, QStringLiteral("/chef.png")), QStringLiteral("/srv/vorlagen/Unterschrift/chef.png"));
    EXPECT_EQ(cv.MyAddPath(mfInfotext, QStringLiteral("info.docx")), QStringLiteral("/srv/vorlagen/Infotext/info.docx"));
    EXPECT_EQ(cv.MyAddPath(mfDokumentanhang, QStringLiteral("  ")), QStringLiteral("/srv/vorlagen/Dokumentanhang"));
    EXPECT_EQ(cv.GetDataPath(mfInfotext), QStringLiteral("/srv/vorlagen/Infotext/"));

    setTemplateFolder(QStringLiteral("/srv/vorlagen"));
    EXPECT_EQ(cv.MyAddPath(mfUnterschrift, QString()), QStringLiteral("/srv/vorlagen/Unterschrift"));
    EXPECT_EQ(cv.GetDataPath(mfDokumentanhang), QStringLiteral("/srv/vorlagen/Dokumentanhang/"));

    struct Case {
        const char *path;
        int result;
        const char *after;
    };
    const Case cases[] = {
        {"/srv/vorlagen/Unterschrift/chef.png", 1, "chef.png"},
        {"/SRV/Vorlagen/unterschrift/a/b.png", 1, "a/b.png"},
        {"/srv/andere/Unterschrift/chef.png", -1, "/srv/andere/Unterschrift/chef.png"},
        {"/srv/vorlagen/Unterschrift2/chef.png", -1, "/srv/vorlagen/Unterschrift2/chef.png"},
        {"/srv/vorlagen/Unterschrift", 1, ""},
    };
    for (const Case &c : cases) {
        QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(cv.MyRemovePath(mfUnterschrift, path), c.result) << c.path;
        EXPECT_EQ(path, QString::fromUtf8(c.after)) << c.path;
    }
}

TEST_P(CentralVarDatabaseTest, TheSystemReportHasItsSectionsAndNoPartOfThePassword)
{
    QTemporaryDir templates;
    QDir().mkpath(templates.filePath(QStringLiteral("Infotext")));
    QFile(templates.filePath(QStringLiteral("Brief.dotx"))).open(QIODevice::WriteOnly);
    QFile(templates.filePath(QStringLiteral("Infotext/Hinweis.docx"))).open(QIODevice::WriteOnly);
    setTemplateFolder(templates.path());
    ini->xBaseSettings.xSpkName->Write(QStringLiteral("Sparkasse Nord"));
    db().exec(QStringLiteral("INSERT INTO AktionLog (Aktionsnummer, Lnr, Datum, Severity, Benutzer, Computer, Text) "
                             "VALUES (1, 1, ?, 50, 'mueller', 'PC1', 'Vorlage fehlt')"),
              {QDateTime(QDate(2024, 3, 1), QTime(9, 30))});
    db().exec(QStringLiteral("INSERT INTO AktionLog (Aktionsnummer, Lnr, Datum, Severity, Benutzer, Computer, Text) "
                             "VALUES (1, 2, ?, 0, 'mueller', 'PC1', 'nur Info')"),
              {QDateTime(QDate(2024, 3, 1), QTime(9, 31))});
    TCentralVar &cv = CentralVar();
    cv.SQLPassword = QStringLiteral("Zq9!geheim");
    cv.IniRec.DBVersion = QStringLiteral("140960");
    cv.myExecute.doEinzel = true;
    cv.ActualUser = QStringLiteral("mueller");

    QStringList lines;
    cv.GetSystem(lines);
    const QString report = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("SQLPassword=*****")));
    EXPECT_FALSE(report.contains(QStringLiteral("Zq"))) << "not even the first character of the password";
    EXPECT_FALSE(report.contains(QStringLiteral("geheim")));

    const QStringList headings = lines.filter(QRegularExpression(QStringLiteral("^\\[")));
    EXPECT_EQ(headings, (QStringList{"[Datenbank]", "[Registrierung]", "[IniWerte]", "[Versionsstand]", "[Umgebung]",
                                     "[Benutzervariablen]", "[Bisherige Fehler]", "[Dateien - Vorlagen}",
                                     "[Dateien - Vorlagen\\Dokumentanhang}", "[Dateien - Vorlagen\\Infotext}",
                                     "[Dateien - Vorlagen\\Unterschrift}"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("aktuelle Zahl der Dokumente=0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("xEinzeldruck=1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("3;Name des Instituts;Sparkasse Nord;0;0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Datenbankversion=140960")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Benutzer=mueller")));
    EXPECT_TRUE(lines.contains(QStringLiteral("01.03.2024 09:30:00;PC1;mueller;Vorlage fehlt")));
    EXPECT_FALSE(report.contains(QStringLiteral("nur Info"))) << "only warnings and errors";
    const int files = int(lines.indexOf(QStringLiteral("[Dateien - Vorlagen}")));
    EXPECT_EQ(lines.mid(files, 3), (QStringList{"[Dateien - Vorlagen}", "Brief.dotx", ""})) << "files only, no folders";
    const int info = int(lines.indexOf(QStringLiteral("[Dateien - Vorlagen\\Infotext}")));
    EXPECT_EQ(lines.value(info + 1), QStringLiteral("Hinweis.docx"));
}

TEST_P(CentralVarDatabaseTest, AnUnreadableErrorHistoryIsNamedAsSuch)
{
    db().exec(QStringLiteral("ALTER TABLE AktionLog RENAME TO AktionLogAlt"));
    QStringList lines;
    CentralVar().GetSystem(lines);
    const int errors = int(lines.indexOf(QStringLiteral("[Bisherige Fehler]")));
    ASSERT_GE(errors, 0);
    EXPECT_EQ(lines.value(errors + 1), QStringLiteral("weitere Fehler nicht lesbar."));
}

KELMIRAD_BACKENDS(CentralVarDatabaseTest);

} // namespace
