/*
 * Maps module numbers to display names and to their switches in the loaded settings.
 * GetModulStatus asks the setting on each call, so a change made through its Write counts at once.
 */
#include "clsModule.h"

#include "clsIni.h"

TQVModule *QVModule = nullptr;

QString TQVModule::internGetName(int module) const
{
    switch (module) {
    case 1: return QStringLiteral("Modul Beratermail");
    case 2: return QStringLiteral("Modul Beraterrouting");
    case 3: return QStringLiteral("Modul Steuerberater");
    case 4: return QStringLiteral("Modul Sachbearbeiter");
    case 5: return QStringLiteral("Modul SB-Unterdrückung");
    case 6: return QStringLiteral("Modul Mailversand Kunden");
    default: return QString();
    }
}

bool TQVModule::GetModulStatus(int module) const
{
    // This test comes before the one for SBIni, so module 5 is on even while the settings are not
    // loaded. Unknown numbers count as off.
    if (module == 5)
        return true;
    // Before the settings are loaded no module counts as switched on.
    if (!SBIni)
        return false;
    switch (module) {
    case 1: return SBIni->xMailModulSettings.xModulActive->ReadBoole();
    case 2: return SBIni->xImportModulSettings.xModulActive->ReadBoole();
    case 3: return SBIni->xStBModulSettings.xModulActive->ReadBoole();
    case 4: return SBIni->xSBModulSettings.xModulActive->ReadBoole();
    case 6: return SBIni->xKundenMailModulSettings.xModulActive->ReadBoole();
    default: return false;
    }
}
