/*
 * Collects the persons and letters of a tree branch, passes them with the configured defaults to
 * the dialog and sends one mail per chosen person. InternMailBeraterlisteStub runs the sequence;
 * SendBeraterMails leaves its results in the protocol, the redirect counter and the error text,
 * from which the closing message is built. After each delivered mail RecordVersand reads what
 * cBeraterMail noted about that mail, so the two steps must stay paired.
 */
#include "uDCBeraterMail.h"

#include "Clock.h"
#include "Interaction.h"
#include "clsAktionBeraterLink.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsDokument.h"
#include "clsIni.h"
#include "uDCJob.h"
#include "uDataCenterActions.h"
#include "uDCTreeModel.h"
#include "tools.h"
#include "uBusyState.h"
#include "uWGCursorStack.h"

#include <algorithm>

using kelmirad::interaction;

TDCBeraterMail::TDCBeraterMail(IBeraterMailWindow &window)
    : m_window(window)
{
}

void TDCBeraterMail::Connect(TDataCenterActions &actions)
{
    const auto enabled = [](const TDCSelection &) { return IsEnabled(); };
    actions.Connect(TDCAction::BeraterlisteMail, [this](const TDCSelection &selection) { KontextListeBeraterMail(selection.current); }, enabled);
    actions.Connect(TDCAction::SBListeMail, [this](const TDCSelection &selection) { KontextListeSBMail(selection.current); }, enabled);
}

bool TDCBeraterMail::IsEnabled()
{
    // Without loaded settings the module counts as off.
    return SBIni && SBIni->xMailModulSettings.xModulActive->ReadBoole();
}

// The mode decides whose number is read from the tree and the letters: the adviser's or the
// clerk's. Without a node the dialog still opens, with empty lists. After a cancel the memo is
// written all the same and then holds only its heading, because the protocol was emptied at the
// start.
void TDCBeraterMail::InternMailBeraterlisteStub(TBeraterMailMode mode, const TDCNode *node)
{
    xProtokoll.clear();
    TMailInitInfo init;
    if (SBIni) {
        TMailModulSettings &m = SBIni->xMailModulSettings;
        init.DefaultSubject = m.xMailSubject->ReadAlpha();
        init.DefaultBody = m.xMailBody->xValMemo.join(QLatin1Char('\n'));
        init.DefaultSendMitarbeiterliste = m.xMailMitBerListe->ReadBoole();
        init.DefaultSendDokuemnt = m.xDokumente->ReadBoole();
    }
    if (node)
        GetMailVersandInitData(mode, node, init.DokumentInfo, init.BeraterInfo);
    TMailSendInfo send;
    if (m_window.ShowMailVersandDialog(init, send)) {
        int count = 0;
        int result = -1;
        {
            // Both guards end with this block, so the message boxes below do not appear under a
            // busy cursor.
            const TBusyScope busy;
            const kelmirad::TWGBusyCursor hourglass;
            // A failure that ends the series midway is named in the series' one message.
            QString failure;
            result = RunDCStep([&] { return SendBeraterMails(mode, send, count); }, failure);
            if (!failure.isEmpty())
                m_mailError = failure;
        }
        QString sent = QString::number(count) + QStringLiteral(" Beratermail(s) wurden erfolgreich versendet.");
        if (m_redirected > 0)
            sent += QStringLiteral("\n%1 Beratermail(s) gingen statt an die Person an den Absender.").arg(m_redirected);
        if (result != 1) {
            // The number of mails already delivered is told even on failure, since count is raised
            // mail by mail and keeps its value when the series breaks off.
            interaction().error(MailFailureText(sent + QStringLiteral("\nDie weiteren Beratermails konnten nicht versendet werden!"), m_mailError));
            m_window.ShowMailProtokoll();
        } else if (count + m_redirected > 0 && interaction().confirm(sent + QStringLiteral("\nSoll das E-Mail Protokoll angezeigt werden?"))) {
            m_window.ShowMailProtokoll();
        }
    }
    BeraterMailsNeutralPost();
}

