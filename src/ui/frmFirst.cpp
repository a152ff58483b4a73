/*
 * Asks one question and, on yes, points the central settings to the sample databases and switches
 * on four options of the run. The settings and the run options are saved by separate calls, each
 * after its values have been set.
 */
#include "frmFirst.h"

#include "BaseFolder.h"
#include "CentralVar.h"
#include "clsRegistry.h"
#include "Interaction.h"
#include "SampleDatabases.h"

bool TFormFirst::MyShowModal()
{
    xUseDemo = false;
    const std::optional<bool> useDemo = kelmirad::interaction().askOption(
        QStringLiteral("Demoeinstellungen"),
        QStringLiteral("Willkommen bei Kelmirad!\n\n"
                       "Das Programm wird zum ersten Mal gestartet. Es bringt Beispieldatenbanken mit, "
                       "mit denen Sie alle Funktionen sofort ausprobieren können. Diese Einstellung "
                       "können Sie später jederzeit ändern.\n\n"
                       "Dafür muss das Schreiben im Programmordner erlaubt sein."),
        QStringLiteral("Ich möchte die Beispieldatenbanken verwenden"), true);
    // An empty optional means cancel; an answered no still returns true, but changes no settings.
    if (!useDemo)
        return false;
    xUseDemo = *useDemo;
    if (!xUseDemo)
        return true;

    TCentralVar &cv = CentralVar();
    kelmirad::SampleDatabases::useIn(cv, kelmirad::baseFolder());
    cRegistry->SettingsWrite();
    cv.myExecute.doEinzel = true;
    cv.myExecute.doSammel = true;
    cv.myExecute.doPrintAnhang = true;
    cv.myExecute.doPrintTrenn = true;
    cRegistry->ExecuteWrite();
    return true;
}
