#pragma once

#include <QString>
#include <QStringList>

// The rules for mail addresses: the address syntax, the internal-address rule and the allowed
// target domains. Every check of an address goes through here.
class TMailUtilities {
public:
    // The text before the first "@"; empty without "@".
    static QString GetMailAdressPart_Name(const QString &address);
    // The text after the first "@"; empty without "@".
    static QString GetMailAdressPart_Server(const QString &address);
    // Only A-Z, a-z, 0-9, "-", "." and "_"; an empty text passes.
    static bool CheckAllowdCharacters(const QString &text);
    // A name part, a server part of at least five characters whose first dot has at least two
    // characters after it, both of allowed characters only.
    static bool IsMailAdressValid(const QString &address);
    // Not blank and without "@": an address inside the bank's own mail system.
    static bool IsInternalMailAdress(const QString &address);
    // The server part is the support address's own or one line of the list, ignoring case and the
    // blanks around a line.
    static bool DoesMailAdressMatchAllowdDomains(const QString &address, const QStringList &domains);

    // The rules as the program combines them: a blank or internal address passes; any other
    // must have a valid syntax and an allowed domain. `message` says which one failed.
    static bool CheckAddress(const QString &address, const QStringList &allowedDomains, QString &message);
};
