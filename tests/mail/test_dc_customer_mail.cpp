/*
 * Runs the customer mail commands of the data center from selected tree nodes to delivered
 * messages. The command collects mailable letters per recipient, has the dialog confirm them,
 * sends one mail per recipient and a closing mail to the sender, then updates the tree and shows a
 * log. Windows are replaced by recorders and questions are answered from a queue, so answers must
 * be pushed before the command runs. Other tests cover a series that stops halfway, selections
 * that are refused, the validation report and the menu entries. The tree has to be loaded after
 * any database change a test wants it to show.
 */
#include "CustomerMailFixture.h"

#include "CentralVar.h"
#include "RefusedWrite.h"
#include "clsDCTree.h"
#include "clsDCProfil.h"
#include "clsDokSearch.h"
#include "uBusyState.h"
#include "uDCJob.h"
#include "uDCKundenMail.h"
#include "uDataCenter.h"
#include "uDataCenterActions.h"
#include "uSendKundenMail.h"

#include <functional>

namespace kelmirad::test {
namespace {

// The windows of the data center's customer mail: the dialog runs its logic without a window
// and says OK; the rest is recorded.
class ScriptedKundenMailWindows : public IDCKundenMailWindows {
public:
    // Takes the same path as a user who changes nothing and presses OK. The recipients are
    // recorded before the check, so a test can look at them even when the check refuses. They are
    // shared pointers to the objects used for sending, not copies of them.
    bool SendKundenMailDialog(const TKundenMailInitInfo &init, TKundenMailSendInfo &result) override
    {
        ++dialogs;
        for (const IKundenMailEmpfaengerInfoPtr &info : init.EmpfInfo->GetList())
            recipients << info;
        TSendKundenMailLogic logic;
        logic.Init(init);
        // The check can ask whether several recipients are meant. That question goes to the
        // scripted user interface, so the test has to queue an answer for it.
        if (!logic.CheckOk())
            return false;
        logic.GetResult(result);
        return true;
    }
    void ShowMailProtokoll() override { ++protokolle; }
    // Only the latest report is kept; a second validation in the same test overwrites the first.
    // The memo below behaves the same way.
    void ShowValidation(const QString &text) override { validation = text; }
    void ShowMemo(const QStringList &lines) override { memo = lines; }

    // Lets a test prove that a command was refused before the dialog was reached.
    int dialogs = 0;
    int protokolle = 0;
    QList<IKundenMailEmpfaengerInfoPtr> recipients;
    QString validation;
    QStringList memo;
};

// The data center needs a dialogs object to be built, but the menu test opens none of these. Each
// one answers as if the user had cancelled.
class NoDataCenterDialogs : public IDataCenterDialogs {
public:
    void EditProfiles() override {}
    std::optional<TDokSucheInput> DokSuche() override { return std::nullopt; }
    bool AdresseEdit(TAdresseEditData &) override { return false; }
};

// Adds the release list, the mail settings and a real tree to the mail fixture. Tests call load()
// to fill the tree and then look nodes up by letter or adviser.
class DataCenterCustomerMail : public CustomerMailTest {
protected:
    void SetUp() override
    {
        CustomerMailTest::SetUp();
        // Without this the code below would go on against a base fixture that has stopped early.
        // TearDown copes with members that were never created.
        if (IsSkipped() || HasFatalFailure())
            return;
        TFilterrecord &f = CentralVar().FilterRec;
        // All four states are shown, so a letter stays in the tree after it was marked sent or
        // blocked, and the lookups by letter still find it.
        f.UnGedruckteAnzeigen = f.GedruckteAnzeigen = f.GesendetAnzeigen = f.NichtDruckbareAnzeigen = true;
        ini->xKundenMailModulSettings.xModulActive->Write(true);
        ini->xMailModulSettings.xKundenMailSubject->Write(QStringLiteral("Ihre Unterlagen"));
        // The body is a memo setting: its lines are put into the value first and stored by the
        // Write() without an argument below.
        ini->xMailModulSettings.xKundenMailBody->xValMemo = QStringList{QStringLiteral("{Briefanrede_1}"), QStringLiteral("bis {Datum}")};
        ini->xMailModulSettings.xKundenMailBody->Write();
        // Zeller released with no address of the entry's own; Meier released with a To address
        // that takes the place of the missing one; Bauer blocked; Roth not in the list.
        const auto release = [this](int persnr, const char *an, const char *cc, bool blocked) {
            // The fourth value goes into EMailAktiv, and true in that column means that the
            // recipient is blocked, as Bauer's entry does.
            db().exec(QStringLiteral("INSERT INTO EmpfaengerDefault (Personennummer, EMailAn, EMailCC, EMailAktiv) VALUES (?, ?, ?, ?)"),
                      {persnr, QString::fromUtf8(an), QString::fromUtf8(cc), blocked});
        };
        release(111, "", "kopie@beispiel.de", false);
        // Both addresses differ from Meier's own CC, so the test can tell which source supplied
        // each field.
        release(222, "max.an@beispiel.de", "anderer@beispiel.de", false);
        release(333, "", "", true);
        // The mail object works on this tree and reports to the recorder, so the tree has to exist
        // first.
        tree = std::make_unique<TDCTree>(db());
        mail = std::make_unique<TDCKundenMail>(*tree, windows);
    }
    void TearDown() override
    {
        // The mail object goes before the tree it refers to, and the tree before the model is
        // cleared. All of it happens before the base fixture is taken down.
        mail.reset();
        tree.reset();
        model.clear();
        CustomerMailTest::TearDown();
    }

