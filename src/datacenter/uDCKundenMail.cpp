/*
 * Mails letters to customers in two phases: a walk over the selected branches gathers recipients
 * with their mailable letters, and after the dialog a series sends one mail per chosen recipient.
 * The walk also maps document numbers to tree nodes; the series uses that map to mark letters as
 * sent, so the walk has to come first and the nodes must stay alive until the series ends. The
 * series leaves its result lines and the reason of a failure in members, which the closing
 * messages read. Validation is a separate path that works on copied records and only builds a
 * report text.
 */
#include "uDCKundenMail.h"

#include "Interaction.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsDCTree.h"
#include "clsDokument.h"
#include "clsEMailUser.h"
#include "clsEmpfaenger.h"
#include "clsEmpfaengerDefault.h"
#include "clsIni.h"
#include "clsKundenMail.h"
#include "dtaDaten.h"
#include "uBusyState.h"
#include "uDCJob.h"
#include "uDCPrintAction.h"
#include "uDataCenterActions.h"
#include "uKundenMailPdfs.h"
#include "uProgressService.h"
#include "uWGCursorStack.h"


using kelmirad::interaction;

namespace {

// Looks at the node itself only: a branch that merely contains blocked letters gives false, and
// those letters are left out later, while the recipients are collected.
bool isBlockedLetter(const TDCNode *node)
{
    return node->record().DCtyp == gDokument && node->record().geblockt > 0;
}

// Hands the series' laid-out attachments to the mail object for as long as the series lasts.
class TPdfsScope {
public:
    // The mail object is given a bare pointer, so the scope must be declared after the
    // attachments: it is then destroyed first and takes the pointer back while they still exist.
    // Copying is forbidden because the end of a copy would withdraw them early.
    explicit TPdfsScope(TKundenMailPdfs &pdfs) { cKundenMail->SetPdfs(&pdfs); }
    ~TPdfsScope() { cKundenMail->SetPdfs(nullptr); }
    TPdfsScope(const TPdfsScope &) = delete;
    TPdfsScope &operator=(const TPdfsScope &) = delete;
};

// The run and adviser of a letter node: the branch's, or, where the tree has no such level above
// the letter, the letter's own (the test-run check and the grouping by adviser need real ones).
TDCFilter letterKeys(const TDCNoderec &letter)
{
    TDCFilter keys = letter.Info;
    TDokumentrec rec;
    // The letter's row is read only when a key is below 1, and only that key is replaced: a branch
    // with run 12 and adviser 0 keeps run 12 and takes the adviser from the row. If the row cannot
    // be read, the keys stay as the branch gave them.
    if ((keys.aktionsnr < 1 || keys.beraternr < 1) && cDokument && cDokument->GetDokument(letter.dokID, rec) == 1) {
        if (keys.aktionsnr < 1)
            keys.aktionsnr = rec.aktionsnummer;
        if (keys.beraternr < 1)
            keys.beraternr = rec.beraternr;
    }
    return keys;
}

} // namespace

TDCKundenMail::TDCKundenMail(TDCTree &tree, IDCKundenMailWindows &windows) : m_tree(tree), m_windows(windows)
{
}

bool TDCKundenMail::IsEnabled()
{
    // Without loaded settings the entries are disabled.
    return SBIni && SBIni->xKundenMailModulSettings.xModulActive->ReadBoole();
}

void TDCKundenMail::Connect(TDataCenterActions &actions)
{
    m_actions = &actions;
    // Sending is handed the nodes themselves because it changes their sent state afterwards;
    // validation needs only the records of the letters. Both handlers capture this object, so it
    // must exist for as long as the actions can call them.
    const auto enabled = [](const TDCSelection &) { return IsEnabled(); };
    actions.Connect(TDCAction::KundenMail, [this](const TDCSelection &selection) { EmpfEMailExecute(selection.nodes); }, enabled);
    actions.Connect(
        TDCAction::KundenMailValidieren, [this](const TDCSelection &selection) { EmpfEMailValidateExecute(LettersOf(selection.nodes)); },
        enabled);
}

