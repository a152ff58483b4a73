#pragma once

#include "uWGLock.h"
#include "frmGST.h"

#include <QDialog>

#include <memory>

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "OE-Datenbank": the tree of branches and their employees beside the selected one shown
// read-only; the commands change the tables through their dialogs.
class TFormBerater : public QDialog {
    Q_OBJECT
public:
    TFormBerater(TclsGST &branches, TBerater &employees, QWidget *parent = nullptr);

    // The tree built again from the logic, expansions kept, the current node selected.
    void Rebuild();
    void ExpandAll(bool expand);
    QTreeWidgetItem *ItemOf(const TOrgKey &key) const;

    // The commands; each rebuilds the tree when it changed it.
    void AddGST();
    void AddBerater();
    void CopyBerater();
    void EditNode();
    void DeleteNode();
    void Search();
    void SearchNext();

    QAction *action(const QString &name) const;

    QTreeWidget *Tree = nullptr;
    QStackedWidget *Details = nullptr;
    TFrameGST *FrameGST = nullptr;
    TFrameBerater *FrameBerater = nullptr;
    std::shared_ptr<kelmirad::IWGLock> FChangeLock = kelmirad::TWGLock::Create();
    TOrganisation &Logic() { return m_logic; }

private:
    void selectionChanged();
    void showCurrent();
    void run(bool (TOrganisation::*command)());

    TclsGST &m_branches;
    TBerater &m_employees;
    TWidgetOrganisationDialogs m_dialogs;
    TOrganisation m_logic;
};