    // Rebuilds the tree for run 1 with the given levels, outermost first. Nodes found earlier
    // belong to the old tree and must be looked up again. The ASSERT leaves only this helper, so a
    // failed load does not end the calling test by itself.
    void load(const QList<TDCGroup> &levels)
    {
        tree->Reset(&model, {QStringLiteral("1")});
        for (const TDCGroup level : levels)
            tree->PushOrder(level);
        ASSERT_EQ(tree->FillTree(), 1);
    }
    // Searches depth first and returns the first match in the order the tree shows, or null when
    // there is none. The root itself is not tested. The walk is a std::function because it has to
    // call itself.
    TDCNode *findNode(const std::function<bool(const TDCNoderec &)> &match) const
    {
        const std::function<TDCNode *(TDCNode *)> walk = [&](TDCNode *node) -> TDCNode * {
            for (int i = 0; i < node->childCount(); ++i) {
                if (match(node->child(i)->record()))
                    return node->child(i);
                if (TDCNode *found = walk(node->child(i)))
                    return found;
            }
            return nullptr;
        };
        return walk(model.root());
    }
    // Returns null for a letter that is not in the tree, for instance when the letters are not
    // loaded below the chosen levels; most callers use the result unchecked.
    TDCNode *letterNode(int dokID) const
    {
        return findNode([dokID](const TDCNoderec &r) { return r.DCtyp == gDokument && r.dokID == dokID; });
    }
    TDCNode *adviserNode(int number) const
    {
        return findNode([number](const TDCNoderec &r) { return r.DCtyp == gBerater && r.Info.beraternr == number; });
    }

