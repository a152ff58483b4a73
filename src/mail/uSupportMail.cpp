/*
 * Builds a support mail from the user's request and sends it through the shared mail tool.
 * RunCommand checks the mail server, runs the dialog passed to it and turns the returned code into
 * a message. Send fills recipient, copy, body and subject in turn, and FehlerText supplies the
 * error and system lines a request can carry. The mail tool keeps the pending mail between calls,
 * so Send clears it whenever it leaves after starting to fill it.
 */
#include "uSupportMail.h"

#include "CentralVar.h"
#include "DocumentSession.h"
#include "Interaction.h"
#include "clsEMailUser.h"
#include "clsEMemory.h"
#include "clsIni.h"
#include "clsMailModul.h"
#include "uBusyState.h"

#include <QScopeGuard>

QStringList TSupportMail::Dringlichkeiten()
{
    return {QStringLiteral("Dringend - sobald als möglich"), QStringLiteral("Normal - Im Lauf des Tages"),
            QStringLiteral("Niedrig - In den kommenden Tagen")};
}

QStringList TSupportMail::FehlerText()
{
    QStringList lines;
    // Without an error memory the report still has its two empty lines and the system part.
    if (cEMemory)
        cEMemory->LastErrors(10, lines);
    lines << QString() << QString();
    QStringList system;
    CentralVar().GetSystem(system, kelmirad::documentSession().version());
    return lines + system;
}

int TSupportMail::Send(const TSupportMailRequest &request, kelmirad::Interaction &ui)
{
    static bool sending = false;
    // The flag is static and so shared by all calls. A nested call returns Busy before it touches
    // the mail tool, which leaves the half-built mail of the outer call intact.
    const TSingleStartScope scope(sending);
    if (!scope.started())
        return Busy;
    if (!cMailModul || !SBIni)
        return Failed;
    // A mail left pending by a failure before it was sent would go out with the next one.
    const auto pending = qScopeGuard([] { cMailModul->ClearMail(); });
    // Starts as Sent and can only drop to Failed; a later step that succeeds does not raise it
    // again.
    int result = Sent;
    const QString refused = QStringLiteral("Zieldomäne ist in den Einstellungen für den Mailserver nicht eingetragen.");
    if (cMailModul->AddRecipient(CentralVar().SupportMail) != 1) {
        ui.error(refused);
        result = Failed;
    }
    // With no mail user an empty address is handed over, and the return value decides as for any
    // other address.
    if (cMailModul->AddCC(cEMailUser ? cEMailUser->getMailAdress() : QString()) != 1) {
        ui.error(refused);
        result = Failed;
    }
    cMailModul->AddBodyLine(QString());
    cMailModul->AddBodyLine(QStringLiteral("Nachricht an Support"));
    for (const QString &line : request.Zusatzinfo)
        cMailModul->AddBodyLine(line);
    cMailModul->AddBodyLine(QString());
    if (request.PerTelefon) {
        // The phone number goes into the mail in both cases; only the wanted way of contact
        // differs.
        cMailModul->AddBodyLine(QStringLiteral("Bitte Kontakt aufnehmen per Telefon unter ") + request.Telefon);
    } else {
        cMailModul->AddBodyLine(QStringLiteral("Bitte Kontakt aufnehmen per EMail"));
        cMailModul->AddBodyLine(QStringLiteral("Telefonnummer: ") + request.Telefon);
    }
    cMailModul->AddBodyLine(QStringLiteral("Dringlichkeit: ") + request.Dringlichkeit);
    cMailModul->AddBodyLine(QStringLiteral("Zuletzt aufgetretene Fehlersituationen"));
    for (const QString &line : request.Fehler)
        cMailModul->AddBodyLine(line);
    const QString subject = QStringLiteral("Automatische Supportanfrage Kelmirad - ") + SBIni->xBaseSettings.xSpkName->ReadAlpha();
    if (cMailModul->SendMail(subject, 0, 0) != 1)
        result = Failed;
    return result;
}

void TSupportMail::RunCommand(kelmirad::Interaction &ui, const std::function<int()> &dialog)
{
    if (!SBIni || !SBIni->xMailSettings.MailServer().active) {
        ui.error(QStringLiteral("Diese Funktion ist nur bei aktiviertem Mailserver ausführbar."));
        return;
    }
    const int result = dialog();
    // Cancelled and Busy fall through without a message: in the first case the user chose to stop,
    // in the second the earlier request is still on its way.
    if (result == Sent)
        ui.information(QStringLiteral("Supportmail wurde erfolgreich versendet."));
    else if (result == Failed) {
        const QString failed = QStringLiteral("Supportmail konnte NICHT erfolgreich versendet werden.");
        ui.error(cMailModul ? cMailModul->WithReason(failed) : failed);
    }
}