QList<TDCNoderec> TDCKundenMail::LettersOf(const QList<TDCNode *> &selected)
{
    QList<TDCNoderec> letters;
    // The order matters to ValidationText, which joins only neighbouring letters of the same
    // adviser; nodes in the order they were clicked could split one adviser into several groups.
    for (const TDCNode *node : TDataCenterActions::InSiblingOrder(selected))
        letters << TDataCenterActions::FindDocumentNodes(node);
    return letters;
}

void TDCKundenMail::EmpfEMailExecute(const QList<TDCNode *> &selected)
{
    if (selected.isEmpty() || !cKundenMail)
        return;
    // The reason is given only when a blocked letter is the sole selection; in a larger selection
    // blocked letters are passed over without a message.
    if (selected.size() == 1 && isBlockedLetter(selected.first())) {
        interaction().information(QStringLiteral("Dokument ist geblockt. Zum Versenden bitte den Status geblockt aufheben."));
        return;
    }
    if (!TDCPrintAction::CheckAttachments())
        return;

    TKundenMailInitInfo init;
    init.DefaultSubject = SBIni->xMailModulSettings.xKundenMailSubject->ReadAlpha();
    init.DefaultBody = SBIni->xMailModulSettings.xKundenMailBody->xValMemo.join(QStringLiteral("\n"));
    // Emptied before each collection, so that a later series cannot reach nodes of an earlier one.
    m_letterNodes.clear();
    for (TDCNode *node : TDataCenterActions::InSiblingOrder(selected))
        GetKundenMailVersandInitData(node, init);
    // The collection does not record why a letter or recipient was dropped, so the message lists
    // the possible reasons together.
    if (init.EmpfInfo->IsEmpty()) {
        interaction().information(QStringLiteral("Mailversand an Kunden aus einem der folgenden Gründe nicht möglich:\n"
                                                 "1) Im Baum muss die Struktur \"Empfänger -> Dokument\" eingeblendet sein.\n"
                                                 "2) Alle Personen (Empfänger/Kunden) müssen für den Mailversand freigegeben sein. "
                                                 "(Menü: Verwaltung -> Mailempfänger)\n"
                                                 "3) Dokumente dürfen nicht blockiert sein."));
        return;
    }

    TKundenMailSendInfo send;
    if (!m_windows.SendKundenMailDialog(init, send))
        return;
    int count = 0;
    // The block ends the busy state and the hourglass before the result messages ask the user
    // anything.
    int result = -1;
    {
        const TBusyScope busy;
        const kelmirad::TWGBusyCursor hourglass;
        result = SendKundenMails(send, count);
    }
    const QString sent = QString::number(count) + QStringLiteral(" Kundenmail(s) wurden erfolgreich versendet.");
    // A result of 1 with no mails means that no recipient was marked in the dialog, so there is no
    // protocol to offer. After a failure the protocol opens unasked: if the third of five mails
    // fails, the message reports 2 sent mails together with the reason.
    if (result == 1 && count > 0) {
        if (interaction().confirm(sent + QStringLiteral("\nSoll das E-Mail Protokoll angezeigt werden?")))
            m_windows.ShowMailProtokoll();
    } else if (result == 1) {
        interaction().information(sent);
    } else {
        interaction().error(MailFailureText(sent + QStringLiteral("\nDie weiteren Kundenmails konnten nicht versendet werden!"), m_mailError));
        m_windows.ShowMailProtokoll();
    }
    KundenMailsNeutralPost();
    if (m_actions)
        m_actions->ShowSelectedPage();
}

