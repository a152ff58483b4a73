/*
 * Turns a node kind and a selection into context menu entries, decides which of them can be used,
 * and runs the chosen one. PopupState starts from a full set and takes entries away by kind, facts
 * and selection size. Filter then keeps only connected actions whose condition holds, and none
 * while BusyState reports a job. Handlers reach m_handlers through Connect, so an action stays
 * disabled until that call. Execute looks the handler up again and passes it to RunDCJob. The tree
 * helpers at the end serve jobs that walk a branch or a set of selected siblings.
 */
#include "uDataCenterActions.h"

#include "clsDokument.h"
#include "clsIni.h"
#include "clsModule.h"
#include "clsVorlage.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "uBusyState.h"
#include "uDataCenter.h"
#include "uDCJob.h"
#include "uDCPaperActions.h"
#include "uDCTreeModel.h"

#include <algorithm>

namespace {

TDCMenuEntry entry(TDCAction action)
{
    // The text comes from Caption, so an action reads the same in every menu that lists it.
    return TDCMenuEntry{TDataCenterActions::Caption(action), action, {}, false};
}

TDCMenuEntry submenu(const QString &caption, const QList<TDCAction> &actions)
{
    // The head of a submenu carries no action, so there is nothing to execute on it; only its
    // children have one.
    TDCMenuEntry menu{caption, std::nullopt, {}, false};
    for (TDCAction action : actions)
        menu.submenu << entry(action);
    return menu;
}

TDCMenuEntry separator()
{
    return TDCMenuEntry{QString(), std::nullopt, {}, true};
}

TDCMenuEntry kundenmail()
{
    // Shared by the gAktion and gBerater menus; gSachbearbeiter and gEmpfaenger put their mail
    // entries straight into the menu.
    return submenu(QStringLiteral("Kundenmail"), {TDCAction::KundenMail, TDCAction::KundenMailValidieren});
}

bool readBoole(TSBSingleIni *setting)
{
    // A setting that does not exist counts as switched off.
    return setting && setting->ReadBoole();
}

// The entries that need exactly one selected node.
const TDCActionSet &singleOnly()
{
    // PopupState takes these out unless exactly one node is selected. StBListeOeffnen and
    // StBListeNeu get their single-node rule only from here, whereas the Beraterliste entries are
    // missing because PopupState tests them for a single node itself.
    static const TDCActionSet set{TDCAction::Loeschen,
                                  TDCAction::Umbenennen,
                                  TDCAction::ListenAlleNeu,
                                  TDCAction::StBListeOeffnen,
                                  TDCAction::StBListeNeu,
                                  TDCAction::UnterlagenlisteOeffnen,
                                  TDCAction::UnterlagenlisteDrucken,
                                  TDCAction::UnterlagenlisteNeu,
                                  TDCAction::RoutinglisteOeffnen,
                                  TDCAction::RoutinglisteDrucken,
                                  TDCAction::RoutinglisteNeu,
                                  TDCAction::SBListeDrucken,
                                  TDCAction::SBListeNeu,
                                  TDCAction::SBListeMail,
                                  TDCAction::Oeffnen,
                                  TDCAction::DokumentVerschieben};
    return set;
}

void collectDocuments(const TDCNode *node, QList<TDCNoderec> &records)
{
    // The node is added before its children are visited, which gives the records the order of the
    // tree from top to bottom.
    if (node->record().DCtyp == gDokument)
        records << node->record();
    for (int i = 0; i < node->childCount(); ++i)
        collectDocuments(node->child(i), records);
}

} // namespace

