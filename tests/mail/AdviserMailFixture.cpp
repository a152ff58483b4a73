/*
 * Surrounds each adviser-mail test with its run, mail object and German formats, and reads back
 * what was sent and logged. The base fixture comes up first and goes down last, since the run is
 * written into its database. The run in turn exists before the mail object and outlives it.
 */
#include "AdviserMailFixture.h"

#include <QJsonArray>

namespace kelmirad::test {

void AdviserMailTest::SetUp()
{
    MailTest::SetUp();
    // A fatal assertion leaves only the function it stands in, so a failure or skip in the base
    // has to be asked for here.
    if (HasFatalFailure() || IsSkipped())
        return;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    run.create(*data, archive.path());
    if (HasFatalFailure())
        return;
    mail = std::make_unique<TclsBeraterMail>();
    mail->SetToolFolder(emptyToolFolder.path());
    mail->SetSmtpTimeouts(5000, 2);
    cBeraterMail = mail.get();
}

void AdviserMailTest::TearDown()
{
    cBeraterMail = nullptr;
    mail.reset();
    run.release();
    // savedLocale was default-constructed with the fixture and so holds the default from before
    // SetUp.
    QLocale::setDefault(savedLocale);
    MailTest::TearDown();
}

TBeraterMailParameter AdviserMailTest::parameter(int person) const
{
    TBeraterMailParameter p;
    p.CreateNew();
    p.Aktionsnummer = 1;
    p.Beraternummer = person;
    p.Subject = QStringLiteral("Ihre Liste");
    p.Body = QStringLiteral("Hallo");
    return p;
}

QJsonObject AdviserMailTest::onlyMessage()
{
    const QStringList stored = SmtpServer::messages(QStringLiteral("plain"));
    // A wrong count fails the test but goes on: none gives an empty object, several give the last.
    EXPECT_EQ(stored.size(), 1);
    return stored.isEmpty() ? QJsonObject() : decodeMessage(stored.last());
}

QStringList AdviserMailTest::attachmentNames(const QJsonObject &message)
{
    QStringList names;
    for (const QJsonValue &a : message["attachments"].toArray())
        names << a.toObject()["filename"].toString();
    return names;
}

bool AdviserMailTest::lastLogSuccess()
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT Erfolg FROM EMailLog ORDER BY Lnr DESC"));
    return q.next() && q.value(0).toBool();
}

} // namespace kelmirad::test
