/*
 * Turns a list of mail recipients into editable rows and the finished choice back into send flags.
 * Init builds Rows from the info objects, the settings and the dates of earlier mails; the setters
 * and select calls then change those rows, CheckOk decides whether they may go out, and GetResult
 * writes them back. Init has to run before any edit because it replaces Rows, Subject and Body,
 * while the constructor alone presets Datum and the PDF choice. A person row carries its own
 * document value beside those of its letters.
 */
#include "uSendMailLogic.h"

#include "Interaction.h"
#include "clsBerater.h"
#include "clsDokument.h"
#include "clsEMailUser.h"
#include "clsIni.h"
#include "uBeraterHelper.h"
#include "uTextWildcardUtilities.h"

TSendMailLogic::TSendMailLogic(const QDate &today)
    : xToday(today)
{
    SendDocumentsAsPDF = SBIni && SBIni->xBaseSettings.xBriefeAlsPDF->ReadBoole();
    // Without settings the offset is 0, so the date is today, or the Monday after when today is a
    // weekend day.
    Datum = DefaultDatum(today, SBIni ? SBIni->xMailModulSettings.xDays->ReadNum() : 0);
}

QDate TSendMailLogic::DefaultDatum(const QDate &today, int days)
{
    QDate day = today;
    // Steps day by day but counts down only on Monday to Friday. From a Friday with days = 1,
    // Saturday and Sunday leave the counter at 1 and Monday brings it to 0.
    for (int left = days; left > 0;) {
        day = day.addDays(1);
        if (day.dayOfWeek() <= 5)
            --left;
    }
    // Matters only when days is 0 or less: the loop above was then skipped and today itself may be
    // a Saturday or Sunday.
    while (day.dayOfWeek() > 5)
        day = day.addDays(1);
    return day;
}

QString TSendMailLogic::DateText(const QDateTime &value)
{
    return IsDateSet(value) ? value.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("- - -");
}

void TSendMailLogic::Init(const TMailInitInfo &info)
{
    Subject = info.DefaultSubject;
    Body = info.DefaultBody;
    Rows.clear();
    // Address 2 wins over address 1 when its setting is on and it is not blank. With both settings
    // off the address stays empty and the row ends up disabled.
    const bool use1 = SBIni && SBIni->xMailModulSettings.xSendEMail1->ReadBoole();
    const bool use2 = SBIni && SBIni->xMailModulSettings.xSendEMail2->ReadBoole();
    const TBeraterHelper helper;
    for (const IMailBeraterInfoPtr &berater : info.BeraterInfo) {
        TSendMailPersonRow row;
        row.Info = berater;
        // The same choice of address as the mail itself makes.
        row.EMail = use1 ? berater->GetEMailAdress1() : QString();
        if (use2 && !berater->GetEMailAdress2().trimmed().isEmpty())
            row.EMail = berater->GetEMailAdress2();
        row.Bezeichnung = cBerater ? cBerater->GetBeratername(berater->GetBeraterNummer(), false) : QString();
        QString infoText;
        bool usable = false;
        if (row.EMail.trimmed().isEmpty()) {
            infoText = QStringLiteral("keine E-Mail Adresse definiert");
        } else {
            QString message;
            usable = helper.CheckEMailAdress(row.EMail, message);
            if (!usable)
                infoText += QStringLiteral(" E-Mail: ") + message;
        }
        row.InfoText = infoText.trimmed();
        row.Enabled = usable;

        row.LastMail = berater->GetLetzteEMail();
        // Preselects only people who were never mailed and whose address passed the check, so
        // opening the selection again does not mail the same person twice by default.
        row.Ticked = !IsDateSet(row.LastMail) && usable;
        row.LastListe = berater->GetLetzteMitarbeiterListe();
        // The conditional operator binds last, so chkJa needs all three conditions: no list sent
        // yet, the default switched on and a usable address.
        row.SendMitarbeiterliste = !IsDateSet(row.LastListe) && info.DefaultSendMitarbeiterliste && usable ? chkJa : chkNein;
        row.LastDocument = berater->GetLetzteDokumente();

        for (const IMailDokumentInfoPtr &dokument : info.DokumentInfo) {
            // A letter belongs to a person only when action number and adviser number both match;
            // the same adviser in another action gets a row without it.
            if (dokument->GetAktionsNummer() != berater->GetAktionsNummer() || dokument->GetBeraterNummer() != berater->GetBeraterNummer())
                continue;
            TSendMailLetterRow letter;
            letter.Info = dokument;
            const int id = dokument->GetDokumentID();
            letter.Bezeichnung = cDokument ? cDokument->GetDokumentBezeichnung(id) + QStringLiteral(" (") + cDokument->GetDokumentEmpfBez(id) + QLatin1Char(')') : QString();
            letter.LastDocument = dokument->GetLetzteMailDokument();
            letter.SendDokumente = !IsDateSet(letter.LastDocument) && info.DefaultSendDokuemnt && usable ? chkJa : chkNein;
            row.Letters << letter;
        }
        row.CountDocuments = int(row.Letters.size());
        // Has to follow the letter loop, since the person's value is derived from the finished
        // letters.
        row.SendDokumente = Summary(row);
        Rows << row;
    }
}

