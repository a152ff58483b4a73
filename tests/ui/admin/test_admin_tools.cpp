/*
 * Drives the administration dialog TFormAdminTools through its widgets and checks what each action
 * leaves in the database, in the texts shown to the user and in the controls. A backend has to be
 * started before open() builds the dialog, because the dialog works on shared globals such as
 * SBIni, cEMailUser and DataModuleDaten. Tests queue the answers to expected prompts in m_ui, act
 * on a frame, end the dialog with accept() or reject(), and then read the tables with their own
 * SQL instead of trusting the dialog. The TEST_P tests run once on SQLite and once on PostgreSQL,
 * the TEST_F tests on the sample databases, and the AdminSettingsRules tests call plain functions
 * without a dialog. Many case tables run in sequence on one dialog or one database, so a case may
 * depend on what the case before it left behind.
 */
#include "ModalWindow.h"
#include "ProgramRunFixture.h"

#include "MailFixture.h"
#include "RaisedReport.h"
#include "RefusedWrite.h"
#include "SampleTemplates.h"
#include "ShippedListTemplates.h"
#include "DocxPackage.h"
#include "TestDatabase.h"
#include "clsEMailUser.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsMailModul.h"
#include "clsRegistry.h"
#include "clsPapierkategorie.h"
#include "clsVorlage.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterliste.h"
#include "clsrbUnterlagen.h"
#include "frmPapKat.h"
#include "frmAdmBasics.h"
#include "frmAdmLists.h"
#include "frmAdmMail.h"
#include "frmAdmOffice.h"
#include "frmAdmPapers.h"
#include "frmAdmShipping.h"
#include "frmAdmStaff.h"
#include "frmAdmTemplates.h"
#include "frmAdmTools.h"
#include "frmAdmVariables.h"
#include "frmImportBerater.h"
#include "frmListTemplateEdit.h"
#include "frmMailDialogs.h"
#include "uAdminSettings.h"

#include "WindowPicture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace kelmirad;

namespace {

// What table Ini holds for a key, in the column of its type.
QVariant storedSetting(int key)
{
    // The value is read with SQL and not through SBIni, so a setting that changed only in memory
    // still shows its old value here. The tests rely on this to tell "written" from "held by the
    // program".
    QSqlQuery row = DataModuleDaten->DatabaseDaten.exec(
        QStringLiteral("SELECT WertAlpha, WertNum, WertBoole, WertMemo FROM Ini WHERE IniKey = %1").arg(key));
    // A key without a row gives an invalid QVariant, which differs from an empty string or 0. A
    // before-and-after comparison therefore also notices a row that was created in between.
    if (!row.next())
        return QVariant();
    // The row does not say which of its four value columns counts; only the setting object with
    // the same key knows its type. A key that has a row but no setting object ends in the invalid
    // QVariant at the bottom.
    for (const auto &single : SBIni->Settings()) {
        if (single->xKey != key)
            continue;
        switch (single->xMode) {
        case mAlpha: return row.value(0).toString();
        case mNum: return row.value(1).toInt();
        case mBoolean: return row.value(2).toBool();
        // A memo holds one list entry per line, parted by CR LF: "bank.de\r\nfiliale.de" becomes a
        // list of two. An empty memo becomes a list with one empty string, not an empty list,
        // because split keeps empty parts.
        case mMemo: return row.value(3).toString().split(QStringLiteral("\r\n"));
        }
    }
    return QVariant();
}

// The catalogue row of a paper text as table Unterlagentexte holds it, one column per entry.
QVariantMap paperRow(const QString &text)
{
    // The text is bound as a parameter, so a paper name with a quote in it needs no escaping.
    QSqlQuery row = DataModuleDaten->DatabaseDaten.exec(QStringLiteral("SELECT * FROM Unterlagentexte WHERE Unterlagentext = ?"), {text});
    QVariantMap result;
    // An unknown paper gives an empty map. Looking up a column in it yields an invalid value,
    // which reads as an empty string, 0 or false in the conversions the tests use.
    if (!row.next())
        return result;
    // PostgreSQL folds unquoted column names to lower case while SQLite keeps them as declared.
    // Lower-casing the keys lets one lookup such as "einmaldruckcn" work on both backends.
    for (int i = 0; i < row.record().count(); ++i)
        result.insert(row.record().fieldName(i).toLower(), row.value(i));
    return result;
}

// Returns void because a gtest ASSERT leaves its function with a plain return. A failed open
// therefore ends only this helper and marks the test as failed; the calling test goes on.
void writeFile(const QString &path)
{
    // Creates the whole chain of folders first, which a path such as "Bank/Anleitung.docx" inside
    // a fresh folder needs, since QFile::open does not create folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("Inhalt");
}

// A file that is absent or cannot be opened reads as empty, just like a file of zero bytes. A
// caller that uses the result as its reference must first make sure that it is not empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Opening with WriteOnly truncates, so the bytes replace the old content completely. The
    // folder must already exist, as this helper creates none, unlike writeFile.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// What the interaction showed, each as "kind: text".
QStringList shownWithKind(const ScriptedInteraction &ui)
{
    // Joining kind and text lets one comparison check the order of the messages, their wording and
    // how they were presented, for example "confirm-warning: ..." as against "confirm: ...".
    QStringList result;
    for (const ScriptedInteraction::Shown &shown : ui.shown())
        result << shown.kind + QStringLiteral(": ") + shown.text;
    return result;
}

// The list template window ignores Escape; one a test left open is a failure, closed by force.
void closeLeftOpen(TFormListTemplateEdit &window)
{
    // Called as the last step inside a withModal handler. A window still open there would keep its
    // modal loop running, and the click that opened it would not return.
    if (!window.isVisible())
        return;
    // The failure is recorded without leaving the function, so that the window is still closed on
    // the next line. done() ends the dialog directly and does not go through reject(), which this
    // window does not obey.
    ADD_FAILURE() << "the list template window was left open";
    window.done(QDialog::Rejected);
}

// These three texts are compared character for character, line breaks included. A change of
// wording or of a break in the dialog has to be made here too.
const QString SupportQuestion = QStringLiteral("Wir bitten Sie eine Bearbeitung der Vorlagen nur im Supportfall\n"
                                               "und mit unserer Unterstützung durchzuführen.\n"
                                               "Wollen Sie wirklich fortfahren?");
const QString SaveQuestion = QStringLiteral("Sie haben Änderungen auf dieser Seite vorgenommen.\n"
                                            "Vor dem Bearbeiten der Vorlagen müssen die Änderungen gespeichert werden.\n"
                                            "Wollen Sie ihre Änderungen jetzt speichern?");
const QString StillOpenText = QStringLiteral("Die Vorlage ist noch in der Textverarbeitung geöffnet. Bitte speichern und schließen Sie "
                                             "sie dort zuerst.");

} // namespace

// Starts no database by itself: a TEST_F built on this class must call startWithSampleDatabases()
// before open().
class AdminToolsTest : public test::ProgramRunTest {
protected:
    // The dialog gets m_form as its Qt parent, but the unique_ptr owns it; deleting it early also
    // takes it out of the parent's list of children. In "form = open()" the new dialog is built
    // before the old one is destroyed, so both exist for a moment.
    std::unique_ptr<TFormAdminTools> open() { return std::make_unique<TFormAdminTools>(m_form.get()); }
};

// Runs the same test on the database type given as the parameter. A fatal failure in SetUp keeps
// gtest from running the test body, so no test works on a backend that did not start.
class AdminToolsBackendTest : public AdminToolsTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        AdminToolsTest::SetUp();
        // The result is kept and not asserted at once, so that an absent PostgreSQL server can be
        // reported by its own clear message first. m_server is looked at only when the parameter
        // is PostgreSQL, thanks to the short-circuit of the condition.
        const bool started = startOnBackend(GetParam());
        if (GetParam() == dbtPostgres && !m_server->available())
            FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
        ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
        // Drops the texts that starting up has shown. Otherwise tests that compare m_ui.texts()
        // with an exact list would also find the start messages in it.
        m_ui.clear();
    }
};

