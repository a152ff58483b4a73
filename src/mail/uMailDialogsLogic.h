#pragma once

#include <QString>
#include <QStringList>

class TBerater;

namespace kelmirad {
class Interaction;
}

// The checks behind the small mail dialogs, without their windows.
class TMailDialogsLogic {
public:
    // The error of the domain dialog for the text, empty when the domain is acceptable.
    static QString DomainError(const QString &domain);
    // The advisers whose mail addresses the adviser mail cannot use, one line each, by the
    // stored settings 86 and 87. Reloads the advisers first.
    static QStringList MissingAdviserAddresses(TBerater &berater);
    // "Für den Mailversand ..." when neither address box is ticked; true when one is.
    static bool ValidateTargets(bool sendTo1, bool sendTo2, kelmirad::Interaction &ui);
};

// Hands a prepared mail to the user's own mail program (xdg-email) through the shell. `values`
// holds "to", "subject", "body" and "attachment0", "attachment1" ... as name=value lines; the
// attachments end at the first gap. 0 when handed over; otherwise the shell's code after the
// message "Error while trying to send email".
int SendEMail(const QStringList &values, kelmirad::Interaction &ui);