void TDCKundenMail::GetKundenMailVersandInitData(TDCNode *node, TKundenMailInitInfo &info)
{
    // Letters count only as direct children of a recipient node; levels above a recipient are
    // merely walked through.
    const TDCNoderec &rec = node->record();
    if (rec.DCtyp == gEmpfaenger) {
        QList<int> letters;
        TDCFilter keys = rec.Info;
        for (int i = 0; i < node->childCount(); ++i) {
            TDCNode *child = node->child(i);
            const TDCNoderec &letter = child->record();
            // The state held in the node is checked first, so the validation runs only for letters
            // that can still qualify. Its explanation is dropped here; ValidationText is the place
            // that shows it.
            if (letter.DCtyp != gDokument || letter.dokID <= 0 || letter.geblockt > 0)
                continue;
            QString protocol;
            if (!cDokument || !cDokument->ValidateDokumentCanSendEMail(letter.dokID, protocol))
                continue;
            // The first mailable letter decides run and adviser for the whole recipient, even if
            // later letters belong to another adviser.
            if (letters.isEmpty())
                keys = letterKeys(letter);
            letters << letter.dokID;
            m_letterNodes.insert(letter.dokID, child);
        }
        // A recipient without a mailable letter is not added, which lets the caller recognise an
        // empty selection by the empty list.
        if (!letters.isEmpty()) {
            const IKundenMailEmpfaengerInfoPtr empf = CreateKundenEmpfInfo(keys.aktionsnr, keys.beraternr, rec.Info.empfadressid, rec.Info.empfpersnr);
            for (const int dokumentID : std::as_const(letters))
                empf->GetDokumente()->Add(dokumentID);
            info.EmpfInfo->Add(empf);
        }
    }
    // The walk also continues below recipients. No branch is visited twice as long as the selected
    // nodes are siblings.
    for (int i = 0; i < node->childCount(); ++i)
        GetKundenMailVersandInitData(node->child(i), info);
}

IKundenMailEmpfaengerInfoPtr TDCKundenMail::CreateKundenEmpfInfo(int run, int adviser, const QString &adressid, const QString &persnr)
{
    const auto info = TKundenMailEmpfaengerInfo::Create();
    info->SetAktionsNummer(run);
    info->SetBeraterNummer(adviser);
    info->SetEmpfaengerNummer(persnr);
    info->SetEmpfaengerAdressID(adressid);
    QString to, cc, bcc, anrede1, anrede2;
    bool gesperrt = false;
    qint64 personennummer = 0;
    if (cEmpfaenger) {
        // Has to run before the release list is searched, because it supplies the person number
        // used as the key there. Without cEmpfaenger the number stays 0 and the addresses stay
        // empty.
        cEmpfaenger->GetEmpfaengerEMail(persnr, adressid, to, cc, bcc, gesperrt, personennummer);
        cEmpfaenger->GetEmpfaengerBriefanrede(persnr, adressid, anrede1, anrede2);
    }
    info->SetBriefanrede1(anrede1);
    info->SetBriefanrede2(anrede2);
    IEmpfaengerDefaultDataPtr entry;
    if (DataModuleDaten) {
        TEmpfaengerDefault release(DataModuleDaten->QueryEmpfaengerDefault);
        entry = release.LoadByPersonennummer(personennummer);
    }
    // An address of blanks alone counts as lacking. The recipient's own address wins over the
    // release list whenever it has content.
    const auto own = [](const QString &address, const QString &other) { return address.trimmed().isEmpty() ? other : address; };
    if (entry) {
        info->SetEMailAdressAn(own(to, entry->GetEMailAn()));
        info->SetEMailAdressCC(own(cc, entry->GetEMailCC()));
        info->SetEMailAdressBcc(own(bcc, entry->GetEMailBCC()));
        // The entry replaces the recipient's own flag in both directions: a recipient blocked by
        // its own data is free again if the entry is not blocked.
        info->SetEMailGesperrt(entry->GetGesperrt());
    } else {
        info->SetEMailAdressAn(to);
        info->SetEMailAdressCC(cc);
        info->SetEMailAdressBcc(bcc);
        info->SetEMailGesperrt(gesperrt);
    }
    return info;
}

