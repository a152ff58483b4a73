/*
 * Tests the mails to advisers and clerks on two levels. The first group calls SendBeraterMail
 * directly and compares its return value, its flags and its protocol lines with the message the
 * test server stored. The second group starts from a tree of data center nodes, answers the dialog
 * through a scripted window, and checks which persons and letters are offered and which dispatch
 * dates are recorded afterwards. Stored messages pile up until SmtpServer::clear, so a test that
 * sends several times has to clear between the mails it looks at singly.
 */
#include "AdviserMailFixture.h"
#include "RaisedReport.h"
#include "RefusedWrite.h"
#include "clsDCProfil.h"
#include "clsDCTree.h"
#include "clsDokSearch.h"
#include "uDCBeraterMail.h"
#include "uBusyState.h"
#include "uDCTreeModel.h"
#include "uDataCenter.h"
#include "uDataCenterActions.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimeZone>
#include <functional>

namespace kelmirad::test {
namespace {

using R = AdviserMailRun;

// The empty class gives these cases a suite name of their own, so they are instantiated apart from
// DataCenterAdviserMail, which has the same base.
class AdviserMail : public AdviserMailTest {};

// A case ties the return value, the redirect flag, the protocol, the log table and the stored
// message together. A refused mail gives -1 and stores no message, yet it still adds a log row,
// which is marked as unsuccessful.
TEST_P(AdviserMail, TheRecipientFollowsTheAddressSettings)
{
    const struct {
        bool use1, use2;
        int person;
        int result;
        QString to;
        bool redirected;
    } cases[] = {
        // Both on: the second address alone, no copy to the first.
        {true, true, R::A, 1, QStringLiteral("anna2@beispiel.de"), false},
        {true, false, R::A, 1, QStringLiteral("anna@beispiel.de"), false},
        {false, true, R::A, 1, QStringLiteral("anna2@beispiel.de"), false},
        // A blank second address leaves the first.
        {true, true, R::B, 1, QStringLiteral("bernd@beispiel.de"), false},
        // No address at all: no recipient, the server refuses.
        {false, true, R::B, -1, QString(), false},
        {false, false, R::A, -1, QString(), false},
        // Refused domain and unknown adviser: the sender gets the mail.
        {true, true, R::C, 1, Sender, true},
        {true, true, R::Missing, 1, Sender, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("86=%1 87=%2 Berater %3").arg(c.use1).arg(c.use2).arg(c.person).toStdString());
        SmtpServer::clear();
        // Settings last from one round to the next, so both switches are written in every case.
        ini->xMailModulSettings.xSendEMail1->Write(c.use1);
        ini->xMailModulSettings.xSendEMail2->Write(c.use2);
        // The log table is not emptied between the cases as the mailbox is, so the count is taken
        // relative to this value.
        const int rowsBefore = mailLogRows();
        EXPECT_EQ(mail->SendBeraterMail(parameter(c.person)), c.result) << mail->xLog.join('\n').toStdString();
        EXPECT_EQ(mail->xRedirected, c.redirected);
        EXPECT_EQ(mail->xMailListe.join('\n').contains(QStringLiteral("an den Absender umgeleitet")), c.redirected);
        EXPECT_EQ(mailLogRows(), rowsBefore + 1);
        const QStringList stored = SmtpServer::messages(QStringLiteral("plain"));
        if (c.result != 1) {
            EXPECT_TRUE(stored.isEmpty());
            EXPECT_FALSE(lastLogSuccess());
            continue;
        }
        ASSERT_EQ(stored.size(), 1);
        const QJsonObject m = decodeMessage(stored.first());
        EXPECT_EQ(m["to"].toString(), c.to);
        EXPECT_EQ(m["cc"].toString(), QString());
        // The envelope holds the addresses given to the server, not those in the headers. A
        // recipient missing from the To and Cc headers would show up just here.
        EXPECT_EQ(m["envelope"].toObject()["rcpt_tos"].toArray().size(), 1);
    }
}

// Advisers depend on the first two settings, clerks on the last two, and withLists can switch off
// the lists for a mail. The expected names also fix the order of the attachments: the list by
// letters comes before the KD list.
TEST_P(AdviserMail, TheListsFollowModeAndSettings)
{
    // The name is made of the list's title, the run with four digits and the person's number in
    // groups: run 1 and adviser 1010101 give "0001 101 01 01".
    const QString bEmpf = QStringLiteral("Beraterliste 0001 101 01 01.pdf");
    const QString bKD = QStringLiteral("Beraterliste-KD 0001 101 01 01.pdf");
    const struct {
        TBeraterMailMode mode;
        bool s8, s75, s35, s74;
        int person;
        bool withLists;
        QStringList names;
    } cases[] = {
        {mBeraterMailBerater, true, true, true, true, R::A, true, {bEmpf, bKD}},
        {mBeraterMailBerater, true, false, true, true, R::A, true, {bEmpf}},
        {mBeraterMailBerater, false, true, true, true, R::A, true, {bKD}},
        // Cramer has customers but no letters of his own: only the list by customer has rows.
        {mBeraterMailBerater, true, true, false, false, R::C, true, {QStringLiteral("Beraterliste-KD 0001 101 01 03.pdf")}},
        // The clerk settings do not count for advisers, nor the adviser settings for clerks.
        {mBeraterMailBerater, false, false, true, true, R::A, true, {}},
        {mBeraterMailSB, true, true, false, true, R::S, true, {QStringLiteral("Sachbearbeiterliste-KD 0001 101 02 01.pdf")}},
        {mBeraterMailSB, true, true, true, false, R::S, true, {QStringLiteral("Sachbearbeiterliste 0001 101 02 01.pdf")}},
        {mBeraterMailSB, true, true, true, true, R::S, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("Modus %1, 8=%2 75=%3 35=%4 74=%5, Person %6").arg(c.mode).arg(c.s8).arg(c.s75).arg(c.s35).arg(c.s74).arg(c.person).toStdString());
        SmtpServer::clear();
        ini->xBaseSettings.xPrintBeraterlisteEmpf->Write(c.s8);
        ini->xBaseSettings.xPrintBeraterlisteKD->Write(c.s75);
        ini->xSBModulSettings.xSBListenEmpf->Write(c.s35);
        ini->xSBModulSettings.xSBListenKD->Write(c.s74);
        TBeraterMailParameter p = parameter(c.person);
        p.Mode = c.mode;
        p.SendMitarbeiterListe = c.withLists;
        ASSERT_EQ(mail->SendBeraterMail(p), 1) << mail->xLog.join('\n').toStdString();
        // The flag tells whether a list was really attached. In the last case it stays false
        // although the four settings are on.
        EXPECT_EQ(mail->xListeAngehaengt, !c.names.isEmpty());
        const QJsonObject m = onlyMessage();
        EXPECT_EQ(attachmentNames(m), c.names);
        // The content of a test list repeats its own file name, so two lists with swapped contents
        // would be noticed.
        for (const QJsonValue &a : m["attachments"].toArray())
            EXPECT_EQ(QByteArray::fromBase64(a.toObject()["data"].toString().toLatin1()), "Liste " + a.toObject()["filename"].toString().toUtf8());
    }
}

// A missing file does not make the mail fail: the result stays 1, the file is left out and the
// protocol names it. The flags and the id list must tell what was attached, not what was asked
// for.
TEST_P(AdviserMail, OnlyExistingFilesAreAttachedAndTheRestIsNamed)
{
    ini->xBaseSettings.xPrintBeraterlisteEmpf->Write(true);
    ini->xBaseSettings.xPrintBeraterlisteKD->Write(true);
    // The path is kept because the protocol line expected below contains it in full.
    const QString missingList = AdviserMailRun::listFile(run.listeBerater.get(), R::A);
    ASSERT_TRUE(QFile::remove(missingList));
    TBeraterMailParameter p = parameter(R::A);
    p.SendMitarbeiterListe = true;
    // L2 has only its Word file: asked for as PDF it stays out.
    p.AttachmentDocuments->Add({run.L1, true});
    p.AttachmentDocuments->Add({run.L2, true});
    ASSERT_EQ(mail->SendBeraterMail(p), 1) << mail->xLog.join('\n').toStdString();
    const QJsonObject m = onlyMessage();
    // Lists come before letters. With the first list gone, the KD list is at index 0 and letter L1
    // at index 1.
    EXPECT_EQ(attachmentNames(m), (QStringList{QStringLiteral("Beraterliste-KD 0001 101 01 01.pdf"), QStringLiteral("00000001.pdf")}));
    EXPECT_EQ(QByteArray::fromBase64(m["attachments"].toArray()[1].toObject()["data"].toString().toLatin1()), "%PDF Brief L1");
    // One of the two lists was attached, and that is enough for the flag.
    EXPECT_TRUE(mail->xListeAngehaengt);
    EXPECT_EQ(mail->xDokumenteAngehaengt, QList<int>{run.L1});
    // The result comes first, then the gaps in the order of the attachments: the list, then the
    // letter.
    ASSERT_EQ(mail->xMailListe.size(), 3) << mail->xMailListe.join('\n').toStdString();
    EXPECT_TRUE(mail->xMailListe[0].startsWith(QStringLiteral("Mail korrekt versendet.")));
    EXPECT_EQ(mail->xMailListe[1], QStringLiteral("Liste nicht angehängt, die Datei fehlt: ") + missingList);
    EXPECT_EQ(mail->xMailListe[2], QStringLiteral("Dokument 2 nicht angehängt, die PDF-Datei fehlt."));

    // The same letter as Word goes out.
    SmtpServer::clear();
    // CreateNew clears the whole parameter, including the wish for lists and the letters already
    // added, so run and adviser have to be set again.
    p.CreateNew();
    p.Aktionsnummer = 1;
    p.Beraternummer = R::A;
    p.AttachmentDocuments->Add({run.L2, false});
    ASSERT_EQ(mail->SendBeraterMail(p), 1);
    EXPECT_EQ(attachmentNames(onlyMessage()), QStringList{QStringLiteral("00000002.docx")});
    // L1 from the mail before is gone: the list of attached letters starts anew with each of the
    // two mails.
    EXPECT_EQ(mail->xDokumenteAngehaengt, QList<int>{run.L2});
    EXPECT_FALSE(mail->xListeAngehaengt);
    // The adviser's list file is still missing, but no line mentions it, because this mail did not
    // ask for lists.
    EXPECT_EQ(mail->xMailListe.size(), 1);
}

// Read as a mail client reads it: the body by its declared charset, the files byte for byte.
TEST_P(AdviserMail, ListsAndLettersArriveAsWrittenInAMailClient)
{
    // Both lists are switched on, so the message carries three files, matching the three paths
    // collected below.
    ini->xBaseSettings.xPrintBeraterlisteEmpf->Write(true);
    ini->xBaseSettings.xPrintBeraterlisteKD->Write(true);
    TBeraterMailParameter p = parameter(R::A);
    p.Body = QStringLiteral("Sehr geehrte Frau Müller-Äßler,\nanbei Ihre Listen.\nMit freundlichen Grüßen");
    p.SendMitarbeiterListe = true;
    p.AttachmentDocuments->Add({run.L1, true});
    ASSERT_EQ(mail->SendBeraterMail(p), 1) << mail->xLog.join('\n').toStdString();
    const QJsonObject m = onlyMessage();
    EXPECT_EQ(m["body_charset"].toString(), QStringLiteral("utf-8"));
    // Line ends are brought to one form before comparing. The message ends with a line break that
    // the given body does not have.
    EXPECT_EQ(m["body"].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QStringLiteral("Sehr geehrte Frau Müller-Äßler,\nanbei Ihre Listen.\nMit freundlichen Grüßen\n"));
    // The order has to be that of the attachments, since the loop compares them index by index.
    const QStringList files = {AdviserMailRun::listFile(run.listeBerater.get(), R::A), AdviserMailRun::listFile(run.listeBeraterKD.get(), R::A),
                               run.letterFile(run.L1, QStringLiteral("pdf"))};
    const QJsonArray attachments = m["attachments"].toArray();
    // This has to stop the test on a mismatch, because the loop indexes both lists with the same
    // counter.
    ASSERT_EQ(attachments.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        QFile file(files[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << files[i].toStdString();
        EXPECT_EQ(attachments[i].toObject()["filename"].toString(), QFileInfo(files[i]).fileName());
        EXPECT_EQ(QByteArray::fromBase64(attachments[i].toObject()["data"].toString().toLatin1()), file.readAll());
    }
}

TEST_P(AdviserMail, PlaceholdersAreFilledOnceFromThePersonsRow)
{
    TBeraterMailParameter p = parameter(R::A);
    // The subject is sent as it is. Its {Datum} is expected back unchanged, as placeholders are
    // filled in the body.
    p.Subject = QStringLiteral("Liste vom {Datum}");
    p.Datum = QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    // One text covers the edge cases: names in other letter case ({DATUM}, {ber_titel}), an
    // unknown name and an empty pair, which both become -1, a brace that is never closed and
    // stays, and the three kinds of line end, which come out alike.
    p.Body = QStringLiteral("{Ber_Briefanrede},\r\nam {DATUM} {Ber_Name}\nTitel: {ber_titel} / {Unbekannt} / {}\rOffen { bleibt\r\n");
    // Adam's title itself contains {Ber_Name}. It has to arrive literally, which shows that
    // inserted values are not searched for placeholders again. The two blanks at the end of the
    // last salutation are the gaps left by an empty first and last name.
    const struct {
        int person;
        QString anrede;
        QString name;
        QString titel;
    } cases[] = {
        {R::A, QStringLiteral("Sehr geehrte Frau Adam"), QStringLiteral("Adam"), QStringLiteral("Dr. {Ber_Name}")},
        {R::B, QStringLiteral("Sehr geehrter Herr Berg"), QStringLiteral("Berg"), QString()},
        {R::C, QStringLiteral("Sehr geehrte(r) Clara Cramer"), QStringLiteral("Cramer"), QString()},
        // Nobody's row: empty values, not those of the adviser read last.
        {R::Missing, QStringLiteral("Sehr geehrte(r)  "), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.person);
        SmtpServer::clear();
        // The same parameter is used for the four mails and just the number changes, so a body
        // overwritten by the first mail would show up in the second.
        p.Beraternummer = c.person;
        ASSERT_EQ(mail->SendBeraterMail(p), 1);
        const QJsonObject m = onlyMessage();
        EXPECT_EQ(m["subject"].toString(), QStringLiteral("Liste vom {Datum}"));
        QString body = m["body"].toString();
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(body, c.anrede + QStringLiteral(",\nam 09.03.2026 ") + c.name + QStringLiteral("\nTitel: ") + c.titel
                            + QStringLiteral(" / -1 / -1\nOffen { bleibt\n"));
    }
    // {Datum} follows the date format of the settings, as the letters do.
    ini->xBaseSettings.xDateFmt->Write(QStringLiteral("TT. MMMM JJJJ"));
    SmtpServer::clear();
    p.Beraternummer = R::B;
    ASSERT_EQ(mail->SendBeraterMail(p), 1);
    // With this format, 9 March 2026 is written with a two-digit day and the German month name,
    // where the mails above had 09.03.2026.
    EXPECT_TRUE(onlyMessage()["body"].toString().contains(QStringLiteral("am 09. März 2026 Berg"))) << onlyMessage()["body"].toString().toStdString();
}

// The value 0 keeps a test run apart from a sent mail (1) and a failed one (-1). Unlike a refused
// mail, it leaves no row in the log.
TEST_P(AdviserMail, ATestRunGivesZeroAndSendsNothing)
{
    TBeraterMailParameter p = parameter(R::A);
    p.Aktionsnummer = 2;
    p.SendMitarbeiterListe = true;
    p.AttachmentDocuments->Add({run.L4, true});
    EXPECT_EQ(mail->SendBeraterMail(p), 0);
    EXPECT_TRUE(SmtpServer::messages(QStringLiteral("plain")).isEmpty());
    EXPECT_EQ(mailLogRows(), 0);
    EXPECT_TRUE(mail->xDokumenteAngehaengt.isEmpty());
}

// The first mail is sent without touching the setting and carries the address that MailTest::SetUp
// registered for the user. Once the setting is filled, it takes precedence.
TEST_P(AdviserMail, TheSenderIsSetting92OrTheUsersOwnAddress)
{
    ASSERT_EQ(mail->SendBeraterMail(parameter(R::B)), 1);
    EXPECT_EQ(onlyMessage()["from"].toString(), Sender);
    SmtpServer::clear();
    ini->xMailModulSettings.xBeraterMailAbsender->Write(QStringLiteral("beratermail@beispiel.de"));
    ASSERT_EQ(mail->SendBeraterMail(parameter(R::B)), 1);
    EXPECT_EQ(onlyMessage()["from"].toString(), QStringLiteral("beratermail@beispiel.de"));
}

// The two calls differ for an empty address: the recipient falls back to the sender, while the
// copy is simply left out. An address from a domain that is not allowed is replaced by the sender
// in both. No mail is sent here; the addresses are read from the pending mail.
TEST_P(AdviserMail, OwnAddressRulesForRecipientAndCopy)
{
    // The last address holds a line break. In a mail header the part after it would start a line
    // of its own, so the whole text is expected to be replaced by the sender, although both parts
    // end in an allowed domain.
    const struct {
        QString address;
        QStringList to;
        QStringList cc;
        bool redirected;
    } cases[] = {
        {QString(), {Sender}, {}, true},
        {QStringLiteral("kopie@beispiel.de"), {QStringLiteral("kopie@beispiel.de")}, {QStringLiteral("kopie@beispiel.de")}, false},
        {QStringLiteral("x@fremd.com"), {Sender}, {Sender}, true},
        {QStringLiteral("zeile@beispiel.de\r\nBcc: y@beispiel.de"), {Sender}, {Sender}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        mail->ClearMail();
        // The flag is put back by hand, so a redirect from the case before cannot pass for one of
        // this case.
        mail->xRedirected = false;
        // Both calls report 1 even when the address was replaced or left out; just the flag and
        // the pending mail show the difference.
        EXPECT_EQ(mail->AddRecipient(c.address), 1);
        EXPECT_EQ(mail->AddCC(c.address), 1);
        EXPECT_EQ(mail->PendingMail().to, c.to);
        EXPECT_EQ(mail->PendingMail().cc, c.cc);
        EXPECT_EQ(mail->xRedirected, c.redirected);
    }
}

// The parameter is used before the call, so the test shows that CreateNew also removes old values.
// Numbers start at -1, not at 0.
TEST(AdviserMailParameter, CreateNewStartsEmpty)
{
    TBeraterMailParameter p;
    p.Aktionsnummer = 5;
    p.Subject = QStringLiteral("x");
    p.CreateNew();
    EXPECT_EQ(p.Aktionsnummer, -1);
    EXPECT_EQ(p.Beraternummer, -1);
    EXPECT_EQ(p.Mode, mBeraterMailBerater);
    // An empty date is this fixed day and not an invalid QDateTime, so isValid() cannot tell
    // whether a date was given.
    EXPECT_EQ(p.Datum, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_TRUE(p.Subject.isEmpty());
    EXPECT_FALSE(p.SendMitarbeiterListe);
    // This has to be fatal, because the next line goes through the pointer.
    ASSERT_TRUE(p.AttachmentDocuments);
    EXPECT_TRUE(p.AttachmentDocuments->IsEmpty());
}

KELMIRAD_BACKENDS(AdviserMail);

// The windows around the data center's adviser mail: the dialog answers through `choose`.
class ScriptedBeraterMailWindow : public IBeraterMailWindow {
public:
    // The offer is copied before the answer is given, so a test can inspect it even when the
    // dialog is declined. Without a choose function the answer is false.
    bool ShowMailVersandDialog(const TMailInitInfo &info, TMailSendInfo &send) override
    {
        init = info;
        return choose && choose(info, send);
    }
    void ShowMailProtokoll() override { ++protokolle; }
    // The lines of the last call replace those of an earlier one, while the protocol calls above
    // are counted.
    void ShowMemo(const QStringList &lines) override { memo = lines; }

    std::function<bool(const TMailInitInfo &, TMailSendInfo &)> choose;
    TMailInitInfo init;
    int protokolle = 0;
    QStringList memo;
};

// Builds run 1 as a tree of nodes in memory and answers the mail dialog in the user's place. Tests
// set window.choose, start the mailing on a node and then read the dispatch dates back from the
// database as short texts. The window is a member of the fixture, so it outlives the
// TDCBeraterMail objects that the tests create with it.
class DataCenterAdviserMail : public AdviserMailTest {
protected:
    // The defaults stand for an absent part: -1 for no adviser or clerk and 0 for no letter. The
    // run is fixed at 1.
    static TDCNoderec record(TDCGroup kind, int berater = -1, int sb = -1, int dokID = 0)
    {
        TDCNoderec rec;
        rec.DCtyp = kind;
        rec.Info.aktionsnr = 1;
        rec.Info.beraternr = berater;
        rec.Info.sbnr = sb;
        rec.dokID = dokID;
        return rec;
    }
    // Run 1 by adviser and clerk: Adam with Sauer (L1, L2), Berg with Sauer (L3), Cramer with
    // Sauer and no letters.
    std::unique_ptr<TDCNode> tree() const
    {
        auto root = std::make_unique<TDCNode>(record(gAktion), QStringLiteral("Aktion 1"), 1);
        // The clerk hangs under all three advisers, as three separate nodes for one person. Clerk
        // mode therefore has to merge them, which the branch test checks.
        const struct {
            int berater;
            QList<int> letters;
        } branches[] = {{R::A, {run.L1, run.L2}}, {R::B, {run.L3}}, {R::C, {}}};
        for (const auto &b : branches) {
            // addChild takes over the node and returns a plain pointer to it. The pointer is valid
            // as long as the root lives.
            TDCNode *adviser = root->addChild(std::make_unique<TDCNode>(record(gBerater, b.berater), QString::number(b.berater), 2));
            TDCNode *clerk = adviser->addChild(std::make_unique<TDCNode>(record(gSachbearbeiter, b.berater, R::S), QStringLiteral("Sauer"), 3));
            for (const int id : b.letters)
                clerk->addChild(std::make_unique<TDCNode>(record(gDokument, b.berater, R::S, id), QString::number(id), 6));
        }
        return root;
    }
    // Everything the dialog was given, chosen as the test says: persons by number, letters by
    // number, as PDF.
    static std::function<bool(const TMailInitInfo &, TMailSendInfo &)> choosing(QList<int> persons, QList<int> letters, bool lists = true)
    {
        // The lists are captured by value, because the returned function is called long after the
        // arguments are gone.
        return [persons, letters, lists](const TMailInitInfo &info, TMailSendInfo &send) {
            send.Subject = QStringLiteral("Ihre Liste");
            send.Body = QStringLiteral("{Ber_Briefanrede},\nanbei.");
            send.Datum = QDate(2026, 3, 9).startOfDay();
            // The objects offered also implement the send interface, so they are passed on rather
            // than copied. Persons who were not chosen are returned too, with the send flag off,
            // so the mailing has to look at the flag and not at the length of the list.
            for (const IMailBeraterInfoPtr &b : info.BeraterInfo) {
                auto s = std::dynamic_pointer_cast<IMailBeraterSendInfo>(b);
                s->SetSendMail(persons.contains(b->GetBeraterNummer()));
                s->SetSendMitarbeiterliste(lists);
                send.BeraterSend << s;
            }
            for (const IMailDokumentInfoPtr &d : info.DokumentInfo) {
                auto s = std::dynamic_pointer_cast<IMailDokumentSendInfo>(d);
                // A letter is marked by its id alone, whether or not the person it belongs to gets
                // a mail.
                s->SetSendDokument(letters.contains(d->GetDokumentID()));
                s->SetSendAsPdf(true);
                send.DokumentSend << s;
            }
            return true;
        };
    }
    // The three dispatch dates of run 1 and the person as "yyyy-MM-dd" ("" when not set), or
    // "keine" without a row.
    QString versand(int berater)
    {
        // The parts are the last mail, the last list and the last letters, in this order.
        // "2026-03-05||" is a mail without a recorded list or letter.
        QSqlQuery q = db().exec(QStringLiteral("SELECT DatumLetzteEMail, DatumMitarbeiterlisteVersand, DatumDokumenteVersand FROM AktionBerater "
                                               "WHERE Aktionsnummer = 1 AND Beraternummer = ?"),
                                {berater});
        // A missing row is kept apart from a row with empty dates, so a test can tell that nothing
        // at all was recorded for the person.
        if (!q.next())
            return QStringLiteral("keine");
        QStringList dates;
        // A NULL column becomes an invalid date, whose text is empty.
        for (int i = 0; i < 3; ++i)
            dates << q.value(i).toDateTime().date().toString(Qt::ISODate);
        return dates.join(QLatin1Char('|'));
    }
    // The date is stored with the letter itself, apart from the person's three dates, so tests
    // check both. It is empty for a letter never mailed.
    QString letterMailed(int id) { return scalar(QStringLiteral("SELECT DatumLetzteEMail FROM Dokument WHERE DokumentID = ?"), {id}).toDateTime().date().toString(Qt::ISODate); }

    ScriptedBeraterMailWindow window;
};

TEST_P(DataCenterAdviserMail, TheBranchGivesEachPersonOnceWithItsDatesAndLetters)
{
    // This date of the run is what a person without a dispatch row of their own is shown with. It
    // differs from Berg's own date below, so the two sources can be told apart.
    db().exec(QStringLiteral("UPDATE Aktion SET Mailversand = ? WHERE Aktionsnummer = 1"), {QDateTime(QDate(2026, 3, 3), QTime(8, 0))});
    TAktionBeraterMailVersandData earlier;
    earlier.LetzteEMail = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
    earlier.LetzteMailMitarbeiterListe = earlier.LetzteEMail;
    run.link->SetVersandParameter(1, R::B, earlier);
    db().exec(QStringLiteral("UPDATE Dokument SET DatumLetzteEMail = ? WHERE DokumentID = ?"), {earlier.LetzteEMail, run.L2});
    const auto root = tree();

    QList<IMailDokumentInfoPtr> letters;
    QList<IMailBeraterInfoPtr> persons;
    TDCBeraterMail::GetMailVersandInitData(mBeraterMailBerater, root.get(), letters, persons);
    QStringList shown;
    // Berg has no second address, which leaves two blanks in a row in the expected text. The last
    // field is "-" as long as no list date is set.
    for (const IMailBeraterInfoPtr &p : persons)
        shown << QStringLiteral("%1 %2 %3 %4 %5").arg(p->GetBeraterNummer()).arg(p->GetEMailAdress1(), p->GetEMailAdress2(),
                                                                                 p->GetLetzteEMail().date().toString(Qt::ISODate),
                                                                                 DateNotSet() == p->GetLetzteMitarbeiterListe() ? "-" : "gesetzt");
    // Adam never mailed: the run's mail date.
    EXPECT_EQ(shown, (QStringList{"1010101 anna@beispiel.de anna2@beispiel.de 2026-03-03 -", "1010102 bernd@beispiel.de  2026-03-04 gesetzt",
                                  "1010103 clara@fremd.com  2026-03-03 -"}));
    QStringList docs;
    // The last figure is 1 when the letter has a mail date, which holds for L2 alone.
    for (const IMailDokumentInfoPtr &d : letters)
        docs << QStringLiteral("%1/%2/%3").arg(d->GetDokumentID()).arg(d->GetBeraterNummer()).arg(IsDateSet(d->GetLetzteMailDokument()));
    EXPECT_EQ(docs, (QStringList{QStringLiteral("%1/1010101/0").arg(run.L1), QStringLiteral("%1/1010101/1").arg(run.L2), QStringLiteral("%1/1010102/0").arg(run.L3)}));

    // Clerk mode: the clerk once, the letters under the clerk's number; the advisers above the
    // clerks name nobody.
    letters.clear();
    persons.clear();
    TDCBeraterMail::GetMailVersandInitData(mBeraterMailSB, root.get(), letters, persons);
    // Three clerk nodes give one person, since the clerk is the same under each adviser.
    ASSERT_EQ(persons.size(), 1);
    EXPECT_EQ(persons[0]->GetBeraterNummer(), R::S);
    EXPECT_EQ(persons[0]->GetEMailAdress1(), QStringLiteral("sven@example.org"));
    ASSERT_EQ(letters.size(), 3);
    // L3 hangs under Berg but is filed under the clerk here, so letters and persons can still be
    // matched by number in this mode.
    EXPECT_EQ(letters[2]->GetBeraterNummer(), R::S);

    // A person that does not exist has no addresses. A letter that does not exist (deleted since
    // the tree was read) is the letter table's report, which ends the entry.
    EXPECT_EQ(TDCBeraterMail::CreateBeraterInfo(1, R::Missing)->GetEMailAdress1(), QString());
    const QString raised = raisedReport([] { TDCBeraterMail::CreateDokumentInfo(999, mBeraterMailBerater); });
    EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsDokument: Fehlercode 104; (999/"))) << raised.toStdString();
}

// Follows one series from dialog to database. Three persons are offered and two are chosen; one
// mail reaches its person and the other goes to the sender. Dates may appear just for the first,
// and there just for the list and the letter that were really attached.
TEST_P(DataCenterAdviserMail, MailsSendenRecordsOnlyWhatReachedThePerson)
{
    ini->xMailModulSettings.xMailSubject->Write(QStringLiteral("Betreff aus 20"));
    ini->xMailModulSettings.xMailMitBerListe->Write(true);
    ini->xBaseSettings.xPrintBeraterlisteEmpf->Write(true);
    ini->xBaseSettings.xPrintBeraterlisteKD->Write(true);
    // The clock moves to a day of its own, so the dates expected below cannot stem from the day
    // set in SetUp.
    clock->set(QDateTime(QDate(2026, 3, 6), QTime(11, 30), QTimeZone(3600)));
    // Adam with the list and L1 and L2 (L2 has no PDF); Berg without choice; Cramer is
    // redirected to the sender.
    window.choose = choosing({R::A, R::C}, {run.L1, run.L2});
    // The answer to the question about the protocol has to be queued before the mailing starts,
    // because the question comes up inside the call.
    ui.pushConfirm(true);
    const auto root = tree();
    TDCBeraterMail mail(window);
    mail.KontextListeBeraterMail(root.get());

    EXPECT_EQ(window.init.DefaultSubject, QStringLiteral("Betreff aus 20"));
    EXPECT_TRUE(window.init.DefaultSendMitarbeiterliste);
    EXPECT_EQ(window.init.BeraterInfo.size(), 3);
    // The redirected mail is counted apart and does not add to the successful ones, although the
    // server accepted both.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("1 Beratermail(s) wurden erfolgreich versendet.\n1 Beratermail(s) gingen statt an die Person an den "
                                                     "Absender.\nSoll das E-Mail Protokoll angezeigt werden?")});
    EXPECT_EQ(mail.Redirected(), 1);
    EXPECT_EQ(window.protokolle, 1);
    EXPECT_EQ(SmtpServer::messages(QStringLiteral("plain")).size(), 2);
    EXPECT_EQ(versand(R::A), QStringLiteral("2026-03-06|2026-03-06|2026-03-06"));
    EXPECT_EQ(letterMailed(run.L1), QStringLiteral("2026-03-06"));
    // L2 was chosen, but without a PDF it was not attached, so it gets no date.
    EXPECT_EQ(letterMailed(run.L2), QString());
    EXPECT_EQ(versand(R::B), QStringLiteral("keine"));
    // Cramer's mail reached the sender only.
    EXPECT_EQ(versand(R::C), QStringLiteral("keine"));
    // Fatal, so the lines taken by position below are known to exist.
    ASSERT_GE(window.memo.size(), 5);
    EXPECT_EQ(window.memo.mid(0, 2), (QStringList{QStringLiteral("Mail-Protokoll"), QStringLiteral("==============")}));
    const QString memo = window.memo.join('\n');
    EXPECT_TRUE(memo.contains(QStringLiteral("Dokument %1 nicht angehängt, die PDF-Datei fehlt.").arg(run.L2))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("Mail an den Absender umgeleitet: die Adresse \"clara@fremd.com\" ist nicht zugelassen."))) << memo.toStdString();
    // The redirected mail is reported as sent correctly too; the line about the redirect is what
    // tells the two apart.
    EXPECT_EQ(memo.count(QStringLiteral("Mail korrekt versendet.")), 2);

    // Mailed again without lists: the list date stays.
    SmtpServer::clear();
    // On a new day with neither lists nor letters, just the first of the three dates may move on:
    // it becomes 2026-03-09 while the other two stay at 2026-03-06.
    clock->set(QDateTime(QDate(2026, 3, 9), QTime(8, 0), QTimeZone(3600)));
    window.choose = choosing({R::A}, {}, false);
    ui.clear();
    ui.pushConfirm(false);
    mail.KontextListeBeraterMail(root.get());
    // The count is still 1 from the first series, because the question was answered with no this
    // time.
    EXPECT_EQ(window.protokolle, 1);
    EXPECT_EQ(versand(R::A), QStringLiteral("2026-03-09|2026-03-06|2026-03-06"));
}

// The order of the nodes decides the outcome: the first mail goes out, the second is refused, and
// the third person is never reached. What was sent before the failure keeps its date.
TEST_P(DataCenterAdviserMail, AFailedMailEndsTheSeriesWithItsCount)
{
    setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port("REFUSE")), false, false);
    // Adam goes out, Dorn's address is refused, Berg is not tried.
    auto root = std::make_unique<TDCNode>(record(gAktion), QStringLiteral("Aktion 1"), 1);
    for (const int nr : {R::A, R::D, R::B})
        root->addChild(std::make_unique<TDCNode>(record(gBerater, nr), QString::number(nr), 2));
    window.choose = choosing({R::A, R::D, R::B}, {});
    TDCBeraterMail mail(window);
    mail.KontextListeBeraterMail(root.get());
    ASSERT_EQ(ui.texts(QStringLiteral("error")).size(), 1);
    const QString shown = ui.texts(QStringLiteral("error")).first();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("1 Beratermail(s) wurden erfolgreich versendet.\nDie weiteren Beratermails konnten nicht versendet werden!\n"
                                                "Grund: Versand an den Mailserver localhost:%1 fehlgeschlagen: Der Mailserver hat einen Empfänger abgelehnt.")
                                     .arg(SmtpServer::port("REFUSE"))))
        << shown.toStdString();
    // The protocol opens without a queued answer here, unlike after a successful series, where the
    // user is asked first.
    EXPECT_EQ(window.protokolle, 1);
    EXPECT_EQ(SmtpServer::messages(QStringLiteral("refuse")).size(), 1);
    // The one mail sent before the failure is recorded with the day of the fixture's clock. Its
    // list and letter dates stay empty.
    EXPECT_EQ(versand(R::A), QStringLiteral("2026-03-05||"));
    EXPECT_EQ(versand(R::D), QStringLiteral("keine"));
    EXPECT_EQ(versand(R::B), QStringLiteral("keine"));
    EXPECT_TRUE(window.memo.join('\n').contains(QStringLiteral("Mail konnte NICHT erfolgreich versendet werden.")));

    // A test run ends the series the same way, and a run deleted meanwhile as well.
    for (const int testRun : {2, 3}) {
        SCOPED_TRACE(testRun);
        ui.clear();
        TMailSendInfo send;
        auto person = std::make_shared<TMailBeraterInfo>();
        person->SetAktionsNummer(testRun);
        person->SetBeraterNummer(R::A);
        person->SetSendMail(true);
        send.BeraterSend << person;
        // The start value is neither 0 nor a possible count, so the 0 checked below must have been
        // written by the call.
        int count = -5;
        EXPECT_EQ(mail.SendBeraterMails(mBeraterMailBerater, send, count), -1);
        EXPECT_EQ(count, 0);
    }
    // The loop ends with run 3, so the last line of the protocol belongs to it.
    EXPECT_TRUE(mail.Protokoll().last().startsWith(QStringLiteral("Die Aktion 3 gibt es nicht mehr"))) << mail.Protokoll().join('\n').toStdString();
}

