/*
 * Sets up the program-wide services at the start and releases them at the end. Bootup reads SBIni
 * without a null check, so the settings must be loaded before it. Shutdown runs from the
 * destructor at the latest, and may run earlier as well.
 */
#include "uApplicationManager.h"

#include "BaseFolder.h"
#include "CentralVar.h"
#include "clsIni.h"
#include "DocumentSession.h"
#include "Interaction.h"
#include "LibreOfficeConverter.h"
#include "Shell.h"
#include "uCrashReport.h"
#include "uFrmPrintProgress.h"
#include "uInterfaceAdmin.h"
#include "uSettingsServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

TApplicationManager *ApplicationManager = nullptr;

TApplicationManager::TApplicationManager()
{
    // The first instance keeps the global pointer; a further one leaves it alone, and the
    // destructor clears only its own entry.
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
    TCrashReport::Install(kelmirad::baseFolder() + QStringLiteral("logs"));
    // Without an archive folder (the start then ends) the user's files must not land in
    // whatever folder the program was started from, nor make a missing archive folder (an
    // unmounted share) appear as an empty local one.
    QString archive = SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed();
    if (archive.isEmpty() || !QFileInfo(archive).isDir())
        archive = kelmirad::baseFolder();
    kelmirad::RegisterSettingsServices(*kelmirad::InterfaceAdmin(), archive, cv.ActualUser, kelmirad::baseFolder());
    kelmirad::InterfaceAdmin()->Add(kelmirad::IPrintProgressService::IID, std::make_shared<TPrintProgressService>());
    DoOffice2010BootupCheck();
    return 1;
}

void TApplicationManager::Shutdown()
{
    // Comes before the restart test, so the services are released with or without a restart.
    kelmirad::ReleaseInterfaceAdmin();
    if (!m_restart)
        return;
    // Cleared before the start, so that the destructor's later Shutdown does not launch a second
    // copy.
    m_restart = false;
    const QString program = QCoreApplication::applicationFilePath();
    kelmirad::shell().execute(kelmirad::Shell::Operation::Open, program, QString(), QFileInfo(program).absolutePath());
}

void TApplicationManager::DoOffice2010BootupCheck()
{
    kelmirad::DocumentSession &session = kelmirad::documentSession();
    // An empty path means not found. The session keeps the answer either way, and the start goes
    // on after the warning.
    session.setHasOffice(!QStandardPaths::findExecutable(kelmirad::LibreOfficeOptions().executable).isEmpty());
    if (!session.hasOffice())
        kelmirad::interaction().warning(QStringLiteral("Es konnte keine Installation von LibreOffice gefunden werden.\r\n"
                                                       "Ohne LibreOffice können keine PDF-Dateien erzeugt und keine Seiten gezählt werden."));
}
