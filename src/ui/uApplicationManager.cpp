#include "uApplicationManager.h"

#include "BaseFolder.h"
#include "CentralVar.h"
#include "clsIni.h"
#include "Interaction.h"
#include "LibreOfficeConverter.h"
#include "uInterfaceAdmin.h"
#include "uSettingsServices.h"

#include <QStandardPaths>

TApplicationManager *ApplicationManager = nullptr;

TApplicationManager::TApplicationManager()
{
    if (!ApplicationManager)
        ApplicationManager = this;
}

TApplicationManager::~TApplicationManager()
{
    Shutdown();
    if (ApplicationManager == this)
        ApplicationManager = nullptr;
}

int TApplicationManager::Bootup()
{
    const TCentralVar &cv = CentralVar();
    kelmirad::RegisterSettingsServices(*kelmirad::InterfaceAdmin(), SBIni->xBaseSettings.xFolderArchiv->ReadAlpha(),
                                       cv.ActualUser, kelmirad::baseFolder());
    DoOffice2010BootupCheck();
    return 1;
}

void TApplicationManager::Shutdown()
{
    kelmirad::ReleaseInterfaceAdmin();
}

void TApplicationManager::DoOffice2010BootupCheck()
{
    TCentralVar &cv = CentralVar();
    cv.HasOffice2010Ability = !QStandardPaths::findExecutable(kelmirad::LibreOfficeOptions().executable).isEmpty();
    if (!cv.HasOffice2010Ability)
        kelmirad::interaction().warning(QStringLiteral("Es konnte keine Installation von LibreOffice gefunden werden.\r\n"
                                                       "Ohne LibreOffice können keine PDF-Dateien erzeugt und keine Seiten gezählt werden."));
}