// Every control of the table reaches its setting in table Ini with OK, and comes back when the
// dialog opens again.
TEST_P(AdminToolsBackendTest, EveryControlReachesItsSettingAndComesBack)
{
    using Form = TFormAdminTools;
    // Each row ties a setting key to the change made in the dialog and the value expected in table
    // Ini. An invalid QVariant as the expected value stands for the template folder as it was
    // before the dialog opened.
    struct Row {
        int key;
        std::function<void(Form &)> change;
        QVariant stored;
    };
    // In some rows the stored value differs from the typed one on purpose. "/srv/archiv//" loses
    // one separator and becomes "/srv/archiv/", "docx" gets its dot and becomes ".docx", and the
    // template folder is typed with an added "/" that must be gone again after OK.
    const QList<Row> rows = {
        {2, [](Form &f) { f.FrameStaff->CheckBeraterVomHost->setChecked(true); }, true},
        {3, [](Form &f) { f.FrameBasics->EditSpkName->setText(QStringLiteral("Sparkasse Nordhang")); }, QStringLiteral("Sparkasse Nordhang")},
        {5, [](Form &f) { f.FrameBasics->CheckBriefChange->setChecked(true); }, true},
        {70, [](Form &f) { f.FrameBasics->ComboMissingAdv->setCurrentIndex(2); }, 2},
        {8, [](Form &f) { f.FrameLists->CheckBeraterlistenEmpf->setChecked(true); }, true},
        {75, [](Form &f) { f.FrameLists->CheckBeraterlistenKD->setChecked(true); }, true},
        {31, [](Form &f) { f.FrameBasics->CheckCheckOld->setChecked(true); }, true},
        {32, [](Form &f) { f.FrameBasics->SpinDaysOld->setValue(17); }, 17},
        {7, [](Form &f) { f.FrameBasics->EditFolderArchiv->setText(QStringLiteral("/srv/archiv//")); }, QStringLiteral("/srv/archiv/")},
        {6, [](Form &f) { f.FrameBasics->EditFolderVorlage->setText(f.FrameBasics->EditFolderVorlage->text() + QStringLiteral("/")); }, QVariant()},
        {33, [](Form &f) { f.FrameVariables->CheckVariable1->setChecked(true); }, true},
        {34, [](Form &f) { f.FrameVariables->EditVariable[0]->setText(QStringLiteral("z. Hd.")); }, QStringLiteral("z. Hd.")},
        {40, [](Form &f) { f.FrameVariables->EditVariable[1]->setText(QStringLiteral("GmbH")); }, QStringLiteral("GmbH")},
        {41, [](Form &f) { f.FrameVariables->EditVariable[2]->setText(QStringLiteral("v3")); }, QStringLiteral("v3")},
        {42, [](Form &f) { f.FrameVariables->EditVariable[3]->setText(QStringLiteral("v4")); }, QStringLiteral("v4")},
        {43, [](Form &f) { f.FrameVariables->EditVariable[4]->setText(QStringLiteral("v5")); }, QStringLiteral("v5")},
        {44, [](Form &f) { f.FrameVariables->ComboDateFmt->setCurrentText(QStringLiteral("JJJJ-MM-TT")); }, QStringLiteral("JJJJ-MM-TT")},
        {45, [](Form &f) { f.FrameVariables->EditDateName[0]->setText(QStringLiteral("Stichtag")); }, QStringLiteral("Stichtag")},
        {46, [](Form &f) { f.FrameVariables->EditDateName[1]->setText(QStringLiteral("Frist")); }, QStringLiteral("Frist")},
        {47, [](Form &f) { f.FrameVariables->EditDateName[2]->setText(QStringLiteral("Termin")); }, QStringLiteral("Termin")},
        {51, [](Form &f) { f.FrameVariables->CheckBlockFirma->setChecked(true); }, true},
        {50, [](Form &f) { f.FrameStaff->CheckAutoImport->setChecked(true); }, true},
        {48, [](Form &f) { f.FrameStaff->FrameImport->EditGST->setText(QStringLiteral("/imp/gst.csv")); }, QStringLiteral("/imp/gst.csv")},
        {49, [](Form &f) { f.FrameStaff->FrameImport->EditBerater->setText(QStringLiteral("/imp/ber.csv")); }, QStringLiteral("/imp/ber.csv")},
        {36, [](Form &f) { f.FrameStaff->CheckHasSBData->setChecked(true); }, true},
        {88, [](Form &f) { f.FrameBasics->CheckBriefeAlsPDF->setChecked(true); }, true},
        {68, [](Form &f) { f.FrameBasics->CheckSplitEMail->setChecked(true); }, true},
        {77, [](Form &f) { f.FrameBasics->GroupHelpFormat->button(0)->setChecked(true); }, 0},
        {78, [](Form &f) { f.FrameLists->ComboListFormat[0]->setCurrentIndex(1); }, 1},
        {79, [](Form &f) { f.FrameLists->ComboListFormat[1]->setCurrentIndex(1); }, 1},
        {80, [](Form &f) { f.FrameLists->ComboListFormat[2]->setCurrentIndex(1); }, 1},
        {81, [](Form &f) { f.FrameLists->ComboListFormat[3]->setCurrentIndex(1); }, 1},
        {82, [](Form &f) { f.FrameLists->ComboListFormat[4]->setCurrentIndex(1); }, 1},
        {83, [](Form &f) { f.FrameLists->ComboListFormat[5]->setCurrentIndex(1); }, 1},
        {84, [](Form &f) { f.FrameLists->ComboListFormat[6]->setCurrentIndex(1); }, 1},
        {38, [](Form &f) { f.FrameOffice->EditWordExt->setText(QStringLiteral("docx")); }, QStringLiteral(".docx")},
        {39, [](Form &f) { f.FrameOffice->EditExcelExt->setText(QStringLiteral(".xlsx")); }, QStringLiteral(".xlsx")},
        {14, [](Form &f) { f.FrameMail->CheckMailActive->setChecked(true); }, true},
        {15, [](Form &f) { f.FrameMail->EditMailServer->setText(QStringLiteral("mail.bank.de")); }, QStringLiteral("mail.bank.de")},
        {69, [](Form &f) { f.FrameMail->EditMailPort->setText(QStringLiteral("587")); }, QStringLiteral("587")},
        {53, [](Form &f) { f.FrameMail->CheckMailAuth->setChecked(true); }, true},
        {90, [](Form &f) { f.FrameMail->CheckMailTLS->setChecked(true); }, true},
        {54, [](Form &f) { f.FrameMail->EditMailUser->setText(QStringLiteral("versand")); }, QStringLiteral("versand")},
        {17, [](Form &f) { f.FrameMail->EditMailTo->setText(QStringLiteral("fachbereich@bank.de")); }, QStringLiteral("fachbereich@bank.de")},
        {56, [](Form &f) { f.FrameMail->ListDomains->clear(); f.FrameMail->ListDomains->addItems({QStringLiteral("bank.de"), QStringLiteral("filiale.de")}); },
         QStringList{QStringLiteral("bank.de"), QStringLiteral("filiale.de")}},
        {73, [](Form &f) { f.FrameShipping->CheckDuplex->setChecked(true); }, true},
        {57, [](Form &f) { f.FrameBasics->CheckSupportAllow->setChecked(true); }, true},
        {58, [](Form &f) { f.FrameBasics->EditSupportPhone->setText(QStringLiteral("0711 4711")); }, QStringLiteral("0711 4711")},
        {59, [](Form &f) { f.FrameBasics->EditPgmStart->setText(QStringLiteral("/opt/start.sh")); }, QStringLiteral("/opt/start.sh")},
        {60, [](Form &f) { f.FrameBasics->EditPgmEnde->setText(QStringLiteral("/opt/ende.sh")); }, QStringLiteral("/opt/ende.sh")},
    };
    // The table covers every key the dialog writes but the password (below).
    QList<int> covered = {55};
    for (const Row &row : rows)
        covered << row.key;
    // SaveOrder() returns the keys in the order of writing, so both lists are sorted before they
    // are compared. The comparison fails on a key that is absent, surplus or listed twice; a new
    // setting in SaveOrder() therefore needs a row in the table above.
    std::sort(covered.begin(), covered.end());
    QList<int> written = TAdminSettings::SaveOrder();
    std::sort(written.begin(), written.end());
    EXPECT_EQ(covered, written);

    // No mail sender may stand in the way of OK.
    TrecMailUser user;
    // The first user is fetched again after each deletion until none is left. The ASSERT matters
    // for ending the loop: if a deletion failed, the same user would be found for ever. Senders
    // left over would be checked against the domains bank.de and filiale.de that the table enters,
    // and could block OK.
    for (int found = cEMailUser->GetFirstUser(user); found == 1; found = cEMailUser->GetFirstUser(user))
        ASSERT_EQ(cEMailUser->DeleteUser(user), 1);
    // Read before the dialog changes anything, because it is the expected value for key 6 after
    // OK.
    const QString folder = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha();
    auto form = open();
    // The changes all go into one dialog before a single OK, so the test also shows that storing
    // one setting does not disturb another.
    for (const Row &row : rows)
        row.change(*form);
    // The password has no row in the table, because its stored form is not the typed text and
    // could not be compared directly.
    form->FrameMail->EditMailPassword->setText(QStringLiteral("Geheim-ß"));
    form->accept();
    ASSERT_EQ(form->result(), QDialog::Accepted) << m_ui.texts().join(" | ").toStdString();
    // Rows without an expected value fall back to the folder read above. The key is added to the
    // failure text, since the comparison alone would not tell which setting went wrong.
    for (const Row &row : rows)
        EXPECT_EQ(storedSetting(row.key), row.stored.isValid() ? row.stored : QVariant(folder)) << row.key;
    // The password is stored scrambled and shown plain.
    EXPECT_NE(storedSetting(55).toString(), QStringLiteral("Geheim-ß"));
    // The inequality just above would also hold for an empty or damaged value. Only unscrambling
    // it back to the typed text proves that the password can be used again.
    EXPECT_EQ(TSBRegistry::Unscramble(storedSetting(55).toString()), QStringLiteral("Geheim-ß"));

    // A newly built dialog fills its controls from the settings, so the checks below cover the way
    // back from the store to the screen.
    form = open();
    EXPECT_EQ(form->FrameBasics->EditSpkName->text(), QStringLiteral("Sparkasse Nordhang"));
    EXPECT_EQ(form->FrameBasics->EditFolderArchiv->text(), QStringLiteral("/srv/archiv/"));
    EXPECT_EQ(form->FrameOffice->EditWordExt->text(), QStringLiteral(".docx"));
    EXPECT_EQ(form->FrameMail->EditMailPassword->text(), QStringLiteral("Geheim-ß"));
    EXPECT_EQ(form->FrameBasics->ComboMissingAdv->currentIndex(), 2);
    EXPECT_EQ(form->FrameBasics->GroupHelpFormat->checkedId(), 0);
    EXPECT_EQ(form->FrameLists->ComboListFormat[6]->currentIndex(), 1);
    // The seventh format box shows the stored format although it is disabled. Its row in the table
    // could still change it, because setCurrentIndex works on a disabled widget as well.
    EXPECT_FALSE(form->FrameLists->ComboListFormat[6]->isEnabled());
    EXPECT_EQ(form->FrameBasics->SpinDaysOld->value(), 17);
    EXPECT_EQ(form->FrameMail->ListDomains->count(), 2);

    // "Abbrechen" writes nothing.
    form->FrameBasics->EditSpkName->setText(QStringLiteral("Verworfen"));
    form->reject();
    EXPECT_EQ(storedSetting(3), QVariant(QStringLiteral("Sparkasse Nordhang")));
}

// A recipient or a sender the domain list refuses keeps the dialog open on the mail page and
// writes none of the settings.
TEST_P(AdminToolsBackendTest, ABadRecipientOrSenderWritesNothing)
{
    TrecMailUser user;
    for (int found = cEMailUser->GetFirstUser(user); found == 1; found = cEMailUser->GetFirstUser(user))
        ASSERT_EQ(cEMailUser->DeleteUser(user), 1);
    // The name is changed in each case below and the mail switch is turned on, so these two old
    // values show whether a refused OK has written anything.
    const QVariant nameBefore = storedSetting(3);
    const QVariant activeBefore = storedSetting(14);
    struct Case {
        const char *label;
        QString recipient;
        QString sender;
        QString error;
        bool recipientFocused;
    };
    // Each case leaves only one thing to refuse while bank.de is the only allowed domain. The
    // first recipient is well formed but of another domain, the second has the right domain but
    // two @ signs, and the third leaves the recipient empty, which passes, so that the sender is
    // what fails.
    const QList<Case> cases = {
        {"recipient outside the domains", QStringLiteral("chef@fremd.de"), QStringLiteral("versand@bank.de"),
         QStringLiteral("Ungültige Zieladresse angegeben."), true},
        {"recipient of bad form", QStringLiteral("chef@@bank.de"), QString(), QStringLiteral("Ungültige Zieladresse angegeben."), true},
        {"sender outside the domains", QString(), QStringLiteral("versand@fremd.de"),
         QStringLiteral("Ungültige Absenderadresse versand@fremd.de angegeben."), false},
    };
    for (const Case &c : cases) {
        if (!c.sender.isEmpty()) {
            ASSERT_EQ(cEMailUser->AppendUser({QStringLiteral("VERSAND"), c.sender}), 1) << c.label;
        }
        auto form = open();
        // The dialog has to be shown, because an unshown one would report isVisible() as false
        // whatever OK did.
        form->show();
        form->FrameMail->CheckMailActive->setChecked(true);
        form->FrameMail->ListDomains->clear();
        form->FrameMail->ListDomains->addItem(QStringLiteral("bank.de"));
        form->FrameMail->EditMailTo->setText(c.recipient);
        form->FrameBasics->EditSpkName->setText(QStringLiteral("Nie gespeichert"));
        // Starts from another page, so that finding the mail page in front afterwards proves that
        // the refusal switched to it.
        form->Pages->setCurrentIndex(TFormAdminTools::PageGrundeinstellungen);
        m_ui.clear();
        form->accept();
        // The result of a fresh QDialog already equals Rejected, so "not Accepted" alone does not
        // show that the dialog is still open; the visibility check on the next line does.
        EXPECT_NE(form->result(), QDialog::Accepted) << c.label;
        EXPECT_TRUE(form->isVisible()) << c.label;
        EXPECT_EQ(m_ui.texts(), QStringList{c.error}) << c.label;
        EXPECT_EQ(form->Pages->currentIndex(), int(TFormAdminTools::PageMaileinstellungen)) << c.label;
        // A refused recipient puts the focus into its edit. For a refused sender the focus must be
        // somewhere else, as the recipient is not at fault there.
        EXPECT_EQ(form->focusWidget() == form->FrameMail->EditMailTo, c.recipientFocused) << c.label;
        EXPECT_EQ(storedSetting(3), nameBefore) << c.label;
        EXPECT_EQ(storedSetting(14), activeBefore) << c.label;
        form->reject();
    }
    // With the mail server off nothing is checked.
    auto form = open();
    // The switch comes from the stored setting, which the refused OKs above have left untouched.
    // Neither this recipient nor the senders added in the cases hold up OK here.
    form->FrameMail->EditMailTo->setText(QStringLiteral("chef@fremd.de"));
    form->accept();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(storedSetting(17), QVariant(QStringLiteral("chef@fremd.de")));
}

// A setting the database refuses at OK: its report raises out of OK (the program shows it, once),
// the dialog stays open with what was typed, and no setting is written: neither those written
// before the refused one nor those after, in the table as in memory.
TEST_P(AdminToolsBackendTest, ARefusedSettingAtOkWritesNoSettingAndKeepsTheDialogOpen)
{
    ASSERT_TRUE(cError->Interactive());
    // Written before the refused archive folder (7), and after it.
    const QVariant nameBefore = storedSetting(3);
    const QVariant archiveBefore = storedSetting(7);
    const QVariant templatesBefore = storedSetting(6);
    // The value in memory is kept apart from the one in the table, because the two have to be
    // taken back separately. A rollback of the database alone would leave the program working with
    // the refused name.
    const QString nameInMemory = SBIni->xBaseSettings.xSpkName->ReadAlpha();
    // Installs a trigger that refuses the update of the row with IniKey 7 only. The name with key
    // 3 can then be written before the refusal and has to be taken back, which is the case worth
    // testing.
    test::refuseWrite(DataModuleDaten->DatabaseDaten, QStringLiteral("Ini"), QStringLiteral("UPDATE"), QStringLiteral("NEW.IniKey = 7"));
    auto form = open();
    form->show();
    // Changes three settings around the refusal: the name, written earlier, the archive folder,
    // which is refused, and the template folder, whose turn comes later.
    form->FrameBasics->EditSpkName->setText(QStringLiteral("Neuer Name"));
    form->FrameBasics->EditFolderArchiv->setText(m_dir.filePath(QStringLiteral("anderes-archiv")));
    form->FrameBasics->EditFolderVorlage->setText(m_dir.filePath(QStringLiteral("andere-vorlagen")));
    m_ui.clear();
    // raisedReport runs the OK and hands back the text of the report that it raises. As the report
    // leaves accept() this way, m_ui must stay empty; a text there would mean that the user is
    // told twice.
    const QString raised = test::raisedReport([&] { form->accept(); });
    EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsIniBase: Fehlercode 101; 7"))) << raised.toStdString();
    EXPECT_TRUE(m_ui.texts().isEmpty()) << "no second message: " << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    // What was typed must survive the refusal, so that the user can try again without entering it
    // anew.
    EXPECT_EQ(form->FrameBasics->EditSpkName->text(), QStringLiteral("Neuer Name"));
    EXPECT_EQ(storedSetting(3), nameBefore) << "taken back";
    EXPECT_EQ(SBIni->xBaseSettings.xSpkName->ReadAlpha(), nameInMemory) << "taken back in memory too";
    EXPECT_EQ(storedSetting(7), archiveBefore);
    EXPECT_EQ(storedSetting(6), templatesBefore) << "nothing after the refusal";
    form->reject();

    // Without the refusal the same OK stores every setting.
    DataModuleDaten->DatabaseDaten.exec(QStringLiteral("DROP TRIGGER refuse_ini_update%1").arg(GetParam() == dbtSqlite ? QString() : QStringLiteral(" ON Ini")));
    // PostgreSQL wants the table named in DROP TRIGGER and SQLite does not, hence the suffix in
    // the statement above. With the trigger gone, the same change must go through, which shows
    // that nothing else had blocked it.
    form = open();
    form->FrameBasics->EditSpkName->setText(QStringLiteral("Neuer Name"));
    form->accept();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(storedSetting(3), QVariant(QStringLiteral("Neuer Name")));
}

