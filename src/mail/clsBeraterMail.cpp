/*
 * Builds and sends one mail to the person behind a Beraternummer. SendBeraterMail drives it: it
 * looks the person up, copies the row into xBeraterRow, picks the address, attaches lists and
 * letters, fills the body's placeholders and hands the message to the base class. xBeraterRow
 * feeds both the address and the placeholders, so it is read before either. What had to be left
 * out or redirected is collected in xNotes and joins xMailListe once the send has added its own
 * result line.
 */
#include "clsBeraterMail.h"

#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsDokument.h"
#include "clsEMailUser.h"
#include "clsIni.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "tools.h"

#include <QRegularExpression>

TclsBeraterMail *cBeraterMail = nullptr;

namespace {

// Without settings every address counts as refused. A line break is refused as well, since it
// would start a new line in the mail header.
bool refusedAddress(const QString &address)
{
    return address.contains(QLatin1Char('\r')) || address.contains(QLatin1Char('\n')) || !SBIni || !SBIni->ValidDomain(address);
}

} // namespace

void TBeraterMailParameter::CreateNew()
{
    Aktionsnummer = -1;
    Beraternummer = -1;
    Mode = mBeraterMailBerater;
    Datum = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    Subject.clear();
    Body.clear();
    SendMitarbeiterListe = false;
    AttachmentDocuments = kelmirad::TWGList<TDocumentAttachment>::Create();
}

// Sets xRedirected as a side effect, so call it only when the mail really goes to the user. Empty
// without cEMailUser.
QString TclsBeraterMail::RedirectTarget()
{
    xRedirected = true;
    return cEMailUser ? cEMailUser->getMailAdress() : QString();
}

// The qualified base call matters: the user's own address may be refused too, and passing it
// through this override would redirect it again without end. The note is kept in xNotes, as the
// base call empties xLog.
int TclsBeraterMail::AddRecipient(const QString &address)
{
    if (address.trimmed().isEmpty() || refusedAddress(address)) {
        xNotes << QStringLiteral("Mail an den Absender umgeleitet: die Adresse \"%1\" ist nicht zugelassen.").arg(address.simplified());
        return TclsMailModul::AddRecipient(RedirectTarget());
    }
    return TclsMailModul::AddRecipient(address);
}

int TclsBeraterMail::AddCC(const QString &address)
{
    if (address.trimmed().isEmpty())
        return 1;
    if (refusedAddress(address)) {
        // simplified() turns line breaks into blanks, so the note stays on one line.
        xNotes << QStringLiteral("Kopie an den Absender umgeleitet: die Adresse \"%1\" ist nicht zugelassen.").arg(address.simplified());
        return TclsMailModul::AddCC(RedirectTarget());
    }
    return TclsMailModul::AddCC(address);
}

int TclsBeraterMail::SendBeraterMail(const TBeraterMailParameter &param)
{
    xRedirected = false;
    xListeAngehaengt = false;
    xDokumenteAngehaengt.clear();
    xNotes.clear();
    // A test run ends here with this class's results already reset, but with the message and
    // xMailListe untouched.
    if (cAktion && cAktion->IsTestAktion(param.Aktionsnummer))
        return 0;
    ClearMail();
    xMailListe.clear();
    // No send log of an earlier mail may be stored with this one.
    xLog.clear();

    const bool found = cBerater && cBerater->GetBerater(param.Beraternummer) == 1;
    ReadBeraterRow(found);
    if (found) {
        // The second address wins when its setting is on and it is not blank; with both settings
        // on and a blank second address, the first one stays. An address of blanks only is not
        // empty, so it still reaches AddRecipient, which redirects it.
        QString address = SBIni && SBIni->xMailModulSettings.xSendEMail1->ReadBoole() ? xBeraterRow.value(QStringLiteral("ber_e_mail")) : QString();
        const QString address2 = xBeraterRow.value(QStringLiteral("ber_e_mail2"));
        if (SBIni && SBIni->xMailModulSettings.xSendEMail2->ReadBoole() && !address2.trimmed().isEmpty())
            address = address2;
        // Without an address the mail has no recipient, and the server refuses it.
        if (!address.isEmpty())
            AddRecipient(address);
    } else {
        xNotes << QStringLiteral("Mail an den Absender umgeleitet: Berater %1 nicht gefunden.").arg(param.Beraternummer);
        TclsMailModul::AddRecipient(RedirectTarget());
    }

    if (param.SendMitarbeiterListe)
        AttachListen(param);
    AttachDokumente(param);

    // "\r\n" stands first in the pattern so that it counts as one break: "a\r\n\r\nb\r\n" gives
    // "a", "", "b" and a last "" that is removed. An empty body ends up with no lines.
    QStringList lines = param.Body.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A final line break ends the last line; it starts no new one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : lines)
        AddBodyLine(FillPlaceholders(line, param.Datum));

    // An empty sender makes the base class fall back to the current user's address.
    const QString sender = SBIni ? SBIni->xMailModulSettings.xBeraterMailAbsender->ReadAlpha() : QString();
    const int result = SendMail(param.Subject, param.Aktionsnummer, param.Beraternummer, sender);
    xMailListe << xNotes;
    return result == 1 ? 1 : -1;
}

