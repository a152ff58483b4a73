#pragma once

#include <QString>
#include <QStringList>

// Checks of advisers' mail addresses against the address syntax and the allowed target domains
// (setting "erlaubte Zieldomänen").
class TBeraterHelper {
public:
    // True for a blank or internal address (no "@") without further checks; otherwise the
    // syntax and the domain must pass, and `message` says which one did not.
    bool CheckEMailAdress(const QString &address, QString &message) const;
    // True when at least one of the two addresses is not blank.
    static bool CheckHasOnEMail(const QString &address1, const QString &address2);
};