int TSendMailLogic::Summary(const TSendMailPersonRow &row)
{
    if (row.Letters.isEmpty())
        return chkNein;
    // Compares every letter with the first one: values 1, 1 give 1, values 1, -1 give chkGemischt,
    // which is 0.
    const int first = row.Letters.first().SendDokumente;
    for (const TSendMailLetterRow &letter : row.Letters)
        if (letter.SendDokumente != first)
            return chkGemischt;
    return first;
}

void TSendMailLogic::ApplyTick(TSendMailPersonRow &row, bool ticked)
{
    // An unchanged tick leaves the row alone, so SelectAll keeps the list and document choices
    // made by hand on people already ticked.
    if (row.Ticked == ticked)
        return;
    row.Ticked = ticked;
    if (!ticked) {
        // Removing the tick clears both person columns; setting it again fills them from the
        // settings, not from what stood there before.
        row.SendMitarbeiterliste = chkNein;
        row.SendDokumente = chkNein;
        return;
    }
    // The letters keep their own values.
    if (SBIni && SBIni->xMailModulSettings.xMailMitBerListe->ReadBoole())
        row.SendMitarbeiterliste = chkJa;
    if (SBIni && SBIni->xMailModulSettings.xDokumente->ReadBoole())
        row.SendDokumente = chkJa;
}

bool TSendMailLogic::SetTicked(int person, bool ticked)
{
    // The range test comes first because Rows[person] may only be read with a valid index. False
    // tells the caller that nothing changed.
    if (person < 0 || person >= Rows.size() || !Rows[person].Enabled)
        return false;
    ApplyTick(Rows[person], ticked);
    return true;
}

bool TSendMailLogic::SetPersonListe(int person, bool send)
{
    if (person < 0 || person >= Rows.size() || !Rows[person].Enabled)
        return false;
    Rows[person].SendMitarbeiterliste = send ? chkJa : chkNein;
    return true;
}

bool TSendMailLogic::SetPersonDokumente(int person, bool send)
{
    if (person < 0 || person >= Rows.size() || !Rows[person].Enabled)
        return false;
    TSendMailPersonRow &row = Rows[person];
    row.SendDokumente = send ? chkJa : chkNein;
    for (TSendMailLetterRow &letter : row.Letters)
        letter.SendDokumente = row.SendDokumente;
    return true;
}

bool TSendMailLogic::SetLetterDokumente(int person, int letter, bool send)
{
    if (person < 0 || person >= Rows.size() || !Rows[person].Enabled)
        return false;
    TSendMailPersonRow &row = Rows[person];
    if (letter < 0 || letter >= row.Letters.size())
        return false;
    row.Letters[letter].SendDokumente = send ? chkJa : chkNein;
    // Recomputed after the letter changed: with two letters on chkJa, switching one off turns the
    // person's value from 1 to 0, switching off the other gives -1.
    row.SendDokumente = Summary(row);
    return true;
}

