// "Übernahme starten" from the main window on the sample data: letters, PDF files and lists with
// the real LibreOffice, on both databases; closing the window during a run.
#include "ProgramRunFixture.h"

#include "SampleDatabases.h"
#include "SampleTemplates.h"
#include "ShippedListTemplates.h"
#include "clsAktionen.h"
#include "clsIni.h"
#include "clsRunDriver.h"
#include "frmDatacenter.h"
#include "uBusyState.h"
#include "uRunCheckpoint.h"
#include "uRunDialogs.h"
#include "uRunPanel.h"
#include "DocumentSession.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSet>
#include <QTest>
#include <QTreeView>

namespace kelmirad::test {
namespace {

class TransferDialog : public IRunDialogs {
public:
    bool ExecuteTransfer(int, bool) override
    {
        ++asked;
        TExecute &run = CentralVar().myExecute;
        run.doEinzel = true;
        run.doSammel = true;
        run.doDBCompress = true;
        run.Aktionname = QStringLiteral("Beispiellauf");
        return true;
    }
    QList<int> SelectAktion(const QString &) override { return {}; }
    std::optional<QDate> Datum(const QString &, int) override { return std::nullopt; }
    bool DatumRegenerate() override { return false; }
    int Memo(const QString &, QStringList &) override { return 2; }
    int asked = 0;
};

class RunWindow : public ProgramRunTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        SetRunDialogs(nullptr);
        RunCheckpoint::SetHook(nullptr);
        ProgramRunTest::TearDown();
    }
    // The first start with the sample data; on PostgreSQL the same contents on the test server.
    // The checks want the two separator sheets, which printing ships; a letter stands in for them.
    void startOnSampleData()
    {
        startOnBackendSample();
        if (HasFatalFailure())
            return;
        const QString templates = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha();
        for (const QString &sheet : {QStringLiteral("Trennblatt.dotx"), QStringLiteral("TrennblattAktion.dotx")})
            QFile::copy(QDir(templates).filePath(QStringLiteral("Einzelbrief.docx")), QDir(templates).filePath(sheet));
        // Yes to the checks' questions: missing units redirected, warnings accepted.
        for (int i = 0; i < 3; ++i)
            m_ui.pushConfirm(true);
    }
    void startOnBackendSample()
    {
        if (GetParam() == dbtSqlite) {
            startWithSampleDatabases();
            return;
        }
        ASSERT_TRUE(createServerDatabases()) << "the PostgreSQL test server is missing";
        SampleDatabases::fill(m_server->main(), m_server->host());
        const QString archive = m_dir.filePath(QStringLiteral("Archiv"));
        const QString templates = m_dir.filePath(QStringLiteral("Vorlagen"));
        QDir().mkpath(archive);
        SampleTemplates::write(templates);
        ASSERT_TRUE(ShippedListTemplates::install(templates));
        // As a first start with the sample data sets them: the folders and the Word extension.
        m_server->setIni({{6, templates}, {7, archive}, {38, QStringLiteral(".docx")}});
        configureServerDatabases();
        ASSERT_TRUE(start()) << m_ui.texts().join(" | ").toStdString();
    }
    int hostRows(const QString &table)
    {
        QSqlQuery q = m_host->DataBaseHost.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return q.next() ? q.value(0).toInt() : -1;
    }

    TransferDialog dialog;
};

