#pragma once

#include <QStringList>

// The tenant choice at start ("Mandantenauswahl"): "Standard" first, then the registered tenants.
class TFormMandantSelect {
public:
    // 0 for "Standard", n for the n-th name, -1 when the user cancels. An entry that could not be
    // read ("<unbekannt>") cannot be taken; the choice is offered again.
    static int MyShowModal(const QStringList &names);
};