// A template's type, group template and dunning level are stored as soon as they change; the
// arrows move it between the active and inactive list.
TEST_P(AdminToolsBackendTest, TemplateDetailsAndSwitchesAreStoredAtOnce)
{
    // PutVorlage returns the number of the new template, greater than 0 on success. The lists show
    // the name in capitals, which is why the searches below look for "MAHNBRIEF".
    const int nr = cVorlage->PutVorlage(QStringLiteral("Mahnbrief"));
    ASSERT_GT(nr, 0);
    // Runs a new query on each call, so it sees a change as soon as it is stored. The column name
    // goes into the SQL text as it is, so pass only fixed names. Without a row the result is
    // invalid and converts to an empty string or false.
    const auto column = [nr](const char *name) {
        QSqlQuery row = DataModuleDaten->DatabaseDaten.exec(
            QStringLiteral("SELECT %1 FROM Vorlage WHERE Vorlagenr = %2").arg(QLatin1String(name)).arg(nr));
        return row.next() ? row.value(0) : QVariant();
    };
    auto form = open();
    form->show();
    EXPECT_FALSE(form->FrameTemplates->ComboBriefart->isEnabled()) << "no template chosen yet";
    const QList<QListWidgetItem *> found = form->FrameTemplates->ListActive->findItems(QStringLiteral("MAHNBRIEF"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // Making the entry current is what loads its details into the controls and sets xVorlageNr.
    form->FrameTemplates->ListActive->setCurrentItem(found.first());
    EXPECT_EQ(form->FrameTemplates->xVorlageNr, nr);
    EXPECT_TRUE(form->FrameTemplates->ComboBriefart->isEnabled());
    EXPECT_EQ(form->FrameTemplates->ComboBriefart->currentText(), QStringLiteral("Einzelbrief"));
    // Filling the controls changes them by program, which can emit the same change signals as a
    // user's choice. This check makes sure that merely showing a template does not write it back.
    EXPECT_EQ(column("Brieftyp").toString(), QStringLiteral("E")) << "showing stores nothing";

    // The template starts as "E" at index 0. The order 1, 2, 0 makes each step a real change;
    // beginning with 0 would emit no signal from the combo box and would test nothing.
    const QList<std::pair<int, QString>> types = {{1, "S"}, {2, "B"}, {0, "E"}};
    for (const auto &[index, type] : types) {
        form->FrameTemplates->ComboBriefart->setCurrentIndex(index);
        EXPECT_EQ(column("Brieftyp").toString(), type);
    }
    form->FrameTemplates->ComboGroupIdent->setCurrentText(QStringLiteral("EINZELBRIEF"));
    // The level is typed with key events and not set with setText, since a QLineEdit emits
    // textEdited only for input by the user. This way the field behaves as it does for a clerk,
    // with no OK needed to store it.
    form->FrameTemplates->EditMahnstufe->setFocus();
    QTest::keyClicks(form->FrameTemplates->EditMahnstufe, QStringLiteral("2"));
    EXPECT_EQ(column("GroupIdent").toString(), QStringLiteral("EINZELBRIEF"));
    EXPECT_EQ(column("Mahnstufe").toString(), QStringLiteral("2"));

    // Acts on the entry currently chosen in the active list. The row keeps its number and only
    // changes the column Aktiv, while the entry moves to the other list.
    form->FrameTemplates->SwitchTemplate(false);
    EXPECT_FALSE(column("Aktiv").toBool());
    EXPECT_EQ(form->FrameTemplates->ListInactive->findItems(QStringLiteral("MAHNBRIEF"), Qt::MatchExactly).size(), 1);
    EXPECT_TRUE(form->FrameTemplates->ListActive->findItems(QStringLiteral("MAHNBRIEF"), Qt::MatchExactly).isEmpty());
    // With nothing chosen in the inactive list there is no template to move. The call must show
    // the hint and leave the column as it was.
    form->FrameTemplates->ListInactive->setCurrentItem(nullptr);
    m_ui.clear();
    form->FrameTemplates->SwitchTemplate(true);
    EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Bitte erst einen Eintrag auswählen.")});
    EXPECT_FALSE(column("Aktiv").toBool());

    // Opened again, the details come from the table.
    form = open();
    // value(0) gives a null pointer when nothing is found, which clears the selection and lets the
    // checks below fail in the normal way instead of crashing on an empty list.
    form->FrameTemplates->ListInactive->setCurrentItem(form->FrameTemplates->ListInactive->findItems(QStringLiteral("MAHNBRIEF"), Qt::MatchExactly).value(0));
    EXPECT_EQ(form->FrameTemplates->ComboGroupIdent->currentText(), QStringLiteral("EINZELBRIEF"));
    EXPECT_EQ(form->FrameTemplates->EditMahnstufe->text(), QStringLiteral("2"));
    form->reject();
}

// Unticking "Änderung der Briefe vor Ausdruck zulassen" informs the clerk, but not while the dialog
// holds the box's lock (as it does when it reads the setting).
TEST_F(AdminToolsTest, TheLetterChangeInformationIsQuietUnderItsLock)
{
    startWithSampleDatabases();
    auto form = open();
    const QString information = QStringLiteral("Achtung: Die bisher erzeugten Dokumente werden weiterhin veränderbar sein. \r\n"
                                               "Der Schreibschutz betrifft nur neue Dokumente.");
    // The locked pass comes first and the unlocked one second, so the same change is seen once
    // without and once with its message. The second pass also shows that UnLock really gives the
    // message back.
    for (bool locked : {true, false}) {
        // The box is ticked again in each pass, because clearing a box that is already clear emits
        // no signal. The texts are cleared only after this, so anything the ticking shows does not
        // count.
        form->FrameBasics->CheckBriefChange->setChecked(true);
        m_ui.clear();
        if (locked)
            form->FBriefeValidateLock->Lock();
        form->FrameBasics->CheckBriefChange->setChecked(false);
        if (locked)
            form->FBriefeValidateLock->UnLock();
        EXPECT_EQ(m_ui.texts(), locked ? QStringList() : QStringList{information}) << locked;
    }
    // A lock left behind would silence the message for the rest of the dialog's life.
    EXPECT_TRUE(form->FBriefeValidateLock->IsUnlocked());
    form->reject();
}

// A new sender is stored at once; the domain it brings into the list is stored only with OK.
TEST_P(AdminToolsBackendTest, ANewSendersDomainIsKeptOnlyWithOk)
{
    TrecMailUser user;
    for (int found = cEMailUser->GetFirstUser(user); found == 1; found = cEMailUser->GetFirstUser(user))
        ASSERT_EQ(cEMailUser->DeleteUser(user), 1);
    const QVariant domainsBefore = storedSetting(56);
    // The cancelled pass comes first on purpose: the confirmed pass after it would store
    // "neu-eins.de" as well if the cancelled domain had survived anywhere.
    for (bool confirm : {false, true}) {
        auto form = open();
        form->show();
        const QString address = confirm ? QStringLiteral("zwei@neu-zwei.de") : QStringLiteral("eins@neu-eins.de");
        // UserAdd() opens a modal dialog and does not return until that is closed, so the input is
        // queued beforehand. The timer fires once the modal event loop runs. The address is
        // captured by value, so the callback holds its own copy.
        QTimer::singleShot(0, [address] {
            auto *dialog = qobject_cast<TFormMailUser *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The part before the @ becomes the user name and the part after it the expected
            // domain: "eins@neu-eins.de" gives "eins" and "neu-eins.de".
            dialog->EditUser->setText(address.section(QLatin1Char('@'), 0, 0));
            dialog->EditMail->setText(address);
            dialog->accept();
        });
        form->FrameMail->UserAdd();
        EXPECT_EQ(cEMailUser->getMailAdress(address.section(QLatin1Char('@'), 0, 0)), address);
        // The second pass finds two senders, because the first one was stored at once and stayed
        // although its dialog was cancelled.
        ASSERT_EQ(form->FrameMail->GridUsers->rowCount(), confirm ? 2 : 1);
        EXPECT_EQ(form->FrameMail->ListDomains->findItems(address.section(QLatin1Char('@'), 1), Qt::MatchExactly).size(), 1);
        EXPECT_EQ(storedSetting(56), domainsBefore) << "the list is stored only with OK";
        if (!confirm) {
            form->reject();
            continue;
        }
        form->accept();
        ASSERT_EQ(form->result(), QDialog::Accepted) << m_ui.texts().join(" | ").toStdString();
        const QStringList stored = storedSetting(56).toStringList();
        EXPECT_TRUE(stored.contains(QStringLiteral("neu-zwei.de")));
        EXPECT_FALSE(stored.contains(QStringLiteral("neu-eins.de"))) << "cancelled before";
    }
}

// "Admin-Passwort löschen" empties the password and lifts the import block at once.
TEST_P(AdminToolsBackendTest, ClearingTheAdminPasswordLiftsTheImportBlock)
{
    // Both values are set first, so that clearing them is a visible change and does not merely
    // confirm an empty default.
    ASSERT_EQ(SBIni->xBaseSettings.xPasswordAdmin->Write(QStringLiteral("gespeichert")), 1);
    ASSERT_EQ(SBIni->xBaseSettings.xBlockImport->Write(true), 1);
    auto form = open();
    form->FrameBasics->AdminPasswordClear();
    EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Admin-Passwort erfolgreich gelöscht")});
    // The dialog is cancelled before the table is read, which shows that the clearing does not
    // depend on OK.
    form->reject();
    EXPECT_EQ(storedSetting(1), QVariant(QString()));
    EXPECT_EQ(storedSetting(22), QVariant(false));
}

// A paper category is shown read-only when chosen and deleted after the OK of its question.
TEST_P(AdminToolsBackendTest, APaperCategoryIsShownAndDeletedAfterItsQuestion)
{
    ASSERT_EQ(cPapierKategorie->PutRecord({0, QStringLiteral("Dicker Brief"), 900, QStringLiteral("viele Blätter")}), 1);
    // A failed query gives -1, so it cannot be mistaken for the 0 that stands for a deleted
    // category.
    const auto rows = [] {
        QSqlQuery count = DataModuleDaten->DatabaseDaten.exec(
            QStringLiteral("SELECT COUNT(*) FROM Papierkategorie WHERE Bezeichnung = 'Dicker Brief'"));
        return count.next() ? count.value(0).toInt() : -1;
    };
    ASSERT_EQ(rows(), 1);
    auto form = open();
    const QList<QListWidgetItem *> found = form->FrameShipping->ListCategories->findItems(QStringLiteral("Dicker Brief"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    form->FrameShipping->ListCategories->setCurrentItem(found.first());
    EXPECT_EQ(form->FrameShipping->FrameCategory->EditName->text(), QStringLiteral("Dicker Brief"));
    EXPECT_EQ(form->FrameShipping->FrameCategory->SpinMaxSeiten->value(), 900);
    // The frame as a whole is disabled; its edits still show the values of the chosen category but
    // take no input.
    EXPECT_FALSE(form->FrameShipping->FrameCategory->isEnabled());

    // The first pass cancels the question and must leave the category in the table and in the
    // list. The second confirms it for the same category, so both expectations turn from 1 to 0.
    for (bool ok : {false, true}) {
        m_ui.clear();
        m_ui.pushAnswer(ok);
        form->FrameShipping->CategoryDelete();
        EXPECT_EQ(m_ui.texts(QStringLiteral("okcancel")), QStringList{QStringLiteral("Wollen Sie Dicker Brief wirklich löschen?")});
        EXPECT_EQ(rows(), ok ? 0 : 1);
        EXPECT_EQ(form->FrameShipping->ListCategories->findItems(QStringLiteral("Dicker Brief"), Qt::MatchExactly).size(), ok ? 0 : 1);
    }
    // Without a chosen category the hint must come instead of the question, so no answer is queued
    // for this call.
    form->FrameShipping->ListCategories->setCurrentItem(nullptr);
    m_ui.clear();
    form->FrameShipping->CategoryDelete();
    EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Bitte erst einen Eintrag auswählen.")});
    form->reject();
}

// The texts and the key-date rule of a paper are written when another paper is chosen and with OK,
// not with Abbrechen, and come back when the paper is shown again.
TEST_P(AdminToolsBackendTest, APapersTextsAreWrittenOnLeavingItAndWithOkOnly)
{
    const QString first = QStringLiteral("Bilanz 2025");
    const QString second = QStringLiteral("Mietvertrag");
    ASSERT_EQ(cUnterlage->PutUnterlage(first), 1);
    ASSERT_EQ(cUnterlage->PutUnterlage(second), 1);
    // Choosing a paper also means leaving the one shown before, and it is this change of the
    // current entry that writes the earlier paper's edits.
    const auto choose = [](TFrameAdminPapers &frame, const QString &text) {
        const QList<QListWidgetItem *> found = frame.ListPapers->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        frame.ListPapers->setCurrentItem(found.first());
    };
    // Only the suffix of the first text differs from one case to the next. The other values stay
    // the same, so that text alone tells which case was written last.
    const auto edit = [](TFrameAdminPapers &frame, const QString &suffix) {
        frame.MemoUnterlage->setPlainText(QStringLiteral("Bilanz zum Jahresende") + suffix);
        frame.MemoStichtag->setPlainText(QStringLiteral("per @@\nspätestens"));
        frame.SpinEinmalDruckCn->setValue(2);
        frame.CheckStichtag->setChecked(true);
        frame.SpinTag->setValue(30);
        frame.SpinMonat->setValue(6);
        frame.SpinJahr->setValue(2024);
    };
    struct Case {
        const char *label;
        std::function<void(TFormAdminTools &)> end;
        QString stored;
    };
    // The cases build on one another. The first types " A" and chooses another paper, so " A" is
    // stored even though the dialog is then cancelled. The second types " B" and cancels, which
    // leaves " A". The third types " C" and confirms, which stores " C".
    const QList<Case> cases = {
        {"another paper", [&](TFormAdminTools &f) { choose(*f.FramePapers, second); f.reject(); }, QStringLiteral("Bilanz zum Jahresende A")},
        {"Abbrechen", [](TFormAdminTools &f) { f.reject(); }, QStringLiteral("Bilanz zum Jahresende A")},
        {"OK", [](TFormAdminTools &f) { f.accept(); }, QStringLiteral("Bilanz zum Jahresende C")},
    };
    const QList<QString> suffixes = {QStringLiteral(" A"), QStringLiteral(" B"), QStringLiteral(" C")};
    for (int i = 0; i < cases.size(); ++i) {
        auto form = open();
        TFrameAdminPapers &frame = *form->FramePapers;
        choose(frame, first);
        edit(frame, suffixes[i]);
        cases[i].end(*form);
        const QVariantMap row = paperRow(first);
        EXPECT_EQ(row.value("unterlage").toString(), cases[i].stored) << cases[i].label;
        EXPECT_EQ(row.value("stichtag").toString(), QStringLiteral("per @@\nspätestens")) << cases[i].label;
        EXPECT_EQ(row.value("einmaldruckcn").toInt(), 2) << cases[i].label;
        EXPECT_TRUE(row.value("stichtagactive").toBool()) << cases[i].label;
        EXPECT_EQ(row.value("stichtagtag").toInt(), 30) << cases[i].label;
        EXPECT_EQ(row.value("stichtagmonat").toInt(), 6) << cases[i].label;
        EXPECT_EQ(row.value("stichtagjahr").toInt(), 2024) << cases[i].label;
        // The other paper must keep its empty text. This catches edits of the first paper being
        // written to the row of the newly chosen one.
        EXPECT_EQ(paperRow(second).value("unterlage").toString(), QString()) << cases[i].label;
    }
    auto form = open();
    choose(*form->FramePapers, first);
    EXPECT_EQ(form->FramePapers->MemoUnterlage->toPlainText(), QStringLiteral("Bilanz zum Jahresende C"));
    EXPECT_EQ(form->FramePapers->SpinMonat->value(), 6);
    EXPECT_TRUE(form->FramePapers->CheckStichtag->isChecked());
    QString letterText;
    // GetUnterlage takes the key date and the letter text as variables. Only the letter text is
    // checked here, to show that this second way of reading sees the same row.
    QString keyDate = QStringLiteral("31.12.2025");
    ASSERT_TRUE(cUnterlage->GetUnterlage(first, letterText, keyDate));
    EXPECT_EQ(letterText, QStringLiteral("Bilanz zum Jahresende C")) << "letters read the written row";
    form->reject();
}

// Info texts: assigned only from inside the info text folder (by the name relative to it), each
// replacement and release after its question, a new one created and opened; written at once.
TEST_P(AdminToolsBackendTest, InfoTextsAreAssignedCreatedAndReleased)
{
    const QString paper = QStringLiteral("Grundbuchauszug");
    ASSERT_EQ(cUnterlage->PutUnterlage(paper), 1);
    auto form = open();
    TFrameAdminPapers &frame = *form->FramePapers;
    frame.ListPapers->setCurrentItem(frame.ListPapers->findItems(paper, Qt::MatchExactly).value(0));
    // Guards the rest of the test: if the paper had not been found or loaded, the actions below
    // would work on no row or on the wrong one.
    ASSERT_EQ(frame.Row().Unterlagentext, paper);
    const QString folder = frame.InfotextFolder();
    writeFile(QDir(folder).filePath(QStringLiteral("Hinweis.docx")));
    writeFile(QDir(folder).filePath(QStringLiteral("Bank/Anleitung.docx")));
    QTemporaryDir outside;
    writeFile(outside.filePath(QStringLiteral("Fremd.docx")));
    // Replaces the step that supplies a new document, so "new" needs no answer from the user. The
    // name comes without its extension; the stored entry is expected to be this name plus the
    // configured Word extension.
    frame.CreateDocument = [](const QString &) { return std::optional<QString>(QStringLiteral("Neuer Hinweis")); };
    const QString ext = SBIni->xSystemSettings.xWordExt->ReadAlpha();

    // gridRow counts from 0. An answer is a file path where a file dialog is expected and a bool
    // where a question is expected, so the kinds must be queued in the order in which the action
    // asks.
    struct Case {
        const char *label;
        int gridRow;
        QVariantList answers;
        std::function<void()> act;
        QStringList shown;
        QString stored;
    };
    // The order of the cases matters, because they share one paper. Row 0 gets "Hinweis.docx" in
    // the first case, keeps it through a refused replacement and a refused release, and is emptied
    // only by the confirmed release. An occupied row asks before the file dialog opens, so after a
    // No the dialog title does not appear among the texts.
    const QList<Case> cases = {
        {"assign", 0, {QDir(folder).filePath(QStringLiteral("Hinweis.docx"))}, [&] { frame.InfoAssign(); },
         {QStringLiteral("Infotext zuordnen")}, QStringLiteral("Hinweis.docx")},
        {"sub-folder, row 3", 2, {QDir(folder).filePath(QStringLiteral("Bank/Anleitung.docx"))}, [&] { frame.InfoAssign(); },
         {QStringLiteral("Infotext zuordnen")}, QStringLiteral("Bank/Anleitung.docx")},
        {"outside the folder", 1, {outside.filePath(QStringLiteral("Fremd.docx"))}, [&] { frame.InfoAssign(); },
         {QStringLiteral("Infotext zuordnen"), QStringLiteral("Dokument muss im Ordner ") + folder + QStringLiteral(" liegen.")}, QString()},
        {"replace refused", 0, {false}, [&] { frame.InfoAssign(); },
         {QStringLiteral("Wollen Sie den Eintrag\rHinweis.docx\rüberschreiben ?")}, QStringLiteral("Hinweis.docx")},
        {"release refused", 0, {false}, [&] { frame.InfoRelease(); },
         {QStringLiteral("Wollen Sie den Eintrag\rHinweis.docx\rwirklich löschen?")}, QStringLiteral("Hinweis.docx")},
        {"release", 0, {true}, [&] { frame.InfoRelease(); },
         {QStringLiteral("Wollen Sie den Eintrag\rHinweis.docx\rwirklich löschen?")}, QString()},
        {"new", 5, {}, [&] { frame.InfoNew(); }, {}, QStringLiteral("Neuer Hinweis") + ext},
    };
    // Maps the grid row to its column in the table; the first column carries no number, so row 2
    // belongs to "infotext3".
    const QStringList columns = {"infotext", "infotext2", "infotext3", "infotext4", "infotext5", "infotext6"};
    for (const Case &c : cases) {
        m_ui.clear();
        for (const QVariant &answer : c.answers)
            m_ui.pushAnswer(answer);
        // The actions take their target from the current grid row, so it has to be set before each
        // of them.
        frame.GridInfo->setCurrentCell(c.gridRow, 1);
        c.act();
        EXPECT_EQ(m_ui.texts(), c.shown) << c.label;
        EXPECT_EQ(paperRow(paper).value(columns[c.gridRow]).toString().trimmed(), c.stored) << c.label;
        EXPECT_EQ(frame.GridInfo->item(c.gridRow, 1)->text(), c.stored) << c.label;
        // The first grid column shows the row number counted from 1 and padded to three
        // characters: row 0 shows "  1".
        EXPECT_EQ(frame.GridInfo->item(c.gridRow, 0)->text(), QString::asprintf("%3d", c.gridRow + 1)) << c.label;
    }
    // The new document is the only one that gets opened, which makes it the last recorded call.
    // m_shell records the call, so the test can compare the file and the folder handed over.
    ASSERT_FALSE(m_shell.calls().isEmpty());
    EXPECT_EQ(m_shell.calls().last().file, QDir(folder).filePath(QStringLiteral("Neuer Hinweis") + ext));
    EXPECT_EQ(m_shell.calls().last().folder, folder);
    // GetInfotext counts from 1: entry 3 is the one assigned in grid row 2 above, returned with
    // its sub-folder.
    EXPECT_EQ(cUnterlage->GetInfotext(paper, 3), QStringLiteral("Bank/Anleitung.docx"));
    form->reject();
}

// Attachments on both sub-pages: the folder is kept only outside the attachment folder, a file
// that is not a Word document warns, "Seitenanzahl" takes whole numbers only, release empties all.
TEST_P(AdminToolsBackendTest, AttachmentsTakeTheirFolderAndPageCount)
{
    const QString paper = QStringLiteral("Handelsregisterauszug");
    ASSERT_EQ(cUnterlage->PutUnterlage(paper), 1);
    auto form = open();
    TFrameAdminPapers &frame = *form->FramePapers;
    frame.ListPapers->setCurrentItem(frame.ListPapers->findItems(paper, Qt::MatchExactly).value(0));
    const QString folder = frame.AttachmentFolder();
    writeFile(QDir(folder).filePath(QStringLiteral("Vordruck.docx")));
    QTemporaryDir outside;
    writeFile(outside.filePath(QStringLiteral("Tabelle.pdf")));
    const QString prompt = QStringLiteral("Bitte Seitenanzahl zum Dokument angeben");
    const QString notWord = QStringLiteral("Das ausgewählte Dokument ist kein Word-Dokument.\rEs kann keine Schachtsteuerung erfolgen. "
                                           "Das Dokument wird auf dem Standardschacht des ausgewählten Druckers ausgegeben!");
    const QString ext = SBIni->xSystemSettings.xWordExt->ReadAlpha();
    frame.CreateDocument = [](const QString &) { return std::optional<QString>(QStringLiteral("Anlage neu")); };

    // sub picks one of the two attachment pages. An invalid pages value stands for NULL in the
    // table, and an empty path means that the file lies in the attachment folder itself.
    struct Case {
        const char *label;
        int sub;
        QVariantList answers;
        std::function<void()> act;
        QStringList shown;
        QString name;
        QVariant pages;
        QString path;
    };
    // The cases share one paper, so each result rests on the earlier ones. On the first page
    // "Vordruck.docx" with 3 pages must outlive a cancelled count, given as an invalid QVariant,
    // and a cancelled file dialog, given as an empty string. The second page goes from the outside
    // file to empty and then to the new document. The answer "zwei" is refused with a message, and
    // the count is asked for again until "2" is accepted.
    const QList<Case> cases = {
        {"in the attachment folder", 0, {QDir(folder).filePath(QStringLiteral("Vordruck.docx")), QStringLiteral("3")},
         [&] { frame.AttachmentAssign(); }, {QStringLiteral("Anlage zuordnen"), prompt}, QStringLiteral("Vordruck.docx"), 3, QString()},
        {"outside, not Word, a non-number first", 1, {outside.filePath(QStringLiteral("Tabelle.pdf")), QStringLiteral("zwei"), QStringLiteral("2")},
         [&] { frame.AttachmentAssign(); },
         {QStringLiteral("Anlage zuordnen"), notWord, prompt, QStringLiteral("\"zwei\" ist keine gültige ganze Zahl."), prompt},
         QStringLiteral("Tabelle.pdf"), 2, QDir::cleanPath(outside.path())},
        {"count cancelled keeps the old one", 0, {QDir(folder).filePath(QStringLiteral("Vordruck.docx")), QVariant()},
         [&] { frame.AttachmentAssign(); }, {QStringLiteral("Anlage zuordnen"), prompt}, QStringLiteral("Vordruck.docx"), 3, QString()},
        {"file dialog cancelled", 0, {QString()}, [&] { frame.AttachmentAssign(); }, {QStringLiteral("Anlage zuordnen")},
         QStringLiteral("Vordruck.docx"), 3, QString()},
        {"release", 1, {}, [&] { frame.AttachmentRelease(); }, {}, QString(), QVariant(), QString()},
        {"new", 1, {QStringLiteral("4")}, [&] { frame.AttachmentNew(); }, {prompt}, QStringLiteral("Anlage neu") + ext, 4, QString()},
    };
    for (const Case &c : cases) {
        m_ui.clear();
        for (const QVariant &answer : c.answers)
            m_ui.pushAnswer(answer);
        // The visible sub-page decides which of the two attachments the action works on.
        frame.PagesAnlage->setCurrentIndex(c.sub);
        c.act();
        EXPECT_EQ(m_ui.texts(), c.shown) << c.label;
        // The column names are built from this stem: the second page uses "dokument2",
        // "dokument2seiten" and "dokument2pfad".
        const QString column = c.sub == 0 ? QStringLiteral("dokument") : QStringLiteral("dokument2");
        const QVariantMap row = paperRow(paper);
        EXPECT_EQ(row.value(column).toString().trimmed(), c.name) << c.label;
        // NULL has to be told from 0 here, because toInt() turns both into 0. After a release the
        // page count must be NULL and not a number.
        EXPECT_EQ(row.value(column + QStringLiteral("seiten")).isNull() ? QVariant() : QVariant(row.value(column + QStringLiteral("seiten")).toInt()),
                  c.pages)
            << c.label;
        EXPECT_EQ(row.value(column + QStringLiteral("pfad")).toString().trimmed(), c.path) << c.label;
        EXPECT_EQ(frame.EditDokument[c.sub]->text(), c.name) << c.label;
        EXPECT_EQ(frame.EditSeiten[c.sub]->text(), c.pages.isValid() ? c.pages.toString() : QString()) << c.label;
    }
    EXPECT_EQ(m_shell.calls().last().file, QDir(folder).filePath(QStringLiteral("Anlage neu") + ext)) << "a new attachment is opened";
    int pages = 0;
    QString catalogueText;
    // Asks for attachment 1 as the rest of the program can. The stored path is empty, so the full
    // name has to be put together from the attachment folder and the file name.
    EXPECT_EQ(cUnterlage->GetUnterlagendokument(paper, 1, pages, catalogueText), QDir(folder).filePath(QStringLiteral("Vordruck.docx")));
    EXPECT_EQ(pages, 3);
    form->Pages->setCurrentIndex(TFormAdminTools::PageUnterlagen);
    // The backend number is part of the picture's name, so the runs on the two databases do not
    // overwrite each other's picture.
    test::grabToFile(form.get(), QStringLiteral("admintools-unterlagen-%1").arg(GetParam()));
    form->reject();
}

// A database that refuses the row reports the action's error number and keeps the edit pending.
TEST_P(AdminToolsBackendTest, ARefusedRowReportsTheActionsErrorNumber)
{
    const QString paper = QStringLiteral("Steuerbescheid");
    ASSERT_EQ(cUnterlage->PutUnterlage(paper), 1);
    auto form = open();
    TFrameAdminPapers &frame = *form->FramePapers;
    frame.ListPapers->setCurrentItem(frame.ListPapers->findItems(paper, Qt::MatchExactly).value(0));
    ASSERT_EQ(frame.Row().Unterlagentext, paper);
    const QString attachment = QDir(frame.AttachmentFolder()).filePath(QStringLiteral("Anlage.docx"));
    const QString infotext = QDir(frame.InfotextFolder()).filePath(QStringLiteral("Info.docx"));
    writeFile(attachment);
    writeFile(infotext);
    frame.CreateDocument = [](const QString &) { return std::optional<QString>(QStringLiteral("Neu")); };
    // Dropping the table makes each later write of the row fail, on both backends alike. It comes
    // after the paper is loaded and the files exist, since the frame needs its row in memory
    // before it can try to write.
    DataModuleDaten->DatabaseDaten.exec(QStringLiteral("DROP TABLE Unterlagentexte"));
    struct Case {
        const char *label;
        QVariantList answers;
        std::function<void()> act;
        QString number;
    };
    // The answers are those of a successful run, so the actions get past their prompts and fail
    // only at the write. Each action has its own number, from 101 to 106, which tells from a
    // report what the user was doing.
    const QList<Case> cases = {
        {"attachment assigned", {attachment, QStringLiteral("2")}, [&] { frame.AttachmentAssign(); }, QStringLiteral("Fehlercode 101;")},
        {"attachment created", {QStringLiteral("2")}, [&] { frame.AttachmentNew(); }, QStringLiteral("Fehlercode 102;")},
        {"attachment released", {}, [&] { frame.AttachmentRelease(); }, QStringLiteral("Fehlercode 103;")},
        {"info text assigned", {infotext}, [&] { frame.InfoAssign(); }, QStringLiteral("Fehlercode 104;")},
        {"info text released", {true}, [&] { frame.InfoRelease(); }, QStringLiteral("Fehlercode 105;")},
        {"texts stored", {}, [&] { frame.MemoUnterlage->setPlainText(QStringLiteral("neu")); frame.StoreFields(); }, QStringLiteral("Fehlercode 106;")},
    };
    for (const Case &c : cases) {
        m_ui.clear();
        for (const QVariant &answer : c.answers)
            m_ui.pushAnswer(answer);
        // The refusal leaves the action as a ProgramError. An action that returns normally has
        // swallowed the error, so it is recorded as a failure, and the loop still goes on to the
        // next case.
        try {
            c.act();
            ADD_FAILURE() << c.label << ": no error reported";
        } catch (const ProgramError &e) {
            EXPECT_TRUE(e.text().contains(c.number)) << c.label << ": " << e.text().toStdString();
        }
    }
    // The row holds what is stored, nothing of the refused actions; the typed text stays pending on
    // the page, so that the next store tries it again.
    EXPECT_NE(frame.Row().Unterlage, QStringLiteral("neu"));
    // The row in memory must fall back to the stored state. Otherwise a later successful write
    // would carry the refused attachment or info text into the table.
    EXPECT_TRUE(frame.Row().Dokument[0].isEmpty() && frame.Row().Infotext[0].isEmpty());
    EXPECT_EQ(frame.MemoUnterlage->toPlainText(), QStringLiteral("neu")) << "the edit stays pending";
}

// "Mitarbeiterdaten" edits the two import files in the import frame, without its import button;
// the frame shows the stored paths and the day of the last import, OK writes the paths.
TEST_P(AdminToolsBackendTest, TheStaffPageEditsTheImportFilesInTheImportFrame)
{
    ASSERT_EQ(SBIni->xImportBeraterSettings.xGSTImport->Write(QStringLiteral("/alt/gst.csv")), 1);
    ASSERT_EQ(SBIni->xImportBeraterSettings.xBerImport->Write(QStringLiteral("/alt/ber.csv")), 1);
    ASSERT_EQ(SBIni->xBaseSettings.xLastBerImport->Write(QStringLiteral("03.02.2026")), 1);
    auto form = open();
    TFrameImportBerater &frame = *form->FrameStaff->FrameImport;
    EXPECT_EQ(frame.EditGST->text(), QStringLiteral("/alt/gst.csv"));
    EXPECT_EQ(frame.EditBerater->text(), QStringLiteral("/alt/ber.csv"));
    EXPECT_EQ(frame.LabelDatum->text(), QStringLiteral("03.02.2026"));
    // isHidden() is used because the dialog has not been shown: at that point isVisible() would be
    // false for all of its widgets and prove nothing.
    EXPECT_TRUE(frame.ButtonImport->isHidden());
    EXPECT_TRUE(frame.EditGST->isEnabled());

    // A chosen file goes into its edit; a cancelled choice keeps the edit.
    m_ui.clear();
    // One answer is queued for two file dialogs. The first click takes it; the second finds none,
    // which counts as cancelled, so the old path of the second file must remain.
    m_ui.pushAnswer(QStringLiteral("/neu/gst.csv"));
    frame.ButtonGST->click();
    frame.ButtonBerater->click();
    EXPECT_EQ(m_ui.texts(QStringLiteral("file")),
              (QStringList{QStringLiteral("Datei für GST/Abteilungen"), QStringLiteral("Datei für Berater/Sachbearbeiter")}));
    EXPECT_EQ(frame.EditGST->text(), QStringLiteral("/neu/gst.csv"));
    EXPECT_EQ(frame.EditBerater->text(), QStringLiteral("/alt/ber.csv"));
    frame.EditBerater->setText(QStringLiteral("/neu/ber.csv"));
    form->Pages->setCurrentIndex(TFormAdminTools::PageMitarbeiterdaten);
    test::grabToFile(form.get(), QStringLiteral("admintools-mitarbeiterdaten-%1").arg(GetParam()));
    form->accept();
    ASSERT_EQ(form->result(), QDialog::Accepted) << m_ui.texts().join(" | ").toStdString();
    EXPECT_EQ(storedSetting(48), QVariant(QStringLiteral("/neu/gst.csv")));
    EXPECT_EQ(storedSetting(49), QVariant(QStringLiteral("/neu/ber.csv")));
    // The date label belongs to the same frame as the two paths, so this makes sure that OK leaves
    // it as it was stored.
    EXPECT_EQ(storedSetting(67), QVariant(QStringLiteral("03.02.2026"))) << "the day of the last import is only shown";
}

// A format change unloads every list template and marks the page changed; a list button asks
// first, saves a changed page before the template is chosen by its format, and any No ends it.
TEST_P(AdminToolsBackendTest, AListButtonAsksSavesAChangedFormatAndOpensTheTemplate)
{
    const QString folder = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha();
    // Puts the shipped list templates into the template folder; the buttons below need real files
    // to open.
    ASSERT_TRUE(ShippedListTemplates::install(folder));
    // Built as absolute paths, because they are compared as text with the path handed to the
    // shell.
    const QString pdf = QFileInfo(QDir(folder).filePath(QStringLiteral("Reports/PDF BeraterListe.docx"))).absoluteFilePath();
    const QString excel = QFileInfo(QDir(folder).filePath(QStringLiteral("Reports/Excel BeraterListe.xlsx"))).absoluteFilePath();
    struct Case {
        const char *label;
        bool changeFormat;
        QList<bool> answers;
        QStringList questions;
        int storedFormat;
        QString opened;
    };
    const QString support = QStringLiteral("confirm-warning: ") + SupportQuestion;
    const QString save = QStringLiteral("confirm: ") + SaveQuestion;
    // Format 0 leads to the PDF template and format 1 to the Excel one. In "changed and saved" the
    // new format must be stored before the file is picked, so the Excel file opens. If the
    // template were chosen first, the PDF one would open although the page already shows Excel.
    const QList<Case> cases = {
        {"unchanged, support question No", false, {false}, {support}, 0, QString()},
        {"changed, support question No", true, {false}, {support}, 0, QString()},
        {"changed, saving refused", true, {true, false}, {support, save}, 0, QString()},
        {"changed and saved", true, {true, true}, {support, save}, 1, excel},
        {"unchanged, Yes", false, {true}, {support}, 0, pdf},
    };
    for (const Case &c : cases) {
        // Resets the format for each case, because "changed and saved" leaves a 1 behind.
        ASSERT_EQ(SBIni->xBaseSettings.xLstDstBeraterListe->Write(0), 1) << c.label;
        // Two lists are loaded: the one whose format changes and one that has nothing to do with
        // it. The second shows whether the change unloads the other lists too.
        crbBeraterliste->LoadTemplate();
        crbUnterlagen->LoadTemplate();
        auto form = open();
        EXPECT_TRUE(crbUnterlagen->xLoaded) << c.label << ": filling the page unloads nothing";
        EXPECT_FALSE(form->FrameLists->xListenDirty) << c.label;
        if (c.changeFormat) {
            // Index 2 is the format box whose setting has key 80, the one read back further down.
            form->FrameLists->ComboListFormat[2]->setCurrentIndex(1);
            EXPECT_TRUE(form->FrameLists->xListenDirty) << c.label;
            EXPECT_FALSE(crbBeraterliste->xLoaded) << c.label;
            EXPECT_FALSE(crbUnterlagen->xLoaded) << c.label << ": all seven are unloaded";
        }
        m_ui.clear();
        for (bool answer : c.answers)
            m_ui.pushConfirm(answer);
        const qsizetype callsBefore = m_shell.calls().size();
        if (c.opened.isEmpty()) {
            // The cases are split because a refused question opens no window. withModal is used
            // only where one is expected: it runs the click and hands the open window to the
            // second function.
            form->FrameLists->ButtonListTemplate[2]->click();
        } else {
            test::withModal<TFormListTemplateEdit>([&] { form->FrameLists->ButtonListTemplate[2]->click(); }, [&](TFormListTemplateEdit &window) {
                EXPECT_EQ(window.LabelFile->text(), QDir::toNativeSeparators(c.opened)) << c.label;
                window.ButtonClose->click();
                closeLeftOpen(window);
            });
        }
        EXPECT_EQ(shownWithKind(m_ui), c.questions) << c.label;
        // Nothing may be left in the queue. A remaining answer would mean that a question planned
        // for this case was not asked.
        EXPECT_EQ(m_ui.pendingAnswers(), 0) << c.label;
        EXPECT_EQ(storedSetting(80), QVariant(c.storedFormat)) << c.label;
        // The mark stays only where a change was made and not saved. In "changed, saving refused"
        // both parts are true and the page stays marked; in "changed and saved" a file was opened,
        // so the mark must be gone.
        EXPECT_EQ(form->FrameLists->xListenDirty, c.changeFormat && c.opened.isEmpty()) << c.label;
        if (c.opened.isEmpty()) {
            EXPECT_EQ(m_shell.calls().size(), callsBefore) << c.label;
        } else {
            ASSERT_EQ(m_shell.calls().size(), callsBefore + 1) << c.label;
            EXPECT_EQ(m_shell.calls().last().operation, Shell::Operation::Edit) << c.label;
            EXPECT_EQ(m_shell.calls().last().file, c.opened) << c.label;
        }
        // The unrelated list stays loaded only if the format was not changed and nothing was
        // edited, as in the first case. In "unchanged, Yes" the editing alone unloads it.
        EXPECT_EQ(crbUnterlagen->xLoaded, !c.changeFormat && c.opened.isEmpty()) << c.label << ": after editing every list reloads";
        form->reject();
    }

    // "Liste Steuerberater" only with the tax-adviser module; its format is never chosen here.
    for (bool module : {false, true}) {
        // The module switch is written before the dialog is built, and each pass opens a new
        // dialog, so the button is judged by the stored value.
        ASSERT_EQ(SBIni->xStBModulSettings.xModulActive->Write(module), 1);
        auto form = open();
        EXPECT_EQ(form->FrameLists->ButtonListTemplate[6]->isEnabled(), module);
        EXPECT_TRUE(form->FrameLists->ButtonListTemplate[0]->isEnabled());
        EXPECT_FALSE(form->FrameLists->ComboListFormat[6]->isEnabled());
        form->Pages->setCurrentIndex(TFormAdminTools::PageListen);
        test::grabToFile(form.get(), QStringLiteral("admintools-listen-%1-%2").arg(GetParam()).arg(module));
        form->reject();
    }
}

// "Prüfen" loads the edited template as a run would and names its fault; "Schließen" waits for the
// office program, then offers the copy taken before editing back, and stays when it is refused.
TEST_P(AdminToolsBackendTest, AFaultyListTemplateIsFoundAndTheCopyPutBack)
{
    const QString folder = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha();
    ASSERT_TRUE(ShippedListTemplates::install(folder));
    ASSERT_EQ(SBIni->xBaseSettings.xLstDstUnterlagen->Write(0), 1);
    const QString file = QFileInfo(QDir(folder).filePath(QStringLiteral("Reports/PDF Unterlagen.docx"))).absoluteFilePath();
    // Taken before the window opens. It is the state that the copy made before editing has to
    // bring back at the end.
    const QByteArray original = fileBytes(file);
    // A misspelt field, as an edit in the office program might leave it.
    DocxPackage package = DocxPackage::open(file);
    // The document text of a .docx package is in word/document.xml. The check that the field is
    // there is needed, because replacing a text that does not occur would silently leave the
    // template correct.
    QByteArray body = package.read(QStringLiteral("word/document.xml"));
    ASSERT_TRUE(body.contains("{Unterlagentext}"));
    package.write(QStringLiteral("word/document.xml"), body.replace("{Unterlagentext}", "{Unterlagentxt}"));
    // The faulty package exists only in memory for now; the file on disk keeps its original
    // content until the second step writes these bytes.
    const QByteArray faulty = package.toBytes();
    const QString fault = QStringLiteral("Die Vorlage PDF Unterlagen.docx nennt das Feld \"Unterlagentxt\", das die Liste nicht kennt.");
    const QString offer = QStringLiteral("confirm-warning: Die Vorlage ist fehlerhaft:\n") + fault
                          + QStringLiteral("\n\nSoll der Stand vor der Bearbeitung wiederhergestellt werden?\n"
                                           "Bei Nein bleibt das Fenster offen, damit Sie die Vorlage korrigieren können.");
    // Named after the template with ".~lock." before and "#" after it, in the same folder. While
    // this file exists, the window takes the template as still open in the office program; its
    // content does not matter here.
    const QString lock = QDir(QFileInfo(file).path()).filePath(QStringLiteral(".~lock.PDF Unterlagen.docx#"));
    // Loaded now so that the check after editing can see it unloaded, although a different list is
    // being edited.
    crbBeraterliste->LoadTemplate();

    auto form = open();
    form->show();
    m_ui.clear();
    m_ui.pushConfirm(true);
    test::withModal<TFormListTemplateEdit>([&] { form->FrameLists->ButtonListTemplate[0]->click(); }, [&](TFormListTemplateEdit &window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Listenvorlage: Liste Unterdrückte Unterlagen"));
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // value() with an index out of range gives an empty call instead of stopping the program,
        // so if nothing was opened, the two checks below simply fail.
        const RecordingShell::Call opened = m_shell.calls().value(m_shell.calls().size() - 1);
        EXPECT_EQ(opened.operation, Shell::Operation::Edit);
        EXPECT_EQ(opened.file, file);
        test::grabToFile(&window, QStringLiteral("admintools-listenvorlage-%1").arg(GetParam()));
        // Each step states what it does, the answers it needs, the messages it must show, whether
        // the window stays open, and what the file on disk holds afterwards.
        struct Step {
            const char *label;
            std::function<void()> act;
            QList<bool> answers;
            QStringList shown;
            bool open;
            QByteArray content;
        };
        // The steps run in one window and depend on their order. The second writes the faulty
        // file, which stays until the end. The third creates the lock, which also holds off the
        // close box in the fourth and is removed in the sixth. There the offered copy is refused
        // and the window stays. Only the last step accepts it, which closes the window and brings
        // the original bytes back.
        const QList<Step> steps = {
            {"checked as it came", [&] { window.ButtonCheck->click(); }, {}, {QStringLiteral("information: Die Vorlage ist in Ordnung.")}, true,
             original},
            {"saved with a misspelt field, checked", [&] {
                 writeBytes(file, faulty);
                 window.ButtonCheck->click();
             }, {}, {QStringLiteral("error: ") + fault}, true, faulty},
            {"closed while the office program holds it", [&] {
                 writeBytes(lock, "lock");
                 window.ButtonClose->click();
             }, {}, {QStringLiteral("information: ") + StillOpenText}, true, faulty},
            {"close box while the office program holds it", [&] { window.close(); }, {}, {QStringLiteral("information: ") + StillOpenText},
             true, faulty},
            {"Escape", [&] { window.reject(); }, {}, {}, true, faulty},
            {"closed, the copy refused", [&] {
                 QFile::remove(lock);
                 window.ButtonClose->click();
             }, {false}, {offer}, true, faulty},
            {"closed, the copy wanted", [&] { window.ButtonClose->click(); }, {true}, {offer}, false, original},
        };
        for (const Step &step : steps) {
            // Cleared before each step, so that the comparison covers only the messages of this
            // step.
            m_ui.clear();
            for (bool answer : step.answers)
                m_ui.pushConfirm(answer);
            step.act();
            EXPECT_EQ(shownWithKind(m_ui), step.shown) << step.label;
            EXPECT_EQ(window.isVisible(), step.open) << step.label;
            EXPECT_EQ(fileBytes(file), step.content) << step.label;
        }
        closeLeftOpen(window);
    });
    EXPECT_FALSE(crbBeraterliste->xLoaded) << "after editing every list reloads";

    // A template the desktop cannot open, or that is missing, opens no window.
    struct Refusal {
        const char *label;
        std::function<void()> prepare;
        QString error;
    };
    // The order matters: the first case needs the template to be there and lets only the shell
    // refuse it. The second sets the shell back to success before removing the file, so the
    // missing file is the only reason left.
    const QList<Refusal> refusals = {
        {"no program for it", [&] { m_shell.setResult(Shell::NoAssociation); }, Shell::failureText(Shell::NoAssociation)},
        {"missing", [&] {
             m_shell.setResult(Shell::Done);
             QFile::remove(file);
         }, QStringLiteral("Die Vorlage ") + QDir::toNativeSeparators(file) + QStringLiteral(" ist nicht vorhanden.")},
    };
    for (const Refusal &refusal : refusals) {
        refusal.prepare();
        m_ui.clear();
        m_ui.pushConfirm(true);
        // Clicked without withModal, because no window may open here. The support question is
        // still asked first and answered with Yes, and the error comes after it.
        form->FrameLists->ButtonListTemplate[0]->click();
        EXPECT_EQ(shownWithKind(m_ui), (QStringList{QStringLiteral("confirm-warning: ") + SupportQuestion, QStringLiteral("error: ") + refusal.error}))
            << refusal.label;
    }
    form->reject();
}

// "Reservekopie" puts the reserve copy over the template after its question, not while the office
// program holds the template; a missing reserve copy is named.
TEST_P(AdminToolsBackendTest, TheReserveCopyReplacesTheTemplate)
{
    const QString folder = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha();
    ASSERT_TRUE(ShippedListTemplates::install(folder));
    // Format 1 selects the Excel template, whose reserve copy lies under the same name in
    // Reports/Save.
    ASSERT_EQ(SBIni->xBaseSettings.xLstDstBeraterRouting->Write(1), 1);
    const QString file = QFileInfo(QDir(folder).filePath(QStringLiteral("Reports/Excel BeraterRouting.xlsx"))).absoluteFilePath();
    const QString reserve = QDir(folder).filePath(QStringLiteral("Reports/Save/Excel BeraterRouting.xlsx"));
    const QByteArray reserveBytes = fileBytes(reserve);
    // An unreadable reserve copy would read as empty bytes, and comparing the template with it
    // later would say nothing.
    ASSERT_FALSE(reserveBytes.isEmpty());
    // These bytes are no valid workbook. That does not matter for replacing the file, but it makes
    // the window find the template faulty when it is closed at the end.
    const QByteArray edited = "bearbeitet";
    const QString lock = QDir(QFileInfo(file).path()).filePath(QStringLiteral(".~lock.Excel BeraterRouting.xlsx#"));
    const QString question = QStringLiteral("confirm-warning: Soll die Vorlage durch ihre Reservekopie ersetzt werden?\n"
                                            "Ihre Änderungen an der Vorlage gehen dabei verloren.");
    auto form = open();
    m_ui.clear();
    m_ui.pushConfirm(true);
    test::withModal<TFormListTemplateEdit>([&] { form->FrameLists->ButtonListTemplate[1]->click(); }, [&](TFormListTemplateEdit &window) {
        struct Step {
            const char *label;
            std::function<void()> prepare;
            QList<bool> answers;
            QStringList shown;
            QByteArray content;
        };
        // In the first step a Yes is queued although the hint must come without the question, so
        // the held template stays as edited even for a user who is willing to replace it. The
        // third step puts the reserve copy in place. The fourth therefore writes the edited bytes
        // again before removing the reserve copy, so that an unchanged file can be told from a
        // replaced one.
        const QList<Step> steps = {
            {"the office program holds it", [&] {
                 writeBytes(file, edited);
                 writeBytes(lock, "lock");
             }, {true}, {QStringLiteral("information: ") + StillOpenText}, edited},
            {"question answered No", [&] { QFile::remove(lock); }, {false}, {question}, edited},
            {"question answered Yes", [] {}, {true},
             {question, QStringLiteral("information: Die Reservekopie wurde als Vorlage übernommen.")}, reserveBytes},
            {"no reserve copy", [&] {
                 writeBytes(file, edited);
                 QFile::remove(reserve);
             }, {true},
             {question, QStringLiteral("error: Die Reservekopie ") + QDir::toNativeSeparators(reserve)
                            + QStringLiteral(" kann nicht übernommen werden.")}, edited},
        };
        for (const Step &step : steps) {
            step.prepare();
            m_ui.clear();
            for (bool answer : step.answers)
                m_ui.pushConfirm(answer);
            // Unlike closing, this button leaves the window open whatever the outcome, which the
            // last check of each step confirms.
            window.ButtonRestore->click();
            EXPECT_EQ(shownWithKind(m_ui), step.shown) << step.label;
            EXPECT_EQ(fileBytes(file), step.content) << step.label;
            EXPECT_TRUE(window.isVisible()) << step.label;
        }
        // The edited file is no template: closing puts the copy from before editing back.
        m_ui.clear();
        m_ui.pushConfirm(true);
        window.ButtonClose->click();
        EXPECT_FALSE(window.isVisible());
        // The expected content is the shipped template, because that was in the folder when the
        // window opened. The reserve copy used in between plays no part in it.
        EXPECT_EQ(fileBytes(file), ShippedListTemplates::content(QStringLiteral("Excel BeraterRouting.xlsx")));
        closeLeftOpen(window);
    });
    form->reject();
}

// A copy that cannot be put back does not hold the window: it closes, and the copy is kept where
// the message says.
TEST_P(AdminToolsBackendTest, ACopyThatCannotBePutBackIsKeptAndNamed)
{
    const QString folder = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha();
    ASSERT_TRUE(ShippedListTemplates::install(folder));
    ASSERT_EQ(SBIni->xBaseSettings.xLstDstUnterlagen->Write(0), 1);
    const QString file = QFileInfo(QDir(folder).filePath(QStringLiteral("Reports/PDF Unterlagen.docx"))).absoluteFilePath();
    const QByteArray original = fileBytes(file);
    const QString prefix = QStringLiteral("Die Vorlage kann nicht zurückgesetzt werden. Die Sicherung liegt unter ");
    // Filled by the window handler and used after the window has closed, to show that the copy
    // outlives it.
    QString kept;
    auto form = open();
    m_ui.clear();
    m_ui.pushConfirm(true);
    test::withModal<TFormListTemplateEdit>([&] { form->FrameLists->ButtonListTemplate[0]->click(); }, [&](TFormListTemplateEdit &window) {
        // The template's place is taken by a folder: nothing can be written there.
        EXPECT_TRUE(QFile::remove(file));
        // A folder with the template's name makes writing the file fail on any platform without
        // changing permissions. These checks use EXPECT, because an ASSERT would leave the handler
        // at once with the window still open.
        EXPECT_TRUE(QDir().mkpath(file));
        m_ui.clear();
        m_ui.pushConfirm(true);
        window.ButtonClose->click();
        EXPECT_FALSE(window.isVisible());
        const QStringList errors = m_ui.texts(QStringLiteral("error"));
        EXPECT_EQ(errors.size(), 1) << m_ui.texts().join(" | ").toStdString();
        // value(0) gives an empty text if no error was shown, so the following checks fail without
        // reading past the end of the list.
        const QString error = errors.value(0);
        EXPECT_TRUE(error.startsWith(prefix)) << error.toStdString();
        // The path is whatever follows the fixed beginning of the message. If the message is a
        // different one, kept stays empty and the ASSERT after the window stops the test.
        if (error.startsWith(prefix))
            kept = error.mid(prefix.size());
        closeLeftOpen(window);
    });
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(fileBytes(kept), original);
    // The kept copy is not cleaned up by the window, so the test removes the folder it lies in,
    // together with its contents.
    QDir(QFileInfo(kept).path()).removeRecursively();
    form->reject();
}

// Creates each TEST_P above twice, once per database type. The casts are needed because the
// parameter type of the fixture is int and not the enumeration.
INSTANTIATE_TEST_SUITE_P(Backends, AdminToolsBackendTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), test::backendName);

TEST(AdminSettingsRules, FoldersLoseOneSeparatorAndExtensionsGetADot)
{
    // Exactly one separator is cut from the end: "a//" keeps one and becomes "a/". A backslash
    // counts as a separator as well. A lone "/" stays, since cutting it would turn the root folder
    // into no folder at all.
    const QList<std::pair<QString, QString>> folders = {
        {"a/", "a"}, {"a//", "a/"}, {"a", "a"}, {"/srv/vorlagen\\", "/srv/vorlagen"}, {"", ""}, {"/", "/"}};
    for (const auto &[typed, stored] : folders)
        EXPECT_EQ(TAdminSettings::StoredFolder(typed), stored) << typed.toStdString();
    // The dot is added only where it is absent, so ".doc" does not become "..doc". An empty
    // extension stays empty and does not turn into a single dot.
    const QList<std::pair<QString, QString>> extensions = {{"docx", ".docx"}, {".doc", ".doc"}, {"", ""}, {"xlsx", ".xlsx"}};
    for (const auto &[typed, stored] : extensions)
        EXPECT_EQ(TAdminSettings::StoredExtension(typed), stored) << typed.toStdString();
}

// A new sender's domain joins the list only when the address is valid and only its domain is missing.
TEST(AdminSettingsRules, ANewSendersDomainIsAddedOnlyWhenValidAndMissing)
{
    // The second entry has spaces around it and capitals in it, to show that neither keeps it from
    // matching "filiale.de".
    const QStringList domains = {QStringLiteral("bank.de"), QStringLiteral(" Filiale.DE ")};
    const QList<std::pair<QString, QString>> cases = {
        {"neu@andere.de", "andere.de"}, {"neu@bank.de", ""},     {"neu@filiale.de", ""}, {"neu@@andere.de", ""},
        {"ohne-domain", ""},            {"neu@x.d", ""},         {"", ""},
    };
    for (const auto &[address, added] : cases)
        EXPECT_EQ(AdminDomainToAdd(address, domains), added) << address.toStdString();
}

TEST_F(AdminToolsTest, TheTimerOpensTheChosenPageAndTheHelpFollowsIt)
{
    startWithSampleDatabases();
    auto form = open();
    EXPECT_EQ(form->Pages->count(), 10);
    // The office page still counts among the ten pages but its tab is hidden. The loop below ends
    // before it.
    EXPECT_FALSE(form->Pages->isTabVisible(TFormAdminTools::PageOffice));
    EXPECT_EQ(form->Pages->tabText(TFormAdminTools::PageVersandoptimierung), QStringLiteral("Versandoptimierung "));
    EXPECT_EQ(form->HelpContext(), 54100);
    // The page wanted is set before show(), as the dialog switches to it only by a timer after it
    // has appeared.
    form->xPageIndex = TFormAdminTools::PageSQL;
    form->show();
    // Right after show() no event has been handled yet, so the first page is still in front.
    // QTRY_COMPARE then runs the event loop until the timer has switched the page or its time is
    // up.
    EXPECT_EQ(form->Pages->currentIndex(), 0);
    QTRY_COMPARE(form->Pages->currentIndex(), int(TFormAdminTools::PageSQL));
    EXPECT_EQ(form->HelpContext(), 54700);
    for (int page = 0; page < TFormAdminTools::PageOffice; ++page) {
        form->Pages->setCurrentIndex(page);
        // The help number grows by 100 with each page: page 0 has 54100 and page 6 has 54700.
        EXPECT_EQ(form->HelpContext(), 54100 + 100 * page);
        test::grabToFile(form.get(), QStringLiteral("admintools-%1").arg(page));
    }
    form->reject();
}

TEST_F(AdminToolsTest, TheMailControlsFollowTheirSwitches)
{
    startWithSampleDatabases();
    auto form = open();
    // Goes through all four combinations, because the user and password edits depend on both
    // switches: they are enabled only when mail and authentication are on together.
    for (bool active : {false, true})
        for (bool auth : {false, true}) {
            form->FrameMail->CheckMailActive->setChecked(active);
            form->FrameMail->CheckMailAuth->setChecked(auth);
            // These controls follow the mail switch alone; the authentication switch must make no
            // difference to them.
            for (QWidget *control : form->FrameMail->MailControls)
                EXPECT_EQ(control->isEnabled(), active);
            // The support package goes out by mail: its switches on the first page follow too.
            EXPECT_EQ(form->FrameBasics->CheckSupportAllow->isEnabled(), active);
            EXPECT_EQ(form->FrameBasics->EditSupportPhone->isEnabled(), active);
            EXPECT_EQ(form->FrameMail->EditMailUser->isEnabled(), active && auth);
            EXPECT_EQ(form->FrameMail->EditMailPassword->isEnabled(), active && auth);
        }
    form->reject();
}

// The imported template is inventoried from its file in the template folder; a file of that name
// already there is kept and named.
TEST_F(AdminToolsTest, ImportingATemplateCopiesItInOrKeepsTheFileThere)
{
    startWithSampleDatabases();
    QTemporaryDir outside;
    // One valid sample document serves as the source for both names. "Neubrief.docx" lies only
    // outside the template folder, while "Altbrief.docx" is already in it.
    const QString sample = SampleTemplates::write(outside.filePath(QStringLiteral("muster")));
    const QString folder = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha();
    ASSERT_TRUE(QFile::copy(sample, outside.filePath(QStringLiteral("Neubrief.docx"))));
    ASSERT_TRUE(QFile::copy(sample, QDir(folder).filePath(QStringLiteral("Altbrief.docx"))));
    {
        // The outside file with the taken name is deliberately no Word document. If the import
        // read it or copied it over the existing one, the fields counted later or the digest of
        // the kept file would show it.
        QFile garbage(outside.filePath(QStringLiteral("Altbrief.docx")));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("kein Word-Dokument");
    }
    const QByteArray keptBytes = digest(QDir(folder).filePath(QStringLiteral("Altbrief.docx")));

    struct Case {
        const char *label;
        QString file;
        QString name;
        QStringList texts;
    };
    const QList<Case> cases = {
        {"outside, new name", outside.filePath(QStringLiteral("Neubrief.docx")), QStringLiteral("NEUBRIEF"), {}},
        {"outside, name taken", outside.filePath(QStringLiteral("Altbrief.docx")), QStringLiteral("ALTBRIEF"),
         {QStringLiteral("Die Datei ") + QDir(folder).filePath(QStringLiteral("Altbrief.docx"))
          + QStringLiteral(" ist im Vorlagen-Ordner bereits vorhanden und wird nicht überschrieben.")}},
    };
    auto form = open();
    for (const Case &c : cases) {
        m_ui.clear();
        // Answers the file dialog with the path to import, as if the user had picked it.
        m_ui.pushAnswer(c.file);
        form->FrameTemplates->ImportTemplate();
        EXPECT_EQ(m_ui.texts(QStringLiteral("file")), QStringList{QStringLiteral("Vorlage importieren")}) << c.label;
        EXPECT_EQ(m_ui.texts(QStringLiteral("information")), c.texts) << c.label;
        EXPECT_TRUE(m_ui.texts(QStringLiteral("error")).isEmpty()) << c.label;
        // The template appears once in the list in both cases, under the file name in capitals
        // without its extension. A name that is taken stops the copying but not the import.
        EXPECT_EQ(form->FrameTemplates->ListActive->findItems(c.name, Qt::MatchExactly).size(), 1) << c.label;
        const int nr = cVorlage->GetVorlagenr(c.name);
        ASSERT_GT(nr, 0) << c.label;
        QSqlQuery fields = DataModuleDaten->DatabaseDaten.exec(
            QStringLiteral("SELECT COUNT(*) FROM VorlageFeld WHERE Vorlagenr = %1").arg(nr));
        ASSERT_TRUE(fields.next());
        // Fields are found only in a readable Word document. For "Altbrief" this proves that the
        // inventory came from the file in the folder and not from the chosen one.
        EXPECT_GT(fields.value(0).toInt(), 0) << c.label << ": inventoried from the good file";
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Neubrief.docx"))));
    EXPECT_EQ(digest(QDir(folder).filePath(QStringLiteral("Altbrief.docx"))), keptBytes);
    // The folder is recognised with a trailing slash as well. The line after it uses a file of the
    // same name elsewhere, so the decision cannot rest on the name alone.
    EXPECT_TRUE(TAdminTemplateImport::LiesIn(QDir(folder).filePath(QStringLiteral("Altbrief.docx")), folder + QStringLiteral("/")));
    EXPECT_FALSE(TAdminTemplateImport::LiesIn(outside.filePath(QStringLiteral("Altbrief.docx")), folder));
    form->reject();
}

// "Testmail" refuses a user without sender address and a recipient outside the domains on screen,
// and otherwise sends through the test SMTP server.
TEST_F(AdminToolsTest, TheTestMailReachesTheServer)
{
    // A server that is not set up makes the test fail and not skip, so a run without it cannot
    // look complete.
    ASSERT_TRUE(test::SmtpServer::configured()) << "the SMTP test server is missing: start scripts/test-services.sh and source its env";
    startWithSampleDatabases();
    // Empties the mailbox of the test server, because the checks below count the messages and must
    // not find those of an earlier test.
    test::SmtpServer::clear();
    TrecMailUser user;
    for (int found = cEMailUser->GetFirstUser(user); found == 1; found = cEMailUser->GetFirstUser(user))
        ASSERT_EQ(cEMailUser->DeleteUser(user), 1);
    auto form = open();
    m_ui.clear();
    // With no senders left, the current user has no address to send from, and the attempt ends
    // before server or recipient matter.
    form->FrameMail->SendTestMail();
    EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Ihr aktuell angemeldeter Benutzer ist nicht als Absender eingetragen.\n"
                                                       "Vor einer Datenübernahme muss dies in den Administrativen Aufgaben "
                                                       "erledigt werden.")});

    // The sender is added directly to the table while the dialog is already open. The next attempt
    // gets past the sender check, so the test mail looks the sender up when it is sent.
    ASSERT_EQ(cEMailUser->AppendUser({CentralVar().ActualUser, QStringLiteral("admin@beispiel.de")}), 1);
    form->FrameMail->CheckMailActive->setChecked(true);
    form->FrameMail->EditMailServer->setText(QStringLiteral("127.0.0.1"));
    form->FrameMail->EditMailPort->setText(QString::number(test::SmtpServer::port("PLAIN")));
    form->FrameMail->CheckMailTLS->setChecked(false);
    form->FrameMail->CheckMailAuth->setChecked(false);
    form->FrameMail->ListDomains->clear();
    form->FrameMail->ListDomains->addItem(QStringLiteral("beispiel.de"));
    // The address is well formed but its domain is not the one in the list on screen, so the
    // refusal can only come from the domain check. The mailbox is checked as well, to show that
    // nothing went out.
    form->FrameMail->EditMailTo->setText(QStringLiteral("fremd@anderswo.de"));
    m_ui.clear();
    form->FrameMail->SendTestMail();
    EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Empfängeradresse ist nicht in den erlaubten Zieldomänen enthalten.")});
    EXPECT_TRUE(test::SmtpServer::messages(QStringLiteral("plain")).isEmpty());

    form->FrameMail->EditMailTo->setText(QStringLiteral("fachbereich@beispiel.de"));
    m_ui.clear();
    // The protocol window is closed as soon as it shows.
    test::withModal<TFrmEMailValidateLog>([&] { form->FrameMail->SendTestMail(); }, [](TFrmEMailValidateLog &log) {
        EXPECT_EQ(log.windowTitle(), QStringLiteral("Protokoll"));
        EXPECT_FALSE(log.Memo->toPlainText().isEmpty());
        log.reject();
    });
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    const QStringList messages = test::SmtpServer::messages(QStringLiteral("plain"));
    // Exactly one message is expected: the refused attempts before must not have reached the
    // server.
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject mail = test::decodeMessage(messages.first());
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Testmail Kelmirad"));
    EXPECT_TRUE(mail.value(QStringLiteral("to")).toString().contains(QStringLiteral("fachbereich@beispiel.de")));
    EXPECT_TRUE(mail.value(QStringLiteral("body")).toString().contains(QStringLiteral("Mit freundlichen Grüßen")))
        << mail.value(QStringLiteral("body")).toString().toStdString();
    form->reject();
}

// "Testmail" sends with the server, recipient and domains on screen, none of them stored: the
// stored server could not take the mail, and after "Abbrechen" table Ini holds what it held before.
TEST_F(AdminToolsTest, TheTestMailSendsWhatIsOnScreenAndAbbrechenKeepsTheStoredSettings)
{
    ASSERT_TRUE(test::SmtpServer::configured()) << "the SMTP test server is missing: start scripts/test-services.sh and source its env";
    startWithSampleDatabases();
    test::SmtpServer::clear();
    TMailSettings &stored = SBIni->xMailSettings;
    // The stored settings differ from what the page will show in each field used for sending. The
    // ".invalid" domain is reserved and never resolves, so a mail that arrives can only have used
    // the values on screen.
    ASSERT_EQ(stored.xMailServerActive->Write(false), 1);
    ASSERT_EQ(stored.xMailServer->Write(QStringLiteral("mail.gespeichert.invalid")), 1);
    ASSERT_EQ(stored.xMailSrvPort->Write(QStringLiteral("1")), 1);
    ASSERT_EQ(stored.xMailServerUsesTLS->Write(true), 1);
    ASSERT_EQ(stored.xMailServerUsesAuth->Write(true), 1);
    ASSERT_EQ(stored.xMailServerUser->Write(QStringLiteral("gespeichert")), 1);
    // The password goes through StoredPassword() first, because the setting holds the scrambled
    // form; the dialog opened at the end must show "alt" again.
    ASSERT_EQ(stored.xMailServerPass->Write(TMailSettings::StoredPassword(QStringLiteral("alt"))), 1);
    ASSERT_EQ(stored.xMailTo->Write(QStringLiteral("leitung@gespeichert.de")), 1);
    // The domain list is a memo: its lines are placed in xValMemo first, and Write() without an
    // argument then stores them.
    stored.xTargetDomains->xValMemo = QStringList{QStringLiteral("gespeichert.de")};
    ASSERT_EQ(stored.xTargetDomains->Write(), 1);
    TrecMailUser user;
    for (int found = cEMailUser->GetFirstUser(user); found == 1; found = cEMailUser->GetFirstUser(user))
        ASSERT_EQ(cEMailUser->DeleteUser(user), 1);
    ASSERT_EQ(cEMailUser->AppendUser({CentralVar().ActualUser, QStringLiteral("admin@beispiel.de")}), 1);
    // Table Ini, one line per row.
    const auto iniRows = [] {
        // Puts the whole table into one text, sorted by key so that the order of the rows on disk
        // has no influence. A change to any setting, also one outside the mail page, makes the two
        // texts differ. It is returned as std::string so that gtest prints it readably.
        QStringList rows;
        QSqlQuery row = DataModuleDaten->DatabaseDaten.exec(
            QStringLiteral("SELECT IniKey, WertAlpha, WertNum, WertBoole, WertMemo FROM Ini ORDER BY IniKey"));
        while (row.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5").arg(row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                                                         row.value(3).toString(), row.value(4).toString());
        return rows.join(QLatin1Char('\n')).toStdString();
    };
    const std::string before = iniRows();
    // An empty text would mean that nothing was read, and the comparisons below would then agree
    // without proving anything.
    ASSERT_FALSE(before.empty());

    auto form = open();
    form->show();
    TFrameAdminMail &page = *form->FrameMail;
    page.CheckMailActive->setChecked(true);
    page.EditMailServer->setText(QStringLiteral("127.0.0.1"));
    page.EditMailPort->setText(QString::number(test::SmtpServer::port("PLAIN")));
    page.CheckMailTLS->setChecked(false);
    page.CheckMailAuth->setChecked(false);
    page.ListDomains->clear();
    page.ListDomains->addItem(QStringLiteral("beispiel.de"));
    page.EditMailTo->setText(QStringLiteral("fachbereich@beispiel.de"));
    // A change on another page, not needed for the mail, shows that the test mail does not save
    // the dialog as a side effect.
    form->FrameBasics->EditSpkName->setText(QStringLiteral("Nie gespeichert"));
    m_ui.clear();
    test::withModal<TFrmEMailValidateLog>([&] { page.SendTestMail(); }, [](TFrmEMailValidateLog &log) { log.reject(); });
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    const QStringList messages = test::SmtpServer::messages(QStringLiteral("plain"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(test::decodeMessage(messages.first()).value(QStringLiteral("to")).toString().contains(QStringLiteral("fachbereich@beispiel.de")));
    EXPECT_EQ(iniRows(), before) << "Testmail stored settings";
    // The table alone is not enough: the screen values could have been put into the settings in
    // memory for sending and left there.
    EXPECT_EQ(stored.xMailServer->ReadAlpha().toStdString(), "mail.gespeichert.invalid") << "the program's own copy changed";

    form->reject();
    EXPECT_EQ(iniRows(), before);
    // Opened again, the dialog shows the stored server, not what was on screen.
    form = open();
    EXPECT_EQ(form->FrameMail->EditMailServer->text().toStdString(), "mail.gespeichert.invalid");
    EXPECT_EQ(form->FrameMail->EditMailPassword->text().toStdString(), "alt");
    EXPECT_EQ(form->FrameBasics->EditSpkName->text(), storedSetting(3).toString());
    form->reject();
}

// The warnings of the letter switches and of the host adviser data; none while the dialog fills.
TEST_F(AdminToolsTest, TheSwitchesWarnAsTheyChange)
{
    startWithSampleDatabases();
    const QString briefInfo = QStringLiteral("Achtung: Die bisher erzeugten Dokumente werden weiterhin veränderbar sein. \r\n"
                                             "Der Schreibschutz betrifft nur neue Dokumente.");
    const QString hostQuestion = QStringLiteral("WARNUNG: Wenn Sie diese Option aktivieren und schon Beraterdaten erfasst haben,\n"
                                                "werden diese Berater-Daten von den Host-Daten überschrieben.\n"
                                                "Sind Sie sicher, dass Sie diesen Eintrag setzen wollen ?");
    // Both switches are stored as on, so that filling the dialog has to tick their boxes. With the
    // settings off, the boxes might not change at all and the check for silence would be weak.
    SBIni->xBaseSettings.xBriefChangeErlaubt->Write(true);
    SBIni->xBaseSettings.xBeraterVomHost->Write(true);
    m_ui.clear();
    auto form = open();
    form->show();
    EXPECT_TRUE(m_ui.texts().isEmpty()) << "filling warns about nothing";

    // An invalid answer means that no question is expected and none is queued. The last field is
    // the state of the adviser data box after the step, as a No to the question clears it.
    struct Case {
        const char *label;
        std::function<void()> act;
        QVariant answer;
        QStringList texts;
        bool beraterVomHost;
    };
    // The cases share one dialog, so each starts from the state the last one left. The adviser
    // data box begins ticked; a No to the first clerk data click clears it, and the next click on
    // clerk data has nothing to ask about. The last case clears the box itself before clicking it.
    // In Qt setChecked() emits toggled but not clicked, so a case uses click() where the warning
    // belongs to the user's click.
    const QList<Case> cases = {
        {"letter change switched off", [&] { form->FrameBasics->CheckBriefChange->setChecked(false); }, QVariant(), {briefInfo}, true},
        {"PDF clicked without letter change", [&] { form->FrameBasics->CheckBriefeAlsPDF->click(); }, QVariant(), {briefInfo}, true},
        {"letter change switched on", [&] { form->FrameBasics->CheckBriefChange->setChecked(true); }, QVariant(), {}, true},
        {"PDF clicked with letter change", [&] { form->FrameBasics->CheckBriefeAlsPDF->click(); }, QVariant(), {}, true},
        {"clerk data clicked, answered No", [&] { form->FrameStaff->CheckHasSBData->click(); }, false, {hostQuestion}, false},
        {"clerk data clicked without adviser data", [&] { form->FrameStaff->CheckHasSBData->click(); }, QVariant(), {}, false},
        {"adviser data ticked, answered Yes", [&] { form->FrameStaff->CheckBeraterVomHost->click(); }, true, {hostQuestion}, true},
        {"adviser data ticked, answered No", [&] {
             form->FrameStaff->CheckBeraterVomHost->setChecked(false);
             form->FrameStaff->CheckBeraterVomHost->click();
         }, false, {hostQuestion}, false},
    };
    for (const Case &c : cases) {
        m_ui.clear();
        // Queued only where a question is expected. A question that comes up unplanned would then
        // show in the texts of the case.
        if (c.answer.isValid())
            m_ui.pushConfirm(c.answer.toBool());
        c.act();
        EXPECT_EQ(m_ui.texts(), c.texts) << c.label;
        EXPECT_EQ(form->FrameStaff->CheckBeraterVomHost->isChecked(), c.beraterVomHost) << c.label;
        // An answer still waiting here would mean that the expected question did not come.
        EXPECT_EQ(m_ui.pendingAnswers(), 0) << c.label;
    }
    form->reject();
}
