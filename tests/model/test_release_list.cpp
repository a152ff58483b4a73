#include "Clock.h"
#include "MainDatabaseFixture.h"
#include "clsEmpfaengerDefault.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimeZone>

namespace kelmirad::test {
namespace {

class ReleaseList : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
        setProgramClock(clock.get());
        list = std::make_unique<TEmpfaengerDefault>(data->QueryEmpfaengerDefault);
    }
    void TearDown() override
    {
        setProgramClock(nullptr);
        list.reset();
        MainDatabaseTest::TearDown();
    }
    QString csv(const QByteArray &bytes)
    {
        const QString name = dir.filePath(QStringLiteral("liste%1.csv").arg(++files));
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return name;
    }
    QString importOf(const QByteArray &bytes, bool importNew = true, bool update = true, bool *result = nullptr)
    {
        QString report;
        const bool ok = list->Import(csv(bytes), importNew, update, report);
        if (result)
            *result = ok;
        return report;
    }
    static QString counts(int n, int u, int s)
    {
        return QStringLiteral("neue Datensätze                             : %1\r\naktualisierte Datensätze                    : %2\r\n"
                              "übersprungene Datensätze (ohne Veränderung) : %3")
            .arg(n)
            .arg(u)
            .arg(s);
    }

    QTemporaryDir dir;
    int files = 0;
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<TEmpfaengerDefault> list;
};

TEST_P(ReleaseList, SaveIsAnUpsertByPersonAndCanSendFollowsTheBlock)
{
    auto entry = list->CreateNew();
    entry->SetPersonennummer(Q_INT64_C(9123456789012));
    entry->SetBezeichnung(QStringLiteral("Müller"));
    entry->SetEMailAn(QStringLiteral("m@beispiel.de"));
    list->Save(*entry, false);
    entry->SetGesperrt(true);
    list->Save(*entry, true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EmpfaengerDefault")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Benutzer FROM EmpfaengerDefault")).toString(), QStringLiteral("tester"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ImportDate FROM EmpfaengerDefault")).isValid());
    bool blocked = false;
    EXPECT_FALSE(list->CanSendEMail(Q_INT64_C(9123456789012), blocked));
    EXPECT_TRUE(blocked);
    EXPECT_FALSE(list->CanSendEMail(1, blocked));
    EXPECT_FALSE(blocked);
    list->UpdateEmpfaengerEMail(Q_INT64_C(9123456789012), QStringLiteral("neu@beispiel.de"), QStringLiteral("c@beispiel.de"), QString());
    const int id = scalar(QStringLiteral("SELECT ID FROM EmpfaengerDefault")).toInt();
    const auto loaded = list->Load(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ConvertToString(), QStringLiteral("Pers.Nr.: 9123456789012 - Name: Müller - EMail-An: neu@beispiel.de - EMail-CC: "
                                                        "c@beispiel.de - Gesperrt: JA"));
    EXPECT_FALSE(list->Load(id + 1));
    list->DeletePersnummer(Q_INT64_C(9123456789012));
    EXPECT_FALSE(list->LoadByPersonennummer(Q_INT64_C(9123456789012)));
}