TDCPopupFacts TDCPopupFacts::Read(const TDCNode *node)
{
    // Every fact starts as false, so whatever cannot be read below leaves its entries disabled.
    TDCPopupFacts facts;
    if (SBIni) {
        facts.beraterlisteEmpf = readBoole(SBIni->xBaseSettings.xPrintBeraterlisteEmpf);
        facts.beraterlisteKD = readBoole(SBIni->xBaseSettings.xPrintBeraterlisteKD);
        facts.sbListeEmpf = readBoole(SBIni->xSBModulSettings.xSBListenEmpf);
        facts.sbListeKD = readBoole(SBIni->xSBModulSettings.xSBListenKD);
    }
    facts.steuerberaterModul = QVModule && QVModule->HasSteuerberater();
    // Without a node the settings and the module flag still hold; only the facts about data and
    // template stay false.
    if (!node)
        return facts;
    const TDCNoderec &rec = node->record();
    const int run = rec.Info.aktionsnr;
    // The setting is tested first, so AnyData is not asked for a list that is switched off or
    // whose object is missing. Only a result of exactly 1 counts as data.
    if (rec.DCtyp == gBerater) {
        facts.listeEmpfDaten = facts.beraterlisteEmpf && crbBeraterliste && crbBeraterliste->AnyData(run, rec.Info.beraternr) == 1;
        facts.listeKDDaten = facts.beraterlisteKD && crbBeraterlisteKD && crbBeraterlisteKD->AnyData(run, rec.Info.beraternr) == 1;
    } else if (rec.DCtyp == gSachbearbeiter) {
        // The same two fields are filled as for an adviser, here by sbnr. They say nothing about
        // the kind they belong to, which is why PopupState checks the kind again before using
        // them.
        facts.listeEmpfDaten = facts.sbListeEmpf && crbSBliste && crbSBliste->AnyData(run, rec.Info.sbnr) == 1;
        facts.listeKDDaten = facts.sbListeKD && crbSBListeKD && crbSBListeKD->AnyData(run, rec.Info.sbnr) == 1;
    } else if (rec.DCtyp == gDokument && facts.steuerberaterModul && cDokument && cVorlage) {
        // The template is looked up only for a letter and only with the module on, since no other
        // entry depends on it.
        const int vorlage = cDokument->GetVorlagenNummer(rec.dokID);
        QString typ;
        // A number of 0 or less means no template to ask about. The comparison ignores case and
        // surrounding blanks, so " b " counts as "B". The call needs typ as an argument, but only
        // its return value is used.
        facts.vorlageTypB = vorlage > 0 && cVorlage->GetBriefTyp(vorlage, typ).trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
    }
    return facts;
}

TDataCenterActions::TDataCenterActions(TDataCenter &center) : m_center(center) {}

TDCTreeNode TDataCenterActions::TreeNode(TDCNode &node) const
{
    // Passes m_select as it stands at this moment, so SetSelector has to be called before a job
    // asks for its nodes.
    return TDCTreeNode(m_center.Tree(), node, m_select);
}

void TDataCenterActions::ShowSelectedPage() const
{
    // With several nodes selected, or none, there is no single page to show again and the call
    // does nothing.
    if (!m_center.MultiSelected() && m_center.SelectedNode())
        m_center.ChangeTreeViewNode({m_center.SelectedNode()});
}

