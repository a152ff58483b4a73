#pragma once

#include "uDCTreeNode.h"
#include "uDCTypes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class TDataCenter;
class TDCNode;

// Every entry of the data center's context menus: of the tree by node kind and of the customer
// page's paper grid. Entries that stand in several menus are one action.
enum class TDCAction {
    Drucken,
    Umbenennen,
    NeuErzeugen,
    NeuErzeugenGeaendert,
    Blockieren,
    BlockierungAufheben,
    Loeschen,
    // Lists of the run.
    ListenAlleNeu,
    BeraterlisteOeffnenEmpf,
    BeraterlisteOeffnenKD,
    BeraterlisteNeu,
    BeraterlisteDrucken,
    BeraterlisteMail,
    SBListeOeffnenEmpf,
    SBListeOeffnenKD,
    SBListeNeu,
    SBListeDrucken,
    SBListeMail,
    UnterlagenlisteOeffnen,
    UnterlagenlisteDrucken,
    UnterlagenlisteNeu,
    RoutinglisteOeffnen,
    RoutinglisteDrucken,
    RoutinglisteNeu,
    StBListeOeffnen,
    StBListeNeu,
    // Customer mail.
    KundenMail,
    KundenMailValidieren,
    // Letters and customers.
    Oeffnen,
    DokumentVerschieben,
    KundeBlockieren,
    KundeBlockierungAufheben,
    BeraterOEAendern,
    // The paper grid.
    Unterdruecken,
    UnterdrueckungAufheben,
};

inline size_t qHash(TDCAction action, size_t seed = 0)
{
    return ::qHash(int(action), seed);
}

using TDCActionSet = QSet<TDCAction>;

// One line of a context menu: an action with its caption, a submenu, or a separator.
struct TDCMenuEntry {
    QString caption;
    std::optional<TDCAction> action;
    QList<TDCMenuEntry> submenu;
    bool separator = false;
};

// What a menu entry works on: the node under the mouse and every selected node (siblings, the
// node under the mouse among them). The paper grid's entries work on a row of the customer page.
struct TDCSelection {
    TDCNode *current = nullptr;
    QList<TDCNode *> nodes;
    // Row of the paper grid (0 the first paper), -1 for the tree's menus.
    int unterlagenRow = -1;

    bool Single() const { return nodes.size() == 1; }
};

// What the menu preparation reads from the settings, the modules and the lists of the node under
// the mouse.
struct TDCPopupFacts {
    bool beraterlisteEmpf = false;    // "Beraterlisten (Empf) erzeugen"
    bool beraterlisteKD = false;      // "Beraterlisten (KD) erzeugen"
    bool sbListeEmpf = false;         // "Sachbearbeiterlisten Empf erstellen"
    bool sbListeKD = false;           // "Sachbearbeiterlisten KD erstellen"
    bool steuerberaterModul = false;
    // The letter's template has letter type "B".
    bool vorlageTypB = false;
    // The adviser's (clerk's) list of the run by recipients, respectively by customers, has rows.
    bool listeEmpfDaten = false;
    bool listeKDDaten = false;

    // Reads the facts for the node from the program's settings, modules and lists.
    static TDCPopupFacts Read(const TDCNode *node);
};

// The data center's context menus without widgets: which entries each kind of node offers, which
// of them are enabled for a selection, and running an entry. The handlers are connected by the
// classes that do the work; an entry without a handler stays disabled. Every entry runs inside
// the program's busy scope, and none starts while a job holds it.
class TDataCenterActions {
public:
    using Handler = std::function<void(const TDCSelection &)>;
    using Condition = std::function<bool(const TDCSelection &)>;

    explicit TDataCenterActions(TDataCenter &center);

    TDataCenter &Center() const { return m_center; }

    // Who shows the tree selects a node there when a job asks (printing selects each letter).
    void SetSelector(TDCTreeNode::Selector select) { m_select = std::move(select); }
    // A node of the tree as the print and regeneration walk it.
    TDCTreeNode TreeNode(TDCNode &node) const;
    // Shows the page of the single selected node again, after a job changed what it shows.
    void ShowSelectedPage() const;

    // The menu of a node kind; empty for templates and the rest.
    static QList<TDCMenuEntry> Menu(TDCGroup kind);
    static QList<TDCMenuEntry> PaperMenu();
    // The caption of an action as its menus show it.
    static QString Caption(TDCAction action);

    // The handler of an action, with a condition of its own (none: always) that adds to the menu's
    // enabling. Connecting again replaces the handler.
    void Connect(TDCAction action, Handler handler, Condition condition = {});
    bool IsConnected(TDCAction action) const { return m_handlers.contains(action); }

    // The menu preparation's enabling: by kind of the node under the mouse, the facts and the rule
    // that some entries need a single selected node. Entries it does not restrict are in.
    static TDCActionSet PopupState(const TDCSelection &selection, const TDCPopupFacts &facts);
    // The paper grid's enabling for the row of the customer page.
    TDCActionSet PaperPopupState(const TDCSelection &selection) const;
    // What the menus show enabled now: the popup's enabling, connected, the handler's condition,
    // and no job under way.
    TDCActionSet Enabled(const TDCSelection &selection) const;
    TDCActionSet Enabled(const TDCSelection &selection, const TDCPopupFacts &facts) const;

    // Runs the action's handler inside the busy scope; false when it has none or a job is under way.
    // A failure that escapes the handler is shown as an error.
    bool Execute(TDCAction action, const TDCSelection &selection);

    // The records of every letter node of the branch, the node itself included, in tree order.
    static QList<TDCNoderec> FindDocumentNodes(const TDCNode *node);
    // The node or a node below it has the kind.
    static bool IsNodeInTreeBranch(const TDCNode *node, TDCGroup kind);
    // The nodes by their index among their siblings.
    static QList<TDCNode *> InSiblingOrder(QList<TDCNode *> nodes);

private:
    struct Connection {
        Handler handler;
        Condition condition;
    };
    TDCActionSet Filter(const TDCActionSet &enabled, const TDCSelection &selection) const;

    TDataCenter &m_center;
    QHash<TDCAction, Connection> m_handlers;
    TDCTreeNode::Selector m_select;
};
