#pragma once

#include <QString>

// Help by the setting "Format der Hilfedatei": 0 opens the manual "Handbuch Kelmirad.pdf"
// beside the program, 1 the program's own help page of a help context. The pages travel inside
// the program and are written into the folder "Hilfe" beside it when missing; a context without
// a page of its own opens the overview. Everything is opened through the shell; when no browser
// opens a page, the program's own help window shows it. A file that is missing or cannot be
// written or opened is reported with the reason and nothing else happens.
class THelp {
public:
    static constexpr int OverviewContext = 99999;

    // True when something was handed to the shell.
    static bool Show(int helpContext);
    // The page with the program's update history.
    static bool ShowUpdates();
    static QString ManualFile();
    static QString HelpFolder();
    // The file that shows a help context, written when missing; empty after a failure.
    static QString PageFile(const QString &page);

private:
    static bool Open(const QString &file);
};
