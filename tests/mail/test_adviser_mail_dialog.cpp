/*
 * Drives the bulk mail dialog without showing it: each dialog test builds it, fills it through
 * Init, changes ticks, fields or settings, and then reads the tree, the recorded messages or the
 * returned result. The fixture puts a fixed clock, a settings object and a sender table behind
 * program-wide pointers, so a dialog has to be created after SetUp and be gone before TearDown.
 * Settings written before construction or Init shape the initial state, while those changed
 * afterwards are seen by the checks in accept. The working-day rule for the default date is tested
 * at the end without dialog or database.
 */
#include "AdviserMailRun.h"
#include "Clock.h"
#include "MainDatabaseFixture.h"
#include "clsEMailUser.h"
#include "clsIni.h"
#include "frmSendMail.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTreeWidget>

namespace kelmirad::test {
namespace {

using R = AdviserMailRun;

// The dialog over the small run, on Thursday 05.03.2026, with the mail module and server on and
// the user registered as sender.
class SendMailDialog : public MainDatabaseTest {
protected:
    // Builds from the bottom up: database first, then clock, settings and sender, and the run
    // last. The program-wide pointers refer to objects owned by this fixture, so TearDown has to
    // clear them again.
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A fatal failure or skip in the base SetUp only leaves that function, so without this
        // return the lines below would go on with a database that was not set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        setProgramClock(&clock);
        ini = std::make_unique<TSBIni>(data->QueryIni);
        SBIni = ini.get();
        // These two domains decide who can be mailed: the addresses at beispiel.de pass, while
        // Cramer's at fremd.com is refused.
        ini->xMailSettings.xTargetDomains->xValMemo = QStringList{QStringLiteral("beispiel.de"), QStringLiteral("example.org")};
        ini->xMailSettings.xTargetDomains->Write();
        ini->xMailSettings.xMailServerActive->Write(true);
        ini->xMailModulSettings.xModulActive->Write(true);
        users = std::make_unique<TclsEMailUser>(data->QueryMailAdresse);
        cEMailUser = users.get();
        ASSERT_EQ(users->AppendUser({QStringLiteral("tester"), QStringLiteral("absender@beispiel.de")}), 1);
        run.create(*data, archive.path());
    }
    // GoogleTest calls this even when SetUp stopped early. Each global pointer is cleared before
    // its object is destroyed, and the base class comes last because the settings and sender
    // objects were built on queries of its database.
    void TearDown() override
    {
        run.release();
        cEMailUser = nullptr;
        users.reset();
        SBIni = nullptr;
        ini.reset();
        setProgramClock(nullptr);
        MainDatabaseTest::TearDown();
    }

    // The date of the last documents is always left unset, so that column shows dashes for
    // everyone, even for Berg, who has been mailed.
    static IMailBeraterInfoPtr person(int nr, const QString &mail1, const QString &mail2, const QDateTime &lastMail = DateNotSet(),
                                      const QDateTime &lastListe = DateNotSet())
    {
        auto info = std::make_shared<TMailBeraterInfo>();
        info->SetAktionsNummer(1);
        info->SetBeraterNummer(nr);
        info->SetEMailAdress1(mail1);
        info->SetEMailAdress2(mail2);
        info->SetLetzteEMail(lastMail);
        info->SetLetzteMitarbeiterListe(lastListe);
        info->SetLetzteDokumente(DateNotSet());
        return info;
    }
    static IMailDokumentInfoPtr letter(int id, int nr, const QDateTime &lastMail = DateNotSet())
    {
        auto info = std::make_shared<TMailDokumentInfo>();
        info->SetAktionsNummer(1);
        info->SetBeraterNummer(nr);
        info->SetDokumentID(id);
        info->SetLetzteMailDokument(lastMail);
        return info;
    }
    // Adam (never mailed, L1 and L2, L2 mailed before), Berg (mailed with list on 04.03., L3),
    // Cramer (address refused) and the clerk without any address.
    TMailInitInfo initInfo() const
    {
        // Not static, because the letter IDs come from the run and exist only after its create
        // call in SetUp.
        TMailInitInfo info;
        info.DefaultSubject = QStringLiteral("Ihre Liste");
        info.DefaultBody = QStringLiteral("{Ber_Briefanrede},\nanbei Ihre Liste.");
        info.DefaultSendMitarbeiterliste = true;
        info.DefaultSendDokuemnt = true;
        // The day before the fixture's clock date, so whatever carries it counts as already mailed
        // and starts unticked.
        const QDateTime earlier(QDate(2026, 3, 4), QTime(10, 0));
        // The address pairs cover the choice between the two fields: Adam has both and the second
        // is shown, Berg has only the first. The clerk's second address is just blanks, which has
        // to count as no address.
        info.BeraterInfo = {person(R::A, QStringLiteral("anna@beispiel.de"), QStringLiteral("anna2@beispiel.de")),
                            person(R::B, QStringLiteral("bernd@beispiel.de"), QString(), earlier, earlier),
                            person(R::C, QStringLiteral("clara@fremd.com"), QString()), person(R::S, QString(), QStringLiteral("  "))};
        info.DokumentInfo = {letter(run.L1, R::A), letter(run.L2, R::A, earlier), letter(run.L3, R::B)};
        return info;
    }
    // Flattens a row for comparison: a cell with a check state gives its CheckValue, 1 for ticked,
    // 0 for partly ticked and -1 for unticked, and other cells give their text. Column 0 has both
    // a tick and a name, so the name is lost here and has to be checked separately.
    static QStringList rowTexts(const QTreeWidgetItem *item)
    {
        QStringList texts;
        for (int c = 0; c < Tfrm_SendMail::ColumnCount; ++c) {
            // Qt returns an invalid variant for a cell that never had a check state, which tells a
            // missing checkbox from an unticked one.
            const QVariant state = item->data(c, Qt::CheckStateRole);
            texts << (state.isValid() ? QString::number(Tfrm_SendMail::CheckValue(item, c)) : item->text(c));
        }
        return texts;
    }

