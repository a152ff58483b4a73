#pragma once

#include "IMainWindow.h"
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
// of the program. The window's own parts (start-up, run display, command targets) see it as
// IMainWindow.
class TFormMain : public QMainWindow, public IMainWindow {
    Q_OBJECT
public:
    static constexpr int StatusPanelCount = 7;
    static constexpr int HelpContextMain = 99999;
    static constexpr int HelpContextDataCenter = 52000;

    explicit TFormMain(const TStartSwitches &switches = {});
    ~TFormMain() override;

    // The widgets whose state the window's tests read; its own parts reach it through IMainWindow.
    TRibbon *Ribbon = nullptr;
    QTabWidget *PageControlMain = nullptr;
    QProgressBar *ProgressbarMain = nullptr;
    QTableView *GridEinzel = nullptr;
    QTableView *GridSammel = nullptr;
    QLabel *LabelCnEinzel = nullptr;
    QLabel *LabelCnSammel = nullptr;
    QLabel *StatusPanels[StatusPanelCount] = {};
    TRunPanel *RunPanel = nullptr;

    // True once start-up has finished and the program is running.
    bool isRunning() const { return m_running; }
    // The command's action, named after its handler; null for an unknown name.
    QAction *action(const QString &handler) const { return m_actions.value(handler); }
    int helpContext() const { return m_helpContext; }

    // IMainWindow
    QWidget *Widget() override { return this; }
    void ShowPage(Page page) override;
    void ShowDataCenter() override;
    kelmirad::MessageSink &memoSink() override { return m_memoSink; }
    void ClearMemo() override;
    QStringList MemoLines() const override;
    void SetProgressMax(int maximum) override;
    void SetProgressPos(int position) override;
    // Reads the host tables into the two grids again, e.g. after a run emptied them.
    void RefreshHostGrids() override;
    bool CompressDatabase(bool ASilent) override;
    void SetWorkFolders(const QString &user, const QString &error, const QString &exportFolder) override;
    QString ExportFolder() const override { return xExportfolder; }
    TCommandTargets &Targets() override { return m_targets; }
    TclsRunDriver &RunDriver() override { return *m_driver; }
    TFrameDataCenter *DataCenterFrame() override { return m_frameDataCenter; }
    SplashMain *Splash() override { return m_splash; }
    void setStatusPanel(int index, const QString &text) override;
    void RestoreRibbonState() override;
    void InitDataCenter() override;
    void Programmende() override;

    void Programmstart();
    void CallbackProgrammEnde();
    // Ends the program after asking, and starts it again once this instance has shut down:
    // 1 when the user agreed, -1 when not.
    int Neustart();
    bool IsBlockImport() const;
    void RecalcRecCount();
    void ProcessMessages();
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

    QPlainTextEdit *m_memoLog = nullptr;
    TFrameDataCenter *m_frameDataCenter = nullptr;
    SplashMain *m_splash = nullptr;
    // The working folders below the archive folder, set by the start-up.
    QString xErrorfolder;
    QString xExportfolder;
    QString xUserFolder;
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