void TDCBeraterMail::GetMailVersandInitData(TBeraterMailMode mode, const TDCNode *node, QList<IMailDokumentInfoPtr> &dokumente,
                                            QList<IMailBeraterInfoPtr> &berater)
{
    const TDCNoderec &rec = node->record();
    const int run = rec.Info.aktionsnr;
    // The number comes from the node's filter values, not from its type. Adviser 12 above clerk 5
    // therefore gives number 12 in adviser mode on the adviser node, and again on the clerk node
    // if that carries 12 too; the check below keeps one entry.
    const int number = mode == mBeraterMailBerater ? rec.Info.beraternr : rec.Info.sbnr;
    if ((rec.DCtyp == gBerater || rec.DCtyp == gSachbearbeiter) && number >= 0) {
        // An adviser level above a clerk level (or the other way round) names the person twice;
        // a branch without the mode's person (an adviser above the clerks) names none.
        const bool known = std::any_of(berater.cbegin(), berater.cend(), [run, number](const IMailBeraterInfoPtr &b) {
            return b->GetAktionsNummer() == run && b->GetBeraterNummer() == number;
        });
        if (!known)
            berater << CreateBeraterInfo(run, number);
    } else if (rec.DCtyp == gDokument) {
        // A letter that can no longer be read is left out, and the rest of the branch is still
        // collected.
        if (IMailDokumentInfoPtr dokument = CreateDokumentInfo(rec.dokID, mode))
            dokumente << dokument;
    }
    // The walk goes on below persons and letters alike, as a person node can hold further persons
    // and the letters lie beneath them.
    for (int i = 0; i < node->childCount(); ++i)
        GetMailVersandInitData(mode, node->child(i), dokumente, berater);
}

IMailBeraterInfoPtr TDCBeraterMail::CreateBeraterInfo(int run, int berater)
{
    TAktionBeraterMailVersandData dates;
    if (cAktionBeraterLink)
        dates = cAktionBeraterLink->GetVersandParameter(run, berater);
    if (!IsDateSet(dates.LetzteEMail) && cAktion)
        dates.LetzteEMail = cAktion->GetMailDate(run);
    QString address1;
    QString address2;
    if (!cBerater || cBerater->GetBeraterEMail(berater, address1, address2) != 1) {
        // Both addresses are emptied so that a failed lookup cannot leave one of them half filled.
        address1.clear();
        address2.clear();
    }
    auto info = std::make_shared<TMailBeraterInfo>();
    info->SetAktionsNummer(run);
    info->SetBeraterNummer(berater);
    info->SetEMailAdress1(address1);
    info->SetEMailAdress2(address2);
    info->SetLetzteEMail(dates.LetzteEMail);
    info->SetLetzteMitarbeiterListe(dates.LetzteMailMitarbeiterListe);
    info->SetLetzteDokumente(dates.LetzteMailDokumente);
    return info;
}

IMailDokumentInfoPtr TDCBeraterMail::CreateDokumentInfo(int dokumentID, TBeraterMailMode mode)
{
    TDokumentrec rec;
    if (!cDokument || cDokument->GetDokument(dokumentID, rec) != 1)
        return nullptr;
    auto info = std::make_shared<TMailDokumentInfo>();
    info->SetAktionsNummer(rec.aktionsnummer);
    // The letter carries the number of the same role as the persons collected in this mode.
    // SendBeraterMails compares the two to find the letters of each mail, so both must follow the
    // mode.
    info->SetBeraterNummer(mode == mBeraterMailBerater ? rec.beraternr : rec.sachbearbeiternr);
    info->SetDokumentID(dokumentID);
    info->SetLetzteMailDokument(rec.DatumLetzteEMail);
    return info;
}

