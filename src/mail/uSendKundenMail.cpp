/*
 * Prepares the customer-mail dialog: it checks each recipient, groups them by adviser, keeps the
 * ticks and returns the chosen ones. Init must come first; it reads names, addresses, attachments
 * and check results once into FRecipients. BuildTree derives the visible nodes from that store and
 * runs again at each filter change. Ticks live only in the visible rows, which SelectedCount,
 * CheckOk and GetResult read. A row's Index leads back to the recipient object in the init list.
 */
#include "uSendKundenMail.h"

#include "Clock.h"
#include "Interaction.h"
#include "clsBerater.h"
#include "clsEMailUser.h"
#include "clsEmpfaenger.h"
#include "clsEmpfaengerDefault.h"
#include "clsIni.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "uInterfaceAdmin.h"
#include "uSettingsInterfaces.h"

#include <QFileInfo>

const QString TSendKundenMailLogic::LayoutName = QStringLiteral("SendKundenMail_TreeListBerater");
const QString TSendKundenMailLogic::SwitchEmpfOhne = QStringLiteral("KundenMail_EmpfOhne");
const QString TSendKundenMailLogic::SwitchEmpfInvalid = QStringLiteral("KundenMail_EmpfInvalid");

namespace {

std::shared_ptr<kelmirad::IUserSettingsService> userSettings()
{
    // Stays null when there is no interface administration or it finds no such service; Init then
    // keeps the current filter values and SaveSwitches stores nothing.
    std::shared_ptr<kelmirad::IUserSettingsService> settings;
    if (kelmirad::InterfaceAdmin())
        kelmirad::InterfaceAdmin()->TryFindInterface(settings);
    return settings;
}

} // namespace

TSendKundenMailLogic::TSendKundenMailLogic()
    : Datum(kelmirad::programClock().now().date())
{
}

void TSendKundenMailLogic::Init(const TKundenMailInitInfo &info)
{
    // Kept for GetResult, which returns the recipient objects of this list and not the copied row
    // texts.
    FInitInfo = info;
    if (const auto settings = userSettings()) {
        FEmpfOhne = settings->GetBooleanSetting(SwitchEmpfOhne, true);
        FEmpfInvalid = settings->GetBooleanSetting(SwitchEmpfInvalid, true);
    }
    Subject = info.DefaultSubject;
    Body = info.DefaultBody;

    FRecipients.clear();
    FBeraterNamen.clear();
    const int count = info.EmpfInfo ? info.EmpfInfo->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        const IKundenMailEmpfaengerInfoPtr empf = info.EmpfInfo->GetItem(i);
        Recipient r;
        r.Beraternummer = empf->GetBeraterNummer();
        // The position in the init list, not in the tree, so it stays valid when filters hide
        // other rows.
        r.Row.Index = i;
        r.Row.Bezeichnung = cEmpfaenger ? cEmpfaenger->GetEmpfaengerBez(empf->GetEmpfaengerNummer(), empf->GetEmpfaengerAdressID()) : QString();
        r.Row.EMailAn = empf->GetEMailAdressAn();
        r.Row.EMailCC = empf->GetEMailAdressCC();
        r.Row.EMailBcc = empf->GetEMailAdressBcc();
        r.Row.CountDocuments = CountDocuments(*empf);
        r.State = CheckRecipient(*empf, r.Row.Info);
        r.Row.Enabled = r.State == Check::Ok;
        // Recognised by the wording of the message from CheckRecipient. If that text loses the
        // word "freigegeben", blocked recipients are shown like other inactive rows.
        r.Row.BlockedStyle = !r.Row.Enabled && r.Row.Info.contains(QStringLiteral("freigegeben"), Qt::CaseInsensitive);
        // The name is looked up once per adviser, however many recipients the adviser has.
        if (!FBeraterNamen.contains(r.Beraternummer))
            FBeraterNamen.insert(r.Beraternummer, cBerater ? cBerater->GetBeratername(r.Beraternummer, true) : QString());
        FRecipients << r;
    }
    BuildTree();
}

