/*
 * Finds letters that have waited too long and reminds the advisers they belong to. Formularstart
 * sets up the fields, OnCheck turns the day text into a limit and writes the grouped counts to the
 * view, and OnMails sends one mail per group. The two steps are tied by m_limit and m_checked:
 * OnMails does nothing useful until a check has succeeded, and it then queries with the limit that
 * OnCheck stored. Both read their groups through ReadRows, so list and mails follow the same
 * conditions.
 */
#include "uCheckOld.h"

#include "Clock.h"
#include "Database.h"
#include "Interaction.h"
#include "clsBerater.h"
#include "clsEMailUser.h"
#include "clsIni.h"
#include "clsMailModul.h"
#include "clsModule.h"
#include "tools.h"
#include "uUtiString.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

const QString CheckStatement = QStringLiteral(
    "SELECT Aktionsnummer, Beraternr, COUNT(DokumentID) AS AnzahlDokumente FROM Dokument "
    "WHERE Gedruckt = ? AND NichtDruckbar = ? AND ErstelltAm < ? "
    "GROUP BY Aktionsnummer, Beraternr ORDER BY Aktionsnummer DESC, Beraternr");

const QString Subject = QStringLiteral("Kelmirad - Nicht gedruckte Briefe");

// An empty result means there is no usable address: OnMails refuses to start on it, and
// RecipientOf falls back on this address.
QString userAddress()
{
    return cEMailUser ? cEMailUser->getMailAdress().trimmed() : QString();
}

} // namespace

TCheckOld::TCheckOld(kelmirad::Database &db, ICheckOldView &view) : m_db(db), m_view(view) {}

void TCheckOld::Formularstart(bool automatic)
{
    // Missing settings and a negative setting both end up as "0" in the day field.
    const int days = SBIni ? SBIni->xBaseSettings.xDaysOld->ReadNum() : 0;
    DaysText = QString::number(days < 0 ? 0 : days);
    MailsEnabled = false;
    Automatic = automatic;
    CheckEnabled = !automatic;
    DaysEnabled = !automatic;
}

// With 0 days the limit is the coming midnight, so today's letters count; with 1 day it is the
// midnight that began today. On 20 March, 14 days give 1 - 14 = -13, hence 7 March 00:00, and a
// letter made on 6 March is listed while one made on 7 March is not.
QDateTime TCheckOld::Limit(int days)
{
    // Keeps the clock's time representation, so the limit compares like the stored stamps.
    QDateTime limit = kelmirad::programClock().now();
    limit.setTime(QTime(0, 0));
    // Widening days first keeps the subtraction from overflowing for an extreme negative int.
    return limit.addDays(1 - qint64(days));
}

// The statement sorts by Aktionsnummer, so the rows of one run stand together; OnCheck relies on
// that to print one heading per run.
QList<TCheckOld::Row> TCheckOld::ReadRows(const QDateTime &limit)
{
    QList<Row> rows;
    // The values fill the question marks in order: Gedruckt, NichtDruckbar, ErstelltAm. Changing
    // the statement's conditions means changing this list too.
    QSqlQuery q = m_db.exec(CheckStatement, {false, false, limit});
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    return rows;
}

// Falls back to the plain number, so a line in the memo has something to identify the adviser by
// even when no key can be built.
QString TCheckOld::KeyOf(int beraternr)
{
    const QString key = BuildBeraterKey2(beraternr);
    return key.isEmpty() ? QString::number(beraternr) : key;
}

QString TCheckOld::GetAktionsInfo(int aktionsnummer)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Aktionname, Datum FROM Aktion WHERE Aktionsnummer = ?"), {aktionsnummer});
    if (!q.next())
        return QStringLiteral("unbekannt");
    return (QStringLiteral("Aktion ") + q.value(0).toString().trimmed()).trimmed() + QStringLiteral(" vom: ")
        + q.value(1).toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}

