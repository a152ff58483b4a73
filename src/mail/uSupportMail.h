#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kelmirad {
class Interaction;
}

// What the user fills into the support request.
struct TSupportMailRequest {
    QStringList Zusatzinfo;
    bool PerTelefon = false;
    QString Telefon;
    QString Dringlichkeit;
    QStringList Fehler;
};

// The support request: its mail and the main window's command around its dialog.
class TSupportMail {
public:
    // Results of the dialog.
    static constexpr int Sent = 1;
    static constexpr int Cancelled = 2;
    static constexpr int Failed = 3;
    // A second OK while the first request is still being sent: nothing was done.
    static constexpr int Busy = 4;

    static QStringList Dringlichkeiten();
    static constexpr int DefaultDringlichkeit = 1;
    // The last ten error-memory lines, two empty lines and the system report.
    static QStringList FehlerText();
    // Sends the request to the support address with the user's own in CC: Sent or Failed. A
    // refused address is shown, and the mail still goes out. Busy while an earlier request is
    // still being sent (the mail tool's wait lets a second click through).
    static int Send(const TSupportMailRequest &request, kelmirad::Interaction &ui);
    // The main window's command: with the mail server on, runs the dialog and reports its result;
    // off, says that the function needs it.
    static void RunCommand(kelmirad::Interaction &ui, const std::function<int()> &dialog);
};