// When nobody was found, the column names are still entered with empty values. A placeholder for a
// real column then becomes empty text, while an unknown name becomes "-1".
void TclsBeraterMail::ReadBeraterRow(bool found)
{
    xBeraterRow.clear();
    if (!cBerater)
        return;
    const TDBCache &cache = cBerater->GetBeraterCache();
    for (const QVariant &column : cache.Fields().data) {
        const QString name = column.toString();
        xBeraterRow.insert(name.toLower(), found ? cache.FieldValue(name).toString() : QString());
    }
}

void TclsBeraterMail::AttachListen(const TBeraterMailParameter &param)
{
    if (!SBIni)
        return;
    struct Kind {
        TSBSingleIni *setting;
        TrbPersonListe *liste;
    };
    const bool sb = param.Mode == mBeraterMailSB;
    // Each entry pairs the setting that switches a list on with the list itself; Mode decides
    // which pair of settings and lists applies.
    const Kind kinds[] = {
        {sb ? SBIni->xSBModulSettings.xSBListenEmpf : SBIni->xBaseSettings.xPrintBeraterlisteEmpf, sb ? crbSBliste : crbBeraterliste},
        {sb ? SBIni->xSBModulSettings.xSBListenKD : SBIni->xBaseSettings.xPrintBeraterlisteKD, sb ? crbSBListeKD : crbBeraterlisteKD},
    };
    for (const Kind &kind : kinds) {
        if (!kind.liste || !kind.setting->ReadBoole())
            continue;
        // 0 means the run has nothing for this person, so the list is skipped without a note. A
        // negative result is noted, as the list was asked for but could not be judged.
        const int any = kind.liste->AnyData(param.Aktionsnummer, param.Beraternummer);
        if (any == 0)
            continue;
        const QString file = kind.liste->GetFilename(param.Aktionsnummer, param.Beraternummer);
        if (any < 0)
            xNotes << QStringLiteral("Liste nicht angehängt, ihre Daten sind nicht lesbar: ") + file;
        else if (AddAttachment(file) == 1)
            xListeAngehaengt = true;
        else
            xNotes << QStringLiteral("Liste nicht angehängt, die Datei fehlt: ") + file;
    }
}

// A letter that cannot be attached gets a note and does not stop the others, nor the mail.
void TclsBeraterMail::AttachDokumente(const TBeraterMailParameter &param)
{
    if (!param.AttachmentDocuments || !cDokument)
        return;
    for (const TDocumentAttachment &doc : param.AttachmentDocuments->GetList()) {
        // A missing PDF is not replaced by the Word file.
        const QString file = cDokument->GetDokumentFilename(doc.DokumentID, doc.SendAsPdf, false);
        if (!file.isEmpty() && AddAttachment(file) == 1)
            xDokumenteAngehaengt << doc.DokumentID;
        else
            xNotes << QStringLiteral("%1 nicht angehängt, die %2-Datei fehlt.")
                          .arg(cDokument->GetDokumentBezeichnung(doc.DokumentID), doc.SendAsPdf ? QStringLiteral("PDF") : QStringLiteral("Word"));
    }
}

QString TclsBeraterMail::FillPlaceholders(const QString &line, const QDateTime &datum) const
{
    // From the last placeholder backwards: what was filled in lies behind the part still read.
    QString rest = line;
    QString done;
    for (;;) {
        const int close = rest.lastIndexOf(QLatin1Char('}'));
        // Ends the loop when no "}" with a "{" before it is left; a text such as "}{" stays as it
        // is.
        if (close < 0 || rest.lastIndexOf(QLatin1Char('{'), close) < 0)
            break;
        int position = 0;
        int length = 0;
        QString name;
        if (FindField(rest.left(close + 1), position, length, name) != 1)
            break;
        // FindField counts from 1.
        const int start = position - 1;
        // With rest "A {x} B", position 3 and length 3, start is 2: done becomes the value
        // followed by " B", and rest shrinks to "A ". Values only ever enter done, which is not
        // searched again.
        done = PlaceholderValue(name, datum) + rest.mid(start + length) + done;
        rest = rest.left(start);
    }
    return rest + done;
}

// The two computed names are tested before the columns, so they win over a column of the same
// name.
QString TclsBeraterMail::PlaceholderValue(const QString &name, const QDateTime &datum) const
{
    if (name.compare(QStringLiteral("ber_briefanrede"), Qt::CaseInsensitive) == 0) {
        const QString anrede = xBeraterRow.value(QStringLiteral("ber_anrede")).trimmed();
        const QString nachname = xBeraterRow.value(QStringLiteral("ber_name"));
        if (anrede == QLatin1String("Frau"))
            return QStringLiteral("Sehr geehrte Frau ") + nachname;
        if (anrede == QLatin1String("Herr"))
            return QStringLiteral("Sehr geehrter Herr ") + nachname;
        // Reached for any other salutation, an empty one included. The comparison above is exact,
        // so "frau" also ends here.
        return QStringLiteral("Sehr geehrte(r) ") + xBeraterRow.value(QStringLiteral("ber_vorname")) + QLatin1Char(' ') + nachname;
    }
    if (name.compare(QStringLiteral("datum"), Qt::CaseInsensitive) == 0)
        return MailDateText(datum);
    const auto column = xBeraterRow.constFind(name.toLower());
    return column == xBeraterRow.constEnd() ? QStringLiteral("-1") : column.value();
}
