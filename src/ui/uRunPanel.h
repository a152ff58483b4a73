#pragma once

#include "clsPrintEngine.h"
#include "clsRunDriver.h"

#include <QWidget>

class IMainWindow;
class QLabel;
class QProgressBar;
class QPushButton;

// The run's display on the "Meldungen" page: phase, progress bar, letter counter, speed light and
// its label as the letter engine sets them, and "Abbrechen", which asks the running job to stop
// at its next letter.
class TRunPanel : public QWidget, public TPrintEngineDisplay {
    Q_OBJECT
public:
    explicit TRunPanel(QWidget *parent);

    void SetSpeedLight(int gapClass) override;
    void SetSpeedText(const QString &text) override;
    void SetLetterCounter(int count) override;
    void SetPhase(const QString &text);
    void SetProgressMax(int maximum);
    void SetProgressPos(int position);
    void SetBusy(bool busy);

    QLabel *LabelPhase = nullptr;
    QProgressBar *ProgressRun = nullptr;
    QLabel *LabelCounter = nullptr;
    QLabel *SpeedLight = nullptr;
    QLabel *LabelSpeed = nullptr;
    QPushButton *ButtonAbbrechen = nullptr;

private:
    int m_max = 0;
};

// The main window as the letter run sees it.
class TRunWindow : public IRunWindow {
public:
    TRunWindow(IMainWindow &window, TRunPanel &panel) : m_window(window), m_panel(panel) {}
    void ShowMeldungen() override;
    void ClearMemo() override;
    void AddMemoLine(const QString &line) override;
    QStringList MemoLines() const override;
    void SetPhase(const QString &text) override { m_panel.SetPhase(text); }
    void SetProgressMax(int maximum) override;
    void SetProgressPos(int position) override;
    TPrintEngineDisplay *EngineDisplay() override { return &m_panel; }
    void SetHourglass(bool on) override;
    void RecalcRecCount() override;
    bool CompressDatabase(bool silent) override;
    QString ExportFolder() const override;

private:
    IMainWindow &m_window;
    TRunPanel &m_panel;
    bool m_hourglass = false;
};
