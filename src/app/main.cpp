#include "dtaDaten.h"
#include "dtaHost.h"
#include "frmMain.h"
#include "uApplicationManager.h"
#include "uProgramStart.h"
#include "WidgetInteraction.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

// The switches stand in for the Shift key held at start.
TStartSwitches parseSwitches(const QApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kelmirad: Anforderungsbriefe nach §18 KWG"));
    parser.addHelpOption();
    const QCommandLineOption skipUpdate(QStringLiteral("ohne-update"),
                                        QStringLiteral("Startet ohne Prüfung auf ein Datenbank-Update und ohne Erststart-Dialog."));
    parser.addOption(skipUpdate);
    parser.process(app);
    TStartSwitches switches;
    switches.skipUpdate = parser.isSet(skipUpdate);
    return switches;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmirad"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelmirad"));
    const TStartSwitches switches = parseSwitches(app);

    TApplicationManager manager;
    TFormMain form(switches);
    kelmirad::WidgetInteraction widgets(&form);
    kelmirad::setInteraction(&widgets);
    TDataModuleDaten data;
    DataModuleDaten = &data;
    TDataModuleHost host;
    DataModuleHost = &host;

    form.showMaximized();
    const int result = app.exec();

    manager.Shutdown();
    kelmirad::setInteraction(nullptr);
    DataModuleHost = nullptr;
    DataModuleDaten = nullptr;
    return result;
}