void TSendMailLogic::SelectAll()
{
    for (TSendMailPersonRow &row : Rows)
        ApplyTick(row, row.Enabled);
}

void TSendMailLogic::DeselectAll()
{
    for (TSendMailPersonRow &row : Rows)
        ApplyTick(row, false);
}

int TSendMailLogic::TickedCount() const
{
    int count = 0;
    for (const TSendMailPersonRow &row : Rows)
        count += row.Ticked ? 1 : 0;
    return count;
}

TSendMailLogic::OkResult TSendMailLogic::CheckOk(kelmirad::Interaction &ui) const
{
    // Tests the settings pointer before anything else; the mail server check below uses it without
    // asking again.
    if (!SBIni || !SBIni->xMailModulSettings.xModulActive->ReadBoole()) {
        ui.warning(QStringLiteral("Das Mailmodul ist nicht aktiviert. Die Beratermails können nicht versendet werden."));
        return OkResult::Refused;
    }
    if (!SBIni->xMailSettings.MailServer().active) {
        ui.warning(QStringLiteral("Das Mailmodul ist aktiviert, aber es wurde der Mailserver abgeschaltet."));
        return OkResult::Refused;
    }
    if (!cEMailUser || cEMailUser->getMailAdress().trimmed().isEmpty()) {
        ui.error(QStringLiteral("Ihr aktuell angemeldeter Benutzer ist nicht als Mail-Absender eingetragen.\n"
                                "Vor dem Versenden der Mails müssen Sie dies in den administrativen Aufgaben nachholen."));
        return OkResult::Refused;
    }
    const int ticked = TickedCount();
    if (ticked == 0) {
        ui.information(QStringLiteral("Es wurden keine Berater zum Mailversand selektiert."));
        return OkResult::Refused;
    }
    // The date counts only when the text contains the placeholder. Today is still accepted,
    // yesterday is refused.
    if (kelmirad::TTextWildcardUtilities::IsWildcardInUse(Body, QStringLiteral("{Datum}")) && Datum < xToday) {
        ui.information(QStringLiteral("Ungültiges Datum eingegeben"));
        return OkResult::RefusedDatum;
    }
    // The question appears from two people on; with exactly one the condition stops at the count
    // and sending goes ahead unasked.
    if (ticked > 1
        && !ui.confirm(QStringLiteral("Es ist mehr als ein Berater für den Mailversand ausgewählt. \nSoll der Versand jetzt gestartet werden?")))
        return OkResult::Refused;
    return OkResult::Ok;
}

void TSendMailLogic::GetResult(TMailSendInfo &result) const
{
    result.Subject = Subject;
    result.Body = Body;
    result.Datum = Datum.startOfDay();
    result.BeraterSend.clear();
    result.DokumentSend.clear();
    for (const TSendMailPersonRow &row : Rows) {
        // The cast shares ownership with the row, so the flags are set on the very object Init was
        // given. An info object without the send interface is left out of the result.
        if (const auto send = std::dynamic_pointer_cast<IMailBeraterSendInfo>(row.Info)) {
            send->SetSendMail(row.Ticked);
            send->SetSendMitarbeiterliste(row.SendMitarbeiterliste == chkJa);
            result.BeraterSend << send;
        }
        for (const TSendMailLetterRow &letter : row.Letters) {
            if (const auto send = std::dynamic_pointer_cast<IMailDokumentSendInfo>(letter.Info)) {
                // Takes the letter's own value, not the person's column. SendDocumentsAsPDF is one
                // choice for the whole mailing and goes to each letter alike.
                send->SetSendDokument(letter.SendDokumente == chkJa);
                send->SetSendAsPdf(SendDocumentsAsPDF);
                result.DokumentSend << send;
            }
        }
    }
}