TEST_P(DataCenterAdviserMail, DispatchDatesThatCannotBeStoredEndTheSeriesWithOneMessage)
{
    // Adam's mail goes out with L1; the letter's dispatch date is refused, so Berg is not tried.
    refuseWrite(db(), QStringLiteral("Dokument"), QStringLiteral("UPDATE"), QStringLiteral("NEW.DokumentID = %1").arg(run.L1));
    window.choose = choosing({R::A, R::B}, {run.L1});
    const auto root = tree();
    TDCBeraterMail mail(window);
    mail.KontextListeBeraterMail(root.get());

    // Messages of every kind are counted, so a second report about the same failure would be
    // noticed.
    ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(" | ").toStdString();
    const QString shown = ui.texts(QStringLiteral("error")).value(0);
    // The count is 1 although storing failed, because the mail itself did reach the server.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("1 Beratermail(s) wurden erfolgreich versendet.\nDie weiteren Beratermails konnten nicht versendet werden!\n"
                                                "Grund: ")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("abgewiesen"))) << shown.toStdString();
    EXPECT_EQ(window.protokolle, 1);
    EXPECT_EQ(SmtpServer::messages(QStringLiteral("plain")).size(), 1) << "Adam's mail went out, Berg's not";
    EXPECT_EQ(letterMailed(run.L1), QString());
    EXPECT_EQ(versand(R::A), QStringLiteral("keine")) << "no date of a mail whose dates failed halfway";
    EXPECT_EQ(versand(R::B), QStringLiteral("keine"));
    EXPECT_TRUE(window.memo.join('\n').contains(QStringLiteral("Die Versanddaten der Mail an 101 01 01 konnten nicht gespeichert werden: ")))
        << window.memo.join('\n').toStdString();
    // The busy state has to be released when the series breaks off as well, or the program would
    // go on looking occupied.
    EXPECT_FALSE(BusyState().isBusy());
}

