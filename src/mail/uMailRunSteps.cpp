/*
 * Supplies the mail-related checks and messages around a letter run. All three steps first ask
 * whether the mail server is switched on; when it is off, the first two report success without
 * doing anything and no support mail is wanted.
 */
#include "uMailRunSteps.h"

#include "Interaction.h"
#include "clsEMailUser.h"
#include "clsIni.h"
#include "clsMailModul.h"

namespace {

bool mailServerOn()
{
    // Also false without SBIni, so code behind this test may use SBIni without testing it again.
    return SBIni && SBIni->xMailSettings.xMailServerActive->ReadBoole();
}

} // namespace

int TMailRunSteps::CheckSender(kelmirad::Interaction &ui)
{
    if (!mailServerOn())
        return 1;
    if (cEMailUser && !cEMailUser->getMailAdress().isEmpty())
        return 1;
    ui.error(QStringLiteral("Ihr aktuell angemeldeter Benutzer ist nicht als Mail-Absender eingetragen.\rVor einer Datenübernahme muss dies in "
                            "den Administrativen Aufgaben erledigt werden."));
    return -1;
}

int TMailRunSteps::SendClosingMail(const QStringList &messageLines, kelmirad::Interaction &ui)
{
    if (!mailServerOn())
        return 1;
    QString recipient = SBIni->xMailSettings.xMailTo->ReadAlpha().trimmed();
    // The user's own address stands in only when the setting is blank; an unusable address in the
    // setting leads to the error below.
    if (recipient.isEmpty() && cEMailUser)
        recipient = cEMailUser->getMailAdress();
    // The recipient is added first, so a refused address ends the step before any body line
    // reaches the shared mail module.
    if (!cMailModul || cMailModul->AddRecipient(recipient) != 1) {
        ui.error(QStringLiteral("Abschlussnachricht kann nicht gesendet werden.\rEmpfänger ungültig"));
        return -1;
    }
    for (const QString &line : messageLines)
        cMailModul->AddBodyLine(line);
    if (cMailModul->SendMail(QStringLiteral("Kelmirad - Abschlussmeldung"), 0, 0) == 1)
        return 1;
    ui.warning(QStringLiteral("Abschlussnachricht kann nicht gesendet werden.\rBitte überprüfen Sie in den Administrativen Aufgaben die "
                              "Mailservereinstellungen."));
    return -1;
}

bool TMailRunSteps::SupportMailWanted()
{
    return mailServerOn() && SBIni->xSupportSettings.xSupportAllow->ReadBoole();
}
