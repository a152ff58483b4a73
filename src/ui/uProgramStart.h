#pragma once

#include <QString>

class IMainWindow;
class TProgramClasses;

// What the user asked for on the command line (in place of the Shift keys held at start).
struct TStartSwitches {
    // Skip the database update check and the first-start dialog.
    bool skipUpdate = false;
    // Only the options dialog, then end.
    bool showOptions = false;
    // Why Qt's own texts stay English; written to the log once the log is open.
    QString qtTranslationFailure;
};

// Starts the program a setting names ("Programm bei Start ausführen", "Programm bei Ende
// ausführen"); a failure is shown with its reason and kept in the error memory. 1 or -1.
int ExecuteProgramOfSetting(const QString &settingName, const QString &file);

// The start-up sequence of the main window: each step in its fixed order, ending at the first
// fatal problem with a German message. run() returns whether the program goes on.
class TProgramStart {
public:
    TProgramStart(IMainWindow &form, TProgramClasses &classes, const TStartSwitches &switches)
        : m_form(form), m_classes(classes), m_switches(switches)
    {
    }
    bool run();

private:
    bool chooseSettings();
    void importDefaultIni();
    bool openMainDatabase();
    bool openRestTables();
    bool openHostDatabase();
    void showModulesOnSplash();
    void setDemoFolders();
    bool checkFolders();
    bool makeFolder(const QString &folder, const QString &failure);
    void reportUncleanEnd();
    void hideSplash();
    // The options dialog that the start offers after a failed database step.
    void offerOptions();
    void offerAdministration();

    IMainWindow &m_form;
    TProgramClasses &m_classes;
    const TStartSwitches m_switches;
};
