/*
 * Sends mails through the mail module to local test listeners and checks what arrives, what is
 * logged and what is refused. Recipients, body lines and attachments are collected first; SendMail
 * then builds the message, hands it to the transport, writes the log row and empties the pending
 * mail, whether it succeeded or not. Arrived messages are decoded by Python's email package, so
 * the writer is measured against a foreign reader. Mailboxes keep their messages until they are
 * cleared, which is why loops that count them clear first or use a different listener.
 */
#include "MailFixture.h"

#include "MimeWriter.h"
#include "SmtpTransport.h"
#include "clsRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

namespace kelmirad::test {
namespace {

// Adds two helpers to the shared mail fixture: one makes files to attach, the other reads the
// outcome of the newest attempt.
class MailSending : public MailTest {
protected:
    // Returns the full path of the new file. A name may contain a folder, which is created first
    // because opening a file does not create one. The file is closed when the function returns, so
    // its content is on disk before the module reads it.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        QDir().mkpath(files.filePath(QFileInfo(name).path()));
        QFile f(files.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }

    // The log row of the last attempt: success flag and number.
    QPair<bool, int> lastRow()
    {
        // Sorting by falling number puts the newest row first. An empty table gives number -1,
        // which lets a caller tell "no row" from "failed row"; the flag alone is false in both
        // cases.
        QSqlQuery q = db().exec(QStringLiteral("SELECT Erfolg, Lnr FROM EMailLog ORDER BY Lnr DESC"));
        if (!q.next())
            return {false, -1};
        return {q.value(0).toBool(), q.value(1).toInt()};
    }
};

// One mail carries the difficult cases together: long non-ASCII subject and file names, binary
// data, dots at line starts, an overlong line and a blind copy. It is then checked in the raw
// bytes, the decoded message, the envelope and the database.
TEST_P(MailSending, ARichMailArrivesAsWrittenWithBccOnlyInTheEnvelope)
{
    QByteArray binary;
    // 7 and 256 have no common factor, so any 256 bytes in a row hold every byte value, zero, CR
    // and LF included. A text conversion anywhere on the way would damage them.
    for (int i = 0; i < 3000; ++i)
        binary.append(char(i * 7 % 256));
    const QString pdf = writeFile(QStringLiteral("a/Übersicht März.pdf"), binary);
    // Too long for one header line of 78 characters, so the name has to be split into numbered
    // pieces.
    const QString longName = QStringLiteral("Jahresabschluss_Unterlagen_für_die_Prüfung_2026_mit_einem_sehr_langen_Dateinamen_ß.xlsx");
    const QString xlsx = writeFile(QStringLiteral("b/") + longName, QByteArray("PK\x03\x04 not really a workbook", 29));
    QString subject;
    // The piece has 20 characters, so ten rounds give exactly 200. Cutting to 199 drops the last
    // blank and the X takes its place: the subject keeps 200 characters and has a visible end, so
    // a lost tail is noticed.
    while (subject.size() < 200)
        subject += QStringLiteral("Prüfung ÄÖÜ äöü ß € ");
    subject = subject.left(199) + QLatin1Char('X');
    // 1190 plus 10 characters make 1200, above the 998 that a mail line may have. The line must be
    // folded for transport and come back whole.
    const QString longLine = QString(1190, QLatin1Char('x')) + QStringLiteral("ÄÖÜäöüß€ab");

    ASSERT_EQ(modul->AddRecipient(QStringLiteral("empfaenger@beispiel.de")), 1);
    ASSERT_EQ(modul->AddCC(QStringLiteral("kopie@example.org")), 1);
    ASSERT_EQ(modul->AddBCC(QStringLiteral("blind@beispiel.de")), 1);
    modul->AddBodyLine(QStringLiteral("Grüße aus Köln – ß €"));
    // A line with a single dot ends the message in SMTP. Leading dots therefore have to be
    // protected on the way out and must arrive unchanged, neither doubled nor lost.
    modul->AddBodyLine(QStringLiteral(".Punkt am Anfang"));
    modul->AddBodyLine(QStringLiteral("."));
    modul->AddBodyLine(longLine);
    ASSERT_EQ(modul->AddAttachment(pdf), 1);
    ASSERT_EQ(modul->AddAttachment(xlsx), 1);
    // 77 is stored as Aktionsnummer and 1234567 as Beraternummer. No sender is given here, so the
    // module has to find it by itself; the From header and the envelope are checked against Sender
    // below.
    ASSERT_EQ(modul->SendMail(subject, 77, 1234567, QString()), 1) << modul->xLog.join("\n").toStdString();

    const QStringList stored = SmtpServer::messages(QStringLiteral("plain"));
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject m = decodeMessage(stored.first());
    QFile raw(stored.first());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray rawText = raw.readAll();
    // Checked in the raw bytes, because a lenient decoder also accepts other spellings. This is
    // the extended parameter form with percent-encoded UTF-8: "Ü" becomes %C3%9C and a blank %20.
    EXPECT_TRUE(rawText.contains("filename*=UTF-8''%C3%9Cbersicht%20M%C3%A4rz.pdf")) << rawText.left(3000).toStdString();
    // The long name continues in pieces numbered 0 and 1; the star after the number marks a piece
    // as percent-encoded.
    EXPECT_TRUE(rawText.contains("filename*0*=UTF-8''Jahresabschluss_Unterlagen_f%C3%BCr"));
    EXPECT_TRUE(rawText.contains("filename*1*="));
    EXPECT_TRUE(m["crlf"].toBool());
    EXPECT_TRUE(m["header_ascii"].toBool());
    EXPECT_LE(m["header_max"].toInt(), 78);
    EXPECT_EQ(m["subject"].toString(), subject);
    EXPECT_EQ(m["from"].toString(), Sender);
    EXPECT_EQ(m["to"].toString(), QStringLiteral("empfaenger@beispiel.de"));
    EXPECT_EQ(m["cc"].toString(), QStringLiteral("kopie@example.org"));
    EXPECT_TRUE(m["date"].toString().contains(QStringLiteral("5 Mar 2026 14:07:09 +0100"))) << m["date"].toString().toStdString();
    // The message id ends with the sender's domain.
    EXPECT_TRUE(m["message_id"].toString().contains(QStringLiteral("@beispiel.de>")));
    EXPECT_EQ(m["mime_version"].toString(), QStringLiteral("1.0"));
    const QJsonArray names = m["header_names"].toArray();
    // The blind copy must not appear in any header, or the other recipients could see it. It shows
    // up in the envelope alone, checked further down.
    for (const QJsonValue &name : names)
        EXPECT_NE(name.toString().toLower(), QStringLiteral("bcc"));
    EXPECT_EQ(m["body_encoding"].toString().toLower(), QStringLiteral("quoted-printable"));
    EXPECT_EQ(m["body_charset"].toString().toLower(), QStringLiteral("utf-8"));
    // Line ends are made uniform before the comparison. The expected text ends with a line break
    // because AddBodyLine closes the last line as well.
    QString body = m["body"].toString();
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(body, QStringLiteral("Grüße aus Köln – ß €\n.Punkt am Anfang\n.\n") + longLine + QStringLiteral("\n"));
    const QJsonArray attachments = m["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0]["filename"].toString(), QStringLiteral("Übersicht März.pdf"));
    EXPECT_EQ(attachments[0]["type"].toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(attachments[0]["encoding"].toString().toLower(), QStringLiteral("base64"));
    // Compared byte for byte after decoding, so a single changed byte fails.
    EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), binary);
    EXPECT_EQ(attachments[1]["filename"].toString(), longName);
    EXPECT_EQ(attachments[1]["type"].toString(), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
    EXPECT_EQ(QByteArray::fromBase64(attachments[1]["data"].toString().toLatin1()), QByteArray("PK\x03\x04 not really a workbook", 29));
    const QJsonObject envelope = m["envelope"].toObject();
    EXPECT_EQ(envelope["mail_from"].toString(), Sender);
    QStringList rcpt;
    for (const QJsonValue &v : envelope["rcpt_tos"].toArray())
        rcpt << v.toString();
    // The envelope lists To, CC and BCC recipients in this order, each as a separate receiver.
    EXPECT_EQ(rcpt, (QStringList{"empfaenger@beispiel.de", "kopie@example.org", "blind@beispiel.de"}));

    // The log row: names without folder, the numbers, no protocol for a sent mail.
    QSqlQuery q = db().exec(QStringLiteral("SELECT Lnr, Erfolg, Von, An, CC, Anhang, AnhangAnzahl, Aktionsnummer, Beraternummer, Betreff FROM EMailLog"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(1).toBool());
    EXPECT_EQ(q.value(2).toString(), Sender);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("empfaenger@beispiel.de"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("kopie@example.org"));
    // The log joins bare file names with "; ", without the folders "a/" and "b/".
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("Übersicht März.pdf; ") + longName);
    EXPECT_EQ(q.value(6).toInt(), 2);
    EXPECT_EQ(q.value(7).toLongLong(), 77);
    EXPECT_EQ(q.value(8).toLongLong(), 1234567);
    EXPECT_EQ(q.value(9).toString(), subject.left(60));
    EXPECT_TRUE(smtpLogOf(q.value(0).toInt()).isEmpty());
    EXPECT_EQ(modul->xMailListe.last(), QStringLiteral("Mail korrekt versendet. ") + Sender + QStringLiteral(" -> empfaenger@beispiel.de (") + subject + ")");
    // The error memory keeps as much of the summary as its column holds.
    const QString memoryLine = scalar(QStringLiteral("SELECT Zusatztext FROM EMemory WHERE ErrUnit='clsMailModul' AND Severity=0")).toString();
    EXPECT_TRUE((QStringLiteral("Mail: ") + Sender + QStringLiteral(" -> empfaenger@beispiel.de (") + subject + ")").startsWith(memoryLine));
    // The stored line is tested as a beginning of the full summary, and an empty line would pass
    // that test. This lower bound makes sure that real text was kept.
    EXPECT_GT(memoryLine.size(), 60);
    // Nothing carries over into the next mail.
    EXPECT_TRUE(modul->PendingMail().to.isEmpty());
    EXPECT_TRUE(modul->PendingMail().attachments.isEmpty());
    EXPECT_TRUE(modul->PendingMail().bodyLines.isEmpty());
}

// Python's email package decodes by the declared charset, as a mail client does: a body whose text
// would fit Latin-1 must still arrive as UTF-8, and text attachments say what they hold.
TEST_P(MailSending, BodiesAndTextAttachmentsDecodeByTheirDeclaredCharset)
{
    const QString utf8Text = QStringLiteral("Straße;Größe\nMüller;Äß\n");
    const QString utf8File = writeFile(QStringLiteral("liste.csv"), utf8Text.toUtf8());
    // These are Windows-1252 bytes: FC is "ü", DF is "ß" and 80 is the euro sign; they are not
    // valid UTF-8. The literal is split before the "e" because the compiler would otherwise read
    // it as another digit of the hex escape.
    const QString windowsFile = writeFile(QStringLiteral("notiz.txt"), QByteArray("Gr\xfc\xdf""e \x80 5\r\n"));
    struct Case {
        const char *name;
        QStringList lines;
    };
    const QList<Case> cases = {
        {"Latin-1 letters only", {QStringLiteral("Sehr geehrte Frau Müller-Äßler,"), QStringLiteral("mit freundlichen Grüßen")}},
        {"ASCII only", {QStringLiteral("Plain text")}},
        {"beyond Latin-1", {QStringLiteral("Preis – 5 €, Plausibilitätsprüfungen")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the mailboxes, so that the one message counted below belongs to this round.
        SmtpServer::clear();
        ASSERT_EQ(modul->AddRecipient(QStringLiteral("empfaenger@beispiel.de")), 1);
        for (const QString &line : c.lines)
            modul->AddBodyLine(line);
        ASSERT_EQ(modul->AddAttachment(utf8File), 1);
        ASSERT_EQ(modul->AddAttachment(windowsFile), 1);
        ASSERT_EQ(modul->SendMail(QStringLiteral("Zeichensatz"), 0, 0), 1) << modul->xLog.join("\n").toStdString();
        const QStringList stored = SmtpServer::messages(QStringLiteral("plain"));
        ASSERT_EQ(stored.size(), 1);
        const QJsonObject m = decodeMessage(stored.first());
        EXPECT_EQ(m["body_charset"].toString().toLower(), QStringLiteral("utf-8"));
        // The body is declared as UTF-8 in all rounds, also for plain ASCII, and ends with the
        // break of its last line.
        EXPECT_EQ(m["body"].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), c.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        const QJsonArray attachments = m["attachments"].toArray();
        ASSERT_EQ(attachments.size(), 2);
        // The declared charset has to fit the content of each file: the list was written as UTF-8,
        // the note in Windows-1252. A wrong label would show in the decoded text.
        EXPECT_EQ(attachments[0]["charset"].toString(), QStringLiteral("utf-8"));
        EXPECT_EQ(attachments[0]["text"].toString(), utf8Text);
        EXPECT_EQ(attachments[1]["charset"].toString(), QStringLiteral("windows-1252"));
        EXPECT_EQ(attachments[1]["text"].toString(), QStringLiteral("Grüße € 5\r\n"));
        // The file is labelled, not converted: its bytes arrive as they are on disk, with CR LF
        // kept.
        EXPECT_EQ(QByteArray::fromBase64(attachments[1]["data"].toString().toLatin1()), QByteArray("Gr\xfc\xdf""e \x80 5\r\n"));
    }
}

// An internal address (no "@") is valid in the program; the server gets it with the sender's domain.
TEST_P(MailSending, InternalAddressesGetTheSendersDomainOrAreRefusedByName)
{
    ASSERT_EQ(modul->AddRecipient(QStringLiteral("mueller")), 1);
    ASSERT_EQ(modul->AddCC(QStringLiteral(" kasse ")), 1);
    ASSERT_EQ(modul->AddBCC(QStringLiteral("revision")), 1);
    ASSERT_EQ(modul->SendMail(QStringLiteral("Intern"), 0, 0), 1) << modul->xLog.join("\n").toStdString();
    const QStringList stored = SmtpServer::messages(QStringLiteral("plain"));
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject m = decodeMessage(stored.first());
    EXPECT_EQ(m["to"].toString(), QStringLiteral("mueller@beispiel.de"));
    EXPECT_EQ(m["cc"].toString(), QStringLiteral("kasse@beispiel.de"));
    QStringList rcpt;
    for (const QJsonValue &v : m["envelope"].toObject()["rcpt_tos"].toArray())
        rcpt << v.toString();
    // Completion covers all three kinds of recipient, the blind one included.
    EXPECT_EQ(rcpt, (QStringList{"mueller@beispiel.de", "kasse@beispiel.de", "revision@beispiel.de"}));
    // The log keeps the completed address, not the short name that was entered.
    EXPECT_EQ(scalar(QStringLiteral("SELECT An FROM EMailLog")).toString(), QStringLiteral("mueller@beispiel.de"));

    // A sender without a domain has none to give.
    ASSERT_EQ(modul->AddRecipient(QStringLiteral("mueller")), 1);
    // The sender passed here takes the place of the stored one. It has no "@", so there is no
    // domain to append, and the mail is refused although "mueller" alone is a valid entry.
    EXPECT_EQ(modul->SendMail(QStringLiteral("Intern"), 0, 0, QStringLiteral("postfach")), -1);
    EXPECT_EQ(modul->LastError(), QStringLiteral("Die interne Adresse \"mueller\" kann nicht ergänzt werden: der Absender \"postfach\" hat keine Domäne."));
    // The mailbox was not cleared, so 1 is still the mail from above and nothing was added.
    EXPECT_EQ(SmtpServer::messages(QStringLiteral("plain")).size(), 1);
    EXPECT_TRUE(smtpLogOf(lastRow().second).contains(QStringLiteral("[FEHLER] Die interne Adresse \"mueller\"")));
    // A refused mail is dropped too, so its recipients cannot slip into the next one.
    EXPECT_TRUE(modul->PendingMail().to.isEmpty());
}

// A completed internal address must pass the rule of a full one: umlauts would reach the server
// as raw 8-bit header and envelope text.
TEST_P(MailSending, InternalAddressesWithUmlautsAreRefusedWithTheirReason)
{
    struct Case {
        const char *name;
        QString to;
        QString cc;
        QString bcc;
        QString refused;
    };
    // Each row puts the umlaut into a different field, with a good recipient in To where the field
    // is CC or BCC. One bad address is enough to stop the whole mail.
    const QList<Case> cases = {
        {"To", QStringLiteral("jürgen.müller"), QString(), QString(), QStringLiteral("jürgen.müller")},
        {"CC", QStringLiteral("mueller"), QStringLiteral("kassenprüfer"), QString(), QStringLiteral("kassenprüfer")},
        {"BCC", QStringLiteral("mueller"), QString(), QStringLiteral("revisionsbüro"), QStringLiteral("revisionsbüro")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Adding still succeeds with an umlaut, because the name is checked in its completed form
        // and that exists only once SendMail knows the sender. The empty CC and BCC entries of the
        // table also return 1.
        ASSERT_EQ(modul->AddRecipient(c.to), 1);
        ASSERT_EQ(modul->AddCC(c.cc), 1);
        ASSERT_EQ(modul->AddBCC(c.bcc), 1);
        EXPECT_EQ(modul->SendMail(QStringLiteral("Umlaut"), 0, 0), -1);
        // "%1" stands twice in the text, and a single arg call fills both places.
        EXPECT_EQ(modul->LastError(), QStringLiteral("Die interne Adresse \"%1\" ergibt die ungültige Mailadresse \"%1@beispiel.de\": erlaubt "
                                                     "sind nur die Buchstaben A-Z und a-z, Ziffern, \"-\", \".\" und \"_\".")
                                          .arg(c.refused));
        EXPECT_TRUE(smtpLogOf(lastRow().second).contains(QStringLiteral("[FEHLER] Die interne Adresse \"") + c.refused));
        EXPECT_TRUE(modul->PendingMail().to.isEmpty());
    }
    // Checked once after the loop: none of the three attempts may have reached the server.
    EXPECT_TRUE(SmtpServer::messages(QStringLiteral("plain")).isEmpty());
}

// A mail client reads every subject back as it was given, blanks at its ends included; no RFC 2047
// word is longer than 75 characters and no header line longer than 78.
TEST_P(MailSending, SubjectsArriveExactlyInShortEncodedWords)
{
    // 80 euro signs are 240 bytes in UTF-8 and 320 characters in Base64, far more than one word
    // holds. Each emoji is a surrogate pair that must not be torn at a word border. The subject
    // that already looks like an encoded word has to be encoded itself, or a client would show
    // "Kein Wort hier".
    const QList<QString> subjects = {
        QString(80, QChar(0x20AC)),
        QStringLiteral("Erinnerung "),
        QStringLiteral(" Prüfung ÄÖÜ ß "),
        QStringLiteral("Sparkasse Müllerstraße") + QString(40, QChar(0x00E4)) + QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"),
        QStringLiteral("Kein =?utf-8?q?Wort?= hier"),
        QStringLiteral("Nur ASCII mit Blanks"),
    };
    // Matches one encoded word: charset, then B or Q, then the text, parted by question marks.
    const QRegularExpression word(QStringLiteral("=\\?[^?]+\\?[BbQq]\\?[^?]*\\?="));
    for (const QString &subject : subjects) {
        SCOPED_TRACE(subject.toStdString());
        SmtpServer::clear();
        ASSERT_EQ(modul->AddRecipient(QStringLiteral("a@beispiel.de")), 1);
        ASSERT_EQ(modul->SendMail(subject, 0, 0), 1) << modul->xLog.join("\n").toStdString();
        const QStringList stored = SmtpServer::messages(QStringLiteral("plain"));
        ASSERT_EQ(stored.size(), 1);
        const QJsonObject m = decodeMessage(stored.first());
        EXPECT_EQ(m["subject"].toString(), subject);
        EXPECT_TRUE(m["crlf"].toBool());
        EXPECT_TRUE(m["header_ascii"].toBool());
        EXPECT_LE(m["header_max"].toInt(), 78);
        // The decoded message no longer shows how the subject was split, so the word lengths are
        // measured in the raw file.
        QFile raw(stored.first());
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        // The first empty line ends the headers; cutting there keeps body text out of the search.
        const QString head = QString::fromLatin1(raw.readAll()).section(QStringLiteral("\r\n\r\n"), 0, 0);
        // The subject header with its continuation lines, unfolded.
        const QRegularExpression header(QStringLiteral("(?:^|\r\n)Subject:(.*?)\r\n(?! )"), QRegularExpression::DotMatchesEverythingOption);
        // The search ends at the first line break that no blank follows, as a folded line starts
        // with one. The cut above removed the break of the last header, so one is added here;
        // otherwise a subject in last place would not be found.
        const QRegularExpressionMatch found = header.match(head + QStringLiteral("\r\n"));
        ASSERT_TRUE(found.hasMatch()) << head.toStdString();
        const QString value = found.captured(1);
        int words = 0;
        // The call to next inside the check moves the iterator on, while the loop header counts
        // the words.
        for (auto match = word.globalMatch(value); match.hasNext(); ++words)
            EXPECT_LE(match.next().capturedLength(), 75) << value.toStdString();
        // A plain ASCII subject stays readable as it stands.
        EXPECT_EQ(words == 0, subject == QStringLiteral("Nur ASCII mit Blanks")) << value.toStdString();
    }
}

// Both kinds of TLS must deliver a mail with login. STARTTLS goes the whole way through the
// module, implicit TLS through the writer and the transport alone.
TEST_P(MailSending, TlsListenersTakeTheMailWithLoginAndTheTestCa)
{
    struct Case {
        const char *listener;
        const char *portName;
        bool implicit;
    };
    for (const Case &c : {Case{"starttls", "STARTTLS", false}, Case{"tls", "TLS", true}}) {
        SCOPED_TRACE(c.listener);
        // Implicit TLS belongs to port 465, which the test server cannot take: the transport is
        // asked for it directly.
        if (c.implicit) {
            // Without the module, nothing fills in the settings from the program's configuration,
            // so login, CA file and sender are set by hand.
            MailServerSettings server;
            server.active = true;
            server.host = QStringLiteral("localhost");
            server.port = SmtpServer::port(c.portName);
            server.tls = MailTls::Implicit;
            server.useAuth = true;
            server.user = QStringLiteral("kelmirad");
            server.password = ServerPassword;
            server.caFile = SmtpServer::caFile();
            server.sender = Sender;
            MailMessage mail;
            mail.from = Sender;
            mail.to = QStringList{QStringLiteral("tls@beispiel.de")};
            mail.subject = QStringLiteral("TLS");
            QString error;
            const QByteArray bytes = MimeWriter::write(mail, error);
            QStringList log;
            ASSERT_TRUE(CurlSmtpTransport().send(server, mail.to, bytes, log, error)) << error.toStdString();
            // The marker shows that the TLS part of the conversation was logged, and the next
            // check that the password was not.
            EXPECT_TRUE(log.join("\n").contains("[SSL] ")) << log.join("\n").toStdString();
            EXPECT_FALSE(log.join("\n").contains(ServerPassword));
        } else {
            // The two flags switch on TLS and login. The port is passed as text, as in the
            // program's settings.
            setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port(c.portName)), true, true);
            ASSERT_EQ(modul->AddRecipient(QStringLiteral("tls@beispiel.de")), 1);
            modul->AddBodyLine(QStringLiteral("über TLS"));
            ASSERT_EQ(modul->SendMail(QStringLiteral("TLS"), 0, 0), 1) << modul->xLog.join("\n").toStdString();
        }
        // Each round looks into the mailbox of its own listener, so no clearing is needed between
        // them.
        ASSERT_EQ(SmtpServer::messages(QString::fromLatin1(c.listener)).size(), 1);
    }
}

// Every refusal: -1, a failed row with its protocol under the same number, the result line, an
// empty mailbox and no password anywhere.
TEST_P(MailSending, RefusalsAreLoggedAsFailedWithTheirProtocol)
{
    // One row describes a complete setup and the text that its protocol must contain. Where the
    // exact wording is not fixed, the row asks for the error marker alone.
    struct Case {
        const char *name;
        QString host;
        QString port;
        bool tls;
        bool auth;
        QString password;
        bool withCa;
        bool withSender;
        QString recipient;
        QString protocolPart;
    };
    const QString starttls = QString::number(SmtpServer::port("STARTTLS"));
    // The rows fail at different stages: before connecting, while connecting, in the TLS
    // handshake, at login or at the recipient. 535 and 550 are the server's own reply codes for a
    // refused login and a refused mailbox. In "wrong host name" listener and CA are those of a
    // working setup, and only the name "localhost" is replaced by 127.0.0.1.
    const QList<Case> cases = {
        {"no host name", "mail server;x", "25", false, false, ServerPassword, true, true, "a@beispiel.de", "[FEHLER] Ungültiger Mailserver"},
        {"server down", "localhost", "1", false, false, ServerPassword, true, true, "a@beispiel.de", "[FEHLER] Versand an den Mailserver"},
        {"no answer", "127.0.0.1", QString::number(SmtpServer::port("SILENT")), false, false, ServerPassword, true, true, "a@beispiel.de", "[FEHLER] "},
        {"login refused", "localhost", QString::number(SmtpServer::port("AUTH")), false, true, "falsch", true, true, "a@beispiel.de", "535"},
        {"recipient refused", "localhost", QString::number(SmtpServer::port("REFUSE")), false, false, ServerPassword, true, true, "refuse@beispiel.de", "550"},
        {"STARTTLS missing", "localhost", QString::number(SmtpServer::port("NOSTARTTLS")), true, true, ServerPassword, true, true, "a@beispiel.de", "[FEHLER] "},
        {"unknown CA", "localhost", starttls, true, true, ServerPassword, false, true, "a@beispiel.de", "[FEHLER] "},
        {"wrong host name", "127.0.0.1", starttls, true, true, ServerPassword, true, true, "a@beispiel.de", "[FEHLER] "},
        {"no sender", "localhost", QString::number(SmtpServer::port("PLAIN")), false, false, ServerPassword, true, false, "a@beispiel.de", "[FEHLER] Kein Absender"},
        {"no recipient", "localhost", QString::number(SmtpServer::port("PLAIN")), false, false, ServerPassword, true, true, "", "[FEHLER] Kein Empfänger"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpServer::clear();
        setServer(c.host, c.port, c.tls, c.auth, c.password);
        // Opening for writing empties the file, so a CA entry of the round before is gone when
        // this row wants none. It is closed before SendMail, so that the content is on disk when
        // the settings are read.
        QFile settings(base.filePath(QStringLiteral("Settings.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(c.withCa ? ("[SystemSettings]\nMailCAFile=" + SmtpServer::caFile() + "\n").toUtf8() : QByteArray());
        settings.close();
        if (!c.withSender) {
            // The module takes the sender from the address of user "tester". Without that entry it
            // has none; the entry is put back at the end of the round, because later rows need it.
            ASSERT_EQ(users->DeleteUser({QStringLiteral("tester"), QString()}), 1);
        }

        // An empty recipient is accepted here and refused in SendMail, so that this case gets a
        // log row as well.
        ASSERT_EQ(modul->AddRecipient(c.recipient), 1);
        modul->AddBodyLine(QStringLiteral("Inhalt, der nie im Protokoll steht"));
        EXPECT_EQ(modul->SendMail(QStringLiteral("Abgelehnt"), 5, 0), -1);

        // The number is tested first: without any row the flag would be false as well and look
        // like the expected failure.
        const auto [success, lnr] = lastRow();
        ASSERT_GT(lnr, 0);
        EXPECT_FALSE(success);
        const QString protocol = smtpLogOf(lnr);
        EXPECT_TRUE(protocol.contains(c.protocolPart)) << protocol.toStdString();
        EXPECT_TRUE(protocol.contains(QStringLiteral("Fehler beim Senden der Mail")));
        EXPECT_TRUE(protocol.contains(QStringLiteral("rcpt to: ") + c.recipient));
        EXPECT_FALSE(protocol.contains(c.password));
        EXPECT_FALSE(protocol.contains(QStringLiteral("Inhalt, der nie")));
        // SMTP logins carry the password in Base64, so a logged conversation could contain it in
        // that form. The plain form is ruled out above.
        EXPECT_FALSE(protocol.contains(QString::fromLatin1(c.password.toUtf8().toBase64())));
        EXPECT_TRUE(modul->xMailListe.last().startsWith(QStringLiteral("Mail konnte NICHT erfolgreich versendet werden.")));
        // Looks into several mailboxes, not just the one addressed, to catch a mail that went out
        // over another listener.
        for (const char *listener : {"plain", "auth", "starttls", "refuse", "nostarttls"})
            EXPECT_TRUE(SmtpServer::messages(QString::fromLatin1(listener)).isEmpty()) << listener;
        if (!c.withSender) {
            ASSERT_EQ(users->AppendUser({QStringLiteral("tester"), Sender}), 1);
        }
    }
    // Each refusal leaves one entry of severity 50 in the error memory, so the ten rows give ten.
    // A sent mail is recorded with severity 0 instead.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EMemory WHERE ErrUnit='clsMailModul' AND Severity=50")).toInt(), cases.size());
}

// A server that is switched off is not a failed attempt: SendMail returns -1, but unlike the
// refusals above it writes no log row.
TEST_P(MailSending, ServerOffOrBlankHostSendsNothingAndLeavesNoRow)
{
    for (const bool blankHost : {false, true}) {
        SCOPED_TRACE(blankHost ? "blank host" : "server off");
        // Only one condition is broken per round: first the server is off with a usable host, then
        // it is on with a host of three blanks. A blank host thus counts as no server.
        ini->xMailSettings.xMailServerActive->Write(!blankHost ? false : true);
        ini->xMailSettings.xMailServer->Write(blankHost ? QStringLiteral("   ") : QStringLiteral("localhost"));
        ASSERT_EQ(modul->AddRecipient(QStringLiteral("x@beispiel.de")), 1);
        modul->AddBodyLine(QStringLiteral("bleibt nicht liegen"));
        EXPECT_EQ(modul->SendMail(QStringLiteral("aus"), 0, 0), -1);
        EXPECT_EQ(mailLogRows(), 0);
        // The collected mail is dropped here too, or its text would turn up in the first mail
        // after the server is switched on.
        EXPECT_TRUE(modul->PendingMail().to.isEmpty());
        EXPECT_TRUE(modul->PendingMail().bodyLines.isEmpty());
    }
    EXPECT_TRUE(SmtpServer::messages(QStringLiteral("plain")).isEmpty());
}

TEST_P(MailSending, TheSendLogKeepsEveryLineSinceTheRecipient)
{
    ASSERT_EQ(modul->AddRecipient(QStringLiteral("a@beispiel.de")), 1);
    // A missing file returns -1 and leaves a line in the log, but does not block the mail: the
    // later SendMail still talks to the server.
    EXPECT_EQ(modul->AddAttachment(files.filePath(QStringLiteral("fehlt.pdf"))), -1);
    // The domain is not among the allowed ones, so the address is refused as soon as it is added.
    // The next one is refused for its line break, although it begins with an allowed address.
    EXPECT_EQ(modul->AddCC(QStringLiteral("kopie@fremd.com")), -1);
    EXPECT_EQ(modul->AddCC(QStringLiteral("boese@beispiel.de\r\nBcc: x@beispiel.de")), -1);
    // This listener rejects the recipient. A failing mail is needed, because a protocol is stored
    // for failures and not for sent mails.
    setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port("REFUSE")), false, false);
    ASSERT_EQ(modul->AddRecipient(QStringLiteral("refuse@beispiel.de")), 1);
    EXPECT_EQ(modul->AddAttachment(files.filePath(QStringLiteral("fehlt.pdf"))), -1);
    EXPECT_EQ(modul->SendMail(QStringLiteral("Log"), 0, 0), -1);
    const QString protocol = smtpLogOf(lastRow().second);
    // The line written while the mail was being put together stands before the conversation with
    // the server, so both phases end up in one protocol.
    EXPECT_TRUE(protocol.startsWith(QStringLiteral("Invalid Attachment: ") + files.filePath(QStringLiteral("fehlt.pdf")))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("[SMTP] ")));
    // Every attempt logs the conversation, not only the first of the instance.
    ASSERT_EQ(modul->AddRecipient(QStringLiteral("refuse@beispiel.de")), 1);
    EXPECT_EQ(modul->SendMail(QStringLiteral("Log 2"), 0, 0), -1);
    EXPECT_TRUE(smtpLogOf(lastRow().second).contains(QStringLiteral("[SMTP] ")));
}

TEST_P(MailSending, PortRuleAndTransportSettingsReachTheTransport)
{
    // Takes the place of the real transport and records its calls, so the settings can be checked
    // without a network. It is a local object, so the pointer to it is reset at the end of the
    // test, before the object is gone.
    RecordingSmtpTransport recording;
    setSmtpTransport(&recording);
    struct Case {
        QString port;
        int expected;
    };
    // Blanks around the number are ignored, and text that is no number or empty falls back to 25.
    for (const Case &c : {Case{" 587 ", 587}, Case{"abc", 25}, Case{"", 25}, Case{"465", 465}}) {
        setServer(QStringLiteral("mail.beispiel.de"), c.port, true, true);
        ASSERT_EQ(modul->AddRecipient(QStringLiteral("a@beispiel.de")), 1);
        EXPECT_EQ(modul->SendMail(QStringLiteral("Port"), 0, 0), 1);
        const MailServerSettings &s = recording.calls().last().server;
        EXPECT_EQ(s.port, c.expected) << c.port.toStdString();
        // TLS is switched on in all rows, and the port decides the kind: 465 gives implicit TLS,
        // the others STARTTLS.
        EXPECT_EQ(s.tls, c.expected == 465 ? MailTls::Implicit : MailTls::StartTls);
        // The transport gets the readable password, although the setting holds it scrambled.
        EXPECT_EQ(s.password, ServerPassword);
        EXPECT_EQ(s.caFile, SmtpServer::caFile());
    }
    // A setting 55 that cannot be unscrambled fails before anything is sent.
    ini->xMailSettings.xMailServerPass->Write(QStringLiteral("kein Kennwort"));
    ASSERT_EQ(modul->AddRecipient(QStringLiteral("a@beispiel.de")), 1);
    // Earlier rows have already recorded calls, so the count is compared with its value before the
    // attempt. An equal count means the transport was not called.
    const int before = int(recording.calls().size());
    EXPECT_EQ(modul->SendMail(QStringLiteral("Passwort"), 0, 0), -1);
    EXPECT_EQ(recording.calls().size(), before);
    // The attempt still gets its log row and protocol, like other refusals with an active server.
    EXPECT_TRUE(smtpLogOf(lastRow().second).contains(QStringLiteral("[FEHLER] Das Mailserver-Passwort kann nicht entschlüsselt werden.")));
    setSmtpTransport(nullptr);
}

// Supplies the parameters for the suite; without them GoogleTest would have no instances of these
// tests to run.
KELMIRAD_BACKENDS(MailSending);

} // namespace
} // namespace kelmirad::test
