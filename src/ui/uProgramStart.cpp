/*
 * Brings the program from an empty main window to a usable one, or ends the start with a message.
 * run() first settles the tenant and its settings, then opens the main database, starts the
 * services, opens the remaining tables and the host database, creates the other classes and checks
 * the folders. The steps share state through CentralVar() and the global data modules, so later
 * steps rely on what earlier ones stored there. A helper that returns false has already dealt with
 * the user, and run() just passes the result on.
 */
#include "uProgramStart.h"

#include "BaseFolder.h"
#include "ShippedListTemplates.h"
#include "uSeparatorSheets.h"
#include "CentralVar.h"
#include "clsBerater.h"
#include "clsAktionLog.h"
#include "clsdbCorrect.h"
#include "clsDCProfil.h"
#include "clsEMemory.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsLog.h"
#include "clsModule.h"
#include "clsRegistry.h"
#include "clsRegistryBasis.h"
#include "clsSecurity.h"
#include "DBUpdate.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "DocumentSession.h"
#include "frmFirst.h"
#include "frmMandantSelect.h"
#include "IMainWindow.h"
#include "Interaction.h"
#include "SampleDatabases.h"
#include "SampleTemplates.h"
#include "SchemaSource.h"
#include "Shell.h"
#include "SplashMain.h"
#include "tools.h"
#include "uApplicationManager.h"
#include "uCommandTargets.h"
#include "uProgramClasses.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

using kelmirad::interaction;

namespace {

// Trimming makes a setting of blanks count as empty in checkFolders().
QString folderSetting(TSBSingleIni *setting)
{
    return setting->ReadAlpha().trimmed();
}

} // namespace

