/*
 * Checks the program-wide TCentralVar: how Init fills it from the identity of user and computer,
 * how paths into the template subfolders are built and taken apart, and what the system report
 * contains. The first test works on an object of its own and needs no database. The others use the
 * shared CentralVar() together with settings read through SBIni, which the fixture points at a
 * TSBIni on the test database. Template paths and report therefore follow whatever a test has last
 * written to those settings.
 */
#include "CentralVar.h"
#include "clsIni.h"
#include "Identity.h"
#include "MainDatabaseFixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

#include <utility>

using namespace kelmirad;
using kelmirad::test::MainDatabaseTest;

namespace {

// Gives Init a known user, computer and domain, so that the results do not depend on the machine
// running the test. Only the user name varies, because the support address is chosen by it.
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
    // These values are the opposite of what Init is expected to leave behind, so the checks below
    // fail if Init does not touch them.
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
    // Kept for the comparison with the second user, since the next Init overwrites it.
    const QString officeMail = cv.SupportMail;

    FixedIdentity clerk(QStringLiteral("mueller"));
    setIdentity(&clerk);
    ASSERT_TRUE(cv.Init());
    // The identity was handed over by address and clerk is a local object, so it is taken back
    // before clerk goes out of scope.
    setIdentity(nullptr);
    EXPECT_NE(cv.SupportMail, officeMail) << "the office account has its own support address";
    EXPECT_TRUE(cv.SupportMail.contains(QLatin1Char('@')));
    EXPECT_FALSE(cv.SupportDomain.isEmpty());
}

class CentralVarDatabaseTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // GTEST_SKIP or a fatal failure in the base SetUp only returns from that function. Without
        // this check the code below would run on, although data may not have been made.
        if (IsSkipped() || HasFatalFailure())
            return;
        ini = std::make_unique<TSBIni>(data->QueryIni);
        SBIni = ini.get();
    }
    // Takes things down against the order of SetUp: first the global pointer, then the object it
    // points to, then the base with the data module whose query that object uses. GoogleTest calls
    // this after a skipped SetUp too, when ini is still null and reset does nothing.
    void TearDown() override
    {
        SBIni = nullptr;
        ini.reset();
        MainDatabaseTest::TearDown();
    }
    // The folder goes through the settings as in the running program, and Write reports 1 when it
    // has stored the value.
    void setTemplateFolder(const QString &folder) { ASSERT_EQ(ini->xBaseSettings.xFolderVorlage->Write(folder), 1); }

    std::unique_ptr<TSBIni> ini;
};

TEST_P(CentralVarDatabaseTest, TemplateSubFolderPaths)
{
    const TCentralVar &cv = CentralVar();
    // With the slash at the end of the folder, and one in front of the file name, the joined path
    // must still have single slashes. A blank name gives the subfolder without a slash at its end,
    // while GetDataPath ends with one. The second round expects the same forms for a folder stored
    // without the slash.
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
    // The folder is compared without regard to case, and what lies below it keeps its own
    // subfolders, as in a/b.png. Unterschrift2 merely begins like the wanted folder and must be
    // refused, so the match has to end at a whole folder name. The folder itself leaves an empty
    // rest.
    const Case cases[] = {
        {"/srv/vorlagen/Unterschrift/chef.png", 1, "chef.png"},
        {"/SRV/Vorlagen/unterschrift/a/b.png", 1, "a/b.png"},
        {"/srv/andere/Unterschrift/chef.png", -1, "/srv/andere/Unterschrift/chef.png"},
        {"/srv/vorlagen/Unterschrift2/chef.png", -1, "/srv/vorlagen/Unterschrift2/chef.png"},
        {"/srv/vorlagen/Unterschrift", 1, ""},
    };
    for (const Case &c : cases) {
        // MyRemovePath changes the string it is given, so each case works on a fresh one. With -1
        // the path stays as it was.
        QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(cv.MyRemovePath(mfUnterschrift, path), c.result) << c.path;
        EXPECT_EQ(path, QString::fromUtf8(c.after)) << c.path;
    }
}

TEST_P(CentralVarDatabaseTest, TheSystemReportHasItsSectionsAndNoPartOfThePassword)
{
    QTemporaryDir templates;
    // Only Infotext is created. The headings for Dokumentanhang and Unterschrift are expected all
    // the same, so a missing folder must not drop its section.
    QDir().mkpath(templates.filePath(QStringLiteral("Infotext")));
    QFile(templates.filePath(QStringLiteral("Brief.dotx"))).open(QIODevice::WriteOnly);
    QFile(templates.filePath(QStringLiteral("Infotext/Hinweis.docx"))).open(QIODevice::WriteOnly);
    setTemplateFolder(templates.path());
    ini->xBaseSettings.xSpkName->Write(QStringLiteral("Sparkasse Nord"));
    // Two log entries that differ in severity, 50 and 0. The report has to show the first and
    // leave out the second.
    db().exec(QStringLiteral("INSERT INTO AktionLog (Aktionsnummer, Lnr, Datum, Severity, Benutzer, Computer, Text) "
                             "VALUES (1, 1, ?, 50, 'mueller', 'PC1', 'Vorlage fehlt')"),
              {QDateTime(QDate(2024, 3, 1), QTime(9, 30))});
    db().exec(QStringLiteral("INSERT INTO AktionLog (Aktionsnummer, Lnr, Datum, Severity, Benutzer, Computer, Text) "
                             "VALUES (1, 2, ?, 0, 'mueller', 'PC1', 'nur Info')"),
              {QDateTime(QDate(2024, 3, 1), QTime(9, 31))});
    TCentralVar &cv = CentralVar();
    // Its first characters cannot stand in the random names of the test's folders and database.
    cv.SQLPassword = QStringLiteral("§¿9!geheim");
    cv.IniRec.DBVersion = QStringLiteral("140960");
    cv.myExecute.doEinzel = true;
    cv.ActualUser = QStringLiteral("mueller");

    QStringList lines;
    cv.GetSystem(lines, QString());
    const QString report = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("SQLPassword=*****")));
    EXPECT_FALSE(report.contains(QStringLiteral("§¿"))) << "not even the first character of the password";
    EXPECT_FALSE(report.contains(QStringLiteral("geheim")));

    // Every line that starts with a bracket counts as a heading. Comparing the whole list fixes
    // the order of the sections as well and lets no additional one through.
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
    // The three lines are the heading, the one file and the blank line that closes the section. An
    // entry for the Infotext folder would push the blank line out of this window.
    EXPECT_EQ(lines.mid(files, 3), (QStringList{"[Dateien - Vorlagen}", "Brief.dotx", ""})) << "files only, no folders";
    const int info = int(lines.indexOf(QStringLiteral("[Dateien - Vorlagen\\Infotext}")));
    EXPECT_EQ(lines.value(info + 1), QStringLiteral("Hinweis.docx"));
}

TEST_P(CentralVarDatabaseTest, AnUnreadableErrorHistoryIsNamedAsSuch)
{
    // With the table gone under its name the query for the history fails. The report has to go on
    // and say so in that section.
    db().exec(QStringLiteral("ALTER TABLE AktionLog RENAME TO AktionLogAlt"));
    QStringList lines;
    CentralVar().GetSystem(lines, QString());
    const int errors = int(lines.indexOf(QStringLiteral("[Bisherige Fehler]")));
    ASSERT_GE(errors, 0);
    EXPECT_EQ(lines.value(errors + 1), QStringLiteral("weitere Fehler nicht lesbar."));
}

KELMIRAD_BACKENDS(CentralVarDatabaseTest);

} // namespace