    // Declared before the tree that is filled into it, so it also outlives the tree when the
    // fixture is destroyed.
    TDCTreeModel model;
    std::unique_ptr<TDCTree> tree;
    // Handed to the mail object by reference and declared ahead of it for the same reason.
    ScriptedKundenMailWindows windows;
    std::unique_ptr<TDCKundenMail> mail;
};

TEST_P(DataCenterCustomerMail, RecipientsWithMailableLettersAreMailedAndShownAsSent)
{
    // Blocks the second of Zeller's letters, so her mail should carry the first one only.
    db().exec(QStringLiteral("UPDATE Dokument SET NichtDruckbar = ? WHERE DokumentID = 2"), {true});
    load({gBerater, gEmpfaenger});
    ASSERT_TRUE(adviserNode(1010101) && adviserNode(1010102));
    // Taken as a base value, because the adviser's count may already include letters sent earlier.
    const int adamSentBefore = adviserNode(1010101)->record().gesendet;
    ui.pushConfirm(true);  // more than one recipient
    ui.pushConfirm(false); // no mail log window
    // Berg is passed before Adam, so the order checked below cannot come from the argument list.
    mail->EmpfEMailExecute({adviserNode(1010102), adviserNode(1010101)});

    // Adam's branch comes first in the tree; Bauer is blocked, Roth not released, letter 2 blocked.
    ASSERT_EQ(windows.recipients.size(), 2);
    const IKundenMailEmpfaengerInfoPtr zeller = windows.recipients[0];
    const IKundenMailEmpfaengerInfoPtr meier = windows.recipients[1];
    EXPECT_EQ(zeller->GetEmpfaengerNummer(), QStringLiteral("P1"));
    EXPECT_EQ(zeller->GetBeraterNummer(), 1010101);
    EXPECT_EQ(zeller->GetAktionsNummer(), 1) << "the tree has no run level: the letter's run";
    EXPECT_EQ(zeller->GetDokumente()->GetList(), std::vector<int>{1});
    EXPECT_EQ(zeller->GetEMailAdressAn(), QStringLiteral("zoe@beispiel.de"));
    EXPECT_EQ(zeller->GetEMailAdressCC(), QStringLiteral("kopie@beispiel.de")) << "the release list fills what the recipient lacks";
    EXPECT_EQ(zeller->GetBriefanrede1(), QStringLiteral("Sehr geehrte Frau Zeller,"));
    // Letter 5 is still listed at this point. That it has no file comes out only while sending,
    // which is why it is missing from the attachments and stays unmarked further down.
    EXPECT_EQ(meier->GetDokumente()->GetList(), std::vector<int>({3, 5}));
    EXPECT_EQ(meier->GetEMailAdressAn(), QStringLiteral("max.an@beispiel.de"));
    // The release list offers another CC for Meier, but it only fills empty fields. His To was
    // empty and is taken from the list.
    EXPECT_EQ(meier->GetEMailAdressCC(), QStringLiteral("max@beispiel.de")) << "the recipient's own address wins";
    EXPECT_FALSE(meier->GetEMailGesperrt());

    const QList<QJsonObject> sent = mails();
    // Two customers and the closing mail, which goes to the sender.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0]["to"].toString(), QStringLiteral("zoe@beispiel.de"));
    EXPECT_EQ(sent[0]["subject"].toString(), QStringLiteral("Ihre Unterlagen"));
    EXPECT_TRUE(sent[0]["body"].toString().startsWith(QStringLiteral("Sehr geehrte Frau Zeller,"))) << sent[0]["body"].toString().toStdString();
    EXPECT_EQ(attachmentNames(sent[0]), QStringList({"00000001.pdf", "Merkblatt.pdf", "Formular.pdf"}));
    EXPECT_EQ(sent[1]["to"].toString(), QStringLiteral("max.an@beispiel.de"));
    EXPECT_EQ(attachmentNames(sent[1]), QStringList({"00000003.pdf", "Merkblatt.pdf"}));
    EXPECT_EQ(sent[2]["subject"].toString(), QStringLiteral("Kelmirad: Mailversand an Kunden abgeschlossen"));
    EXPECT_EQ(sent[2]["to"].toString(), Sender);
    EXPECT_EQ(sent[2]["body_charset"].toString(), QStringLiteral("utf-8"));
    EXPECT_EQ(sent[2]["body"].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QStringLiteral("Es wurden 2 E-Mails mit Anforderungsschreiben an Kunden versendet.\n"
                             "Weitere Informationen finden Sie im Menü Tools im Mailprotokoll.\n"));
    EXPECT_EQ(converted().count(QStringLiteral("Merkblatt.docx")), 1) << "the shared attachment is laid out once";

    // The last of the questions, since the first one asked about sending to several recipients.
    // The count of 2 leaves out the closing mail.
    EXPECT_EQ(ui.texts(QStringLiteral("confirm")).last(),
              QStringLiteral("2 Kundenmail(s) wurden erfolgreich versendet.\nSoll das E-Mail Protokoll angezeigt werden?"));
    EXPECT_EQ(windows.protokolle, 0);
    EXPECT_EQ(sentLetters(), QList<int>({1, 3}));
    EXPECT_EQ(letterNode(1)->record().gesendet, 1);
    EXPECT_EQ(letterNode(3)->record().gesendet, 1);
    EXPECT_EQ(letterNode(5)->record().gesendet, 0);
    // One letter of Adam's branch went out, so his total rises by one. The tree was not loaded
    // again: the command brought the existing nodes up to date.
    EXPECT_EQ(adviserNode(1010101)->record().gesendet, adamSentBefore + 1);
    // Two heading lines, a line for each of the three mails and the note on letter 5 make up the
    // memo; the check also guards the index used below.
    ASSERT_GE(windows.memo.size(), 5);
    EXPECT_EQ(windows.memo.mid(0, 2), QStringList({"Mail-Protokoll", "=============="}));
    EXPECT_TRUE(windows.memo[2].startsWith(QStringLiteral("Mail korrekt versendet. kundenpost@beispiel.de -> zoe@beispiel.de")));
    EXPECT_TRUE(windows.memo.contains(QStringLiteral("Dokument 5: keine Datei gefunden, nicht als versendet markiert.")));
    EXPECT_TRUE(windows.memo.last().contains(QStringLiteral("Kelmirad: Mailversand an Kunden abgeschlossen")));
    EXPECT_EQ(temporaryLeftovers(), QStringList());
}

TEST_P(DataCenterCustomerMail, ARefusedMailStopsTheSeriesAndTheClosingMailCountsWhatWentOut)
{
    // This listener turns down certain recipients, so a series can begin well and fail in the
    // middle.
    setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port("REFUSE")), false, false);
    TKundenMailSendInfo send;
    send.Subject = QStringLiteral("Unterlagen");
    send.Body = QStringLiteral("{Briefanrede_1}");
    send.Datum = QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    // Three recipients in sending order: Zeller is accepted, Bauer is refused and Meier must not
    // be tried. The record is built by hand, which leaves out the tree and the dialog and so also
    // their filter for blocked recipients.
    for (const auto &r : {std::pair{"P1", QList<int>{1, 2}}, std::pair{"P3", QList<int>{4}}, std::pair{"P2", QList<int>{3}}}) {
        const auto info = std::dynamic_pointer_cast<TKundenMailEmpfaengerInfo>(
            TDCKundenMail::CreateKundenEmpfInfo(1, 1010101, QStringLiteral("A1"), QString::fromUtf8(r.first)));
        for (const int id : r.second)
            info->GetDokumente()->Add(id);
        // Stands in for the tick that the dialog would have turned into this mark.
        info->SetSendMail(true);
        send.EmpfSend->Add(info);
    }
    // Starts at a value that no series can yield, so the check shows that the call has set it.
    int count = -1;
    EXPECT_EQ(mail->SendKundenMails(send, count), -1);
    // The return value says that the series failed, while the count still reports the one mail
    // that went out before the refusal.
    EXPECT_EQ(count, 1);
    const QList<QJsonObject> sent = mails(QStringLiteral("refuse"));
    ASSERT_EQ(sent.size(), 2) << "Zeller, then the closing mail; Meier is not mailed after the refusal";
    EXPECT_EQ(sent[0]["to"].toString(), QStringLiteral("zoe@beispiel.de"));
    EXPECT_TRUE(sent[1]["body"].toString().startsWith(QStringLiteral("Es wurden 1 E-Mails mit Anforderungsschreiben an Kunden versendet.")));
    // Both of Zeller's letters count here, since this test does not block the second.
    EXPECT_EQ(sentLetters(), QList<int>({1, 2}));
    EXPECT_EQ(converted().count(QStringLiteral("Merkblatt.docx")), 1) << "laid out ahead for every mail of the series, once";
    EXPECT_EQ(ui.progressCount(), 1);
    EXPECT_EQ(temporaryLeftovers(), QStringList());
    // The sender's own log has no heading lines, so the refused mail directly follows Zeller's at
    // index 0.
    EXPECT_TRUE(mail->Protokoll().at(1).startsWith(QStringLiteral("Mail konnte NICHT erfolgreich versendet werden.")));
}

