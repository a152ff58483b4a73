#pragma once

#include "clsSecurity.h"
#include "uCommandTargets.h"

#include <QList>
#include <QString>

struct TRibbonPage {
    QString caption;
    int helpContext;
};

// One command of the main window. The action is named after its handler; page -1 marks an
// action without a ribbon button. A command without target is carried out by the window itself.
struct TMainCommand {
    QString handler;
    QString caption;
    int page;
    QString group;
    QString shortcut;
    TCommandRights rights;
    TCommandTarget target;
    int argument;
    QString icon;
};

enum TRibbonPageIndex { rpStart = 0, rpTools = 1, rpEinstellungen = 2, rpWartung = 3, rpVerwaltung = 4 };

const QList<TRibbonPage> &RibbonPages();
// Every command in ribbon order.
const QList<TMainCommand> &MainCommands();
// Null when no command has that handler.
const TMainCommand *FindMainCommand(const QString &handler);