TSendKundenMailLogic::Check TSendKundenMailLogic::CheckRecipient(const IKundenMailEmpfaengerInfo &info, QString &text)
{
    text.clear();
    const QString an = info.GetEMailAdressAn();
    const QString cc = info.GetEMailAdressCC();
    const QString bcc = info.GetEMailAdressBcc();
    // The order of the tests decides the state and so the filter that applies: a blocked recipient
    // without any address counts as OhneAdresse and disappears with that filter.
    if (an.trimmed().isEmpty() && cc.trimmed().isEmpty() && bcc.trimmed().isEmpty()) {
        text = QStringLiteral("Für den Empfänger ist keine E-Mail Adresse hinterlegt!");
        return Check::OhneAdresse;
    }
    // The entries refer to the three local strings above, which must outlive this table.
    const struct {
        const QString &address;
        const char *label;
    } addresses[] = {{an, " (EMail An)"}, {cc, " (EMail Cc)"}, {bcc, " (EMail Bcc)"}};
    // Stops at the first bad address in the order An, Cc, Bcc; the label tells the user which
    // field it was.
    for (const auto &a : addresses) {
        QString message;
        if (!TEmpfaengerDefault::CheckEMailAdress(a.address, message)) {
            text = message + QString::fromUtf8(a.label);
            return Check::Ungueltig;
        }
    }
    if (info.GetEMailGesperrt()) {
        text = QStringLiteral("Empfänger nicht für E-Mailversand freigegeben!");
        return Check::Gesperrt;
    }
    return Check::Ok;
}

int TSendKundenMailLogic::CountDocuments(const IKundenMailEmpfaengerInfo &info)
{
    const kelmirad::IWGListPtr<int> letters = info.GetDokumente();
    if (!letters)
        return 0;
    int count = 0;
    for (const int dokumentID : letters->GetList()) {
        // The letter itself always counts, its attachments only if the file exists: one letter
        // with an existing template attachment and two existing papers gives 1 + 1 + 2 = 4.
        ++count;
        QString anhang;
        if (cVorlage && cVorlage->GetDokumentVorlagenAnhang(dokumentID, anhang) && QFileInfo(anhang).isFile())
            ++count;
        if (!cUnterlage)
            continue;
        const kelmirad::IWGListPtr<QString> papers = cUnterlage->GetDokumentUnterlagenAnhaenge(dokumentID);
        for (const QString &paper : papers->GetList())
            if (QFileInfo(paper).isFile())
                ++count;
    }
    return count;
}

void TSendKundenMailLogic::BuildTree()
{
    FNodes.clear();
    // Maps an adviser to a position in FNodes. Positions stay right while the list grows, whereas
    // pointers to its nodes might not.
    QHash<int, int> nodeOf;
    for (const Recipient &r : std::as_const(FRecipients)) {
        // The filters hide only recipients without an address or with an invalid one; blocked ones
        // stay visible, though disabled.
        if ((r.State == Check::OhneAdresse && !FEmpfOhne) || (r.State == Check::Ungueltig && !FEmpfInvalid))
            continue;
        // A node is made at the adviser's first visible recipient, so an adviser whose recipients
        // are all hidden has none. Advisers 7, 3, 7 give node 7 with rows 0 and 2, then node 3
        // with row 1.
        if (!nodeOf.contains(r.Beraternummer)) {
            nodeOf.insert(r.Beraternummer, int(FNodes.size()));
            FNodes << TSendKundenMailNode{r.Beraternummer, FBeraterNamen.value(r.Beraternummer), {}};
        }
        TSendKundenMailRow row = r.Row;
        // Ticks made by hand are lost here, because the stored rows do not hold them.
        row.Checked = row.Enabled;
        FNodes[nodeOf.value(r.Beraternummer)].Rows << row;
    }
}

void TSendKundenMailLogic::SetEmpfOhne(bool show)
{
    FEmpfOhne = show;
    BuildTree();
}

void TSendKundenMailLogic::SetEmpfInvalid(bool show)
{
    FEmpfInvalid = show;
    BuildTree();
}

void TSendKundenMailLogic::SaveSwitches() const
{
    if (const auto settings = userSettings()) {
        settings->SetBooleanSetting(SwitchEmpfOhne, FEmpfOhne);
        settings->SetBooleanSetting(SwitchEmpfInvalid, FEmpfInvalid);
    }
}

