/*
 * Checks the mail helpers that need neither a server nor a database: the address rules, the
 * message writer and the job file. The address and message tests are tables of inputs with the
 * expected verdict, and the job tests write a file into a temporary folder and read it back into a
 * fresh object. The domain test changes the global settings and puts them back at its end, because
 * they outlive the test.
 */
#include "CentralVar.h"
#include "MailJobFile.h"
#include "MimeWriter.h"
#include "uMailUtilities.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The address goes in as UTF-8 text, and a failing row prints it. The table fixes where the rule
// draws its borders, so a stricter or looser check shows up here first.
TEST(MailAddresses, SyntaxRule)
{
    struct Case {
        const char *address;
        bool valid;
    };
    for (const Case &c : {Case{"ab@cd.ef", true}, Case{"ab@c.ef", false}, Case{"ab@cdef.g", false}, Case{"ab@cd.ef.g", true},
                          Case{"ab@cd..x", true}, Case{"a b@cd.ef", false}, Case{"ä@cd.ef", false}, Case{"a@b@cd.ef", false},
                          Case{"@cd.ef", false}, Case{"abcd.ef", false}, Case{"a_b-c.d@x-y.de", true}}) {
        EXPECT_EQ(TMailUtilities::IsMailAdressValid(QString::fromUtf8(c.address)), c.valid) << c.address;
    }
    // A bare name counts as internal, while blanks alone and a null string do not.
    EXPECT_TRUE(TMailUtilities::IsInternalMailAdress(QStringLiteral("mueller")));
    EXPECT_FALSE(TMailUtilities::IsInternalMailAdress(QStringLiteral("  ")));
    EXPECT_FALSE(TMailUtilities::IsInternalMailAdress(QString()));
}

TEST(MailAddresses, DomainRule)
{
    CentralVar().SupportMail = QStringLiteral("hilfe@support.de");
    const QStringList list{QStringLiteral("beispiel.de"), QStringLiteral("  blank.de  ")};
    struct Case {
        const char *address;
        QStringList domains;
        bool allowed;
    };
    // Case and the blanks around a list entry do not matter, but the domain must match as a whole:
    // "beispiel.de" does not cover "sub.beispiel.de". An address without "@" has no domain and is
    // refused.
    for (const Case &c : {Case{"a@BEISPIEL.DE", list, true}, Case{"a@sub.beispiel.de", list, false}, Case{"a@blank.de", list, true},
                          Case{"a@support.de", {}, true}, Case{"a@fremd.de", {}, false}, Case{"ohne", list, false}}) {
        EXPECT_EQ(TMailUtilities::DoesMailAdressMatchAllowdDomains(QString::fromUtf8(c.address), c.domains), c.allowed) << c.address;
    }
    CentralVar() = TCentralVar();
}