    // A fixed offset of 3600 seconds, one hour ahead of UTC, keeps the program's time independent
    // of the zone of the machine running the test.
    ManualClock clock{QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone(3600))};
    QTemporaryDir archive;
    std::unique_ptr<TSBIni> ini;
    std::unique_ptr<TclsEMailUser> users;
    AdviserMailRun run;
};

TEST_P(SendMailDialog, InitFillsTheColumnsFromTheInfosAndTheSettings)
{
    // Both settings must be written before the dialog is constructed, since the PDF box and the
    // date are already compared before Init.
    ini->xBaseSettings.xBriefeAlsPDF->Write(true);
    ini->xMailModulSettings.xDays->Write(2);
    Tfrm_SendMail dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mailversand"));
    EXPECT_EQ(dialog.HelpContext(), 50101);
    EXPECT_TRUE(dialog.cbSendDocumentsAsPDF->isChecked());
    // Thursday plus two working days.
    EXPECT_EQ(dialog.edtDatum->date(), QDate(2026, 3, 9));
    // Before Init there are no rows to select, so the action stays disabled until the tree is
    // filled.
    EXPECT_FALSE(dialog.actSelectAll->isEnabled());
    dialog.Init(initInfo());
    EXPECT_TRUE(dialog.actSelectAll->isEnabled());
    EXPECT_EQ(dialog.edtSubject->text(), QStringLiteral("Ihre Liste"));
    EXPECT_EQ(dialog.edtBody->toPlainText(), QStringLiteral("{Ber_Briefanrede},\nanbei Ihre Liste."));

    QTreeWidget *tree = dialog.treeListBerater;
    const QStringList headers = {QStringLiteral("Berater / SB"), QStringLiteral("Liste"), QStringLiteral("Dokumente"), QStringLiteral("letzte Mail"),
                                 QStringLiteral("letzte Liste"), QStringLiteral("letzte Dokumente"), QStringLiteral("Info"), QStringLiteral("E-Mail"),
                                 QStringLiteral("Anzahl")};
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(tree->headerItem()->text(c), headers[c]);
    // Has to be fatal: topLevelItem returns null for a missing row, and the lines below
    // dereference it.
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    // Columns: tick, list, documents, last mail, last list, last documents, info, address, count.
    EXPECT_EQ(rowTexts(tree->topLevelItem(0)), (QStringList{"1", "1", "0", "- - -", "- - -", "- - -", "", "anna2@beispiel.de", "2"}));
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Adam, Anna"));
    // Berg's earlier mail leaves the person and the list unticked, yet the documents cell is 1
    // because L3 itself was never mailed. Letters follow their own date, not the person's.
    EXPECT_EQ(rowTexts(tree->topLevelItem(1)), (QStringList{"-1", "-1", "1", "04.03.2026", "04.03.2026", "- - -", "", "bernd@beispiel.de", "1"}));
    // A refused address is still displayed, with the reason in the info column, and all three
    // ticks start off.
    EXPECT_EQ(rowTexts(tree->topLevelItem(2)),
              (QStringList{"-1", "-1", "-1", "- - -", "- - -", "- - -", "E-Mail: Die Zieldomäne der E-Mail Adresse ist nicht als zugelassene Domain hinterlegt.",
                           "clara@fremd.com", "0"}));
    EXPECT_EQ(rowTexts(tree->topLevelItem(3)), (QStringList{"-1", "-1", "-1", "- - -", "- - -", "- - -", "keine E-Mail Adresse definiert", "", "0"}));
    EXPECT_FALSE(tree->topLevelItem(2)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(tree->topLevelItem(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(tree->topLevelItem(0)->flags() & Qt::ItemIsEnabled);

    // Letters: no list cell; one mailed before shows its date and starts unticked.
    const QTreeWidgetItem *adam = tree->topLevelItem(0);
    ASSERT_EQ(adam->childCount(), 2);
    EXPECT_EQ(adam->child(0)->text(0), QStringLiteral("Dokument 1 (Max Meier )"));
    EXPECT_FALSE(adam->child(0)->data(Tfrm_SendMail::colSendMitarbeiterliste, Qt::CheckStateRole).isValid());
    EXPECT_EQ(Tfrm_SendMail::CheckValue(adam->child(0), Tfrm_SendMail::colSendDokumente), 1);
    EXPECT_EQ(Tfrm_SendMail::CheckValue(adam->child(1), Tfrm_SendMail::colSendDokumente), -1);
    EXPECT_EQ(adam->child(1)->text(Tfrm_SendMail::colLastDocument), QStringLiteral("04.03.2026"));
}

// setCheckState plays the part of a user's click. The values are read straight after it with no
// event loop in between, so the dialog has to pass ticks on synchronously.
TEST_P(SendMailDialog, TicksSpreadAndDisabledRowsStayUnticked)
{
    ini->xMailModulSettings.xMailMitBerListe->Write(true);
    ini->xMailModulSettings.xDokumente->Write(false);
    Tfrm_SendMail dialog;
    dialog.Init(initInfo());
    QTreeWidget *tree = dialog.treeListBerater;
    QTreeWidgetItem *adam = tree->topLevelItem(0);
    QTreeWidgetItem *berg = tree->topLevelItem(1);
    QTreeWidgetItem *cramer = tree->topLevelItem(2);
    const auto value = [](const QTreeWidgetItem *item, int column) { return Tfrm_SendMail::CheckValue(item, column); };

    // A letter by hand: the person shows the summary.
    adam->child(1)->setCheckState(Tfrm_SendMail::colSendDokumente, Qt::Checked);
    // L1 started ticked and L2 unticked, which made the summary 0; with L2 ticked as well both
    // agree and it becomes 1.
    EXPECT_EQ(value(adam, Tfrm_SendMail::colSendDokumente), 1);
    adam->child(0)->setCheckState(Tfrm_SendMail::colSendDokumente, Qt::Unchecked);
    // Only L2 is left ticked, so the summary falls back to partly ticked.
    EXPECT_EQ(value(adam, Tfrm_SendMail::colSendDokumente), 0);
    // The person by hand: every letter follows.
    adam->setCheckState(Tfrm_SendMail::colSendDokumente, Qt::Unchecked);
    EXPECT_EQ(value(adam->child(0), Tfrm_SendMail::colSendDokumente), -1);
    EXPECT_EQ(value(adam->child(1), Tfrm_SendMail::colSendDokumente), -1);

    // Unticking clears both cells; ticking sets the list by setting 52, the documents stay
    // (setting 85 off), and the letters keep their values.
    adam->setCheckState(Tfrm_SendMail::colBezeichnung, Qt::Unchecked);
    EXPECT_EQ(value(adam, Tfrm_SendMail::colSendMitarbeiterliste), -1);
    adam->setCheckState(Tfrm_SendMail::colBezeichnung, Qt::Checked);
    EXPECT_EQ(value(adam, Tfrm_SendMail::colSendMitarbeiterliste), 1);
    EXPECT_EQ(value(adam, Tfrm_SendMail::colSendDokumente), -1);

    // A disabled row takes no change.
    cramer->setCheckState(Tfrm_SendMail::colBezeichnung, Qt::Checked);
    // Qt's disabled flag blocks only the user, not setCheckState called from code, so the dialog
    // itself has to undo the tick.
    EXPECT_EQ(value(cramer, Tfrm_SendMail::colBezeichnung), -1);

    dialog.actSelectAll->trigger();
    // Berg started unticked because of the earlier mail, so this value can only come from the
    // select action.
    EXPECT_EQ(value(berg, Tfrm_SendMail::colBezeichnung), 1);
    EXPECT_EQ(value(cramer, Tfrm_SendMail::colBezeichnung), -1);
    EXPECT_EQ(value(tree->topLevelItem(3), Tfrm_SendMail::colBezeichnung), -1);
    dialog.actDeselectAll->trigger();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        EXPECT_EQ(value(tree->topLevelItem(i), Tfrm_SendMail::colBezeichnung), -1);

    dialog.actExpandAll->trigger();
    EXPECT_TRUE(adam->isExpanded());
    dialog.actCollapseAll->trigger();
    EXPECT_FALSE(adam->isExpanded());
}

// Each case starts from a state that would be accepted, with Adam alone ticked, and changes one
// thing before pressing OK. Apart from the sole past-date case without the placeholder and the
// confirmed question, OK must leave the dialog unaccepted.
TEST_P(SendMailDialog, OkChecksInTheirOrder)
{
    const QString question = QStringLiteral("Es ist mehr als ein Berater für den Mailversand ausgewählt. \nSoll der Versand jetzt gestartet werden?");
    const struct {
        const char *name;
        // Runs after Init and just before accept, so a setting switched off here must be read
        // again when OK is pressed.
        std::function<void(Tfrm_SendMail &)> prepare;
        // Kind and text stay empty when no message at all may appear.
        QString kind;
        QString text;
        bool accepted;
    } cases[] = {
        {"Modul aus", [this](Tfrm_SendMail &) { ini->xMailModulSettings.xModulActive->Write(false); }, QStringLiteral("warning"),
         QStringLiteral("Das Mailmodul ist nicht aktiviert. Die Beratermails können nicht versendet werden."), false},
        {"Server aus", [this](Tfrm_SendMail &) { ini->xMailSettings.xMailServerActive->Write(false); }, QStringLiteral("warning"),
         QStringLiteral("Das Mailmodul ist aktiviert, aber es wurde der Mailserver abgeschaltet."), false},
        {"kein Absender", [this](Tfrm_SendMail &) { users->DeleteUser({QStringLiteral("tester"), QString()}); }, QStringLiteral("error"),
         QStringLiteral("Ihr aktuell angemeldeter Benutzer ist nicht als Mail-Absender eingetragen.\n"
                        "Vor dem Versenden der Mails müssen Sie dies in den administrativen Aufgaben nachholen."),
         false},
        {"keiner gewählt", [](Tfrm_SendMail &d) { d.actDeselectAll->trigger(); }, QStringLiteral("information"),
         QStringLiteral("Es wurden keine Berater zum Mailversand selektiert."), false},
        {"Datum vorbei mit {Datum}", [](Tfrm_SendMail &d) {
             // One day before the clock's 05.03.2026. A past date matters only when the body uses
             // the {Datum} placeholder; the next case keeps the default body, which lacks it, and
             // is accepted.
             d.edtDatum->setDate(QDate(2026, 3, 4));
             d.edtBody->setPlainText(QStringLiteral("Bitte bis {Datum}"));
         },
         QStringLiteral("information"), QStringLiteral("Ungültiges Datum eingegeben"), false},
        {"Datum vorbei ohne {Datum}", [](Tfrm_SendMail &d) { d.edtDatum->setDate(QDate(2026, 3, 4)); }, QString(), QString(), true},
        {"zwei gewählt, Nein", [this](Tfrm_SendMail &d) {
             // Selecting all ticks Adam and Berg, the only enabled rows. Two persons are more than
             // one, so the question appears.
             d.actSelectAll->trigger();
             // The answer is queued beforehand because accept asks the question during the call.
             ui.pushConfirm(false);
         },
         QStringLiteral("confirm"), question, false},
        {"zwei gewählt, Ja", [this](Tfrm_SendMail &d) {
             d.actSelectAll->trigger();
             ui.pushConfirm(true);
         },
         QStringLiteral("confirm"), question, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what an earlier case switched off or deleted, since settings and sender live in
        // the database across the loop.
        ini->xMailModulSettings.xModulActive->Write(true);
        ini->xMailSettings.xMailServerActive->Write(true);
        // Expected to return 1 also when the sender is still registered, as it is in the first
        // case after SetUp.
        ASSERT_EQ(users->AppendUser({QStringLiteral("tester"), QStringLiteral("absender@beispiel.de")}), 1);
        ui.clear();
        Tfrm_SendMail dialog;
        dialog.Init(initInfo());
        // Only Adam starts ticked.
        c.prepare(dialog);
        dialog.accept();
        // No exec is needed: a new QDialog has the result Rejected, and only a completed accept
        // changes it.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        // Compares the whole list of messages, so a failed check must end the process without a
        // second message following.
        EXPECT_EQ(ui.texts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
        if (!c.kind.isEmpty()) {
            EXPECT_EQ(ui.texts(c.kind), QStringList{c.text});
        }
    }
}

TEST_P(SendMailDialog, GetResultListsEveryPersonAndLetter)
{
    Tfrm_SendMail dialog;
    const TMailInitInfo info = initInfo();
    dialog.Init(info);
    dialog.cbSendDocumentsAsPDF->setChecked(true);
    dialog.edtSubject->setText(QStringLiteral("Betreff"));
    dialog.edtBody->setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
    dialog.edtDatum->setDate(QDate(2026, 3, 12));
    // Clears only the list cell; the person's own tick stays, which gives the 1 followed by 0 for
    // Adam below.
    dialog.treeListBerater->topLevelItem(0)->setCheckState(Tfrm_SendMail::colSendMitarbeiterliste, Qt::Unchecked);
    TMailSendInfo result;
    dialog.GetResult(result);
    EXPECT_EQ(result.Subject, QStringLiteral("Betreff"));
    EXPECT_EQ(result.Body, QStringLiteral("Zeile 1\nZeile 2"));
    // The result carries a date with time, set to the start of the chosen day in local time.
    EXPECT_EQ(result.Datum, QDate(2026, 3, 12).startOfDay());
    ASSERT_EQ(result.BeraterSend.size(), 4);
    QStringList persons;
    for (const IMailBeraterSendInfoPtr &p : result.BeraterSend)
        persons << QStringLiteral("%1 %2 %3").arg(p->GetBeraterNummer()).arg(p->GetSendMail()).arg(p->GetSendMitarbeiterliste());
    // Number, mail flag and list flag. Unticked and disabled persons are listed too, with zeros,
    // so whoever uses the result must look at the flags.
    EXPECT_EQ(persons, (QStringList{"1010101 1 0", "1010102 0 0", "1010103 0 0", "1010201 0 0"}));
    // The objects handed in are handed back.
    EXPECT_EQ(std::dynamic_pointer_cast<IMailBeraterInfo>(result.BeraterSend[0]), info.BeraterInfo[0]);
    QStringList letters;
    for (const IMailDokumentSendInfoPtr &d : result.DokumentSend)
        letters << QStringLiteral("%1 %2 %3").arg(d->GetDokumentID()).arg(d->GetSendDokument()).arg(d->GetSendAsPdf());
    // ID, send flag and PDF flag. L3 keeps its 1 although Berg is not being mailed, so a letter's
    // flag has to be read together with that of its person. The PDF choice applies to every
    // letter, including the unticked L2.
    EXPECT_EQ(letters, (QStringList{QStringLiteral("%1 1 1").arg(run.L1), QStringLiteral("%1 0 1").arg(run.L2), QStringLiteral("%1 1 1").arg(run.L3)}));
}

// Counts only Monday to Friday, beginning after today. From Monday 02.03. five days run 3, 4, 5, 6
// and 9, giving 09.03.; from Saturday 07.03. they run 9 to 13, giving 13.03. With zero days a
// weekday stays as it is, while a Saturday still moves on to Monday.
TEST(SendMailDatum, WorkingDaysAhead)
{
    const struct {
        QDate today;
        int days;
        QDate expected;
    } cases[] = {
        {QDate(2026, 3, 2), 5, QDate(2026, 3, 9)},    // Monday
        {QDate(2026, 3, 3), 5, QDate(2026, 3, 10)},   // Tuesday
        {QDate(2026, 3, 6), 5, QDate(2026, 3, 13)},   // Friday
        {QDate(2026, 3, 7), 5, QDate(2026, 3, 13)},   // Saturday
        {QDate(2026, 3, 6), 1, QDate(2026, 3, 9)},    // Friday, one day: Monday
        {QDate(2026, 3, 7), 0, QDate(2026, 3, 9)},    // Saturday, no days: Monday
        {QDate(2026, 3, 5), 0, QDate(2026, 3, 5)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TSendMailLogic::DefaultDatum(c.today, c.days), c.expected) << c.today.toString(Qt::ISODate).toStdString() << " + " << c.days;
}

// Parameterised tests need an instantiation to run, and this one names the fixture, so it covers
// its TEST_P cases together. The date test is a plain TEST and does not depend on it.
KELMIRAD_BACKENDS(SendMailDialog);

} // namespace
} // namespace kelmirad::test
