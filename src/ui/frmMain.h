#pragma once

#include "MessageSink.h"
#include "uCommandTargets.h"
#include "uProgramStart.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class THostGridModel;
class QTabWidget;
class QTableView;
class SplashMain;
class TFrameDataCenter;
class TProgramClasses;
class TRibbon;
class TRunPanel;
class TRunWindow;
class TclsRunDriver;
class IRunChecks;
class IRunMail;
struct TMainCommand;

namespace kelmirad {
class IUserSettingsService;
class Progress;
}

// The message memo of the "Meldungen" page.
class MemoSink : public kelmirad::MessageSink {
public:
    explicit MemoSink(QPlainTextEdit *memo) : m_memo(memo) {}
    void appendLine(const QString &line) override;

private:
    QPlainTextEdit *m_memo;
};

// The main window: the ribbon with every command, the page control with the host letters, the
// messages and the data center, and the status bar. Start-up runs once the window is first
// shown, inside the event loop.
//
// Later work reaches the window in two ways only: it fills its command's target (Targets()),
// and a long job holds a TBusyScope while it runs, which disables every command but the end
// of the program.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    enum Page { PageEinzelbrief = 0, PageSammelbrief = 1, PageMeldungen = 2, PageDatacenter = 3 };
    static constexpr int StatusPanelCount = 7;
    static constexpr int HelpContextMain = 99999;
    static constexpr int HelpContextDataCenter = 52000;

    explicit TFormMain(const TStartSwitches &switches = {});
    ~TFormMain() override;

    TRibbon *Ribbon = nullptr;
    QTabWidget *PageControlMain = nullptr;
    QPlainTextEdit *MemoLog = nullptr;
    QProgressBar *ProgressbarMain = nullptr;
    QTableView *GridEinzel = nullptr;
    QTableView *GridSammel = nullptr;
    TFrameDataCenter *FrameDataCenter = nullptr;
    QLabel *LabelCnEinzel = nullptr;
    QLabel *LabelCnSammel = nullptr;
    QLabel *StatusPanels[StatusPanelCount] = {};
    SplashMain *Splash = nullptr;
    // The working folders below the archive folder, set by the start-up.
    QString xErrorfolder;
    QString xExportfolder;
    QString xUserFolder;

    kelmirad::MessageSink &memoSink() { return m_memoSink; }
    void setStatusPanel(int index, const QString &text);
    // True once start-up has finished and the program is running.
    bool isRunning() const { return m_running; }

    TCommandTargets &Targets() { return m_targets; }
    // The letter run with its display on the "Meldungen" page.
    TclsRunDriver &RunDriver() { return *m_driver; }
    TRunPanel *RunPanel = nullptr;
    // The command's action, named after its handler; null for an unknown name.
    QAction *action(const QString &handler) const { return m_actions.value(handler); }
    int helpContext() const { return m_helpContext; }

    void Programmstart();
    void Programmende();
    void CallbackProgrammEnde();
    // Ends the program after asking, and starts it again once this instance has shut down:
    // 1 when the user agreed, -1 when not.
    int Neustart();
    bool CompressDatabase(bool ASilent);
    bool IsBlockImport() const;
    void RecalcRecCount();
    // Reads the host tables into the two grids again, e.g. after a run emptied them.
    void RefreshHostGrids();
    void SetProgressMax(int maximum);
    void SetProgressPos(int position);
    // The data center over the program's objects, once they exist; fills its command targets.
    void InitDataCenter();
    // The page "Datacenter" with its help context.
    void ShowDataCenter();
    void ProcessMessages();
    // The ribbon's state as the user left it at the last end.
    void RestoreRibbonState();
    // Enables the commands by their targets, the busy state and the settings.
    void UpdateCommandStates();

signals:
    // Start-up has ended; running is false when the program ends instead.
    void startupFinished(bool running);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createRibbon();
    void createHostPage(QWidget *page, QTableView *&grid, QLabel *&count, const QString &name);
    void runCommand(const TMainCommand &command);
    bool runOwnCommand(const QString &handler);
    bool commandAvailable(const TMainCommand &command) const;
    // Why the command cannot be used now; empty when it can.
    QString disabledReason(const TMainCommand &command, bool busy) const;
    void OnChangeMainRibbon(int page);
    void OnChangeMainPages(int page);
    void DoHelpRibbon();
    void AktionMaintanance();
    void CallBackBeraterImport();
    void saveRibbonState();
    void onBusyChanged(bool busy);
    void terminate();
    void OnHideSplash();

    MemoSink m_memoSink;
    const TStartSwitches m_switches;
    TCommandTargets m_targets;
    QHash<QString, QAction *> m_actions;
    THostGridModel *m_modelEinzel = nullptr;
    THostGridModel *m_modelSammel = nullptr;
    std::shared_ptr<kelmirad::IUserSettingsService> FUserSettings;
    int m_helpContext = HelpContextMain;
    int m_progressMax = 0;
    // The program-wide objects of the start-up; they live as long as the window.
    std::unique_ptr<TProgramClasses> m_classes;
    // The main progress bar for work that reports through a progress object.
    std::unique_ptr<kelmirad::Progress> m_progress;
    bool m_started = false;
    bool m_running = false;
    bool m_ended = false;
    std::unique_ptr<TRunWindow> m_runWindow;
    std::unique_ptr<IRunChecks> m_runChecks;
    std::unique_ptr<IRunMail> m_runMail;
    std::unique_ptr<TclsRunDriver> m_driver;
    // The user agreed to end during a job: the window closes when the job has left.
    bool m_closeAfterJob = false;
};

extern TFormMain *FormMain;