QString TDataCenterActions::Caption(TDCAction action)
{
    // Several actions share one caption, so a caption cannot be used to find its action: "Drucken"
    // stands for five of them. There is no default branch, which lets a compiler that checks enum
    // switches report an action left out here.
    switch (action) {
    case TDCAction::Drucken:
    case TDCAction::BeraterlisteDrucken:
    case TDCAction::SBListeDrucken:
    case TDCAction::UnterlagenlisteDrucken:
    case TDCAction::RoutinglisteDrucken:
        return QStringLiteral("Drucken");
    case TDCAction::Umbenennen:
        return QStringLiteral("Umbenennen");
    case TDCAction::NeuErzeugen:
    case TDCAction::BeraterlisteNeu:
    case TDCAction::SBListeNeu:
    case TDCAction::RoutinglisteNeu:
    case TDCAction::StBListeNeu:
        return QStringLiteral("Neu erzeugen");
    case TDCAction::UnterlagenlisteNeu:
        return QStringLiteral("Neu erstellen");
    case TDCAction::NeuErzeugenGeaendert:
        return QStringLiteral("Neu erzeugen (nur geänderte)");
    case TDCAction::Blockieren:
        return QStringLiteral("Blockieren");
    case TDCAction::BlockierungAufheben:
        return QStringLiteral("Blockierung aufheben");
    case TDCAction::Loeschen:
        return QStringLiteral("Löschen");
    case TDCAction::ListenAlleNeu:
        return QStringLiteral("Alle Listen neu erzeugen");
    case TDCAction::BeraterlisteOeffnenEmpf:
    case TDCAction::SBListeOeffnenEmpf:
        return QStringLiteral("Öffnen (Empf)");
    case TDCAction::BeraterlisteOeffnenKD:
    case TDCAction::SBListeOeffnenKD:
        return QStringLiteral("Öffnen (Kunde)");
    case TDCAction::BeraterlisteMail:
    case TDCAction::SBListeMail:
        return QStringLiteral("Mails senden");
    case TDCAction::UnterlagenlisteOeffnen:
    case TDCAction::RoutinglisteOeffnen:
    case TDCAction::StBListeOeffnen:
    case TDCAction::Oeffnen:
        return QStringLiteral("Öffnen");
    case TDCAction::KundenMail:
        return QStringLiteral("E-Mailversand an Kunden");
    case TDCAction::KundenMailValidieren:
        return QStringLiteral("E-Mailversand an Kunden validieren");
    case TDCAction::DokumentVerschieben:
        return QStringLiteral("Dokument verschieben");
    case TDCAction::KundeBlockieren:
        return QStringLiteral("Kunde blockieren");
    case TDCAction::KundeBlockierungAufheben:
        return QStringLiteral("Kunde Blockierung aufheben");
    case TDCAction::BeraterOEAendern:
        return QStringLiteral("Berater-OE ändern");
    case TDCAction::Unterdruecken:
        return QStringLiteral("Unterdrücken");
    case TDCAction::UnterdrueckungAufheben:
        return QStringLiteral("Unterdrückung aufheben");
    }
    // Reached only by a value that no case handles.
    return QString();
}

QList<TDCMenuEntry> TDataCenterActions::Menu(TDCGroup kind)
{
    using A = TDCAction;
    // The result depends on the kind alone and lists disabled entries too; whether an entry can be
    // used is settled separately by Enabled.
    switch (kind) {
    case gAktion:
        return {entry(A::Drucken),
                kundenmail(),
                entry(A::Umbenennen),
                entry(A::NeuErzeugen),
                entry(A::NeuErzeugenGeaendert),
                entry(A::Blockieren),
                entry(A::BlockierungAufheben),
                entry(A::Loeschen),
                separator(),
                entry(A::ListenAlleNeu),
                submenu(QStringLiteral("Liste Berater"), {A::BeraterlisteOeffnenEmpf, A::BeraterlisteNeu, A::BeraterlisteDrucken, A::BeraterlisteMail}),
                submenu(QStringLiteral("Liste Sachbearbeiter"), {A::StBListeOeffnen, A::SBListeNeu, A::SBListeDrucken, A::SBListeMail}),
                submenu(QStringLiteral("Liste Unterdrückte Unterlagen"), {A::UnterlagenlisteOeffnen, A::UnterlagenlisteDrucken, A::UnterlagenlisteNeu}),
                submenu(QStringLiteral("Liste OE-Routing"), {A::RoutinglisteOeffnen, A::RoutinglisteDrucken, A::RoutinglisteNeu})};
    case gBerater:
        return {entry(A::Drucken),
                kundenmail(),
                entry(A::NeuErzeugen),
                entry(A::NeuErzeugenGeaendert),
                entry(A::Blockieren),
                entry(A::BlockierungAufheben),
                submenu(QStringLiteral("Liste Berater"),
                        {A::BeraterlisteOeffnenEmpf, A::BeraterlisteOeffnenKD, A::BeraterlisteNeu, A::BeraterlisteDrucken, A::BeraterlisteMail})};
    case gSachbearbeiter:
        return {entry(A::Drucken),
                entry(A::KundenMail),
                entry(A::NeuErzeugen),
                entry(A::Blockieren),
                entry(A::BlockierungAufheben),
                submenu(QStringLiteral("Liste Sachbearbeiter"), {A::SBListeOeffnenEmpf, A::SBListeOeffnenKD, A::SBListeNeu, A::SBListeDrucken, A::SBListeMail})};
    case gEmpfaenger:
        return {entry(A::KundenMail), entry(A::KundenMailValidieren)};
    case gPapierkategorie:
        return {entry(A::Drucken), entry(A::NeuErzeugen), entry(A::Blockieren), entry(A::BlockierungAufheben)};
    case gDokument:
        return {entry(A::Oeffnen),
                entry(A::Drucken),
                entry(A::NeuErzeugen),
                entry(A::Blockieren),
                entry(A::BlockierungAufheben),
                entry(A::DokumentVerschieben),
                submenu(QStringLiteral("Liste Steuerberater"), {A::StBListeOeffnen, A::StBListeNeu})};
    case gKunde:
        return {entry(A::KundeBlockieren), entry(A::KundeBlockierungAufheben), entry(A::BeraterOEAendern)};
    // An empty list tells the caller that this kind has no context menu.
    default:
        return {};
    }
}