bool TCheckOld::OnCheck()
{
    bool ok = false;
    // An empty field, letters and a number too large for an int all leave ok false. Nothing has
    // been changed at that point, so an earlier check stays in force.
    const int days = DaysText.trimmed().toInt(&ok);
    if (!ok) {
        kelmirad::interaction().error(QStringLiteral("Ungültiger Wert im Feld Tage."));
        m_view.FocusDays();
        return false;
    }
    xCnDaysOld = days;
    m_view.ClearMemo();
    m_view.AddLine(QStringLiteral("Prüfung startet..."));
    try {
        // Kept in the member because OnMails queries with it later; editing the day field after
        // the check does not move the limit for the mails.
        m_limit = Limit(days);
        const QList<Row> rows = ReadRows(m_limit);
        // Advisers another workstation added since the start are named too.
        if (cBerater)
            cBerater->Requery();
        m_view.SetProgress(0, int(rows.size()));
        int runs = 0;
        int run = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const Row &row = rows[i];
            // The test for the first row is needed because run starts at 0, which would otherwise
            // swallow the heading of a run numbered 0. Rows for runs 7, 7, 5 give two headings and
            // runs = 2.
            if (i == 0 || row.Aktionsnummer != run) {
                run = row.Aktionsnummer;
                ++runs;
                m_view.AddLine(QString());
                m_view.AddLine(GetAktionsInfo(run) + QLatin1Char(':'));
            }
            const QString name = cBerater ? cBerater->GetBeratername(row.Beraternr, false) : QStringLiteral("@FAIL@");
            m_view.AddLine(QStringLiteral("   ") + KeyOf(row.Beraternr) + QLatin1Char(' ') + name + QStringLiteral(": ")
                           + kelmirad::TUtiString::Counted(row.Anzahl, QStringLiteral("Dokument"), QStringLiteral("Dokumente")));
            m_view.SetProgress(i + 1, int(rows.size()));
        }
        m_view.AddLine(QString());
        m_view.AddLine(QString::number(runs) + QStringLiteral(" Aktion(en) mit unbearbeiteten Dokumenten gefunden."));
    } catch (const std::exception &) {
        kelmirad::interaction().warning(QStringLiteral("Prüfung auf alte, unbearbeitete Dokumente nicht möglich."));
        return false;
    }
    // Reached only when the whole list was built without an exception; it opens the way for
    // OnMails.
    m_checked = true;
    MailsEnabled = QVModule && QVModule->HasMail();
    return true;
}

// An adviser's own address that fails the domain check is replaced by the user's address, not by
// the standard recipient, which serves advisers without an address. SBIni is used without a null
// test, so callers must have checked it, as OnMails does.
QString TCheckOld::RecipientOf(const QString &address)
{
    const QString own = address.trimmed();
    if (!own.isEmpty())
        return SBIni->ValidDomain(own) ? own : userAddress();
    const QString standard = SBIni->xMailSettings.xMailTo->ReadAlpha().trimmed();
    return standard.isEmpty() ? userAddress() : standard;
}

