#pragma once

#include <QStringList>

namespace kelmirad {
class Interaction;
}

// The mail steps of a letter run, for the run driver.
class TMailRunSteps {
public:
    // Before a run: with the mail server on, the current user must have a sender address. 1, or
    // -1 after the error was shown.
    static int CheckSender(kelmirad::Interaction &ui);
    // The closing mail with the message lines as its body, to setting 17 or else the user's own
    // address. 1 when sent or when the mail server is off; -1 after the message was shown.
    static int SendClosingMail(const QStringList &messageLines, kelmirad::Interaction &ui);
    // After a run with an internal error: whether the support mail is to be sent (mail server and
    // "Support erlauben" on).
    static bool SupportMailWanted();
};
