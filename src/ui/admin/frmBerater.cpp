/*
 * Shows the branches and their employees as a tree beside a detail page and passes the commands to
 * TOrganisation. The logic holds the current node and the list of branches; the tree is a copy
 * that Rebuild makes anew after a command returned true. A selection travels the other way, from
 * the tree through selectionChanged into the logic, and FChangeLock keeps a rebuild from being
 * taken for a selection. Every item carries its key, by which tree and logic find the same node.
 */
#include "frmBerater.h"

#include "uHelp.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int HelpContext = 53000;
// Positions in the Details stack: the constructor inserts the frames at them and showCurrent
// switches by them.
constexpr int PageGST = 0;
constexpr int PageBerater = 1;

// The tree's three icons, each read once per build: a QIcon made from a file decodes the image,
// and the tree holds thousands of nodes.
class NodeIcons {
public:
    NodeIcons()
        : m_branch(QStringLiteral(":/icons/organisation.png")), m_employee(QStringLiteral(":/icons/person.png")),
          m_keptOnImport(QStringLiteral(":/icons/ampelstop.png"))
    {
    }

    // The reference points into this object, which therefore has to outlive its use. A value
    // without a case of its own ends with the branch icon.
    const QIcon &of(TOrgNode::TIcon icon) const
    {
        switch (icon) {
        case TOrgNode::IconEmployee:
            return m_employee;
        case TOrgNode::IconKeptOnImport:
            return m_keptOnImport;
        case TOrgNode::IconBranch:
            break;
        }
        return m_branch;
    }

private:
    QIcon m_branch;
    QIcon m_employee;
    QIcon m_keptOnImport;
};

// The item is created without a parent, so the caller has to attach it to a branch or to the tree,
// which then owns and deletes it.
QTreeWidgetItem *makeItem(const TOrgNode &node, const NodeIcons &icons)
{
    auto *item = new QTreeWidgetItem(QStringList{node.text});
    item->setIcon(0, icons.of(node.icon));
    // keyOf reads the numbers back by position, so both must keep the order kind, gst, sc, bp. An
    // employee with gst 12, sc 3 and bp 4 is stored as its kind followed by 12, 3, 4.
    item->setData(0, Qt::UserRole, QVariantList{node.key.kind, node.key.gst, node.key.sc, node.key.bp});
    return item;
}

TOrgKey keyOf(const QTreeWidgetItem *item)
{
    const QVariantList v = item->data(0, Qt::UserRole).toList();
    // value() gives an invalid variant for a missing position and toInt() makes 0 of it, so an
    // item without a key yields zeros instead of an access past the end.
    return {v.value(0).toInt(), v.value(1).toInt(), v.value(2).toInt(), v.value(3).toInt()};
}

} // namespace