int TDCKundenMail::SendKundenMails(const TKundenMailSendInfo &info, int &count)
{
    count = 0;
    m_protokoll.clear();
    m_mailError.clear();
    // The chosen entries are gathered first, so that the progress maximum and the index count only
    // mails that will be attempted.
    QList<IKundenMailEmpfaengerSendInfoPtr> marked;
    for (const IKundenMailEmpfaengerSendInfoPtr &entry : info.EmpfSend->GetList())
        if (entry && entry->GetSendMail())
            marked << entry;

    kelmirad::TProgressService progress;
    progress.Show(QStringLiteral("Kunden E-Mails werden versendet..."));
    const int maximum = int(marked.size());

    // The attachments of all mails are laid out side by side before the first mail goes.
    TKundenMailPdfs pdfs;
    QStringList files;
    for (const IKundenMailEmpfaengerSendInfoPtr &entry : std::as_const(marked)) {
        const std::vector<int> &letters = entry->GetDokumente()->GetList();
        files << TclsKundenMail::AttachmentFiles(QList<int>(letters.begin(), letters.end())).Files;
    }
    // Stands outside the guarded step below: an exception here leaves the method before any mail
    // goes out, and no closing mail follows.
    pdfs.Convert(files);
    TPdfsScope scope(pdfs);

    // A failure that ends the series midway (a severe report raised, a database failure) is named in
    // the series' one message; what the mail in hand did is still recorded and the closing mail
    // still goes.
    bool inMail = false;
    QString failure;
    const int result = RunDCStep([&] {
        for (int i = 0; i < maximum; ++i) {
            const IKundenMailEmpfaengerSendInfoPtr &entry = marked[i];
            const QString bez = cEmpfaenger ? cEmpfaenger->GetEmpfaengerBez(entry->GetEmpfaengerNummer(), entry->GetEmpfaengerAdressID()) : QString();
            progress.Update(bez, maximum, i);
            TKundenMailParameter parameter = TKundenMailParameter::CreateNew();
            parameter.Aktionsnummer = entry->GetAktionsNummer();
            parameter.Beraternummer = entry->GetBeraterNummer();
            parameter.Subject = info.Subject;
            parameter.Body = info.Body;
            parameter.Datum = info.Datum;
            parameter.EMailAn = entry->GetEMailAdressAn();
            parameter.EMailCC = entry->GetEMailAdressCC();
            parameter.EMailBCC = entry->GetEMailAdressBcc();
            parameter.Briefanrede1 = entry->GetBriefanrede1();
            parameter.Briefanrede2 = entry->GetBriefanrede2();
            for (const int dokumentID : entry->GetDokumente()->GetList())
                parameter.AttachmentDocuments->Add(TKundenDocumentAttachment{dokumentID});
            // The flag is true only during the send. If an exception escapes it, the flag stays
            // true and the code after the step still records that mail's lines. An exception at
            // any other point finds it false, so the lines of the previous mail are not added a
            // second time.
            inMail = true;
            const int sent = cKundenMail->SendKundenMail(parameter);
            inMail = false;
            // Recorded before the result is checked, because a failed mail also has lines for the
            // protocol and may report letters as sent.
            m_protokoll << cKundenMail->xMailListe;
            ShowSentLetters(cKundenMail->SentLetters());
            // A mail that fails without an exception ends the series here and leaves `failure`
            // empty, so the reason must be fetched now, before the closing mail uses the same mail
            // object.
            if (sent != 1) {
                m_mailError = cKundenMail->LastError();
                return -1;
            }
            ++count;
            progress.Update(bez, maximum, i + 1);
        }
        return 1;
    }, failure);
    // Reached with text only when an exception ended the series; its text then becomes the reason
    // shown to the user.
    if (!failure.isEmpty()) {
        if (inMail) {
            m_protokoll << cKundenMail->xMailListe;
            ShowSentLetters(cKundenMail->SentLetters());
        }
        m_mailError = failure;
    }

    // The user learns how many mails went out, also after a failure. Its own result, a failure
    // included, is not evaluated: it is logged and written into the protocol.
    cKundenMail->xMailListe.clear();
    QString closing;
    RunDCStep(
        [&] {
            cKundenMail->AddRecipient(cEMailUser ? cEMailUser->getMailAdress() : QString());
            cKundenMail->SetBody(QStringLiteral("Es wurden ") + QString::number(count)
                                 + QStringLiteral(" E-Mails mit Anforderungsschreiben an Kunden versendet.\n"
                                                  "Weitere Informationen finden Sie im Menü Tools im Mailprotokoll."));
            return cKundenMail->SendMail(QStringLiteral("Kelmirad: Mailversand an Kunden abgeschlossen"), 0, 0,
                                         SBIni ? SBIni->xMailModulSettings.xKundenMailAbsender->ReadAlpha() : QString());
        },
        closing);
    // The list was emptied before the closing mail, so these lines belong to that mail alone.
    m_protokoll << cKundenMail->xMailListe;
    if (!closing.isEmpty())
        m_protokoll << closing;
    progress.Hide();
    return result;
}