TEST_P(RunWindow, TransferOnTheSampleDataEndsWithLettersPdfFilesAndLists)
{
    startOnSampleData();
    ASSERT_FALSE(HasFatalFailure());
    TCentralVar &cv = CentralVar();
    ASSERT_TRUE(documentSession().hasOffice()) << "LibreOffice must be installed (scripts/install-deps.sh)";
    SetRunDialogs(&dialog);
    ASSERT_EQ(SBIni->xBaseSettings.xBriefeAlsPDF->Write(true), 1);
    ASSERT_EQ(SBIni->xBaseSettings.xPrintBeraterlisteEmpf->Write(true), 1);
    const int einzel = hostRows(cv.TableNameEinzel);
    const int sammel = hostRows(cv.TableNameSammel);
    ASSERT_GT(einzel + sammel, 0);
    const int papers = hostRows(cv.TableNameBriefUnterlagen);

    QAction *transfer = m_form->action(QStringLiteral("CallBackStartTransfer"));
    ASSERT_NE(transfer, nullptr);
    ASSERT_TRUE(transfer->isEnabled());
    transfer->trigger();

    EXPECT_EQ(dialog.asked, 1);
    EXPECT_FALSE(BusyState().isBusy());
    const int run = m_form->RunDriver().Aktionsnummer();
    ASSERT_GT(run, 0) << memoText().toStdString() << "\n" << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(m_form->RunDriver().Finished()) << memoText().toStdString() << "\n" << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(memoText().contains("Host-Tabellen korrekt geleert.")) << memoText().toStdString();
    EXPECT_FALSE(memoText().contains("Aktion fehlerhaft beendet."));
    EXPECT_EQ(m_form->PageControlMain->currentIndex(), int(TFormMain::PageMeldungen));
    // The host letter tables are empty, the papers stay; the counters show it.
    EXPECT_EQ(hostRows(cv.TableNameEinzel), 0);
    EXPECT_EQ(hostRows(cv.TableNameSammel), 0);
    EXPECT_EQ(hostRows(cv.TableNameBriefUnterlagen), papers);
    EXPECT_EQ(m_form->LabelCnEinzel->text(), "0");

    // Every letter has its Word file, its PDF file and its page count.
    QSqlQuery letters = m_data->DatabaseDaten.exec(
        QStringLiteral("SELECT Dokumentpfad, Dokumentname, DokumentnamePDF, AnzahlSeiten FROM Dokument WHERE Aktionsnummer = ?"), {run});
    int made = 0;
    while (letters.next()) {
        const QString folder = TclsDokument::DokumentFolder(letters.value(0).toString().trimmed());
        EXPECT_TRUE(QFileInfo(folder + letters.value(1).toString().trimmed()).size() > 0);
        EXPECT_TRUE(QFileInfo(folder + letters.value(2).toString().trimmed()).size() > 0);
        EXPECT_GE(letters.value(3).toInt(), 1);
        ++made;
    }
    EXPECT_GT(made, 0);
    // The adviser lists lie in the run folder beside the letters.
    cAktion->SetAktion(run);
    const QStringList files = QDir(cAktion->GetFolder()).entryList(QDir::Files);
    EXPECT_EQ(files.filter(QStringLiteral(".docx")).size(), made);
    EXPECT_GT(files.filter(QStringLiteral(".pdf")).size(), made) << files.join(' ').toStdString();
    // The run panel shows the letters made and offers no abort once the run is over.
    EXPECT_EQ(m_form->RunPanel->LabelCounter->text(), QString::number(made));
    EXPECT_EQ(m_form->RunPanel->LabelPhase->text(), QStringLiteral("Aktion %1 erfolgreich beendet.").arg(run));
    EXPECT_FALSE(m_form->RunPanel->ButtonAbbrechen->isEnabled());

    // "Letzte Aktion" shows the run with all its letters in the data center.
    TFrameDataCenter *frame = m_form->DataCenterFrame();
    for (QCheckBox *box : {frame->CheckGedruckt, frame->CheckGesendet, frame->CheckBlockiert})
        box->setChecked(true);
    m_form->action(QStringLiteral("LoadAktion"))->trigger();
    EXPECT_EQ(m_form->PageControlMain->currentIndex(), int(TFormMain::PageDatacenter));
    TDCTreeModel *tree = frame->Logic()->Model();
    ASSERT_EQ(tree->rowCount(), 1);
    EXPECT_TRUE(tree->index(0, 0).data().toString().startsWith(QStringLiteral("Aktion: %1 - ").arg(run))) << tree->index(0, 0).data().toString().toStdString();
    EXPECT_EQ(tree->nodeOf(tree->index(0, 0))->record().Anzahl, made);

    // A click on every node of the run made in this program session shows its page; the counts
    // of templates per adviser were read at the start, before the run.
    frame->ExpandAll();
    QSet<int> kinds;
    QList<QModelIndex> open{tree->index(0, 0)};
    while (!open.isEmpty()) {
        const QModelIndex index = open.takeFirst();
        frame->TreeView->scrollTo(index);
        QTest::mouseClick(frame->TreeView->viewport(), Qt::LeftButton, Qt::NoModifier, frame->TreeView->visualRect(index).center());
        kinds.insert(tree->nodeOf(index)->record().DCtyp);
        frame->TreeView->expand(index);
        for (int row = 0; row < tree->rowCount(index); ++row)
            open << tree->index(row, 0, index);
    }
    for (const int kind : {gAktion, gBerater, gVorlage, gDokument, gKunde})
        EXPECT_TRUE(kinds.contains(kind)) << "no node of kind " << kind;
    EXPECT_TRUE(m_ui.texts(QStringLiteral("error")).isEmpty()) << m_ui.texts(QStringLiteral("error")).join(" | ").toStdString();
}

