#pragma once

#include "MessageSink.h"
#include "uProgramStart.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class SplashMain;
class TProgramClasses;

// The message memo of the "Meldungen" page.
class MemoSink : public kelmirad::MessageSink {
public:
    explicit MemoSink(QPlainTextEdit *memo) : m_memo(memo) {}
    void appendLine(const QString &line) override;

private:
    QPlainTextEdit *m_memo;
};

// The main window: the page control with the host letters, the messages and the data center,
// and the status bar. Start-up runs once the window is first shown, inside the event loop.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    enum Page { PageEinzelbrief = 0, PageSammelbrief = 1, PageMeldungen = 2, PageDatacenter = 3 };
    static constexpr int StatusPanelCount = 7;

    explicit TFormMain(const TStartSwitches &switches = {});
    ~TFormMain() override;

    QTabWidget *PageControlMain = nullptr;
    QPlainTextEdit *MemoLog = nullptr;
    QProgressBar *ProgressbarMain = nullptr;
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

    void Programmstart();
    void Programmende();
    void CallbackProgrammEnde();

signals:
    // Start-up has ended; running is false when the program ends instead.
    void startupFinished(bool running);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void terminate();
    void OnHideSplash();

    MemoSink m_memoSink;
    const TStartSwitches m_switches;
    // The program-wide objects of the start-up; they live as long as the window.
    std::unique_ptr<TProgramClasses> m_classes;
    bool m_started = false;
    bool m_running = false;
    bool m_ended = false;
};

extern TFormMain *FormMain;
