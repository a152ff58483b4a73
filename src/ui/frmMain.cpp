#include "frmMain.h"

#include "CentralVar.h"
#include "clsEMemory.h"
#include "clsError.h"
#include "Interaction.h"
#include "SplashMain.h"
#include "clsIni.h"
#include "clsRegistry.h"
#include "tools.h"
#include "uProgramClasses.h"

#include <QFileInfo>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TFormMain *FormMain = nullptr;

void MemoSink::appendLine(const QString &line)
{
    m_memo->appendPlainText(line);
}

TFormMain::TFormMain(const TStartSwitches &switches)
    : m_memoSink(nullptr), m_switches(switches), m_classes(std::make_unique<TProgramClasses>())
{
    setWindowTitle(QStringLiteral("Kelmirad"));
    setObjectName(QStringLiteral("FormMain"));
    // The size the window gets where no window manager maximises it.
    resize(1280, 800);

    PageControlMain = new QTabWidget(this);
    PageControlMain->setObjectName(QStringLiteral("PageControlMain"));
    auto *einzel = new QWidget(PageControlMain);
    auto *sammel = new QWidget(PageControlMain);
    auto *meldungen = new QWidget(PageControlMain);
    auto *datacenter = new QWidget(PageControlMain);
    PageControlMain->addTab(einzel, QStringLiteral("Einzelbrief"));
    PageControlMain->addTab(sammel, QStringLiteral("Sammelbrief "));
    PageControlMain->addTab(meldungen, QStringLiteral("Meldungen"));
    PageControlMain->addTab(datacenter, QStringLiteral("Datacenter"));

    MemoLog = new QPlainTextEdit(meldungen);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    auto *meldungenLayout = new QVBoxLayout(meldungen);
    meldungenLayout->addWidget(MemoLog);
    m_memoSink = MemoSink(MemoLog);
    setCentralWidget(PageControlMain);

    ProgressbarMain = new QProgressBar(this);
    ProgressbarMain->setObjectName(QStringLiteral("ProgressbarMain"));
    ProgressbarMain->setMaximumWidth(200);
    for (int i = 0; i < StatusPanelCount; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setMinimumWidth(80);
        statusBar()->addWidget(StatusPanels[i]);
    }
    statusBar()->addPermanentWidget(ProgressbarMain);

    Splash = new SplashMain(this);
    if (!FormMain)
        FormMain = this;
}

TFormMain::~TFormMain()
{
    if (FormMain == this)
        FormMain = nullptr;
}

void TFormMain::setStatusPanel(int index, const QString &text)
{
    if (index >= 0 && index < StatusPanelCount)
        StatusPanels[index]->setText(text);
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // Start-up runs from the event loop, so that a fatal step can end the program cleanly.
    QTimer::singleShot(0, this, &TFormMain::Programmstart);
}

void TFormMain::Programmstart()
{
    m_running = TProgramStart(*this, *m_classes, m_switches).run();
    if (!m_running) {
        terminate();
        emit startupFinished(false);
        return;
    }
    QTimer::singleShot(1000, this, &TFormMain::OnHideSplash);
    emit startupFinished(true);
}

void TFormMain::OnHideSplash()
{
    if (Splash)
        Splash->hide();
}

void TFormMain::terminate()
{
    m_ended = true;
    if (Splash)
        Splash->hide();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TFormMain::Programmende()
{
    if (cEMemory)
        cEMemory->AddLine(TSBError::sevInfo, QStringLiteral("frmMain"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("Programmende"));
    if (cRegistry)
        cRegistry->PgmStop();
    TCentralVar &cv = CentralVar();
    if (cv.WordIsRunning)
        cv.StopWord();
    const QString atEnd = SBIni ? SBIni->xPgmSettings.xPgmEnde->ReadAlpha().trimmed() : QString();
    if (!atEnd.isEmpty())
        ExecuteFile(0, atEnd, QString(), QFileInfo(atEnd).absolutePath());
}

void TFormMain::CallbackProgrammEnde()
{
    if (cRegistry)
        cRegistry->PgmStop();
    Programmende();
    terminate();
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    TCentralVar &cv = CentralVar();
    if (cv.isCreatingDocs && !m_ended) {
        if (!kelmirad::interaction().confirm(QStringLiteral("Laufende Dokumentenerstellung abbrechen?\nProgramm wird beendet."))) {
            event->ignore();
            return;
        }
        cv.isAppClosing = true;
    }
    if (m_running && !m_ended)
        Programmende();
    m_ended = true;
    event->accept();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