// Members are built in the order of their declaration, so m_dialogs exists before it is handed to
// m_logic; swapping the two in the class would break this. Both tables are kept as references and
// must outlive the dialog.
TFormBerater::TFormBerater(TclsGST &branches, TBerater &employees, QWidget *parent)
    : QDialog(parent), m_branches(branches), m_employees(employees), m_dialogs(branches, employees, this),
      m_logic(branches, employees, m_dialogs)
{
    setObjectName(QStringLiteral("FormBerater"));
    setWindowTitle(QStringLiteral("OE-Datenbank"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    // One row makes both a toolbar button and a menu entry. The name becomes the object name by
    // which action() finds the toolbar's action, so renaming a row means changing the callers too.
    const struct {
        const char *name;
        const char *caption;
        const char *menuCaption;
        const char *shortcut;
        void (TFormBerater::*slot)();
    } commands[] = {
        {"ActionGSTAdd", "Geschäftsstelle hinzufügen", "Geschäftsstelle hinzufügen", "", &TFormBerater::AddGST},
        {"ActionBeraterAdd", "Berater hinzufügen", "Mitarbeiter hinzufügen", "", &TFormBerater::AddBerater},
        {"ActionBeraterCopy", "Berater kopieren", "Mitarbeiter kopieren", "", &TFormBerater::CopyBerater},
        {"ActionEdit", "Bearbeiten", "Geschäftsstelle/Berater bearbeiten", "", &TFormBerater::EditNode},
        {"ActionDelete", "Löschen", "Löschen", "", &TFormBerater::DeleteNode},
        {"ActionSearch", "Suchen", "Suchen", "Ctrl+F", &TFormBerater::Search},
        {"ActionSearchNext", "Weitersuchen", "Weitersuchen", "F3", &TFormBerater::SearchNext},
    };
    auto *menu = new QMenu(this);
    for (const auto &c : commands) {
        auto *act = new QAction(QString::fromUtf8(c.caption), this);
        act->setObjectName(QLatin1String(c.name));
        if (*c.shortcut)
            act->setShortcut(QKeySequence(QLatin1String(c.shortcut)));
        act->setShortcutContext(Qt::WindowShortcut);
        connect(act, &QAction::triggered, this, c.slot);
        addAction(act);
        bar->addAction(act);
        // A second action, because the menu's caption can differ. It gets no shortcut: the same
        // key on two actions of one window is ambiguous in Qt and would trigger neither.
        auto *item = menu->addAction(QString::fromUtf8(c.menuCaption));
        connect(item, &QAction::triggered, this, c.slot);
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("alle aufklappen")), &QAction::triggered, this, [this] { ExpandAll(true); });
    connect(menu->addAction(QStringLiteral("alle zuklappen")), &QAction::triggered, this, [this] { ExpandAll(false); });

    auto *splitter = new QSplitter(this);
    Tree = new QTreeWidget(splitter);
    Tree->setObjectName(QStringLiteral("TreeBerater"));
    Tree->setHeaderHidden(true);
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tree, &QTreeWidget::customContextMenuRequested, this, [this, menu](const QPoint &at) {
        // A right click selects the node under the mouse first.
        if (QTreeWidgetItem *item = Tree->itemAt(at))
            Tree->setCurrentItem(item);
        // By now setCurrentItem has gone through selectionChanged, so the logic already holds the
        // node the menu's commands act on. A scroll area reports this position relative to its
        // viewport, hence the mapping from there.
        menu->popup(Tree->viewport()->mapToGlobal(at));
    });
    connect(Tree, &QTreeWidget::currentItemChanged, this, &TFormBerater::selectionChanged);
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, &TFormBerater::EditNode);
    Details = new QStackedWidget(splitter);
    FrameGST = new TFrameGST(Details);
    FrameBerater = new TFrameBerater(Details);
    Details->insertWidget(PageGST, FrameGST);
    Details->insertWidget(PageBerater, FrameBerater);
    // Shown only: changes go through the dialogs.
    FrameGST->setEnabled(false);
    FrameBerater->SetReadOnly(true);
    FrameBerater->SetBrowseEnabled(false);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { THelp::Show(HelpContext); });
    resize(900, 560);

    // Load comes first because Rebuild makes the tree from the logic's branches. Both wait until
    // here since Rebuild ends in showCurrent, which needs the actions, the stack and the two
    // frames.
    m_logic.Load();
    Rebuild();
}

// Gives null for an unknown name. showCurrent uses the result unchecked, so its name must match
// the command table.
QAction *TFormBerater::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

// Searches employees only below the branch with the same gst; for a branch key, sc and bp play no
// part. The result is null when the tree has no such node, and Rebuild invalidates items returned
// earlier.
QTreeWidgetItem *TFormBerater::ItemOf(const TOrgKey &key) const
{
    for (int b = 0; b < Tree->topLevelItemCount(); ++b) {
        QTreeWidgetItem *branch = Tree->topLevelItem(b);
        if (keyOf(branch).gst != key.gst)
            continue;
        if (key.kind == TOrgKey::Branch)
            return branch;
        for (int e = 0; e < branch->childCount(); ++e)
            if (keyOf(branch->child(e)) == key)
                return branch->child(e);
    }
    return nullptr;
}