// Builds and sends one mail from the adviser's row. SBIni and cMailModul must exist; OnMails tests
// both before its loop.
int TCheckOld::SendReminder(const Row &row, QString &recipient)
{
    // The reminder must never carry another adviser's data.
    if (!cBerater || cBerater->GetBerater(row.Beraternr) != 1)
        return 0;
    TDBCache &adviser = cBerater->GetBeraterCache();
    const auto field = [&adviser](const char *name) { return adviser.FieldValue(QString::fromLatin1(name)).toString(); };
    const QString name = field("Ber_Name");
    const QString cc = field("Ber_E_Mail2").trimmed();
    const bool frau = field("Ber_Anrede").trimmed() == QLatin1String("Frau");
    // Handed back through the parameter so that OnMails can name the address actually used, which
    // may be a fallback.
    recipient = RecipientOf(field("Ber_E_Mail"));
    cMailModul->AddRecipient(recipient);
    // A copy address that fails the check is dropped and the mail still goes to its main
    // recipient.
    if (!cc.isEmpty() && SBIni->ValidDomain(cc))
        cMailModul->AddCC(cc);
    cMailModul->AddBodyLine(frau ? QStringLiteral("Sehr geehrte Frau ") + name + QLatin1Char(',')
                                 : QStringLiteral("Sehr geehrter Herr ") + name + QLatin1Char(','));
    cMailModul->AddBodyLine(QString());
    cMailModul->AddBodyLine(QStringLiteral("aus vorangegangenen Druckläufen sind noch ")
                            + kelmirad::TUtiString::Counted(row.Anzahl, QStringLiteral("unbearbeiteter Brief"), QStringLiteral("unbearbeitete Briefe"))
                            + QStringLiteral(" vorhanden."));
    cMailModul->AddBodyLine(QStringLiteral("Bitte veranlassen Sie den Ausdruck."));
    cMailModul->AddBodyLine(QString());
    cMailModul->AddBodyLine(QStringLiteral("Mit freundlichen Grüßen"));
    cMailModul->AddBodyLine(QStringLiteral("ZOZ18 Fachadministrator"));
    // Any result other than 1 becomes -1, because 0 is reserved for an adviser that was not found.
    return cMailModul->SendMail(Subject, row.Aktionsnummer, row.Beraternr) == 1 ? 1 : -1;
}

void TCheckOld::OnMails()
{
    kelmirad::Interaction &ui = kelmirad::interaction();
    if (!SBIni || !cMailModul || !SBIni->xMailSettings.MailServer().active) {
        ui.error(QStringLiteral("Diese Funktion ist nur bei aktiviertem Mailserver ausführbar."));
        return;
    }
    if (userAddress().isEmpty()) {
        ui.error(QStringLiteral("Ihr aktuell angemeldeter Benutzer ist nicht als Absender eingetragen.\n"
                                "Vor einer Datenübernahme muss dies in den Administrativen Aufgaben erledigt werden."));
        return;
    }
    // Without a completed check m_limit has no meaningful value to query with.
    if (!m_checked)
        return;
    m_view.ClearMemo();
    m_view.AddLine(QStringLiteral("Senden Mails startet..."));
    try {
        // Read anew instead of reusing the list from the check, so letters printed or blocked in
        // between no longer cause a reminder.
        const QList<Row> rows = ReadRows(m_limit);
        if (cBerater)
            cBerater->Requery();
        m_view.SetProgress(0, int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const Row &row = rows[i];
            QString recipient;
            const int sent = SendReminder(row, recipient);
            const QString key = KeyOf(row.Beraternr);
            const QString letters =
                QStringLiteral(": Meldung für ") + kelmirad::TUtiString::Counted(row.Anzahl, QStringLiteral("Brief"), QStringLiteral("Briefe")) + QLatin1Char(' ');
            // This branch must not touch cBerater, since a null cBerater is one way to get 0. The
            // other two results imply that it exists.
            if (sent == 0)
                m_view.AddLine(key + QStringLiteral(": Berater nicht gefunden, keine Mail."));
            else if (sent == 1)
                m_view.AddLine(key + QLatin1Char(' ') + cBerater->GetBeratername(row.Beraternr, false) + letters
                               + QStringLiteral("wurde gemailt an ") + recipient);
            else
                m_view.AddLine(cMailModul->WithReason(key + QLatin1Char(' ') + cBerater->GetBeratername(row.Beraternr, false) + letters
                                                      + QStringLiteral("konnte NICHT gemailt werden.")));
            m_view.SetProgress(i + 1, int(rows.size()));
        }
    } catch (const std::exception &) {
        // The exception ends the loop: mails sent for earlier rows stay sent, and the rows after
        // the failing one get none.
        ui.error(QStringLiteral("Fehler beim Erstellen der Mails."));
    }
}
