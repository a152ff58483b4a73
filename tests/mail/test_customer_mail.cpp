/*
 * Drives the sending of customer mail from its parts up to whole messages. The first tests need no
 * server: they expand a body, parse addresses and lay files out as PDFs in a private folder. The
 * parameterised tests then hand a parameter block to SendKundenMail and compare several traces of
 * the same call: the messages a local SMTP listener received, the letters marked sent, the rows of
 * EMailLog and the temporary files left over. SendKundenMail answers 1 for a mail that went out, 0
 * for a test run and -1 for a failure.
 */
#include "CustomerMailFixture.h"

#include "CentralVar.h"
#include "clsDCTree.h"
#include "uDCKundenMail.h"
#include "uKundenMailPdfs.h"
#include "uSendKundenMail.h"
#include "DocumentSession.h"
#include "SessionReset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <functional>

namespace kelmirad::test {
namespace {

QString body(const QJsonObject &mail)
{
    // Mail travels with CRLF line ends, while the expected texts are written with a bare LF.
    QString text = mail["body"].toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The addresses given to the server as RCPT TO. They decide who gets the mail and can differ from
// the To header, which is empty for a mail with only a CC.
QStringList envelope(const QJsonObject &mail)
{
    QStringList to;
    for (const QJsonValue &v : mail["envelope"].toObject()["rcpt_tos"].toArray())
        to << v.toString();
    return to;
}

TEST(KundenMailBody, PlaceholdersAreReplacedOnceIgnoringCase)
{
    // The time of day must not show up: 15:30 on this day still expands to 09.03.2026.
    const QDateTime datum(QDate(2026, 3, 9), QTime(15, 30));
    const struct {
        // Only the first salutation varies; the second and the date are the same for every row. In
        // the last row "Hallo," takes the place of the placeholder and swallows one of the two
        // commas behind it, which leaves "Hallo,,", while "Ihre Sparkasse" ends without a comma
        // and so keeps the one from the text.
        const char *body, *anrede1, *expected;
    } cases[] = {
        {"{Briefanrede_1}\n{Briefanrede_2}, {Datum}", "Sehr geehrte Frau Zeller,", "Sehr geehrte Frau Zeller,\nIhre Sparkasse, 09.03.2026"},
        {"bis {DATUM} oder {datum}; {BRIEFANREDE_1}", "Hallo", "bis 09.03.2026 oder 09.03.2026; Hallo"},
        // A value is not searched again, and unknown names stay.
        {"{Briefanrede_1} {Ber_Name}", "Frau {Datum}", "Frau {Datum} {Ber_Name}"},
        {"{Datum", "x", "{Datum"},
        // The host data's salutation brings its comma; the text's own is not doubled.
        {"{Briefanrede_1},\nbitte senden Sie uns", "Sehr geehrter Herr Hoffmann,", "Sehr geehrter Herr Hoffmann,\nbitte senden Sie uns"},
        {"{Briefanrede_1},, {Briefanrede_2},", "Hallo,", "Hallo,, Ihre Sparkasse,"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TclsKundenMail::ExpandBody(QString::fromUtf8(c.body), QString::fromUtf8(c.anrede1), QStringLiteral("Ihre Sparkasse"), datum),
                  QString::fromUtf8(c.expected))
            << c.body;
}

TEST(KundenMailAddresses, ToTakesSeveralAddressesUncheckedAndRefusesLineBreaks)
{
    TclsKundenMail mail;
    // Both the semicolon and the comma separate To addresses, and blanks around each are trimmed.
    // The last entry has no @ and is accepted all the same.
    EXPECT_EQ(mail.AddRecipient(QStringLiteral(" zoe@beispiel.de; kunde@fremd.com ,keine-adresse")), 1);
    EXPECT_EQ(mail.PendingMail().to, QStringList({"zoe@beispiel.de", "kunde@fremd.com", "keine-adresse"}));
    // A blank CC counts as success but leaves neither an entry nor a log line, as the single
    // entries checked below show.
    EXPECT_EQ(mail.AddCC(QStringLiteral("   ")), 1);
    EXPECT_EQ(mail.AddCC(QStringLiteral(" a@fremd.com, b@fremd.com ")), 1);
    // Unlike To, a CC with two addresses stays one string, trimmed at its ends only. The log keeps
    // the text as it was passed in, hence the two spaces after the colon.
    EXPECT_EQ(mail.PendingMail().cc, QStringList{"a@fremd.com, b@fremd.com"});
    EXPECT_EQ(mail.xLog, QStringList{"CC:  a@fremd.com, b@fremd.com "});
    // A line break inside an address could begin a header line of its own, so the whole value is
    // refused and nothing is stored.
    EXPECT_EQ(mail.AddBCC(QStringLiteral("c@fremd.com\r\nSubject: x")), -1);
    EXPECT_TRUE(mail.PendingMail().bcc.isEmpty());
    EXPECT_EQ(mail.AddRecipient(QStringLiteral("zoe@beispiel.de\nBcc: x@fremd.com")), -1);
    // A line break at either end is only white space.
    EXPECT_EQ(mail.AddRecipient(QStringLiteral("zoe@beispiel.de\r\n")), 1);
    // The three addresses of the first call are gone: an accepted call does not append to what an
    // earlier one left.
    EXPECT_EQ(mail.PendingMail().to, QStringList{"zoe@beispiel.de"});
}

TEST(KundenMailPdfs, EachFileOnceIntoAPrivateFolderWithThePdfNamesOfItsFolder)
{
    QTemporaryDir files;
    const auto write = [&](const QString &relative, const QByteArray &bytes) {
        const QString path = files.filePath(relative);
        // QFile creates the file but not its folders. The check after it is an EXPECT because
        // ASSERT needs a function that returns void.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    // Three sources in different folders share the base name Merkblatt and would compete for one
    // PDF name in the common folder; the first of them also has a finished PDF beside it.
    const QString beside = write(QStringLiteral("a/Merkblatt.docx"), "a");
    write(QStringLiteral("a/Merkblatt.pdf"), "%PDF liegt daneben");
    const QString alone = write(QStringLiteral("b/Merkblatt.docx"), "b");
    const QString rtf = write(QStringLiteral("c/Merkblatt.rtf"), "c");
    const QString broken = write(QStringLiteral("c/Kaputt.docx"), "d");
    const QString pdf = write(QStringLiteral("c/Fertig.PDF"), "%PDF");

    TextLayout::Counters counters;
    CentralVar() = TCentralVar();
    resetDocumentSession();
    documentSession().factory().setStandIn([&] {
        auto converter = std::make_unique<TextLayout>(counters);
        converter->failFor = {QStringLiteral("Kaputt")};
        return converter;
    });
    QString folder;
    {
        // The inner block ends the life of the converter object, so that the removal of its folder
        // can be checked afterwards.
        TKundenMailPdfs pdfs;
        folder = pdfs.Folder();
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_EQ(QFileInfo(folder).permissions() & others, QFileDevice::Permissions()) << "only the user may read the laid-out files";
        // One source is listed twice here, and another comes again in the second call, so repeats
        // are covered both within a call and across calls.
        pdfs.Convert({beside, alone, beside, rtf, broken, pdf, files.filePath(QStringLiteral("fehlt.docx"))});
        pdfs.Convert({alone});
        EXPECT_EQ(counters.pdfs.size(), 3) << "every file once (the broken one failed), the PDF and the missing file not at all";
        // The number avoids two kinds of clash. The source with a PDF beside it gets (1), the one
        // without keeps the plain name, and the RTF finds both taken in the private folder and
        // gets (2).
        EXPECT_EQ(QFileInfo(pdfs.PdfOf(beside)).fileName(), QStringLiteral("Merkblatt (1).pdf"));
        EXPECT_EQ(QFileInfo(pdfs.PdfOf(alone)).fileName(), QStringLiteral("Merkblatt.pdf"));
        EXPECT_EQ(QFileInfo(pdfs.PdfOf(rtf)).fileName(), QStringLiteral("Merkblatt (2).pdf"));
        EXPECT_EQ(QFileInfo(pdfs.PdfOf(beside)).absolutePath(), folder);
        // An empty result alone does not mean failure: the finished PDF gives one too, because it
        // needs no conversion. ErrorOf holds the reason for the file that failed.
        EXPECT_TRUE(pdfs.PdfOf(broken).isEmpty());
        EXPECT_EQ(pdfs.ErrorOf(broken), QStringLiteral("Layout kaputt: Kaputt.docx"));
        EXPECT_TRUE(pdfs.PdfOf(pdf).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(files.filePath(QStringLiteral("b/Merkblatt.pdf")))) << "nothing is written beside the files";
        EXPECT_EQ(counters.starts, counters.stops) << "the session started for the files is stopped again";
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The global settings and the document session are shared by the whole process, so they go
    // back to their initial state for the next test.
    CentralVar() = TCentralVar();
    resetDocumentSession();
}

class CustomerMail : public CustomerMailTest {};

TEST_P(CustomerMail, LettersGoOutWithTheirAttachmentsByteForByteAndAreMarkedSent)
{
    TKundenMailParameter p = parameter(QStringLiteral("zoe@beispiel.de"), QString(), {1, 2});
    // The umlaut and the ß make the charset check below mean something; plain ASCII would arrive
    // intact under other charsets as well.
    p.Body += QStringLiteral("\nMit freundlichen Grüßen");
    ASSERT_EQ(kundenMail->SendKundenMail(p), 1);
    const QList<QJsonObject> sent = mails();
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject &m = sent.first();
    EXPECT_EQ(m["from"].toString(), QStringLiteral("kundenpost@beispiel.de"));
    EXPECT_EQ(m["to"].toString(), QStringLiteral("zoe@beispiel.de"));
    EXPECT_EQ(m["subject"].toString(), QStringLiteral("Ihre Unterlagen"));
    EXPECT_EQ(m["body_charset"].toString(), QStringLiteral("utf-8"));
    // The received text ends with a line end that the parameter does not have.
    EXPECT_EQ(body(m), QStringLiteral("Sehr geehrte Frau Zeller,\nbitte senden Sie uns die Unterlagen bis 09.03.2026.\nMit freundlichen Grüßen\n"));
    // The letter's PDF, the template's attachment laid out, the papers' one file once, and the
    // second letter laid out from its Word file.
    EXPECT_EQ(attachmentNames(m), QStringList({"00000001.pdf", "Merkblatt.pdf", "Formular.pdf", "00000002.pdf"}));
    EXPECT_EQ(attachmentBytes(m, 0), pdfBytes(1));
    EXPECT_EQ(attachmentBytes(m, 1), TextLayout::layOut(attachmentFile(QStringLiteral("Merkblatt.docx"))));
    EXPECT_EQ(attachmentBytes(m, 2), QByteArray("%PDF-1.4 Formular"));
    EXPECT_EQ(attachmentBytes(m, 3), TextLayout::layOut(letterFile(2, QStringLiteral(".docx"))));

    // The fixture's list and the sender's own list are two views of the same result and have to
    // agree.
    EXPECT_EQ(sentLetters(), QList<int>({1, 2}));
    EXPECT_EQ(kundenMail->SentLetters(), QList<int>({1, 2}));
    // These queries have no WHERE, so they rely on this mail being the only row in the log.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Aktionsnummer FROM EMailLog")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Beraternummer FROM EMailLog")).toInt(), 1010101);
    EXPECT_EQ(scalar(QStringLiteral("SELECT AnhangAnzahl FROM EMailLog")).toInt(), 4);
    ASSERT_EQ(kundenMail->xMailListe.size(), 1);
    EXPECT_TRUE(kundenMail->xMailListe.first().startsWith(QStringLiteral("Mail korrekt versendet. kundenpost@beispiel.de -> zoe@beispiel.de")));
    EXPECT_EQ(temporaryLeftovers(), QStringList()) << "the laid-out files go with the mail";
}

TEST_P(CustomerMail, ACcOnlyRecipientGetsTheLettersThatHaveAFile)
{
    // The letter without a file comes first, which shows that the missing file does not end the
    // work on the letters after it.
    ASSERT_EQ(kundenMail->SendKundenMail(parameter(QString(), QStringLiteral("max@beispiel.de"), {5, 3})), 1);
    const QList<QJsonObject> sent = mails();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["to"].toString(), QString());
    EXPECT_EQ(sent[0]["cc"].toString(), QStringLiteral("max@beispiel.de"));
    EXPECT_EQ(envelope(sent[0]), QStringList{"max@beispiel.de"});
    EXPECT_EQ(attachmentNames(sent[0]), QStringList({"00000003.pdf", "Merkblatt.pdf"}));
    EXPECT_EQ(sentLetters(), QList<int>{3}) << "letter 5 has no file and did not go out";
    EXPECT_TRUE(kundenMail->xMailListe.contains(QStringLiteral("Dokument 5: keine Datei gefunden, nicht als versendet markiert.")))
        << kundenMail->xMailListe.join('|').toStdString();
}

TEST_P(CustomerMail, AMailThatCannotGoOutMarksNothingAndLeavesNoFile)
{
    const struct {
        const char *name;
        const char *listener;
        QString to, cc;
        QList<int> letters;
        QString logged;
    } cases[] = {
        {"no letter file", "PLAIN", QStringLiteral("zoe@beispiel.de"), QString(), {5}, QStringLiteral("keine Dokumentdatei gefunden")},
        {"line break in To", "PLAIN", QStringLiteral("zoe@beispiel.de\nBcc: spion@fremd.com"), QString(), {1}, QStringLiteral("Zeilenumbruch")},
        {"line break in CC", "PLAIN", QStringLiteral("zoe@beispiel.de"), QStringLiteral("max@beispiel.de\r\nX: y"), {1}, QStringLiteral("Zeilenumbruch")},
        {"refused recipient", "REFUSE", QStringLiteral("refuse@beispiel.de"), QString(), {4, 3}, QStringLiteral("550")},
    };
    // The cases share one sender object, so recipients, attachments or sent letters kept from a
    // failed mail would show up in the next round.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpServer::clear();
        setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port(c.listener)), false, false);
        // The log grows by one row per case, so the count is compared with the one taken just
        // before the call.
        const int before = mailLogRows();
        EXPECT_EQ(kundenMail->SendKundenMail(parameter(c.to, c.cc, c.letters)), -1);
        EXPECT_TRUE(mails(QStringLiteral("plain")).isEmpty());
        EXPECT_TRUE(mails(QStringLiteral("refuse")).isEmpty());
        EXPECT_EQ(sentLetters(), QList<int>());
        EXPECT_TRUE(kundenMail->SentLetters().isEmpty());
        EXPECT_TRUE(kundenMail->xMailListe.first().startsWith(QStringLiteral("Mail konnte NICHT erfolgreich versendet werden.")));
        ASSERT_EQ(mailLogRows(), before + 1) << "the attempt is in the mail log";
        // The highest number belongs to the attempt just made, because each case adds its row
        // after those of the earlier ones.
        const int lnr = scalar(QStringLiteral("SELECT MAX(Lnr) FROM EMailLog")).toInt();
        EXPECT_FALSE(scalar(QStringLiteral("SELECT Erfolg FROM EMailLog WHERE Lnr = ?"), {lnr}).toBool());
        EXPECT_TRUE(smtpLogOf(lnr).contains(c.logged)) << smtpLogOf(lnr).toStdString();
        EXPECT_TRUE(kundenMail->PendingMail().attachments.isEmpty()) << "nothing carries over into the next mail";
        EXPECT_EQ(temporaryLeftovers(), QStringList());
    }
}

TEST_P(CustomerMail, ATestRunSendsNothing)
{
    // The result 0 sets a test run apart from both a sent mail and a failure, and unlike a failure
    // it leaves no row in the mail log.
    EXPECT_EQ(kundenMail->SendKundenMail(parameter(QStringLiteral("zoe@beispiel.de"), QString(), {6})), 0);
    EXPECT_TRUE(mails().isEmpty());
    EXPECT_EQ(mailLogRows(), 0);
    EXPECT_EQ(sentLetters(), QList<int>());
}

TEST_P(CustomerMail, SeveralToAddressesAndAFailedLayoutThatAttachesTheWordFile)
{
    // Has to be set before the call, since the layout happens inside it. The failed conversion
    // does not stop the mail: the Word file goes along with its own bytes in place of the PDF.
    failFor = {QStringLiteral("Merkblatt")};
    ASSERT_EQ(kundenMail->SendKundenMail(parameter(QStringLiteral("zoe@beispiel.de; kunde@fremd.com"), QString(), {3})), 1);
    const QList<QJsonObject> sent = mails();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(envelope(sent[0]), QStringList({"zoe@beispiel.de", "kunde@fremd.com"}));
    EXPECT_EQ(attachmentNames(sent[0]), QStringList({"00000003.pdf", "Merkblatt.docx"}));
    EXPECT_EQ(attachmentBytes(sent[0], 1), QByteArray("Merkblatt Word"));
    EXPECT_EQ(sentLetters(), QList<int>{3});
}

KELMIRAD_BACKENDS(CustomerMail);

} // namespace
} // namespace kelmirad::test
