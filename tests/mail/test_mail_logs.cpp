/*
 * Runs the mail log, the SMTP protocol table, the log window and the table of sender addresses
 * against a real database. A log row is written first, and the number it gets is the key under
 * which its protocol is stored; the window later uses that number to find the text. The suite is
 * parameterised, and the macro at the end supplies the backends. Tests expect empty tables at
 * their start, since they count on numbers beginning at 1.
 */
#include "MainDatabaseFixture.h"

#include "CentralVar.h"
#include "clsEMailLog.h"
#include "clsEMailUser.h"
#include "clsSMTPLog.h"
#include "uEMailLogView.h"

namespace kelmirad::test {
namespace {

class MailLogs : public MainDatabaseTest {};

// Texts longer than their columns are cut instead of making the write fail: 80 characters become
// 60, 230 become 200 and 300 become 255.
TEST_P(MailLogs, RowsComeBackNewestFirstWithTextsCutToTheirColumns)
{
    TclsEMailLog log(data->QueryEMailLog, QStringLiteral("rechner"), QStringLiteral("nutzer"));
    TMailrec rec;
    rec.Subject = QString(80, QLatin1Char('s'));
    rec.Attachment = QString(230, QLatin1Char('a'));
    rec.MailTo = QString(300, QLatin1Char('t'));
    rec.MailFrom = QStringLiteral("von@beispiel.de");
    rec.Beraternummer = 9999999;
    // Larger than a 32-bit integer can hold, so the number must stay 64 bits wide on its way to
    // the table and back.
    rec.Aktionssnummer = 5000000000LL;
    for (int i = 1; i <= 3; ++i) {
        // Row 2 is the failed one. The attachment count equals the row number, which lets the loop
        // below check that fields and number belong together.
        rec.Erfolg = i != 2;
        rec.AttachmentCount = i;
        ASSERT_EQ(log.Write(rec), 1);
        EXPECT_EQ(log.xLnr, i);
    }
    QList<int> order;
    TFullMailrec full;
    // GetLast starts at the newest row and GetPrior steps back; both return 1 as long as there is
    // a row, which ends the loop.
    for (int r = log.GetLast(full); r == 1; r = log.GetPrior(full)) {
        order << full.Lnr;
        EXPECT_EQ(full.AttachmentCount, full.Lnr);
        EXPECT_EQ(full.Subject, QString(60, QLatin1Char('s')));
        EXPECT_EQ(full.Attachment, QString(200, QLatin1Char('a')));
        EXPECT_EQ(full.MailTo, QString(255, QLatin1Char('t')));
        EXPECT_EQ(full.Computer, QStringLiteral("rechner"));
        EXPECT_EQ(full.User, QStringLiteral("nutzer"));
        EXPECT_EQ(full.Aktionssnummer, 5000000000LL);
        EXPECT_EQ(full.Erfolg, full.Lnr != 2);
    }
    EXPECT_EQ(order, (QList<int>{3, 2, 1}));
}

TEST_P(MailLogs, TheLogWindowShowsFailedRowsAndTheirProtocol)
{
    TclsEMailLog log(data->QueryEMailLog, QStringLiteral("rechner"), QStringLiteral("nutzer"));
    TclsSMTPLog smtp(data->QuerySMTPLog);
    TMailrec rec;
    rec.Erfolg = true;
    ASSERT_EQ(log.Write(rec), 1);
    rec.Erfolg = false;
    ASSERT_EQ(log.Write(rec), 1);
    // The protocol is written right after its log row, while log.xLnr still holds that row's
    // number, 2. The next log.Write moves it on to 3.
    smtp.xMemo = QStringList{"[SMTP] 550 nein", "Fehler beim Senden der Mail"};
    ASSERT_EQ(smtp.Write(log.xLnr), 1);
    rec.Erfolg = true;
    ASSERT_EQ(log.Write(rec), 1);

    const QList<TEMailLogRow> rows = TEMailLogView::Rows(log);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(TEMailLogView::Headers().size(), 13);
    EXPECT_EQ(TEMailLogView::Widths().size(), 13);
    EXPECT_EQ(rows[0].Cells.size(), 13);
    // Rows come newest first, so index 1 is the failed row number 2.
    EXPECT_EQ((QList<bool>{rows[0].Failed(), rows[1].Failed(), rows[2].Failed()}), (QList<bool>{false, true, false}));
    const QString failed = TEMailLogView::ProtocolText(rows[1], smtp);
    EXPECT_TRUE(failed.startsWith(QStringLiteral("Lnr: 2\n")));
    EXPECT_TRUE(failed.endsWith(QStringLiteral("\n\n[SMTP] 550 nein\nFehler beim Senden der Mail"))) << failed.toStdString();
    // Row 3 was sent and has no protocol; the text says so and names the number.
    EXPECT_TRUE(TEMailLogView::ProtocolText(rows[0], smtp)
                    .endsWith(QStringLiteral("Das Mail wurde korrekt versendet und daher kein SMTP-Protokoll zum Mailvorgang 3 angelegt.")));
    // With "x1" in this cell there is no number to look up, and the result is empty text.
    TEMailLogRow broken = rows[0];
    broken.Cells[1] = QStringLiteral("x1");
    EXPECT_TRUE(TEMailLogView::ProtocolText(broken, smtp).isEmpty());
    // Writing a protocol again changes the row instead of adding one.
    smtp.xMemo = QStringList{"neu"};
    ASSERT_EQ(smtp.Write(2), 1);
    ASSERT_EQ(smtp.GetData(2), 1);
    EXPECT_EQ(smtp.xMemo, QStringList{"neu"});
    // A number without a protocol gives -1, not an empty success.
    EXPECT_EQ(smtp.GetData(3), -1);
}

TEST_P(MailLogs, SenderAddressesAreFoundWhateverTheCaseOfTheUserName)
{
    TclsEMailUser users(data->QueryMailAdresse);
    // getMailAdress without an argument looks up this user; before an entry exists it returns an
    // empty string.
    CentralVar().ActualUser = QStringLiteral("Mueller");
    EXPECT_EQ(users.getMailAdress(), QString());
    ASSERT_EQ(users.AppendUser({QStringLiteral("mueller"), QStringLiteral("m@beispiel.de")}), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Username FROM MailAdresse")).toString(), QStringLiteral("MUELLER"));
    EXPECT_EQ(users.getMailAdress(), QStringLiteral("m@beispiel.de"));
    // Appending a known name in another spelling replaces the address, so the count stays 1. Names
    // are stored in upper case, which makes the spellings meet.
    ASSERT_EQ(users.AppendUser({QStringLiteral("MuElLeR"), QStringLiteral("neu@beispiel.de")}), 1);
    EXPECT_EQ(users.GetRecordCount(), 1);
    EXPECT_EQ(users.getMailAdress(QStringLiteral("MUELLER")), QStringLiteral("neu@beispiel.de"));
    ASSERT_EQ(users.AppendUser({QStringLiteral("abel"), QStringLiteral("a@beispiel.de")}), 1);
    TrecMailUser rec;
    QStringList walked;
    // The walk goes by name, not by time of entry: ABEL was added last and comes first.
    for (int r = users.GetFirstUser(rec); r == 1; r = users.GetNextUser(rec))
        walked << rec.User + "=" + rec.eMail;
    EXPECT_EQ(walked, (QStringList{"ABEL=a@beispiel.de", "MUELLER=neu@beispiel.de"}));
    EXPECT_EQ(users.SetUser(QStringLiteral("Abel")), 1);
    EXPECT_EQ(users.xMail, QStringLiteral("a@beispiel.de"));
    // Editing an unknown user returns -1 and adds nothing, as the final count of 1 confirms.
    // Deleting the same user twice succeeds once.
    EXPECT_EQ(users.EditUser({QStringLiteral("niemand"), QString()}), -1);
    EXPECT_EQ(users.DeleteUser({QStringLiteral("abel"), QString()}), 1);
    EXPECT_EQ(users.DeleteUser({QStringLiteral("abel"), QString()}), -1);
    EXPECT_EQ(users.GetRecordCount(), 1);
}

// GoogleTest runs a TEST_P suite only after it has been instantiated with parameters.
KELMIRAD_BACKENDS(MailLogs);

} // namespace
} // namespace kelmirad::test