TEST_P(RunWindow, ClosingDuringARunAsksNoGoesOnYesStopsAndEndsOnceTheRunHasReturned)
{
    startOnSampleData();
    ASSERT_FALSE(HasFatalFailure());
    SetRunDialogs(&dialog);
    const QString question = QStringLiteral("Laufende Dokumentenerstellung abbrechen?\nProgramm wird beendet.");
    int closes = 0;
    bool commandsDisabled = false;
    bool abortOffered = false;
    RunCheckpoint::SetHook([&](const char *name) {
        const QByteArray at(name);
        if (at == RunCheckpoint::Phase2) {
            m_ui.clear();
            commandsDisabled = !m_form->action(QStringLiteral("CallBackStartTransfer"))->isEnabled();
            abortOffered = m_form->RunPanel->ButtonAbbrechen->isEnabled();
            // No: the run goes on.
            m_ui.pushConfirm(false);
            m_form->close();
            ++closes;
            EXPECT_TRUE(m_form->isVisible());
        } else if (at == RunCheckpoint::Phase2Between) {
            m_ui.pushConfirm(true);
            m_form->close();
            ++closes;
            // The window waits for the run.
            EXPECT_TRUE(m_form->isVisible());
        }
    });
    const int einzel = hostRows(CentralVar().TableNameEinzel);
    const int sammel = hostRows(CentralVar().TableNameSammel);
    m_form->action(QStringLiteral("CallBackStartTransfer"))->trigger();
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(commandsDisabled);
    EXPECT_TRUE(abortOffered);
    EXPECT_EQ(m_ui.texts("confirm").count(question), 2);
    const int run = m_form->RunDriver().Aktionsnummer();
    ASSERT_GT(run, 0);
    EXPECT_FALSE(m_form->RunDriver().Finished());
    QSqlQuery log = m_data->DatabaseDaten.exec(QStringLiteral("SELECT Text FROM AktionLog WHERE Aktionsnummer = ? ORDER BY Lnr"), {run});
    QStringList lines;
    while (log.next())
        lines << log.value(0).toString();
    EXPECT_TRUE(lines.contains(TclsRunDriver::AbortText)) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.contains("Phase 3 - Erstellen der Dokumente"));
    EXPECT_EQ(hostRows(CentralVar().TableNameEinzel), einzel);
    EXPECT_EQ(hostRows(CentralVar().TableNameSammel), sammel);
    EXPECT_FALSE(documentSession().isRunning());
    // The window closes once the run has returned, and the end runs once.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isVisible(), 5000);
    QSqlQuery ends = m_data->DatabaseDaten.exec(QStringLiteral("SELECT COUNT(*) FROM EMemory WHERE Zusatztext = 'Programmende'"));
    ASSERT_TRUE(ends.next());
    EXPECT_EQ(ends.value(0).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, RunWindow, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), backendName);

} // namespace
} // namespace kelmirad::test
