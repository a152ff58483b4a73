/*
 * Catches standard exceptions at Qt's event delivery, so that a failing handler loses only its own
 * event and the event loop carries on.
 */
#include "uGuardedApplication.h"

#include "Interaction.h"
#include "clsLog.h"

TGuardedApplication::TGuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        reportFailure(failure);
        return false;
    }
}

void TGuardedApplication::reportFailure(const std::exception &failure)
{
    const QString text = QString::fromUtf8(failure.what());
    // The log may not exist yet during the start; then only the message appears.
    if (cLog)
        cLog->WriteLog(QStringLiteral("Abgefangener Fehler: ") + text);
    kelmirad::interaction().error(text);
}
