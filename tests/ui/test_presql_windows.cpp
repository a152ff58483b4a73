// The pre-SQL windows on a started program: the rule list with its editor, preview and result
// dialog, and the result dialog asking before "SQL ausführen" runs the rules.
#include "ModalWindow.h"
#include "ProgramRunFixture.h"

#include "MainDatabaseFixture.h"

#include "clsIni.h"
#include "clsPreSQL.h"
#include "frmPreSQL.h"

#include "WindowPicture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace kelmirad;

namespace {

using test::withModal;

// The int parameter is the database type handed to startOnBackend, so every test body below runs
// against each backend the suite is instantiated with.
class PreSQLWindows : public test::ProgramRunTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ProgramRunTest::SetUp();
        // The result is kept rather than asserted at once, so that an absent PostgreSQL server is
        // reported by its own message before the general start failure. A fatal failure in SetUp
        // makes GoogleTest skip the test body, which is why the bodies may use cPreSQL without
        // checking it.
        const bool started = startOnBackend(GetParam());
        if (GetParam() == dbtPostgres && !m_server->available())
            FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
        ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
        ASSERT_NE(cPreSQL, nullptr);
        // Texts shown during the start are dropped here, so what a test later reads from m_ui
        // comes from its own actions.
        m_ui.clear();
    }
    // Builds an unconditional rule in memory only. The condition fields keep their defaults, and
    // the number is given by Append, whose return value the tests compare with 1 and 2.
    TPreSQLRec rule(const QString &target, const QString &value, bool active = true)
    {
        TPreSQLRec rec;
        rec.active = active;
        rec.TargetField = target;
        rec.TargetVal = value;
        return rec;
    }
    // The condition is joined to the statement as plain text, so values belong into params behind
    // question marks. A query that yields no row gives -1, which can never equal a real count.
    int hostCount(const QString &where, const QVariantList &params)
    {
        QSqlQuery q = m_host->DataBaseHost.exec(QStringLiteral("SELECT COUNT(*) FROM ZOZ18Einzelbrief_T WHERE ") + where, params);
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_P(PreSQLWindows, AnEmptyListOffersOnlyANewRuleAndACancelledOneLeavesNoRow)
{
    TFramePreSQL frame(*cPreSQL, *m_host);
    EXPECT_EQ(frame.ListAll(), 1);
    // An empty list still has one row, made of blank cells. A row count of 1 therefore means no
    // rule or one rule; only the cell texts or RecordCount tell the two apart.
    ASSERT_EQ(frame.Grid->rowCount(), 1);
    for (int c = 0; c < 7; ++c)
        EXPECT_TRUE(frame.Grid->item(0, c)->text().isEmpty());
    QStringList titles;
    for (int c = 0; c < frame.Grid->columnCount(); ++c)
        titles << frame.Grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titles, (QStringList{"Lnr", "Bed.", "Vgl.", "Wert.", "Verkn.", "Feld", "Wert"}));
    EXPECT_EQ(frame.Grid->columnWidth(4), 50);
    EXPECT_TRUE(frame.ActionNeu->isEnabled());
    for (QAction *a : {frame.ActionEdit, frame.ActionDelete, frame.ActionTest, frame.ActionApply})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(frame.ButtonUp->isEnabled());
    EXPECT_FALSE(frame.Single->Panel->isEnabled());
    EXPECT_EQ(frame.ButtonDown->toolTip(), QStringLiteral("Regel nach unten schieben"));
    frame.resize(700, 500);
    test::grabToFile(&frame, QStringLiteral("presql-list-empty"));

    // Returns the handler for one way of leaving the editor. The inner lambda copies byCloseBox,
    // because the parameter of the outer one is gone when the handler finally runs.
    const auto closeEditor = [](bool byCloseBox) {
        return [byCloseBox](TFormPreSQLEdit &editor) {
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("Regel bearbeiten"));
            // The number shown is the one the new rule would get, 1 for an empty list. It does not
            // mean that a row exists already: RecordCount is still 0 after the editor has closed.
            EXPECT_EQ(editor.Frame->LabelLnr->text(), QStringLiteral("1"));
            if (byCloseBox)
                editor.close();
            else
                editor.reject();
        };
    };
    // Both ways run on the same frame, so a row left behind by reject() would also spoil the
    // second pass. RecordCount is the telling check, since the grid shows one row either way.
    for (bool byCloseBox : {false, true}) {
        withModal<TFormPreSQLEdit>([&] { frame.ActionNeu->trigger(); }, closeEditor(byCloseBox));
        EXPECT_EQ(cPreSQL->RecordCount(), 0);
        EXPECT_EQ(frame.Grid->rowCount(), 1);
    }
}

