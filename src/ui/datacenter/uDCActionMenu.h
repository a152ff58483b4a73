#pragma once

#include "uDataCenterActions.h"

#include <QList>

class QMenu;
class QWidget;

// The widgets of the data center's context menus: a QMenu made of the entries, each action
// enabled as the actions say for the selection and running it when triggered.
class TDCActionMenu {
public:
    explicit TDCActionMenu(TDataCenterActions &actions) : m_actions(actions) {}

    // A menu of the entries for the selection; the caller owns it. Submenus whose entries are all
    // disabled are disabled.
    QMenu *Build(const QList<TDCMenuEntry> &entries, const TDCActionSet &enabled, const TDCSelection &selection, QWidget *parent) const;

private:
    void Fill(QMenu &menu, const QList<TDCMenuEntry> &entries, const TDCActionSet &enabled, const TDCSelection &selection) const;

    TDataCenterActions &m_actions;
};