TEST_P(ReleaseList, ImportReportsNewUpdatedUnchangedAndBadLines)
{
    bool ok = false;
    QString report = importOf("\xEF\xBB\xBFpersonennummer;Name;EMAILAN;gesperrt;Beraternummer\r\n"
                              "123;;ohne-domain;JA;\r\n"
                              "124;Jörg;j@beispiel.de;1;12x\r\n"
                              "abc;X;;;\r\n"
                              ";leer;;;\r\n"
                              "125;Meier; Anna;x@beispiel.de;ja;4711\r\n",
                              true, true, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(report.startsWith(QStringLiteral("Import erfolgreich abgeschlossen!\r\n\r\n") + counts(2, 0, 0))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("FEHLER in Zeile 1 (Pers.Nr.: 123). E-Mail Adresse (An) ungültig (ohne-domain) Meldung: Das Format "
                                               "der E-Mail Adresse ist ungültig!")));
    EXPECT_TRUE(report.contains(QStringLiteral("FEHLER: Beraternummer ungültig (keine gültige Zahl): 12x")));
    EXPECT_TRUE(report.contains(QStringLiteral("FEHLER: Personennummer ungültig (keine gültige Zahl): abc")));
    EXPECT_TRUE(report.contains(QStringLiteral("FEHLER in Zeile 5: mehr Werte als Spalten")));
    EXPECT_TRUE(report.contains(QStringLiteral("neue Datensätze:\r\nPers.Nr.: 123 - EMail-An: ohne-domain - Gesperrt: JA")));
    EXPECT_FALSE(list->LoadByPersonennummer(125));
    const auto first = list->LoadByPersonennummer(123);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->GetFehler());
    EXPECT_TRUE(first->GetGesperrt());
    const auto second = list->LoadByPersonennummer(124);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetBezeichnung(), QStringLiteral("Jörg"));
    EXPECT_FALSE(second->GetGesperrt());
    EXPECT_EQ(second->GetBeraternummer(), 0);
    EXPECT_TRUE(second->GetFehler());
    EXPECT_EQ(ui.progressCount(), 1);

    // Again, one entry changed, in Windows-1252: the other counts as unchanged and is stamped anew.
    clock->advance(3600 * 1000);
    QStringEncoder windows("windows-1252");
    report = importOf(QByteArray(windows.encode(QStringLiteral("Personennummer;Name;EMailAn;gesperrt;Beraternummer\r\n"
                                                               "123;;ohne-domain;ja;\r\n"
                                                               "124;Jörg Ä;j@beispiel.de;1;12x\r\n"))));
    EXPECT_TRUE(report.contains(counts(0, 1, 1))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("aktualisierte Datensätze:\r\nPers.Nr.: 124 - Name: Jörg Ä - EMail-An: j@beispiel.de - Gesperrt: "
                                               "NEIN (bisher: Pers.Nr.: 124 - Name: Jörg - EMail-An: j@beispiel.de - Gesperrt: NEIN)")));
    EXPECT_EQ(Database::normalise(scalar(QStringLiteral("SELECT ImportDate FROM EmpfaengerDefault WHERE Personennummer=123")), QMetaType::QDateTime)
                  .toDateTime(),
              clock->now());

    // Only new ones: existing persons are neither changed nor counted.
    report = importOf("Personennummer;Name\r\n123;Anders\r\n", true, false);
    EXPECT_TRUE(report.contains(counts(0, 0, 0)));
    EXPECT_EQ(list->LoadByPersonennummer(123)->GetBezeichnung(), QString());
}

TEST_P(ReleaseList, UnreadableFilesFailWithTheirReason)
{
    struct Case {
        const char *name;
        QByteArray content;
        bool exists;
        QString reason;
    };
    for (const Case &c : {Case{"missing", {}, false, "existiert nicht"}, Case{"empty", "", true, "Die Datei ist leer."},
                          Case{"header only", "Personennummer;Name\r\n", true, "keine Datenzeile"}}) {
        SCOPED_TRACE(c.name);
        QString report;
        const QString file = c.exists ? csv(c.content) : dir.filePath(QStringLiteral("fehlt.csv"));
        EXPECT_FALSE(list->Import(file, true, true, report));
        EXPECT_TRUE(report.startsWith(QStringLiteral("Import fehlgeschlagen!"))) << report.toStdString();
        EXPECT_TRUE(report.contains(c.reason));
        EXPECT_TRUE(report.contains(counts(0, 0, 0)));
    }
    bool ok = false;
    const QString report = importOf("Name;EMailAn\r\nX;x@beispiel.de\r\n", true, true, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(report.contains(QStringLiteral("Fehler: Personennummer existiert in Import-Datei nicht.")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EmpfaengerDefault")).toInt(), 0);
}

// The server refuses a name beyond its column; SQLite stores texts of any length.
class ReleaseListOnServer : public ReleaseList {};

TEST_P(ReleaseListOnServer, ADatabaseFailureStoresNothingOfTheImport)
{
    const QByteArray longName(300, 'n');
    bool ok = false;
    const QString report = importOf("Personennummer;Name\r\n1;kurz\r\n2;" + longName + "\r\n", true, true, &ok);
    EXPECT_TRUE(report.startsWith(QStringLiteral("Import fehlgeschlagen, es wurde nichts gespeichert!"))) << report.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EmpfaengerDefault")).toInt(), 0);
}

KELMIRAD_BACKENDS(ReleaseList);
INSTANTIATE_TEST_SUITE_P(Server, ReleaseListOnServer, ::testing::Values(int(dbtPostgres)), backendName);

} // namespace
} // namespace kelmirad::test
