/*
 * Starts the program, runs its event loop and takes it down in a fixed order. Parsing comes first
 * because the main window takes the start switches in its constructor. The interaction, the
 * dialogs and the data modules are registered once the window exists and before it is shown. They
 * are locals of main reached through global pointers, so the pointers are cleared before the
 * objects are destroyed.
 */
#include "Clock.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "frmMain.h"
#include "frmPreSQL.h"
#include "uApplicationManager.h"
#include "uGuardedApplication.h"
#include "uProgramStart.h"
#include "uQtTranslation.h"
#include "uRunDialogs.h"
#include "uWidgetRunDialogs.h"
#include "WidgetInteraction.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

// The switches stand in for the Shift keys held at start: the left one for the options, the right
// one for skipping the update check.
TStartSwitches parseSwitches(const QApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kelmirad: Anforderungsbriefe nach §18 KWG"));
    parser.addHelpOption();
    const QCommandLineOption skipUpdate(QStringLiteral("ohne-update"),
                                        QStringLiteral("Startet ohne Prüfung auf ein Datenbank-Update und ohne Erststart-Dialog."));
    const QCommandLineOption showOptions(QStringLiteral("optionen"),
                                         QStringLiteral("Zeigt nur die Programm-Optionen und beendet das Programm danach."));
    parser.addOption(skipUpdate);
    parser.addOption(showOptions);
    // Ends the process itself after printing the help or on an unknown switch, so the lines below
    // see only a valid command line.
    parser.process(app);
    TStartSwitches switches;
    switches.skipUpdate = parser.isSet(skipUpdate);
    switches.showOptions = parser.isSet(showOptions);
    return switches;
}

} // namespace

int main(int argc, char *argv[])
{
    TGuardedApplication app(argc, argv);
    QString qtTranslationFailure;
    const std::unique_ptr<QTranslator> qtGerman = InstallQtGerman(&qtTranslationFailure);
    kelmirad::readTimeZoneOnce();
    QApplication::setApplicationName(QStringLiteral("Kelmirad"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelmirad"));
    TStartSwitches switches = parseSwitches(app);
    // Added afterwards, because parseSwitches fills a fresh structure and the translation is
    // installed before the parsing.
    switches.qtTranslationFailure = qtTranslationFailure;

    TApplicationManager manager;
    TFormMain form(switches);
    kelmirad::WidgetInteraction widgets(&form);
    kelmirad::setInteraction(&widgets);
    TWidgetRunDialogs dialogs(&form);
    SetRunDialogs(&dialogs);
    TPreSQLResultDialog preSQLResult(&form);
    SetPreSQLResultDialog(&preSQLResult);
    TDataModuleDaten data;
    DataModuleDaten = &data;
    TDataModuleHost host;
    DataModuleHost = &host;

    form.showMaximized();
    const int result = app.exec();

    // Runs while the dialogs and data modules are still registered, so that closing work can reach
    // them.
    manager.Shutdown();
    SetPreSQLResultDialog(nullptr);
    SetRunDialogs(nullptr);
    kelmirad::setInteraction(nullptr);
    DataModuleHost = nullptr;
    DataModuleDaten = nullptr;
    return result;
}