TEST_P(PreSQLWindows, TheEditorStoresAtOkAndRefusesAnActiveRuleThatCannotRun)
{
    // The column names offered by the editor come from this setting, so it has to be written
    // before the editor opens: three names here, three entries in ComboTarget below.
    TSBSingleIni *fields = SBIni->xImportModulSettings.xFields;
    fields->xValMemo = QStringList{QStringLiteral("ANREDE"), QStringLiteral("NAME"), QStringLiteral("TITEL")};
    ASSERT_EQ(fields->Write(), 1);
    TFramePreSQL frame(*cPreSQL, *m_host);
    frame.ListAll();

    withModal<TFormPreSQLEdit>([&] { frame.ActionNeu->trigger(); }, [&](TFormPreSQLEdit &editor) {
        TFramePreSQLSingle &f = *editor.Frame;
        EXPECT_EQ(f.ComboTarget->count(), 3);
        EXPECT_EQ(f.ComboOp1->count(), 10);
        // isVisibleTo() asks whether the box would show inside the editor, so the answer does not
        // depend on the editor itself being on screen.
        EXPECT_FALSE(f.CheckReplace->isVisibleTo(&editor));
        f.CheckActive->setChecked(true);
        // setEditText() enters free text without choosing an entry, which is how a column outside
        // the three offered ones gets into the rule.
        f.ComboTarget->setEditText(QStringLiteral("GIBTSNICHT"));
        f.EditTarget->setText(QStringLiteral("Frau"));
        // This first accept() is refused because the rule is active and its target column is
        // unknown. The editor and its fields stay alive, so the same references are used for the
        // correction.
        editor.accept();
        EXPECT_TRUE(editor.isVisible()) << "the refused rule keeps the editor open";
        EXPECT_EQ(m_ui.texts(QStringLiteral("warning")),
                  QStringList{QStringLiteral("Die Regel kann so nicht aktiv gespeichert werden:\nDie Spalte \"GIBTSNICHT\" gibt es nicht in beiden Hosttabellen.")});
        // Only the target is corrected and a condition added; "Frau" is still in the value field
        // from the refused attempt and arrives in the grid below.
        f.ComboTarget->setEditText(QStringLiteral("ANREDE"));
        f.ComboField1->setEditText(QStringLiteral("NAME"));
        f.ComboOp1->setEditText(QStringLiteral("LIKE"));
        f.EditVal1->setText(QStringLiteral("%"));
        test::grabToFile(&editor, QStringLiteral("presql-editor"));
        editor.accept();
    });
    ASSERT_EQ(frame.Grid->rowCount(), 1);
    EXPECT_EQ(frame.Grid->item(0, 1)->text(), QStringLiteral("NAME"));
    EXPECT_EQ(frame.Grid->item(0, 6)->text(), QStringLiteral("Frau"));
    EXPECT_EQ(frame.SelectedLnr(), 1);
    EXPECT_EQ(frame.Single->EditTarget->text(), QStringLiteral("Frau"));
    EXPECT_TRUE(frame.ActionApply->isEnabled());
    // The rule is read back by its number instead of from the frame, which shows that OK stored
    // it. GetRec looks up the lnr set beforehand and fills in the other fields.
    TPreSQLRec stored;
    stored.lnr = 1;
    ASSERT_EQ(cPreSQL->GetRec(stored), 1);
    EXPECT_TRUE(stored.active);
    EXPECT_EQ(stored.Op1, QStringLiteral("LIKE"));
}