// The data center's own dialogs are not asked for here.
class NoDataCenterDialogs : public IDataCenterDialogs {
public:
    void EditProfiles() override {}
    std::optional<TDokSucheInput> DokSuche() override { return std::nullopt; }
    bool AdresseEdit(TAdresseEditData &) override { return false; }
};

// Checks the way from a menu entry to a mail. With the module switched off, the entry is missing
// even though the node has a list. Once it is on, executing the entry mails the branch below the
// selected node, for an adviser and then for a clerk.
TEST_P(DataCenterAdviserMail, TheListMenusOfferMailsSendenWithTheModuleAndSendTheNodesBranch)
{
    // The objects declared later are built on the earlier ones, so they have to stay in this
    // order; they are destroyed in reverse.
    TDCTree dcTree(db());
    TclsDCProfil profil(db());
    TDokSearch search;
    NoDataCenterDialogs dialogs;
    TDataCenter center(db(), dcTree, profil, search, dialogs);
    TDataCenterActions actions(center);
    TDCBeraterMail mail(window);
    // Has to come before the calls of Execute below, since it ties the mail entries of the actions
    // to this object.
    mail.Connect(actions);
    const auto root = tree();
    TDCNode *adam = root->child(0);
    TDCNode *sauer = adam->child(0);
    const TDCSelection onAdam{adam, {adam}};
    const TDCSelection onSauer{sauer, {sauer}};
    TDCPopupFacts facts;
    // The facts claim that both lists exist, so the module setting is the one thing that decides
    // whether the entries are offered.
    facts.beraterlisteEmpf = true;
    facts.sbListeEmpf = true;
    ini->xMailModulSettings.xModulActive->Write(false);
    EXPECT_FALSE(actions.Enabled(onAdam, facts).contains(TDCAction::BeraterlisteMail));
    EXPECT_FALSE(actions.Enabled(onSauer, facts).contains(TDCAction::SBListeMail));
    ini->xMailModulSettings.xModulActive->Write(true);
    EXPECT_TRUE(actions.Enabled(onAdam, facts).contains(TDCAction::BeraterlisteMail));
    EXPECT_TRUE(actions.Enabled(onSauer, facts).contains(TDCAction::SBListeMail));

    ini->xBaseSettings.xPrintBeraterlisteEmpf->Write(true);
    ini->xSBModulSettings.xSBListenEmpf->Write(true);
    window.choose = choosing({R::A}, {run.L1});
    ASSERT_TRUE(actions.Execute(TDCAction::BeraterlisteMail, onAdam));
    // The selected node limits the offer: Adam alone with his two letters, not the three persons
    // of the whole tree. Fatal, as the entry for the clerk further down is read by index.
    ASSERT_EQ(window.init.BeraterInfo.size(), 1);
    EXPECT_EQ(window.init.DokumentInfo.size(), 2);
    QJsonObject m = onlyMessage();
    EXPECT_EQ(m["to"].toString(), QStringLiteral("anna2@beispiel.de"));
    EXPECT_EQ(attachmentNames(m), (QStringList{QStringLiteral("Beraterliste 0001 101 01 01.pdf"), QStringLiteral("00000001.pdf")}));

    // Adam's message has to go first, because the next check expects a single one in the mailbox.
    SmtpServer::clear();
    // In clerk mode the persons offered carry the clerk's number, so the choice has to name the
    // clerk and not the adviser above.
    window.choose = choosing({R::S}, {});
    ASSERT_TRUE(actions.Execute(TDCAction::SBListeMail, onSauer));
    ASSERT_EQ(window.init.BeraterInfo.size(), 1);
    EXPECT_EQ(window.init.BeraterInfo[0]->GetBeraterNummer(), R::S);
    m = onlyMessage();
    EXPECT_EQ(m["to"].toString(), QStringLiteral("sven@example.org"));
    EXPECT_EQ(attachmentNames(m), QStringList{QStringLiteral("Sachbearbeiterliste 0001 101 02 01.pdf")});
    // Clerks are recorded in the same table and under the same column as advisers. The mail and
    // its list have a date; the third part is empty because no letter was chosen.
    EXPECT_EQ(versand(R::S), QStringLiteral("2026-03-05|2026-03-05|"));
}

KELMIRAD_BACKENDS(DataCenterAdviserMail);

} // namespace
} // namespace kelmirad::test