// The command's message names why the series stopped, though the closing mail went out after it.
TEST_P(DataCenterCustomerMail, TheMessageOfAStoppedSeriesGivesTheServersReason)
{
    // Zeller comes first in the tree, so with her address refused the series ends before any
    // customer mail has gone out, and the message counts 0.
    db().exec(QStringLiteral("UPDATE Empfaenger SET EMailAn = 'refuse@beispiel.de' WHERE EmpfPersnr = 'P1'"));
    setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port("REFUSE")), false, false);
    load({gBerater, gEmpfaenger});
    ui.pushConfirm(true); // more than one recipient
    mail->EmpfEMailExecute({adviserNode(1010102), adviserNode(1010101)});
    ASSERT_EQ(mails(QStringLiteral("refuse")).size(), 1) << "only the closing mail";
    ASSERT_EQ(ui.texts(QStringLiteral("error")).size(), 1);
    const QString shown = ui.texts(QStringLiteral("error")).first();
    // The port is known only at run time and is filled into the expected text. Just the beginning
    // is compared, so whatever the message adds after this reason is left open.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("0 Kundenmail(s) wurden erfolgreich versendet.\nDie weiteren Kundenmails konnten nicht versendet werden!\n"
                                                "Grund: Versand an den Mailserver localhost:%1 fehlgeschlagen: Der Mailserver hat einen Empfänger abgelehnt.")
                                     .arg(SmtpServer::port("REFUSE"))))
        << shown.toStdString();
}