bool TProgramStart::run()
{
    TCentralVar &cv = CentralVar();

    // The analysis package needs the 7-Zip tool; without it the rest still works.
    if (QStandardPaths::findExecutable(QStringLiteral("7zz")).isEmpty())
        interaction().information(QStringLiteral("Das Programm 7zz (7-Zip) wurde nicht gefunden.\n\n"
                                                 "Ohne 7-Zip können keine Analysepakete erstellt werden. "
                                                 "Installieren Sie das Debian-Paket \"7zip\"."));

    m_classes.CreateErrorCollector(m_form.memoSink());
    // What a killed session of this user left (LibreOffice profiles, lists in the making) goes now.
    kelmirad::WorkFolder::removeLeftovers();
    // Only the first-start dialog in chooseSettings() can set this again; it is read below to
    // decide on the sample folders.
    cv.FirstRunDemoSelected = false;
    m_form.ShowPage(IMainWindow::PageEinzelbrief);
    m_classes.CreateModules();

    if (!chooseSettings())
        return false;

    if (SplashMain *splash = m_form.Splash()) {
        splash->setProgressRange(280, 10);
        splash->show();
    }

    if (!openMainDatabase())
        return false;
    m_classes.CreateSettings();
    // The user's settings files lie below the archive folder, so a first start with the sample
    // databases sets the folders before the services are made.
    if (cv.FirstRunDemoSelected)
        setDemoFolders();
    ApplicationManager->Bootup();
    m_form.RestoreRibbonState();
    showModulesOnSplash();
    // The host database is not tried when the remaining tables fail, so the user gets one message
    // and not two.
    if (!openRestTables() || !openHostDatabase())
        return false;

    // NoSettings can still be true here: with skipUpdate set, chooseSettings() lets a start
    // without settings through.
    if (cv.NoSettings || !DataModuleDaten->dbIsRunning || !DataModuleHost->dbIsRunning) {
        hideSplash();
        interaction().error(QStringLiteral("Es fehlen noch Grundeinstellungen. Bitte überprüfen bzw. ergänzen Sie\n"
                                           "Ihre Einstellungen und starten Sie das Programm erneut."));
        offerOptions();
        return false;
    }

    m_classes.CreateClasses(kelmirad::baseFolder());
    if (!m_switches.qtTranslationFailure.isEmpty() && cLog)
        cLog->WriteLog(m_switches.qtTranslationFailure);

    TMyWinInfo place;
    // Any result other than 1 leaves the window where it is. The geometry is set before the state,
    // so that a maximised window has a normal size to return to.
    if (cRegistry->GetWinInfo(QStringLiteral("frmMain"), place) == 1) {
        m_form.Widget()->setGeometry(place.left, place.top, place.width, place.height);
        m_form.Widget()->setWindowState(place.state);
    }
    m_form.setStatusPanel(0, cv.ActualDate);
    m_form.setStatusPanel(1, cv.ActualUser);
    m_form.setStatusPanel(2, cv.ActualComputer);
    m_form.setStatusPanel(3, cv.ActualDomain);
    m_form.setStatusPanel(6, cRegistryBasis->MandantName());
    cBerater->CheckBeraterNr();
    cAktionLog->SetMemoLog(&m_form.memoSink());

    // Only this failure calls Programmende(); the earlier exits just return false.
    if (!checkFolders()) {
        m_form.Programmende();
        return false;
    }
    m_form.RefreshHostGrids();
    m_form.InitDataCenter();
    // Picks the collective page only when it alone has work: 0 and 12 records switch to it, while
    // 3 and 12 or 0 and 0 leave the page as it is.
    if (TDataModuleHost::HostRecordCount(mEinzeldruck) == 0 && TDataModuleHost::HostRecordCount(mSammeldruck) > 0)
        m_form.ShowPage(IMainWindow::PageSammelbrief);
    cRegistry->ExecuteRead();
    if (SBIni->xBaseSettings.xCheckOld->ReadBoole() && !cv.OnlyPrintMode)
        m_form.Targets().run(TCommandTarget::DokumentePruefen, TCommandTargets::ByStartup);

    // Has to run before PgmStart(), so that it sees the state the last run left and not that of
    // this start.
    reportUncleanEnd();
    cRegistry->PgmStart();

    if (cEMemory)
        cEMemory->AddLine(TSBError::sevInfo, QStringLiteral("frmMain"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("Programmstart"));

    // The result is not used: a program that fails to start gives a warning, but does not end this
    // start.
    const QString atStart = SBIni->xPgmSettings.xPgmStart->ReadAlpha().trimmed();
    if (!atStart.isEmpty())
        ExecuteProgramOfSetting(QStringLiteral("Programm bei Start ausführen"), atStart);
    cv.DEBUGSuppressLetterGenerate = false;
    return true;
}

// The tenant, its settings, "default.ini" and the first-start dialog; false ends the start.
bool TProgramStart::chooseSettings()
{
    TCentralVar &cv = CentralVar();
    // The tenant dialog is passed in as a callback, so it is up to CreateRegistry() when to show
    // it. False ends the start without a message from here.
    if (!m_classes.CreateRegistry(&TFormMandantSelect::MyShowModal))
        return false;
    // A session left from before must not keep running unseen.
    kelmirad::documentSession().stop();
    cv.Init();
    cRegistry->SettingsRead();
    // Comes after SettingsRead(), because the import depends on NoSettings, and before the
    // first-start dialog, which a successful import makes unnecessary.
    importDefaultIni();
    if (m_switches.showOptions) {
        offerOptions();
        return false;
    }
    cv.UpdateEnabled = !m_switches.skipUpdate;

    // Existing settings need no dialog, and skipUpdate suppresses it even when there are none.
    // Only a start without settings and without that switch goes on to the dialog.
    if (!cv.NoSettings || !cv.UpdateEnabled)
        return true;
    TFormFirst first;
    if (!first.MyShowModal())
        return false;
    // Set before Init() and read after it, so Init() must leave this flag alone.
    cv.FirstRunDemoSelected = first.xUseDemo;
    // The dialog may have changed the settings, so the same sequence of stop, Init() and
    // SettingsRead() runs a second time. The database paths used below come from this second
    // reading.
    kelmirad::documentSession().stop();
    cv.Init();
    cRegistry->SettingsRead();
    if (!cv.FirstRunDemoSelected)
        return true;
    // The sample databases are made here, on the first start that asks for them.
    QString error;
    if (!kelmirad::SampleDatabases::create(cv.MDBFile, cv.MDBHostFile, &error)) {
        interaction().error(QStringLiteral("Die Beispieldatenbanken konnten nicht angelegt werden.\n") + error);
        return false;
    }
    return true;
}

// "default.ini" beside the program brings the basic settings of a new workstation. It is read
// only while the tenant has no settings yet, so that it never overwrites the user's own.
void TProgramStart::importDefaultIni()
{
    TCentralVar &cv = CentralVar();
    const QString file = kelmirad::baseFolder() + QStringLiteral("default.ini");
    // The conditions are tested from left to right, so the import runs only for a tenant without
    // settings and an existing file. NoSettings is cleared only after a successful import; a
    // failed one still leads to the first-start dialog.
    if (cv.NoSettings && QFileInfo::exists(file) && cRegistry->OptionImport(file))
        cv.NoSettings = false;
}

bool TProgramStart::openMainDatabase()
{
    TDataModuleDaten &data = *DataModuleDaten;
    // A failed open is followed by one compaction and one more try. The error text shown is
    // therefore that of the second attempt.
    if (!data.MyOpenDB(m_form.Splash())) {
        data.CompactDatabase();
        if (!data.MyOpenDB(m_form.Splash())) {
            hideSplash();
            interaction().error(QStringLiteral("Datenbank: ") + data.ErrorDatabase + QStringLiteral(" nicht gefunden.\n")
                                + data.DatabaseDaten.lastError());
            offerOptions();
            return false;
        }
    }
    kelmirad::SchemaSource::registerMainSpellings(data.DatabaseDaten);
    // Registered before the tables are opened. The lambda keeps a reference to the data module,
    // which must outlive it. Only the result 1 of Update() counts as success.
    data.setSchemaUpdater([&data](const QString &backupFile, kelmirad::SplashScreen *splash) {
        const auto resetProfile = [&data] { return TclsDCProfil(data.DatabaseDaten).ResetToStandard(); };
        return TdbCorrect(data.DatabaseDaten, TDBUpdate::defaultScriptFile(), resetProfile).Update(backupFile, splash) == 1;
    });

    bool needTerminate = false;
    if (!data.MyOpenIniTable(needTerminate)) {
        hideSplash();
        interaction().error(QStringLiteral("Fehler beim Öffnen der Tabellen in der Datenbank ") + data.ErrorDatabase
                            + QLatin1Char('/') + data.ErrorTable);
        data.dbIsRunning = false;
        offerOptions();
        return false;
    }
    // The tables can open and the start still has to end: needTerminate then gives false without a
    // message or the options dialog from here.
    return !needTerminate;
}

bool TProgramStart::openRestTables()
{
    TDataModuleDaten &data = *DataModuleDaten;
    // Unlike the host database, these tables get no compaction and no second try.
    if (data.MyOpenRestTables())
        return true;
    hideSplash();
    interaction().error(QStringLiteral("Fehler beim Öffnen der Tabellen in der Datenbank ") + data.ErrorDatabase
                        + QLatin1Char('/') + data.ErrorTable);
    data.dbIsRunning = false;
    offerOptions();
    return false;
}

// The host database and its three tables; each step is tried once more after a compaction.
bool TProgramStart::openHostDatabase()
{
    TDataModuleHost &host = *DataModuleHost;
    if (!host.MyOpenDB()) {
        host.CompactDatabase();
        if (!host.MyOpenDB()) {
            hideSplash();
            interaction().error(QStringLiteral("Datenbank: ") + host.xErrorDataBase + QStringLiteral(" nicht gefunden."));
            offerOptions();
            return false;
        }
    }
    if (host.MyOpenTables())
        return true;
    // The names and texts reported below are read after the second attempt, so they describe the
    // failure that remained.
    host.CompactDatabase();
    if (host.MyOpenTables())
        return true;
    hideSplash();
    const QString failure = QStringLiteral("Fehler beim Öffnen einer Tabelle in der Datenbank ") + host.xErrorDataBase
                            + QStringLiteral(".\n\nDie Tabelle \"") + host.xErrorTable + QLatin1Char('"');
    // Left empty when there is no further text, so that the message has no gap of blank lines.
    const QString detail = host.xErrorText.isEmpty() ? QString() : QStringLiteral("\n\n") + host.xErrorText;
    // The flag separates a table that lacks required fields from one that is absent or wrongly
    // named; the two messages send the user to different helpers.
    if (host.xErrorPrefix)
        interaction().error(failure + QStringLiteral(" enthält nicht die erforderlichen Pflichtfelder.") + detail
                            + QStringLiteral("\n\nWenden Sie sich bitte an unseren Support."));
    else
        interaction().error(failure + QStringLiteral(" existiert nicht oder ist falsch bezeichnet.") + detail
                            + QStringLiteral("\n\nWenden Sie sich bitte an Ihren IDV-Spezialisten."));
    offerOptions();
    return false;
}

void TProgramStart::showModulesOnSplash()
{
    SplashMain *splash = m_form.Splash();
    if (!splash)
        return;
    // Modules count from 1 and the last one is included. Module 1 goes to splash item 2, because
    // the items are shifted by one.
    for (int module = 1; module <= TQVModule::ModuleCount; ++module) {
        const QString name = QVModule->internGetName(module);
        // Active modules get a tick in white, the others a wide space in grey, which keeps the
        // names roughly in line.
        const QString text = QVModule->GetModulStatus(module)
                                 ? QStringLiteral("<font color=\"#FFFFFF\">\u2714 ") + name + QStringLiteral("</font>")
                                 : QStringLiteral("<font color=\"#C0C0C0\">\u2003 ") + name + QStringLiteral("</font>");
        splash->setItem(module + 1, text, true);
    }
}

// The sample databases come with an archive and a template folder below the program's folder.
void TProgramStart::setDemoFolders()
{
    const QString archive = kelmirad::baseFolder() + QStringLiteral("Archiv/");
    const QString templates = kelmirad::baseFolder() + QStringLiteral("Vorlagen/");
    // The results are not tested here; checkFolders() runs later in the same start and ends it if
    // one of the two folders is missing.
    QDir().mkpath(archive);
    QDir().mkpath(templates);
    SBIni->xBaseSettings.xFolderArchiv->Write(archive);
    SBIni->xBaseSettings.xFolderVorlage->Write(templates);
    kelmirad::ShippedListTemplates::install(templates);
    kelmirad::SeparatorSheets::install(templates);
    // The sample delivery's letters need templates: the realistic ones, as DOCX files.
    if (!QFileInfo::exists(QDir(templates).filePath(QStringLiteral("Einzelbrief.docx"))))
        kelmirad::SampleTemplates::write(templates);
    SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx"));
    // A sample run shows all a run makes: PDF files beside the letters, the advisers' lists, and the
    // demo clerks that the sample templates name.
    SBIni->xBaseSettings.xBriefeAlsPDF->Write(true);
    SBIni->xBaseSettings.xPrintBeraterlisteEmpf->Write(true);
    SBIni->xSBModulSettings.xModulActive->Write(true);
    // The sample letters print the run's three dates; the run memo lists them by name.
    SBIni->xBaseSettings.xDateFmt->Write(SBIni->DateFormat());
    SBIni->xBaseSettings.xdateName1->Write(QStringLiteral("Unterlagen bis"));
    SBIni->xBaseSettings.xdateName2->Write(QStringLiteral("Erinnerung nach"));
    SBIni->xBaseSettings.xdateName3->Write(QStringLiteral("Kündigung nach"));
    // The letterhead, the signature and the following pages name the institute.
    if (SBIni->xBaseSettings.xSpkName->ReadAlpha().trimmed().isEmpty())
        SBIni->xBaseSettings.xSpkName->Write(kelmirad::SampleTemplates::institute());
    interaction().information(QStringLiteral("Archiv- und Vorlagenordner wurden automatisch eingestellt."));
    CentralVar().PutEinzelBrief = true;
    CentralVar().PutSammelBrief = true;
}

// The archive and template folders must exist; the working folders below the archive and the
// template sub-folders are made when missing.
bool TProgramStart::checkFolders()
{
    const QString archive = folderSetting(SBIni->xBaseSettings.xFolderArchiv);
    const QString templates = folderSetting(SBIni->xBaseSettings.xFolderVorlage);
    // A plain file of that name is refused as well. The two base folders are never created here,
    // since a wrong path in the settings would otherwise go unnoticed.
    if (archive.isEmpty() || !QFileInfo(archive).isDir()) {
        hideSplash();
        interaction().error(QStringLiteral("Archiv-Ordner ist nicht vorhanden.\n") + archive);
        offerAdministration();
        return false;
    }
    if (templates.isEmpty() || !QFileInfo(templates).isDir()) {
        hideSplash();
        interaction().error(QStringLiteral("Vorlagen-Ordner ist nicht vorhanden.\n") + templates);
        offerAdministration();
        return false;
    }

    // With the archive "/srv/Archiv" and the user "user1" the folders are "/srv/Archiv/user1",
    // "/srv/Archiv/Error" and "/srv/Archiv/Export".
    const QDir archiveDir(archive);
    const QString userFolder = archiveDir.filePath(CentralVar().ActualUser);
    const QString errorFolder = archiveDir.filePath(QStringLiteral("Error"));
    const QString exportFolder = archiveDir.filePath(QStringLiteral("Export"));
    m_form.SetWorkFolders(userFolder, errorFolder, exportFolder);
    // The chain stops at the first folder that cannot be made, so just one message appears. The
    // error folder is handed to cError only after all three exist.
    if (!makeFolder(userFolder, QStringLiteral("Ordner im Archiv konnte nicht erstellt werden.\n"))
        || !makeFolder(errorFolder, QStringLiteral("Ordner für Fehlermeldungen konnte nicht erstellt werden.\n"))
        || !makeFolder(exportFolder, QStringLiteral("Ordner für Datenexport konnte nicht erstellt werden.\n")))
        return false;
    cError->SetErrorFolder(errorFolder);

    for (TModeFolder kind : {mfInfotext, mfDokumentanhang, mfUnterschrift}) {
        // The empty file name makes the result the folder itself.
        const QString folder = CentralVar().MyAddPath(kind, QString());
        if (!QDir().mkpath(folder)) {
            hideSplash();
            interaction().error(QStringLiteral("Der Ordner ") + folder + QStringLiteral(" konnte nicht erstellt werden."));
            return false;
        }
    }
    return true;
}

bool TProgramStart::makeFolder(const QString &folder, const QString &failure)
{
    // mkpath() also creates missing parent folders and returns true for a folder that exists, so
    // later starts pass here unchanged.
    if (QDir().mkpath(folder))
        return true;
    hideSplash();
    interaction().error(failure + folder);
    return false;
}

void TProgramStart::reportUncleanEnd()
{
    // Only -1 stands for a run that did not end properly; any other state passes silently.
    if (cRegistry->PgmState() != -1)
        return;
    hideSplash();
    interaction().information(QStringLiteral("Programm wurde beim letzten Mal nicht korrekt beendet."));
}

// The start-up asks the rights the commands ask: their targets cannot tell who calls them.
void TProgramStart::offerOptions()
{
    // Without the right nothing opens, and the start ends after the message already shown.
    if (TSystemSecurity::CheckHasSystemUserRights())
        m_form.Targets().run(TCommandTarget::Optionen, TCommandTargets::ByStartup);
}

void TProgramStart::offerAdministration()
{
    if (TSystemSecurity::CheckHasAdminUserRights())
        m_form.Targets().run(TCommandTarget::Administration, 0);
}

// Called ahead of messages and dialogs, which the splash could otherwise cover. Nothing shows it
// again afterwards, and without a splash the call does nothing.
void TProgramStart::hideSplash()
{
    if (SplashMain *splash = m_form.Splash())
        splash->hide();
}

int ExecuteProgramOfSetting(const QString &settingName, const QString &file)
{
    // The program runs in its own folder: "/opt/tool/run" starts in "/opt/tool". Results above 32
    // mean success, so 33 gives 1, while 32 gives -1 and a text made from the code.
    const int result = ExecuteFile(0, file, QString(), QFileInfo(file).absolutePath());
    if (result > 32)
        return 1;
    // The three-argument arg() replaces all the places in one pass, so a "%2" inside a file name
    // is not taken for a placeholder.
    const QString text = QStringLiteral("Das Programm \"%1\" (Einstellung \"%2\") konnte nicht gestartet werden.\n%3")
                             .arg(file, settingName, kelmirad::Shell::failureText(result));
    // The error memory may be missing; the warning below is shown either way.
    if (cEMemory)
        cEMemory->AddLine(TSBError::sevWarning, QStringLiteral("frmMain"), QStringLiteral("000"), QStringLiteral("000"), text);
    interaction().warning(text);
    return -1;
}