TEST_P(PreSQLWindows, PreviewAndApplyShowTheirWindows)
{
    // The two rules form a chain: the first writes "vorher" into all single letters, the second
    // turns "vorher" into "geprüft". Both are inactive, so nothing but the explicit apply below
    // changes the host.
    ASSERT_EQ(cPreSQL->Append(rule(QStringLiteral("ZUSATZINFO"), QStringLiteral("vorher"), false)), 1);
    TPreSQLRec conditioned = rule(QStringLiteral("ZUSATZINFO"), QStringLiteral("geprüft"), false);
    conditioned.CondField1 = QStringLiteral("ZUSATZINFO");
    conditioned.Op1 = QStringLiteral("=");
    conditioned.CondVal1 = QStringLiteral("vorher");
    ASSERT_EQ(cPreSQL->Append(conditioned), 2);
    // The sample host holds letters; the new server databases hold none.
    const int all = m_host->RecordCount(mEinzeldruck);
    TFramePreSQL frame(*cPreSQL, *m_host);
    frame.ListAll();
    // Preview and apply work on the selected rule; row 0 is rule 1, the number the preview then
    // shows.
    frame.SelectRow(0);

    withModal<TFormPreSQLPreview>([&] { frame.ActionTest->trigger(); }, [&](TFormPreSQLPreview &preview) {
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("Vorschau SQL-Verarbeitung"));
        EXPECT_EQ(preview.LabelRegel->text(), QStringLiteral("1"));
        EXPECT_EQ(preview.LabelDatensaetze->text(), QString::number(all));
        EXPECT_EQ(preview.LabelSQL->text(), QStringLiteral("SELECT * FROM ZOZ18Einzelbrief_T"));
        // Only whether rows appear is compared, so the check also holds for a host without
        // letters, where both sides are false.
        EXPECT_EQ(preview.Grid->model()->rowCount() > 0, all > 0);
        test::grabToFile(&preview, QStringLiteral("presql-preview"));
        // Changing the letter kind renews statement and count at once, without reopening the
        // window.
        preview.RadioSammel->setChecked(true);
        EXPECT_EQ(preview.LabelSQL->text(), QStringLiteral("SELECT * FROM ZOZ18Sammelbrief_T"));
        EXPECT_EQ(preview.LabelDatensaetze->text(), QString::number(m_host->RecordCount(mSammeldruck)));
        preview.accept();
    });

    // The inactive rule is applied all the same, and its lines are shown to be closed.
    withModal<TFormPreSQLResult>([&] { frame.ActionApply->trigger(); }, [&](TFormPreSQLResult &result) {
        EXPECT_EQ(result.windowTitle(), QStringLiteral("SQL-Regeln"));
        EXPECT_EQ(result.ModeBtn(), TFormPreSQLResult::mClose);
        EXPECT_TRUE(result.ButtonClose->isVisible());
        EXPECT_FALSE(result.ButtonYes->isVisible());
        EXPECT_TRUE(result.MemoLog->toPlainText().contains(QStringLiteral("Datensätze verändert."))) << result.MemoLog->toPlainText().toStdString();
        result.ButtonClose->click();
    });
    // Rule 1 has no condition, so each single letter now holds "vorher". The preview of rule 2
    // depends on this: its condition finds all letters only because rule 1 was applied first.
    EXPECT_EQ(hostCount(QStringLiteral("ZUSATZINFO = ?"), {QStringLiteral("vorher")}), all);

    frame.SelectRow(1);
    withModal<TFormPreSQLPreview>([&] { frame.ActionTest->trigger(); }, [&](TFormPreSQLPreview &preview) {
        EXPECT_EQ(preview.LabelRegel->text(), QStringLiteral("2"));
        EXPECT_EQ(preview.LabelDatensaetze->text(), QString::number(all));
        // The preview statement is built from the condition alone; the value the rule would write,
        // "geprüft", does not appear in it.
        EXPECT_EQ(preview.LabelSQL->text(), QStringLiteral("SELECT * FROM ZOZ18Einzelbrief_T WHERE (ZUSATZINFO = 'vorher')"));
        preview.accept();
    });

    // Moving the second rule up exchanges it with the first; the selection follows the rule.
    frame.ButtonUp->click();
    EXPECT_EQ(frame.Grid->currentRow(), 0);
    EXPECT_EQ(frame.Grid->item(0, 6)->text(), QStringLiteral("geprüft"));
    EXPECT_EQ(frame.Single->EditTarget->text(), QStringLiteral("geprüft"));
    // The moved rule is now in the first row, with nothing above it to change places with.
    EXPECT_FALSE(frame.ButtonUp->isEnabled());
}