TEST_P(DataCenterCustomerMail, NothingToMailAndABlockedLetterAreRefusedWithTheirReasons)
{
    // One text lists all three possible reasons, whichever of them applies, so the first two
    // refusals below expect the same message.
    const QString reasons = QStringLiteral(
        "Mailversand an Kunden aus einem der folgenden Gründe nicht möglich:\n"
        "1) Im Baum muss die Struktur \"Empfänger -> Dokument\" eingeblendet sein.\n"
        "2) Alle Personen (Empfänger/Kunden) müssen für den Mailversand freigegeben sein. (Menü: Verwaltung -> Mailempfänger)\n"
        "3) Dokumente dürfen nicht blockiert sein.");
    // Letters are grouped by template here, without the recipient level that reason 1 asks for.
    load({gBerater, gVorlage});
    mail->EmpfEMailExecute({adviserNode(1010101)});
    EXPECT_EQ(ui.texts(QStringLiteral("information")), QStringList{reasons}) << "no recipient level";

    ui.clear();
    load({gBerater, gEmpfaenger});
    mail->EmpfEMailExecute({findNode([](const TDCNoderec &r) { return r.DCtyp == gEmpfaenger && r.Info.empfpersnr == QLatin1String("P3"); })});
    EXPECT_EQ(ui.texts(QStringLiteral("information")), QStringList{reasons}) << "a blocked recipient only";

    ui.clear();
    // A blocked letter chosen by itself gets its own message, whereas a blocked letter among
    // others is just left out of the mail, as with letter 2 in the first test of this series.
    db().exec(QStringLiteral("UPDATE Dokument SET NichtDruckbar = ? WHERE DokumentID = 1"), {true});
    load({gBerater, gEmpfaenger});
    mail->EmpfEMailExecute({letterNode(1)});
    EXPECT_EQ(ui.texts(QStringLiteral("information")),
              QStringList{QStringLiteral("Dokument ist geblockt. Zum Versenden bitte den Status geblockt aufheben.")});

    // An active template whose file is missing fails the template check: its report raises, and
    // the entry (run by the menu at the edge of a job) shows it once, naming the template.
    ui.clear();
    db().exec(QStringLiteral("UPDATE Vorlage SET Aktiv = ? WHERE Vorlagenr = 2"), {true});
    // The job wrapper catches the raised report and turns it into -1; the 1 inside would be
    // returned only if the command came back normally.
    EXPECT_EQ(RunDCJob([&] {
                  mail->EmpfEMailExecute({adviserNode(1010101)});
                  return 1;
              }),
              -1);
    // Called without a kind, texts() covers every sort of message, so this also shows that nothing
    // else was said.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("FEHLER - clsVorlage: Fehlercode 113;   Vorlage ERINNERUNG ist in der Vorlagen-Tabelle hinterlegt, "
                                                     "aber im Vorlagen-Ordner nicht mehr vorhanden.")});
    // Holds for all four attempts above: each one was turned down before the dialog was opened.
    EXPECT_EQ(windows.dialogs, 0);
    EXPECT_TRUE(mails().isEmpty());
}

