/*
 * Turns a list of menu entries into a QMenu: Build makes the root menu, and Fill walks the
 * entries, calling itself for submenus. The given set decides which actions are enabled, and a
 * trigger goes back to TDataCenterActions.
 */
#include "uDCActionMenu.h"

#include <QAction>
#include <QMenu>

QMenu *TDCActionMenu::Build(const QList<TDCMenuEntry> &entries, const TDCActionSet &enabled, const TDCSelection &selection, QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("DCContextMenu"));
    Fill(*menu, entries, enabled, selection);
    return menu;
}

void TDCActionMenu::Fill(QMenu &menu, const QList<TDCMenuEntry> &entries, const TDCActionSet &enabled, const TDCSelection &selection) const
{
    for (const TDCMenuEntry &entry : entries) {
        if (entry.separator) {
            menu.addSeparator();
        } else if (entry.action) {
            QAction *action = menu.addAction(entry.caption);
            const TDCAction id = *entry.action;
            action->setEnabled(enabled.contains(id));
            TDataCenterActions *actions = &m_actions;
            // The lambda holds its own copy of the selection the menu was built for; the actions
            // object is held by pointer and must outlive the menu.
            QObject::connect(action, &QAction::triggered, &menu, [actions, id, selection] { actions->Execute(id, selection); });
        } else {
            QMenu *sub = menu.addMenu(entry.caption);
            Fill(*sub, entry.submenu, enabled, selection);
            bool any = false;
            for (const QAction *action : sub->actions())
                any = any || action->isEnabled();
            sub->menuAction()->setEnabled(any);
        }
    }
}