const TSendKundenMailRow *TSendKundenMailLogic::Row(int index) const
{
    // Searches the visible rows only, so a filtered recipient gives null. The pointer leads into
    // FNodes and must not be kept across Init or a filter change, which rebuild that list.
    for (const TSendKundenMailNode &node : FNodes)
        for (const TSendKundenMailRow &row : node.Rows)
            if (row.Index == index)
                return &row;
    return nullptr;
}

bool TSendKundenMailLogic::SetChecked(int index, bool checked)
{
    auto *row = const_cast<TSendKundenMailRow *>(Row(index));
    // Refusing disabled rows keeps a recipient that failed its check from ever being ticked.
    if (!row || !row->Enabled)
        return false;
    row->Checked = checked;
    return true;
}

void TSendKundenMailLogic::SelectAll()
{
    for (TSendKundenMailNode &node : FNodes)
        for (TSendKundenMailRow &row : node.Rows)
            row.Checked = row.Enabled;
}

void TSendKundenMailLogic::DeselectAll()
{
    for (TSendKundenMailNode &node : FNodes)
        for (TSendKundenMailRow &row : node.Rows)
            row.Checked = false;
}

int TSendKundenMailLogic::SelectedCount() const
{
    int count = 0;
    // Hidden recipients are not in FNodes and so are neither counted nor sent.
    for (const TSendKundenMailNode &node : FNodes)
        for (const TSendKundenMailRow &row : node.Rows)
            count += row.Checked && row.Enabled ? 1 : 0;
    return count;
}

QString TSendKundenMailLogic::CountText() const
{
    return QStringLiteral("Anzahl ausgewählter Empfänger: ") + QString::number(SelectedCount());
}

bool TSendKundenMailLogic::CheckOk() const
{
    kelmirad::Interaction &ui = kelmirad::interaction();
    // The tests go from general to particular, and the first that fails ends the check with its
    // own message.
    if (!SBIni || !SBIni->xMailSettings.MailServer().active) {
        ui.warning(QStringLiteral("Der Mailserver ist abgeschaltet."));
        return false;
    }
    if (!cEMailUser || cEMailUser->getMailAdress().trimmed().isEmpty()) {
        ui.error(QStringLiteral("Ihr aktuell angemeldeter Benutzer ist nicht als Mail-Absender eingetragen.\r"
                                "Vor dem Versenden der Mails müssen Sie dies in den administrativen Aufgaben nachholen."));
        return false;
    }
    const int selected = SelectedCount();
    if (selected < 1) {
        ui.information(QStringLiteral("Es wurden keine Empfänger zum Mailversand selektiert."));
        return false;
    }
    // Only several recipients need a confirmation; a single one passes without a question, and a
    // refusal keeps the dialog open.
    if (selected > 1)
        return ui.confirm(QStringLiteral("Es ist mehr als ein Empfänger für den Mailversand ausgewählt. \r\n"
                                         "Soll der Versand jetzt gestartet werden?"));
    return true;
}

void TSendKundenMailLogic::GetResult(TKundenMailSendInfo &result) const
{
    result.Subject = Subject;
    result.Body = Body;
    result.Datum = Datum.startOfDay();
    // A new list, so that a result object used before does not keep its old recipients.
    result.EmpfSend = kelmirad::TWGList<IKundenMailEmpfaengerSendInfoPtr>::Create();
    const int count = FInitInfo.EmpfInfo ? FInitInfo.EmpfInfo->GetCount() : 0;
    for (const TSendKundenMailNode &node : FNodes)
        for (const TSendKundenMailRow &row : node.Rows) {
            // The range test protects GetItem should the init list have become shorter since Init.
            if (!row.Checked || !row.Enabled || row.Index < 0 || row.Index >= count)
                continue;
            const IKundenMailEmpfaengerSendInfoPtr send = AsSendInfo(FInitInfo.EmpfInfo->GetItem(row.Index));
            if (!send)
                continue;
            // Sets the mark on the recipient object itself, so everyone who holds that object sees
            // it.
            send->SetSendMail(true);
            result.EmpfSend->Add(send);
        }
}