// A letter that cannot be marked sent after its mail went out (a severe report raised): the series
// stops there, the closing mail still goes with what went out, the tree shows what the database
// holds, and the user sees one message naming the failure.
TEST_P(DataCenterCustomerMail, ALetterThatCannotBeMarkedSentStopsTheSeriesWithOneMessage)
{
    // Makes the database reject an update of letter 3 only. The mail itself is not affected, so
    // the failure comes after Meier's mail has been delivered.
    refuseWrite(db(), QStringLiteral("Dokument"), QStringLiteral("UPDATE"), QStringLiteral("NEW.DokumentID = 3"));
    load({gBerater, gEmpfaenger});
    ui.pushConfirm(true); // more than one recipient
    mail->EmpfEMailExecute({adviserNode(1010102), adviserNode(1010101)});

    const QList<QJsonObject> sent = mails();
    ASSERT_EQ(sent.size(), 3) << "Zeller, Meier, then the closing mail";
    EXPECT_EQ(sent[1]["to"].toString(), QStringLiteral("max.an@beispiel.de"));
    EXPECT_EQ(sent[2]["subject"].toString(), QStringLiteral("Kelmirad: Mailversand an Kunden abgeschlossen"));
    // Two customer mails reached the server, but only Zeller's is counted, because Meier's letter
    // could not be marked.
    EXPECT_TRUE(sent[2]["body"].toString().startsWith(QStringLiteral("Es wurden 1 E-Mails mit Anforderungsschreiben an Kunden versendet.")));
    EXPECT_TRUE(sentLetters().contains(1));
    EXPECT_FALSE(sentLetters().contains(3)) << "Meier's letter stays unmarked";
    EXPECT_EQ(letterNode(1)->record().gesendet, 1) << "the tree shows what the database holds";
    EXPECT_EQ(letterNode(3)->record().gesendet, 0);

    const QStringList confirms = ui.texts(QStringLiteral("confirm"));
    const QStringList errors = ui.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1) << ui.texts().join(" | ").toStdString();
    // Questions and progress displays are expected, so they are taken off the total; exactly one
    // further message may remain, the error.
    EXPECT_EQ(ui.texts().size(), confirms.size() + ui.texts(QStringLiteral("progress")).size() + 1)
        << "nothing else is said: " << ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("1 Kundenmail(s) wurden erfolgreich versendet.\nDie weiteren Kundenmails konnten nicht versendet "
                                                         "werden!\nGrund: FEHLER - clsDokument: Fehlercode 110; 3 ")))
        << errors.first().toStdString();
    EXPECT_EQ(windows.protokolle, 1);
    EXPECT_TRUE(windows.memo.last().contains(QStringLiteral("Kelmirad: Mailversand an Kunden abgeschlossen"))) << windows.memo.join('\n').toStdString();
    EXPECT_EQ(temporaryLeftovers(), QStringList());
    // The failure leaves the command by another path than success does, and the busy state has to
    // be released there too.
    EXPECT_FALSE(BusyState().isBusy());
}

TEST_P(DataCenterCustomerMail, ValidationListsEachConsecutiveAdviserGroup)
{
    // Builds a letter record by hand, with the run and adviser that the report groups by, so that
    // no tree is needed.
    const auto letter = [](int dokID, int berater) {
        TDCNoderec rec;
        rec.DCtyp = gDokument;
        rec.dokID = dokID;
        rec.Info.aktionsnr = 1;
        rec.Info.beraternr = berater;
        return rec;
    };
    // Adam's letters are split by Berg's two, and groups form only from neighbours. The report
    // therefore runs Adam, Berg, Adam instead of joining letter 3 to the first group.
    mail->EmpfEMailValidateExecute({letter(1, 1010101), letter(2, 1010101), letter(4, 1010102), letter(7, 1010102), letter(3, 1010101)});
    QString protocol4, protocol7;
    // The reasons for the two letters that cannot be mailed come from the same check that the
    // report uses, so the expected text follows its wording.
    ASSERT_FALSE(dokument->ValidateDokumentCanSendEMail(4, protocol4));
    ASSERT_FALSE(dokument->ValidateDokumentCanSendEMail(7, protocol7));
    const QString adam = berater->GetBeratername(1010101, true);
    const QString berg = berater->GetBeratername(1010102, true);
    EXPECT_EQ(windows.validation, QStringLiteral("Aktion 1 - 02.03.2026 - Herbst\n\n") + adam
                                      + QStringLiteral("\n>> Alle Empfänger können problemlos angeschrieben werden <<\n\n") + berg + QStringLiteral("\n")
                                      + protocol4 + QStringLiteral("\n") + protocol7 + QStringLiteral("\n\n") + adam
                                      + QStringLiteral("\n>> Alle Empfänger können problemlos angeschrieben werden <<\n\n"
                                                       "3 von 5 Empfängern können per E-Mail angeschrieben werden."));
    // The closing count in its singular forms.
    const struct {
        QList<TDCNoderec> letters;
        const char *count;
    } counts[] = {
        {{letter(1, 1010101)}, "1 von 1 Empfänger kann per E-Mail angeschrieben werden."},
        {{letter(4, 1010102)}, "0 von 1 Empfänger können per E-Mail angeschrieben werden."},
        {{letter(1, 1010101), letter(4, 1010102)}, "1 von 2 Empfängern kann per E-Mail angeschrieben werden."},
    };
    // The verb follows the number that can be mailed and the noun the total: "kann" belongs to
    // exactly 1, "Empfänger" to a total of 1. So 0 of 1 takes "können", and 1 of 2 takes
    // "Empfängern" with "kann".
    for (const auto &c : counts)
        EXPECT_TRUE(TDCKundenMail::ValidationText(c.letters).endsWith(QStringLiteral("\n\n") + QString::fromUtf8(c.count))) << c.count;
    EXPECT_TRUE(protocol4.contains(QStringLiteral("gesperrt")));
    // An empty selection gives this notice alone, without heading or closing count.
    EXPECT_EQ(TDCKundenMail::ValidationText({}), QStringLiteral(">> keine Knoten ausgewählt <<"));
}

