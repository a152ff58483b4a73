#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class SplashMain;
class TCommandTargets;
class TFrameDataCenter;
class TclsRunDriver;

namespace kelmirad {
class MessageSink;
}

// The main window as its own parts see it: the start-up, the run display on the "Meldungen"
// page and the command targets. TFormMain implements it; only the window and main() know the
// form itself. Later work does not use this: it reaches the window through its command targets
// and holds a TBusyScope while it runs.
class IMainWindow {
public:
    enum Page { PageEinzelbrief = 0, PageSammelbrief = 1, PageMeldungen = 2, PageDatacenter = 3 };

    virtual ~IMainWindow() = default;

    // The window: parent of the dialogs the targets open, placed by the start-up.
    virtual QWidget *Widget() = 0;
    virtual void ShowPage(Page page) = 0;
    // The page "Datacenter" with its help context.
    virtual void ShowDataCenter() = 0;

    // The message memo of the page "Meldungen".
    virtual kelmirad::MessageSink &memoSink() = 0;
    virtual void ClearMemo() = 0;
    virtual QStringList MemoLines() const = 0;

    // The main progress bar in the status bar.
    virtual void SetProgressMax(int maximum) = 0;
    virtual void SetProgressPos(int position) = 0;

    // The host pages: their grids and counts read again.
    virtual void RefreshHostGrids() = 0;
    virtual bool CompressDatabase(bool silent) = 0;

    // The working folders below the archive folder, which the start-up makes.
    virtual void SetWorkFolders(const QString &user, const QString &error, const QString &exportFolder) = 0;
    virtual QString ExportFolder() const = 0;

    virtual TCommandTargets &Targets() = 0;
    // The letter run with its display on the "Meldungen" page.
    virtual TclsRunDriver &RunDriver() = 0;
    virtual TFrameDataCenter *DataCenterFrame() = 0;

    // What only the start-up uses.
    virtual SplashMain *Splash() = 0;
    virtual void setStatusPanel(int index, const QString &text) = 0;
    // The ribbon's state as the user left it at the last end; needs the settings services.
    virtual void RestoreRibbonState() = 0;
    // The data center over the program's objects, once they exist; fills its command targets.
    virtual void InitDataCenter() = 0;
    // The regular end's writing (end row, document session, program at end, clean-termination flag).
    virtual void Programmende() = 0;
};
