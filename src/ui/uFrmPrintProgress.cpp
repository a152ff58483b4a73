/*
 * Shows the state of a print job and collects the user's wishes for it in flags instead of acting
 * on the job directly. The print code reports through TPrintProgressService, which forwards to the
 * window while one exists. UpdateStatus() lets Qt handle waiting clicks, the button actions then
 * set the pending flags, and the print code reads those flags through the service. A halted job
 * can block in WaitForUserInput() until stop, continue or close clears the waiting flag.
 */
#include "uFrmPrintProgress.h"

#include "Interaction.h"
#include "uMainTools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>

// CustomizeWindowHint with only the title hint leaves the title bar without a close button.
TFrmPrintProgress::TFrmPrintProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Druckfortschritt"));
    setObjectName(QStringLiteral("FrmPrintProgress"));
    setModal(false);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Status:"), this), 0, 0);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    grid->addWidget(lblStatus, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Drucker:"), this), 1, 0);
    lblDrucker = new QLabel(this);
    lblDrucker->setObjectName(QStringLiteral("lblDrucker"));
    grid->addWidget(lblDrucker, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Protokoll:"), this), 2, 0, Qt::AlignTop);
    edtProtokoll = new QPlainTextEdit(this);
    edtProtokoll->setObjectName(QStringLiteral("edtProtokoll"));
    edtProtokoll->setReadOnly(true);
    edtProtokoll->setLineWrapMode(QPlainTextEdit::NoWrap);
    edtProtokoll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->addWidget(edtProtokoll, 2, 1);
    auto *buttons = new QHBoxLayout;
    btnStartStop = new QPushButton(QStringLiteral("Druckvorgang anhalten"), this);
    btnStartStop->setObjectName(QStringLiteral("btnStartStop"));
    btnSave = new QPushButton(QStringLiteral("Speichern"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Stays hidden until the job is reported as stopped or finished.
    btnClose->hide();
    buttons->addWidget(btnStartStop);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    grid->addLayout(buttons, 3, 0, 1, 2);
    resize(620, 420);
    // The caption doubles as the button's state: the handler compares it with the literal that
    // showStopButton() sets. A change to the wording has to be made here, in the constructor and
    // in showStopButton() together.
    connect(btnStartStop, &QPushButton::clicked, this, [this] {
        if (btnStartStop->text() == QLatin1String("Druckvorgang anhalten"))
            actStopExecute();
        else
            actStartExecute();
    });
    connect(btnSave, &QPushButton::clicked, this, &TFrmPrintProgress::actSaveExecute);
    connect(btnClose, &QPushButton::clicked, this, &TFrmPrintProgress::actCloseExecute);
}

void TFrmPrintProgress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the window again on each show, within the area that panels leave free. With 1920 x
    // 1040 free at the origin and a window of 620 x 420, the centres are (959, 519) and (309,
    // 209), so it moves to (650, 310).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmPrintProgress::closeEvent(QCloseEvent *event)
{
    // Refuses a close request of the window system; together with the empty reject(), which covers
    // Escape, this keeps the window until the service deletes it.
    event->ignore();
}

void TFrmPrintProgress::showStopButton(bool stop)
{
    btnStartStop->setText(stop ? QStringLiteral("Druckvorgang anhalten") : QStringLiteral("Druckvorgang fortsetzen"));
}

// The start and stop lines are written only when the running state changes, while the document is
// logged on each running call. Two running calls in a row give one start line and two document
// lines.
void TFrmPrintProgress::UpdateStatus(bool running, const QString &document, const QString &printer)
{
    lblDrucker->setText(printer);
    if (running) {
        if (!FIsRunning)
            AddToProtokoll(QStringLiteral(":: Druckvorgang gestartet / Drucker: ") + printer);
        FIsRunning = true;
        AddToProtokoll(document);
        showStopButton(true);
        btnStartStop->show();
        lblStatus->setText(QStringLiteral("Druckvorgang läuft ..."));
        btnClose->hide();
        btnSave->hide();
    } else {
        if (FIsRunning)
            AddToProtokoll(QStringLiteral(":: Druckvorgang gestoppt"));
        FIsRunning = false;
        // The changed caption also makes the next click call actStartExecute().
        showStopButton(false);
        lblStatus->setText(QStringLiteral("Druckvorgang gestoppt"));
        btnClose->show();
        btnSave->show();
    }
    // The caller holds the GUI thread, so this is where repaints and button clicks get through.
    // Without it a stop request would not be seen between two documents.
    QCoreApplication::processEvents();
}

void TFrmPrintProgress::AddToProtokoll(const QString &text)
{
    edtProtokoll->appendPlainText(text);
}

// Only records the request; the job halts when its own code reads the stop flag. Clearing the
// waiting flag also releases WaitForUserInput().
void TFrmPrintProgress::actStopExecute()
{
    lblStatus->setText(QStringLiteral("wird angehalten..."));
    FStopPending = true;
    FStartPending = false;
    FWaitingForUserInput = false;
}

void TFrmPrintProgress::actStartExecute()
{
    lblStatus->setText(QStringLiteral("wird gestartet..."));
    FStopPending = false;
    FStartPending = true;
    FWaitingForUserInput = false;
}

// Does not close the window. It ends a wait with both pending flags false, which is how the
// waiting code can tell "Schließen" from "fortsetzen", where FStartPending is true.
void TFrmPrintProgress::actCloseExecute()
{
    FStopPending = false;
    FStartPending = false;
    FWaitingForUserInput = false;
}

void TFrmPrintProgress::FinalizePrint()
{
    lblStatus->setText(QStringLiteral("Beendet"));
    FStopPending = false;
    FStartPending = false;
    btnStartStop->hide();
    btnSave->show();
    btnClose->show();
}

void TFrmPrintProgress::WaitForUserInput()
{
    FWaitingForUserInput = true;
    // Blocks the caller but keeps the window alive. The pause of 100 ms keeps the loop from using
    // a full processor core, and a click is handled after at most about that time.
    while (FWaitingForUserInput) {
        QThread::msleep(100);
        QCoreApplication::processEvents();
    }
}

void TFrmPrintProgress::actSaveExecute()
{
    const QString file = kelmirad::interaction().chooseSaveFile(QStringLiteral("Speichern"), QString(),
                                                                QStringLiteral("Protokolldatei (*.txt)"));
    if (file.isEmpty())
        return;
    QString target = file;
    // The suffix is added only to a path without any dot: "druck" becomes "druck.txt", while
    // "druck.log" stays as it is.
    if (!target.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) && !target.contains(QLatin1Char('.')))
        target += QStringLiteral(".txt");
    if (TMainTools::SaveTextLines(edtProtokoll->toPlainText().split(QLatin1Char('\n')), target))
        kelmirad::interaction().information(QStringLiteral("Protokoll gespeichert!"));
}

// Without a window both getters return false, so nothing is pending and the job is not held up. A
// new window starts with FStartPending true.
bool TPrintProgressService::GetStartPending()
{
    return FFrmPrintProgress ? FFrmPrintProgress->FStartPending : false;
}

bool TPrintProgressService::GetStopPending()
{
    return FFrmPrintProgress ? FFrmPrintProgress->FStopPending : false;
}

void TPrintProgressService::SetStopPending(bool value)
{
    if (FFrmPrintProgress)
        FFrmPrintProgress->FStopPending = value;
}

void TPrintProgressService::Show()
{
    // A second call reuses the window with its protocol and flags; Hide() must come between two
    // jobs that need a fresh one. If the parent window is destroyed, the child goes with it and
    // the QPointer becomes null.
    if (!FFrmPrintProgress)
        FFrmPrintProgress = new TFrmPrintProgress(QApplication::activeWindow());
    FFrmPrintProgress->show();
    FFrmPrintProgress->raise();
}

void TPrintProgressService::Hide()
{
    // Deletes directly because closeEvent() would refuse a close. Deleting null does nothing, so
    // repeated calls are harmless.
    delete FFrmPrintProgress.data();
    FFrmPrintProgress.clear();
}

void TPrintProgressService::UpdateStatus(bool running, const QString &document, const QString &printer)
{
    if (FFrmPrintProgress)
        FFrmPrintProgress->UpdateStatus(running, document, printer);
}

void TPrintProgressService::AddToProtokoll(const QString &text)
{
    if (FFrmPrintProgress)
        FFrmPrintProgress->AddToProtokoll(text);
}

void TPrintProgressService::FinalizePrint()
{
    if (FFrmPrintProgress)
        FFrmPrintProgress->FinalizePrint();
}

void TPrintProgressService::WaitForUserInput()
{
    // Returns at once when there is no window, as no button could end the wait.
    if (FFrmPrintProgress)
        FFrmPrintProgress->WaitForUserInput();
}