TEST_P(DataCenterCustomerMail, TheMenuEntriesFollowTheSettingAndValidateTheSelectedBranches)
{
    TclsDCProfil profil(db());
    TDokSearch search;
    NoDataCenterDialogs dialogs;
    TDataCenter center(db(), *tree, profil, search, dialogs);
    TDataCenterActions actions(center);
    // Links the two mail entries to the menu actions; it has to happen before they are queried or
    // executed.
    mail->Connect(actions);
    load({gBerater, gEmpfaenger});
    TDCSelection selection;
    selection.current = adviserNode(1010102);
    selection.nodes = {adviserNode(1010102), adviserNode(1010101)};
    const TDCActionSet both{TDCAction::KundenMail, TDCAction::KundenMailValidieren};
    // Masked with the two mail entries, so the state of the other menu entries has no influence.
    EXPECT_EQ(actions.Enabled(selection, TDCPopupFacts()) & both, both);
    // Switched off after connecting: the setting is read at each query and not just once when the
    // entries are linked.
    ini->xKundenMailModulSettings.xModulActive->Write(false);
    EXPECT_EQ(actions.Enabled(selection, TDCPopupFacts()) & both, TDCActionSet()) << "\"Mailversand Kunden aktiv\" is off";

    // Adam's branch first, as the tree shows it.
    EXPECT_TRUE(actions.Execute(TDCAction::KundenMailValidieren, selection));
    const QString adam = berater->GetBeratername(1010101, true);
    const QString berg = berater->GetBeratername(1010102, true);
    EXPECT_TRUE(windows.validation.startsWith(QStringLiteral("Aktion 1 - 02.03.2026 - Herbst\n\n") + adam
                                              + QStringLiteral("\n>> Alle Empfänger können problemlos angeschrieben werden <<\n\n") + berg + QStringLiteral("\n")))
        << windows.validation.toStdString();
    EXPECT_TRUE(windows.validation.contains(QStringLiteral("(E-Mail-Versand nicht freigegeben - gesperrt!)")));
    // The advisers are expanded down to the letters below them, which gives six for the two
    // branches.
    EXPECT_EQ(TDCKundenMail::LettersOf({adviserNode(1010102), adviserNode(1010101)}).size(), 6);

    // Without run and adviser levels the letters' own run and advisers head and group the report.
    load({gEmpfaenger});
    // With recipients as the only level above the letters, they are the direct children of the
    // root.
    QList<TDCNode *> recipients;
    for (int i = 0; i < model.root()->childCount(); ++i)
        recipients << model.root()->child(i);
    const QString text = TDCKundenMail::ValidationText(TDCKundenMail::LettersOf(recipients));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Aktion 1 - 02.03.2026 - Herbst\n\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(adam) && text.contains(berg)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("@FAIL@")));
}

KELMIRAD_BACKENDS(DataCenterCustomerMail);

} // namespace
} // namespace kelmirad::test