void TFormBerater::Rebuild()
{
    {
        // Without the lock, setCurrentItem below would come back through selectionChanged and read
        // the details once more, in addition to the showCurrent after this block.
        const kelmirad::TWGLockScope lock(*FChangeLock);
        // Numbers are kept instead of items, because clear() deletes the items. If branches 10 and
        // 20 were open and 20 has been deleted, the set is 10 and 20: branch 10 opens again and 20
        // matches nothing.
        QSet<int> expanded;
        for (int b = 0; b < Tree->topLevelItemCount(); ++b)
            if (Tree->topLevelItem(b)->isExpanded())
                expanded.insert(keyOf(Tree->topLevelItem(b)).gst);
        // A new or found employee is shown inside its opened branch.
        if (const std::optional<TOrgKey> current = m_logic.Current(); current && current->kind == TOrgKey::Employee)
            expanded.insert(current->gst);
        Tree->clear();
        const NodeIcons icons;
        QList<QTreeWidgetItem *> items;
        items.reserve(m_logic.Branches().size());
        for (const TOrgBranch &branch : m_logic.Branches()) {
            QTreeWidgetItem *item = makeItem(branch.node, icons);
            for (const TOrgNode &employee : branch.employees)
                item->addChild(makeItem(employee, icons));
            items.append(item);
        }
        Tree->addTopLevelItems(items);
        // An item can be expanded only once it belongs to a tree, so this has to follow
        // addTopLevelItems.
        for (QTreeWidgetItem *item : items)
            item->setExpanded(expanded.contains(keyOf(item).gst));
        if (const std::optional<TOrgKey> current = m_logic.Current())
            if (QTreeWidgetItem *item = ItemOf(*current)) {
                Tree->setCurrentItem(item);
                Tree->scrollToItem(item);
            }
    }
    showCurrent();
}

// Holds the lock throughout, so that selectionChanged ignores a change of the current item
// meanwhile and the logic keeps its node.
void TFormBerater::ExpandAll(bool expand)
{
    const kelmirad::TWGLockScope lock(*FChangeLock);
    if (expand)
        Tree->expandAll();
    else
        Tree->collapseAll();
}

void TFormBerater::selectionChanged()
{
    // Under the lock the logic is already ahead of the tree and must not be overwritten. The
    // current item can also be null, which keyOf would dereference.
    if (FChangeLock->IsLocked() || !Tree->currentItem())
        return;
    m_logic.Select(keyOf(Tree->currentItem()));
    showCurrent();
}

// Reads the row from its table at each call, as the tree's items hold just text, icon and key. A
// frame is filled only if the read returns 1.
void TFormBerater::showCurrent()
{
    const std::optional<TOrgKey> current = m_logic.Current();
    // Set before the early return, so that the copy button also follows when no node is current.
    action(QStringLiteral("ActionBeraterCopy"))->setEnabled(m_logic.CanCopy());
    if (!current)
        return;
    if (current->kind == TOrgKey::Branch) {
        TGSTFullRec row;
        if (m_branches.ReadGSTRow(current->gst, row) == 1)
            FrameGST->Show(row);
        Details->setCurrentIndex(PageGST);
    } else {
        TBeraterFullRec row;
        if (m_employees.ReadBeraterRow(current->gst, current->sc, current->bp, row) == 1)
            FrameBerater->Show(row);
        Details->setCurrentIndex(PageBerater);
    }
}

// The common path of all seven commands. When the logic returns false, the tree with its
// expansions and the details stay untouched.
void TFormBerater::run(bool (TOrganisation::*command)())
{
    if ((m_logic.*command)())
        Rebuild();
}

void TFormBerater::AddGST()
{
    run(&TOrganisation::AddGST);
}

void TFormBerater::AddBerater()
{
    run(&TOrganisation::AddBerater);
}

void TFormBerater::CopyBerater()
{
    run(&TOrganisation::CopyBerater);
}

void TFormBerater::EditNode()
{
    run(&TOrganisation::Edit);
}

void TFormBerater::DeleteNode()
{
    run(&TOrganisation::Delete);
}

// Uses the same path as the changing commands, because Rebuild is what selects the logic's current
// node, scrolls to it and opens the branch of an employee.
void TFormBerater::Search()
{
    run(&TOrganisation::Search);
}

void TFormBerater::SearchNext()
{
    run(&TOrganisation::SearchNext);
}