TEST_P(PreSQLWindows, TheResultDialogsFourClosings)
{
    using A = Interaction::Answer;
    // Each row pairs a way of closing with the answer expected for it. The last one matters to
    // callers: even without a cancel button the close box yields Cancel, so asking with withCancel
    // = false can still return more than Yes or No.
    const struct {
        const char *name;
        bool withCancel;
        std::function<void(TFormPreSQLResult &)> close;
        A answer;
    } cases[] = {
        {"Durchführen", false, [](TFormPreSQLResult &d) { d.ButtonYes->click(); }, A::Yes},
        {"Nicht durchführen", true, [](TFormPreSQLResult &d) { d.ButtonNo->click(); }, A::No},
        {"Abbrechen", true, [](TFormPreSQLResult &d) { d.ButtonCancel->click(); }, A::Cancel},
        {"Escape", true, [](TFormPreSQLResult &d) { QTest::keyClick(&d, Qt::Key_Escape); }, A::Cancel},
        {"close box without Abbrechen", false, [](TFormPreSQLResult &d) { d.close(); }, A::Cancel},
    };
    TPreSQLResultDialog asking(m_form.get());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from Yes means that the No and Cancel expected in four of the cases can only
        // have come from AskExecute.
        A answer = A::Yes;
        withModal<TFormPreSQLResult>([&] { answer = asking.AskExecute({QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")}, c.withCancel); },
                                     [&](TFormPreSQLResult &d) {
                                         EXPECT_EQ(d.ModeBtn(), c.withCancel ? TFormPreSQLResult::mYesNoCancel : TFormPreSQLResult::mYesNo);
                                         EXPECT_EQ(d.ButtonCancel->isVisible(), c.withCancel);
                                         EXPECT_FALSE(d.ButtonClose->isVisible());
                                         EXPECT_EQ(d.MemoLog->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
                                         c.close(d);
                                     });
        EXPECT_EQ(answer, c.answer);
    }
    TFormPreSQLResult dialog(m_form.get());
    dialog.SetMode(TFormPreSQLResult::mYesNoCancel);
    dialog.SetMode(7);
    EXPECT_EQ(dialog.ModeBtn(), TFormPreSQLResult::mYesNoCancel) << "an unknown mode changes nothing";
    dialog.MemoLog->setPlainText(QStringLiteral("---- Regel 1 -------------------\nUPDATE ZOZ18Einzelbrief_T SET ANREDE = 'Frau'"));
    test::grabToFile(&dialog, QStringLiteral("presql-result"));
}

TEST_P(PreSQLWindows, SqlAusfuehrenAsksInTheResultDialog)
{
    TPreSQLResultDialog asking(m_form.get());
    // The dialog object is a local one registered through a pointer, so it must be unregistered
    // before this test returns; otherwise the registration would point to a destroyed object.
    SetPreSQLResultDialog(&asking);
    ASSERT_EQ(cPreSQL->Append(rule(QStringLiteral("ZUSATZINFO"), QStringLiteral("geprüft"))), 1);
    // The command is started through the action of the main window, which covers the whole way:
    // action, registered dialog with the statements in its log, Yes, and then the rules run on the
    // host.
    withModal<TFormPreSQLResult>([&] { m_form->action(QStringLiteral("CallbackPreSQLExecute"))->trigger(); },
                                 [&](TFormPreSQLResult &d) {
                                     EXPECT_EQ(d.windowTitle(), QStringLiteral("SQL-Regeln"));
                                     EXPECT_EQ(d.ModeBtn(), TFormPreSQLResult::mYesNo);
                                     EXPECT_TRUE(d.MemoLog->toPlainText().startsWith(QStringLiteral("---- Regel 1 -------------------\nUPDATE ZOZ18Einzelbrief_T")));
                                     d.ButtonYes->click();
                                 });
    SetPreSQLResultDialog(nullptr);
    EXPECT_TRUE(m_ui.texts(QStringLiteral("ask")).isEmpty()) << "no plain question box";
    // The count shows that Yes really ran the rule on all single letters. On a host without
    // letters both sides are 0.
    EXPECT_EQ(hostCount(QStringLiteral("ZUSATZINFO = ?"), {QStringLiteral("geprüft")}), m_host->RecordCount(mEinzeldruck));
}

} // namespace

// A TEST_P suite needs an instantiation to run; without this line none of the tests above would be
// executed.
KELMIRAD_BACKENDS(PreSQLWindows);