void TDCKundenMail::ShowSentLetters(const QList<int> &letters)
{
    for (const int dokumentID : letters) {
        TDCNode *node = m_letterNodes.value(dokumentID);
        // Letters without a collected node are skipped, as are those already marked as sent, so
        // mailing a letter again does not repeat the update of its parents.
        if (!node || node->record().gesendet > 0)
            continue;
        // Set before the updates, so that they find the new state in the record.
        node->record().gesendet = 1;
        m_tree.UpdateNode(node);
        m_tree.UpdateParents(node, 0, 0, 1);
    }
}

void TDCKundenMail::KundenMailsNeutralPost()
{
    m_windows.ShowMemo(QStringList{QStringLiteral("Mail-Protokoll"), QStringLiteral("==============")} + m_protokoll);
}

void TDCKundenMail::EmpfEMailValidateExecute(const QList<TDCNoderec> &letters)
{
    m_windows.ShowValidation(ValidationText(letters));
}

QString TDCKundenMail::ValidationText(const QList<TDCNoderec> &letters)
{
    // Besides giving a readable answer, this protects the access to the first key further down.
    if (letters.isEmpty())
        return QStringLiteral(">> keine Knoten ausgewählt <<");
    // Runs parallel to the letters: the same index belongs to the same letter.
    QList<TDCFilter> keys;
    for (const TDCNoderec &letter : letters)
        keys << letterKeys(letter);
    QString result;
    int refused = 0;
    // Each pass handles one block of neighbouring letters with the same adviser and continues
    // where it ended. The inner loop takes at least the letter at `start`, so the outer one always
    // advances. Advisers 4, 4, 7, 4 give three groups: 4, 7 and 4 again.
    for (int start = 0; start < letters.size();) {
        const int adviser = keys[start].beraternr;
        QString group;
        int end = start;
        for (; end < letters.size() && keys[end].beraternr == adviser; ++end) {
            QString protocol;
            if (cDokument && !cDokument->ValidateDokumentCanSendEMail(letters[end].dokID, protocol)) {
                group += QStringLiteral("\n") + protocol;
                ++refused;
            }
        }
        const QString name = cBerater ? cBerater->GetBeratername(adviser, true) : QString();
        result += QStringLiteral("\n\n") + name + QStringLiteral("\n")
                  + (group.trimmed().isEmpty() ? QStringLiteral(">> Alle Empfänger können problemlos angeschrieben werden <<") : group.trimmed());
        start = end;
    }
    // Only the first letter's run is named, even when the letters come from several runs. If that
    // run cannot be read, the heading is just its number.
    const int run = keys.first().aktionsnr;
    TAktionRec aktion;
    QString heading = QStringLiteral("Aktion ") + QString::number(run);
    if (cAktion && cAktion->GetAktion(run, aktion) == 1) {
        heading += QStringLiteral(" - ") + aktion.datum.toString(QStringLiteral("dd.MM.yyyy"));
        if (!aktion.aktionname.trimmed().isEmpty())
            heading += QStringLiteral(" - ") + aktion.aktionname;
    }
    // The problems alone do not tell what a series would send.
    const int total = int(letters.size());
    // Noun and verb follow different numbers: the noun the total, the verb the mailable ones.
    // Three letters with one refused give "2 von 3 Empfängern können", with two refused "1 von 3
    // Empfängern kann".
    const QString summary = QStringLiteral("%1 von %2 %3 per E-Mail angeschrieben werden.")
                                .arg(total - refused)
                                .arg(total == 1 ? QStringLiteral("1 Empfänger") : QString::number(total) + QStringLiteral(" Empfängern"))
                                .arg(total - refused == 1 ? QStringLiteral("kann") : QStringLiteral("können"));
    return heading + QStringLiteral("\n\n") + result.trimmed() + QStringLiteral("\n\n") + summary;
}