QList<TDCMenuEntry> TDataCenterActions::PaperMenu()
{
    return {entry(TDCAction::Unterdruecken), entry(TDCAction::UnterdrueckungAufheben)};
}

void TDataCenterActions::Connect(TDCAction action, Handler handler, Condition condition)
{
    // Inserting under an existing key replaces handler and condition together, so a condition from
    // an earlier call does not survive. An empty condition is stored as it is and recognised in
    // Filter.
    m_handlers.insert(action, Connection{std::move(handler), std::move(condition)});
}

TDCActionSet TDataCenterActions::PopupState(const TDCSelection &selection, const TDCPopupFacts &facts)
{
    using A = TDCAction;
    // Uses nothing but its arguments, so the rules can be tried with any combination of facts
    // without settings or lists behind them.
    TDCActionSet enabled;
    // Walks the enum by number. This needs Drucken to stay the first enumerator,
    // UnterdrueckungAufheben the last, and no gaps between them; an action added after the last
    // would never be enabled.
    for (int a = int(A::Drucken); a <= int(A::UnterdrueckungAufheben); ++a)
        enabled.insert(A(a));
    const bool single = selection.Single();
    // Can only take an action out, never put one back. The rules may therefore stand in any order,
    // and an action named in two of them needs both to hold.
    const auto set = [&enabled](A action, bool on) {
        if (!on)
            enabled.remove(action);
    };
    // The lists of advisers and clerks follow their settings; the "Öffnen" entries only on
    // their own node with data.
    set(A::BeraterlisteNeu, single && (facts.beraterlisteEmpf || facts.beraterlisteKD));
    set(A::BeraterlisteDrucken, single && (facts.beraterlisteEmpf || facts.beraterlisteKD));
    set(A::BeraterlisteMail, single && (facts.beraterlisteEmpf || facts.beraterlisteKD));
    set(A::SBListeNeu, single && (facts.sbListeEmpf || facts.sbListeKD));
    set(A::SBListeDrucken, single && (facts.sbListeEmpf || facts.sbListeKD));
    set(A::SBListeMail, single && (facts.sbListeEmpf || facts.sbListeKD));
    // Without a node under the mouse the kind is gNone, which fails every kind test below.
    const TDCGroup kind = selection.current ? selection.current->record().DCtyp : gNone;
    set(A::BeraterlisteOeffnenEmpf, kind == gBerater && single && facts.beraterlisteEmpf && facts.listeEmpfDaten);
    set(A::BeraterlisteOeffnenKD, kind == gBerater && single && facts.beraterlisteKD && facts.listeKDDaten);
    set(A::SBListeOeffnenEmpf, kind == gSachbearbeiter && single && facts.sbListeEmpf && facts.listeEmpfDaten);
    set(A::SBListeOeffnenKD, kind == gSachbearbeiter && single && facts.sbListeKD && facts.listeKDDaten);
    // The tax-adviser list belongs to a letter of type "B" with the module on.
    const bool stb = kind == gDokument && facts.steuerberaterModul && facts.vorlageTypB;
    set(A::StBListeOeffnen, stb);
    set(A::StBListeNeu, stb);
    // No selected node counts as not single, just like several. With three nodes Loeschen and
    // Umbenennen go, while Drucken and NeuErzeugen stay.
    if (!single)
        enabled -= singleOnly();
    // The paper grid has a menu of its own.
    enabled.remove(A::Unterdruecken);
    enabled.remove(A::UnterdrueckungAufheben);
    return enabled;
}

