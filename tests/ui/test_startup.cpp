#include "BaseFolder.h"
#include "CentralVar.h"
#include "clsEMemory.h"
#include "clsError.h"
#include "dtaDaten.h"
#include "frmMain.h"
#include "SampleDatabases.h"
#include "ScriptedInteraction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

// Runs the program's start-up the way main() does, on the offscreen platform.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setBaseFolder(m_dir.path());
        CentralVar() = TCentralVar();
        setInteraction(&m_ui);
    }
    void TearDown() override
    {
        setInteraction(nullptr);
        setBaseFolder(QString());
        delete cEMemory;
        cEMemory = nullptr;
        delete cError;
        cError = nullptr;
        CentralVar() = TCentralVar();
    }

    // True when the program keeps running after start-up.
    bool start(TFormMain &form)
    {
        QSignalSpy finished(&form, &TFormMain::startupFinished);
        form.show();
        EXPECT_TRUE(finished.wait(20000));
        return !finished.isEmpty() && finished.first().first().toBool();
    }

    static QByteArray digest(const QString &file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    QTemporaryDir m_dir;
    ScriptedInteraction m_ui;
};

TEST_F(StartupTest, FirstStartCreatesTheSampleDatabasesAndShowsTheMainWindow)
{
    TFormMain form;
    TDataModuleDaten data;
    DataModuleDaten = &data;
    ASSERT_TRUE(start(form)) << m_ui.texts().join(" | ").toStdString();

    EXPECT_TRUE(QFileInfo::exists(SampleDatabases::mainFile(m_dir.path())));
    EXPECT_TRUE(QFileInfo::exists(SampleDatabases::hostFile(m_dir.path())));
    EXPECT_TRUE(data.dbIsRunning);
    QStringList pages;
    for (int i = 0; i < form.PageControlMain->count(); ++i)
        pages << form.PageControlMain->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Einzelbrief", "Sammelbrief ", "Meldungen", "Datacenter"}));
    EXPECT_EQ(form.StatusPanels[0]->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_TRUE(m_ui.texts("error").isEmpty()) << m_ui.texts().join(" | ").toStdString();

    // Errors reported from now on reach the "Meldungen" page.
    cError->AddLogLineStd(20, 23, 1, QStringLiteral("Testmeldung"), false);
    EXPECT_TRUE(form.MemoLog->toPlainText().contains(QStringLiteral("Testmeldung")));

    form.close();
    EXPECT_FALSE(form.isVisible());
    DataModuleDaten = nullptr;
}

TEST_F(StartupTest, StartAndEndAreWrittenToTheErrorMemory)
{
    TFormMain form;
    TDataModuleDaten data;
    DataModuleDaten = &data;
    ASSERT_TRUE(start(form));
    ASSERT_NE(cEMemory, nullptr);
    const QString rows = QStringLiteral("SELECT Severity, ErrUnit, Modul, ErrCode, Zusatztext FROM EMemory ORDER BY Lnr");
    auto texts = [&] {
        QStringList result;
        QSqlQuery q = data.DatabaseDaten.exec(rows);
        while (q.next())
            result << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                  q.value(4).toString()}.join('|');
        return result;
    };
    EXPECT_EQ(texts(), QStringList{"0|frmMain|000|000|Programmstart"});

    cError->AddLogLineStd(20, 23, 4, QStringLiteral("Drucker fehlt"), false);
    form.close();
    EXPECT_EQ(texts(), (QStringList{"0|frmMain|000|000|Programmstart", "20|frmMain|004|023|Drucker fehlt", "0|frmMain|000|000|Programmende"}));
    DataModuleDaten = nullptr;
}

TEST_F(StartupTest, SecondStartUsesTheExistingDatabases)
{
    {
        TFormMain form;
        TDataModuleDaten data;
        DataModuleDaten = &data;
        ASSERT_TRUE(start(form));
        data.DatabaseDaten.exec(QStringLiteral("INSERT INTO GST (EMPF_GST) VALUES (123)"));
        form.close();
        DataModuleDaten = nullptr;
    }
    CentralVar() = TCentralVar();
    TFormMain form;
    TDataModuleDaten data;
    DataModuleDaten = &data;
    ASSERT_TRUE(start(form));
    QSqlQuery q = data.DatabaseDaten.exec(QStringLiteral("SELECT COUNT(*) FROM GST WHERE EMPF_GST = 123"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1) << "the database of the first start is kept";
    form.close();
    DataModuleDaten = nullptr;
}

TEST_F(StartupTest, ADatabaseThatIsNoDatabaseEndsWithAMessageAndStaysUntouched)
{
    const QString file = SampleDatabases::mainFile(m_dir.path());
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile garbage(file);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    const QByteArray before = digest(file);

    TFormMain form;
    TDataModuleDaten data;
    DataModuleDaten = &data;
    EXPECT_FALSE(start(form));
    ASSERT_EQ(m_ui.texts("error").size(), 1) << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(m_ui.texts("error").first().startsWith(QStringLiteral("Datenbank: ZOZ18Daten nicht gefunden.")));
    EXPECT_EQ(digest(file), before);
    DataModuleDaten = nullptr;
}

TEST_F(StartupTest, ServerThatIsDownEndsWithAMessage)
{
    CentralVar().dbtype = dbtPostgres;
    CentralVar().SQLServer = QStringLiteral("127.0.0.1");
    CentralVar().SQLPort = 1;
    CentralVar().SQLName = QStringLiteral("kelmirad");
    CentralVar().SQLUser = QStringLiteral("kelmirad");
    TFormMain form;
    TDataModuleDaten data;
    DataModuleDaten = &data;
    EXPECT_FALSE(start(form));
    ASSERT_EQ(m_ui.texts("error").size(), 1);
    EXPECT_TRUE(m_ui.texts("error").first().startsWith(QStringLiteral("Datenbank: ZOZ18Daten nicht gefunden.")));
    DataModuleDaten = nullptr;
}

TEST_F(StartupTest, ClosingDuringARunAsksAndNoKeepsTheWindow)
{
    TFormMain form;
    TDataModuleDaten data;
    DataModuleDaten = &data;
    ASSERT_TRUE(start(form));
    CentralVar().isCreatingDocs = true;
    m_ui.pushConfirm(false);
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(CentralVar().isAppClosing);
    EXPECT_TRUE(m_ui.hasShown(QStringLiteral("Laufende Dokumentenerstellung abbrechen?\nProgramm wird beendet.")));

    m_ui.pushConfirm(true);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(CentralVar().isAppClosing);
    DataModuleDaten = nullptr;
}

} // namespace
