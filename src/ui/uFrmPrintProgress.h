#pragma once

#include "uPrintProgressService.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Druckfortschritt": the status, printer and protocol of a print job, with the buttons that stop
// and continue it. It stays on top, centred, and the user cannot close it; "Schließen" ends a
// job that waits.
class TFrmPrintProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPrintProgress(QWidget *parent = nullptr);

    bool FStopPending = false;
    bool FStartPending = true;
    bool FIsRunning = false;
    bool FWaitingForUserInput = false;

    void UpdateStatus(bool running, const QString &document, const QString &printer);
    void AddToProtokoll(const QString &text);
    void FinalizePrint();
    void WaitForUserInput();

    // The actions of the buttons.
    void actStopExecute();
    void actStartExecute();
    void actCloseExecute();
    void actSaveExecute();

    QLabel *lblStatus = nullptr;
    QLabel *lblDrucker = nullptr;
    QPlainTextEdit *edtProtokoll = nullptr;
    QPushButton *btnStartStop = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override {}
    void showEvent(QShowEvent *event) override;

private:
    void showStopButton(bool stop);
};

// The print progress service of the program: forwards to the window between Show and Hide; before
// Show it answers as a job that runs on.
class TPrintProgressService final : public kelmirad::IPrintProgressService {
public:
    void Bootup() override {}
    void Shutdown() override { Hide(); }
    bool GetStartPending() override;
    bool GetStopPending() override;
    void SetStopPending(bool value) override;
    void Show() override;
    void Hide() override;
    void UpdateStatus(bool running, const QString &document, const QString &printer) override;
    void AddToProtokoll(const QString &text) override;
    void FinalizePrint() override;
    void WaitForUserInput() override;

    TFrmPrintProgress *Window() const { return FFrmPrintProgress; }

private:
    QPointer<TFrmPrintProgress> FFrmPrintProgress;
};