TDCActionSet TDataCenterActions::PaperPopupState(const TDCSelection &selection) const
{
    // The page counts its rows from 1.
    const TDCPaperMenuState state = TDCPaperActions(m_center).OnUnterlagenUnterdruckUpdate(selection.unterlagenRow + 1);
    // Starts empty and adds, the reverse of PopupState, because the page itself reports what its
    // row allows.
    TDCActionSet enabled;
    if (state.Unterdruecken)
        enabled.insert(TDCAction::Unterdruecken);
    if (state.Aufheben)
        enabled.insert(TDCAction::UnterdrueckungAufheben);
    // The paper entries pass the same test for handler, condition and running job as those of the
    // tree.
    return Filter(enabled, selection);
}

TDCActionSet TDataCenterActions::Enabled(const TDCSelection &selection) const
{
    // The facts are read anew on each call, so a changed setting or a newly filled list shows the
    // next time a menu is prepared.
    return Enabled(selection, TDCPopupFacts::Read(selection.current));
}

TDCActionSet TDataCenterActions::Enabled(const TDCSelection &selection, const TDCPopupFacts &facts) const
{
    return Filter(PopupState(selection, facts), selection);
}

TDCActionSet TDataCenterActions::Filter(const TDCActionSet &enabled, const TDCSelection &selection) const
{
    TDCActionSet result;
    // Leaves before any condition is called, so conditions are not evaluated in the middle of a
    // job.
    if (BusyState().isBusy())
        return result;
    for (TDCAction action : enabled) {
        // A missing condition counts as fulfilled. It has to be tested before the call, because
        // calling an empty std::function throws.
        const auto found = m_handlers.constFind(action);
        if (found != m_handlers.constEnd() && (!found->condition || found->condition(selection)))
            result.insert(action);
    }
    return result;
}

bool TDataCenterActions::Execute(TDCAction action, const TDCSelection &selection)
{
    const auto found = m_handlers.constFind(action);
    // Only the connection and the busy state are checked here. The rules of PopupState and the
    // handler's condition are not asked again, so a caller that wants them respected consults
    // Enabled first.
    if (found == m_handlers.constEnd() || BusyState().isBusy())
        return false;
    // The handler may connect others meanwhile; it runs from its own copy.
    const Handler handler = found->handler;
    // Handler and selection are captured by reference, so the work has to be finished before
    // RunDCJob returns.
    RunDCJob([&handler, &selection] {
        handler(selection);
        return 1;
    });
    // True says that the action was handed over, not that it succeeded; the result of RunDCJob is
    // not passed on.
    return true;
}

QList<TDCNoderec> TDataCenterActions::FindDocumentNodes(const TDCNode *node)
{
    QList<TDCNoderec> records;
    // A null node gives an empty list, so callers need no check of their own.
    if (node)
        collectDocuments(node, records);
    return records;
}

bool TDataCenterActions::IsNodeInTreeBranch(const TDCNode *node, TDCGroup kind)
{
    if (!node)
        return false;
    // The node itself is tested before its children and the search ends at the first match, so a
    // hit near the top costs little even in a large branch.
    if (node->record().DCtyp == kind)
        return true;
    for (int i = 0; i < node->childCount(); ++i)
        if (IsNodeInTreeBranch(node->child(i), kind))
            return true;
    return false;
}

QList<TDCNode *> TDataCenterActions::InSiblingOrder(QList<TDCNode *> nodes)
{
    // Works on a copy, so the caller's list keeps its order: indexes 4, 1, 3 come back as 1, 3, 4.
    // The index counts within one parent only; nodes of different parents with equal indexes keep
    // the order they came in.
    std::stable_sort(nodes.begin(), nodes.end(), [](const TDCNode *a, const TDCNode *b) { return a->index() < b->index(); });
    return nodes;
}