// Each case is a copy of one good mail with a single thing changed, so a refusal can be traced to
// that change. A refused mail gives empty bytes and a non-empty error text.
TEST(MailMessageWriting, LineBreaksAndMissingSenderNeverReachAHeader)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        kelmirad::MailMessage mail;
    };
    kelmirad::MailMessage good;
    good.from = QStringLiteral("a@beispiel.de");
    good.to = QStringList{QStringLiteral("b@beispiel.de")};
    QList<Case> cases;
    kelmirad::MailMessage m = good;
    m.from.clear();
    cases.append({"no sender", m});
    m = good;
    // Written as it stands, the line break would end the To header and turn the rest into a Bcc
    // header of its own.
    m.to = QStringList{QStringLiteral("b@beispiel.de\r\nBcc: c@x.de")};
    cases.append({"address", m});
    m = good;
    m.subject = QStringLiteral("Betreff\nX-Evil: 1");
    cases.append({"subject", m});
    m = good;
    m.attachments = QStringList{dir.filePath(QStringLiteral("a\nb.pdf"))};
    cases.append({"file name", m});
    m = good;
    m.attachments = QStringList{dir.filePath(QStringLiteral("fehlt.pdf"))};
    cases.append({"missing file", m});
    for (const Case &c : cases) {
        QString error;
        EXPECT_TRUE(kelmirad::MimeWriter::write(c.mail, error).isEmpty()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    // The unchanged mail must be written; otherwise the refusals above would prove nothing.
    QString error;
    EXPECT_FALSE(kelmirad::MimeWriter::write(good, error).isEmpty()) << error.toStdString();
}

TEST(MailJobFiles, WriteReadAndAnswer)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("job.xml"));
    MailJob job;
    job.Subject = QStringLiteral("Betreff <&> ä");
    // XML parsers turn a raw CR LF into a single LF, so these breaks survive only if the writer
    // protects them.
    job.Body = QStringLiteral("a\r\nb\r\n");
    job.MailTo = QStringList{QStringLiteral("x@beispiel.de"), QStringLiteral("y@beispiel.de")};
    job.MailServer.password = QStringLiteral("Pässwort");
    job.MailServer.port = 587;
    job.MailServer.tls = kelmirad::MailTls::StartTls;
    QString error;
    ASSERT_TRUE(MailJobFile::Write(file, job, error)) << error.toStdString();
    MailJob back;
    ASSERT_TRUE(MailJobFile::Read(file, back, error)) << error.toStdString();
    EXPECT_EQ(back.Subject, job.Subject);
    EXPECT_EQ(back.Body, job.Body);
    EXPECT_EQ(back.MailTo, job.MailTo);
    EXPECT_EQ(back.MailServer.password, job.MailServer.password);
    EXPECT_EQ(back.MailServer.port, 587);
    EXPECT_EQ(back.MailServer.tls, kelmirad::MailTls::StartTls);
    EXPECT_FALSE(back.MailServer.useAuth);
    // The answer goes to the same path as the job. "ok" starts as false, so the true below must
    // come from the file, and the single LF in the log comes back as CR LF.
    ASSERT_TRUE(MailJobFile::WriteAnswer(file, true, QStringLiteral("eins\ndrei"), error));
    bool ok = false;
    QString log;
    ASSERT_TRUE(MailJobFile::ReadAnswer(file, ok, log));
    EXPECT_TRUE(ok);
    EXPECT_EQ(log, QStringLiteral("eins\r\ndrei"));
    // The umlaut in the first password was accepted; the euro sign makes Write fail instead of
    // storing a changed password.
    job.MailServer.password = QStringLiteral("Pass€");
    EXPECT_FALSE(MailJobFile::Write(file, job, error));
    EXPECT_FALSE(MailJobFile::Read(dir.filePath(QStringLiteral("fehlt.xml")), back, error));
}

// The tool reads the TLS mode back by the program's own rule: implicit TLS on port 465 only.
TEST(MailJobFiles, TheToolReadsTheTlsModeByThePortRule)
{
    using kelmirad::MailTls;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("job.xml"));
    struct Case {
        int port;
        MailTls written;
        MailTls read;
    };
    // Port 465 appears with both modes: Implicit stays Implicit and None stays None, so the port
    // alone does not switch TLS on.
    for (const Case &c : {Case{587, MailTls::StartTls, MailTls::StartTls}, Case{465, MailTls::Implicit, MailTls::Implicit},
                          Case{465, MailTls::None, MailTls::None}, Case{25, MailTls::None, MailTls::None}}) {
        MailJob job;
        job.MailServer.host = QStringLiteral("mail.beispiel.de");
        job.MailServer.port = c.port;
        job.MailServer.tls = c.written;
        QString error;
        ASSERT_TRUE(MailJobFile::Write(file, job, error)) << error.toStdString();
        MailJob back;
        ASSERT_TRUE(MailJobFile::Read(file, back, error)) << error.toStdString();
        EXPECT_EQ(back.MailServer.port, c.port);
        EXPECT_EQ(back.MailServer.tls, c.read) << c.port;
        EXPECT_TRUE(back.MailServer.sends()) << "a job is only written for a server that is on";
    }
}

} // namespace