int TDCBeraterMail::SendBeraterMails(TBeraterMailMode mode, const TMailSendInfo &send, int &count)
{
    // The results of the previous series are reset before the first early return, so the caller
    // never reports old numbers or an old reason.
    count = 0;
    m_redirected = 0;
    m_mailError.clear();
    if (!cBeraterMail)
        return -1;
    for (const IMailBeraterSendInfoPtr &berater : send.BeraterSend) {
        if (!berater->GetSendMail())
            continue;
        const int run = berater->GetAktionsNummer();
        const int number = berater->GetBeraterNummer();
        // The run is set for each mail, because the chosen persons may belong to different runs.
        if (!cAktion || cAktion->SetAktion(run) != 1) {
            xProtokoll << QStringLiteral("Die Aktion %1 gibt es nicht mehr; die Mail an %2 wurde nicht versendet.").arg(run).arg(BuildBeraterKey2(number));
            return -1;
        }
        TBeraterMailParameter param;
        param.CreateNew();
        param.Aktionsnummer = run;
        param.Beraternummer = number;
        param.Mode = mode;
        param.Datum = send.Datum;
        param.Subject = send.Subject;
        param.Body = send.Body;
        param.SendMitarbeiterListe = berater->GetSendMitarbeiterliste();
        // A letter is attached only if it was chosen and both run and number match. With run 7 and
        // person 12, a letter of run 7 for person 13 or of run 8 for person 12 stays out.
        for (const IMailDokumentSendInfoPtr &dokument : send.DokumentSend)
            if (dokument->GetSendDokument() && dokument->GetAktionsNummer() == run && dokument->GetBeraterNummer() == number)
                param.AttachmentDocuments->Add({dokument->GetDokumentID(), dokument->GetSendAsPdf()});
        const int result = cBeraterMail->SendBeraterMail(param);
        // The lines are taken over before the result is checked, so that the protocol also shows
        // the mail that failed.
        xProtokoll << cBeraterMail->xMailListe;
        if (result != 1) {
            m_mailError = cBeraterMail->LastError();
            return -1;
        }
        // A redirected mail skips both the count and the recording of dates, but the series goes
        // on.
        if (cBeraterMail->xRedirected) {
            ++m_redirected;
            continue;
        }
        // The mail is out at this point and counts even if storing its dates fails below.
        ++count;
        QString failure;
        // The inner function returns 1 itself, so any other result means that the recording broke
        // off; the reason then stands in failure.
        if (RunDCStep(
                [&] {
                    RecordVersand(run, number);
                    return 1;
                },
                failure)
            != 1) {
            xProtokoll << QStringLiteral("Die Versanddaten der Mail an %1 konnten nicht gespeichert werden: ").arg(BuildBeraterKey2(number)) + failure;
            m_mailError = failure;
            return -1;
        }
    }
    return 1;
}

// Relies on what cBeraterMail holds about the mail just sent, so it has to run before the next one
// is sent.
void TDCBeraterMail::RecordVersand(int run, int berater)
{
    // The dates are stored as the start of the day, without the time of sending.
    const QDateTime today = kelmirad::programClock().now().date().startOfDay();
    TAktionBeraterMailVersandData dates;
    dates.LetzteEMail = today;
    if (cBeraterMail->xListeAngehaengt)
        dates.LetzteMailMitarbeiterListe = today;
    for (const int dokumentID : cBeraterMail->xDokumenteAngehaengt) {
        if (cDokument)
            cDokument->SetVersandParameter(dokumentID, today);
        // Set only when at least one letter was attached; otherwise this date stays unset in the
        // record handed over.
        dates.LetzteMailDokumente = today;
    }
    if (cAktionBeraterLink)
        cAktionBeraterLink->SetVersandParameter(run, berater, dates);
}

void TDCBeraterMail::BeraterMailsNeutralPost()
{
    m_window.ShowMemo(QStringList{QStringLiteral("Mail-Protokoll"), QStringLiteral("==============")} + xProtokoll);
}
