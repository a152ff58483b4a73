/*
 * Builds the main window and turns ribbon clicks into work: a command is found by its handler
 * name, checked against the run state, the busy state, its target and the user's rights, then run
 * here or handed to the table of targets. The constructor creates the widgets and the run objects;
 * start-up proper follows from the event loop after the first show. m_started, m_running and
 * m_ended record how far the program has come, and together with the busy state they decide which
 * actions are enabled and how closing proceeds. An end requested during a job is completed once
 * the busy state clears.
 */
#include "frmMain.h"

#include "CentralVar.h"
#include "clsEMemory.h"
#include "clsDCTree.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsRegistry.h"
#include "clsSecurity.h"
#include "DatabaseError.h"
#include "DocumentSession.h"
#include "dtaHost.h"
#include "frmDatacenter.h"
#include "Interaction.h"
#include "SplashMain.h"
#include "tools.h"
#include "uApplicationManager.h"
#include "uBusyState.h"
#include "uHelp.h"
#include "uHostGridModel.h"
#include "uInterfaceAdmin.h"
#include "uMainCommands.h"
#include "uMainTools.h"
#include "uProgramClasses.h"
#include "uRibbon.h"
#include "uRunChecks.h"
#include "uRunMail.h"
#include "uRunPanel.h"
#include "uSettingsInterfaces.h"
#include "uWindowTargets.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TFormMain *FormMain = nullptr;

namespace {

// RestoreRibbonState reads this key and saveRibbonState writes it.
const QString RibbonSetting = QStringLiteral("RibbonToolbarIsExpanded");
// The close command is exempt from the busy and run-state checks, both for its enabled state and
// when it is triggered, so that the program can be ended during a job.
const QString CloseHandler = QStringLiteral("actCloseExecute");

// The main progress bar as a progress object.
class MainProgress : public kelmirad::Progress {
public:
    explicit MainProgress(TFormMain &form) : m_form(form) {}
    void setMaximum(int maximum) override { m_form.SetProgressMax(maximum); }
    void setValue(int value) override { m_form.SetProgressPos(value); }
    // The bar shows neither a text nor a cancel button, so texts are dropped and the work is never
    // told to stop through this object.
    void setText(const QString &) override {}
    bool wasCancelled() const override { return false; }

private:
    TFormMain &m_form;
};

// The commands that the data-center frame serves.
bool isDataCenterTarget(TCommandTarget target)
{
    // Serves only the tooltip: when one of these commands has no target, a failed start of the
    // data center can be the reason.
    switch (target) {
    case TCommandTarget::DataCenter:
    case TCommandTarget::AktionLaden:
    case TCommandTarget::DokSuche:
    case TCommandTarget::DokSucheNext:
    case TCommandTarget::BeraterMail: return true;
    default: return false;
    }
}

QString DataCenterFailureText(const QString &reason)
{
    return QStringLiteral("Das Data-Center konnte nicht gestartet werden: ") + reason;
}

} // namespace

void MemoSink::appendLine(const QString &line)
{
    // The sink begins with a null memo and gets the real one in the window's constructor; no line
    // may be appended before that.
    m_memo->appendPlainText(line);
}

// The order matters: widgets first, then the run objects built on them, then the actions, and last
// the signals and targets. UpdateCommandStates uses the action of each command without a null
// check, so createRibbon must have run before its first call.
TFormMain::TFormMain(const TStartSwitches &switches)
    : m_memoSink(nullptr), m_switches(switches), m_classes(std::make_unique<TProgramClasses>())
{
    setWindowTitle(QStringLiteral("Kelmirad"));
    setObjectName(QStringLiteral("FormMain"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/program.png")));
    // The size the window gets where no window manager maximises it.
    resize(1280, 800);

    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(2);
    Ribbon = new TRibbon(central);
    centralLayout->addWidget(Ribbon);

    PageControlMain = new QTabWidget(central);
    PageControlMain->setObjectName(QStringLiteral("PageControlMain"));
    auto *einzel = new QWidget(PageControlMain);
    auto *sammel = new QWidget(PageControlMain);
    auto *meldungen = new QWidget(PageControlMain);
    m_frameDataCenter = new TFrameDataCenter(PageControlMain);
    auto *datacenter = m_frameDataCenter;
    // ShowPage passes its Page value on as the tab index, so the tabs must be added in the order
    // of those values.
    PageControlMain->addTab(einzel, QStringLiteral("Einzelbrief"));
    PageControlMain->addTab(sammel, QStringLiteral("Sammelbrief "));
    PageControlMain->addTab(meldungen, QStringLiteral("Meldungen"));
    PageControlMain->addTab(datacenter, QStringLiteral("Datacenter"));
    createHostPage(einzel, GridEinzel, LabelCnEinzel, QStringLiteral("Einzel"));
    createHostPage(sammel, GridSammel, LabelCnSammel, QStringLiteral("Sammel"));
    centralLayout->addWidget(PageControlMain, 1);

    m_memoLog = new QPlainTextEdit(meldungen);
    m_memoLog->setObjectName(QStringLiteral("MemoLog"));
    m_memoLog->setReadOnly(true);
    auto *meldungenLayout = new QVBoxLayout(meldungen);
    RunPanel = new TRunPanel(meldungen);
    meldungenLayout->addWidget(RunPanel);
    meldungenLayout->addWidget(m_memoLog);
    // Only the content of m_memoSink is replaced here. Its address stays the same, which matters
    // because the mail object and the data-center tree are given a pointer to it.
    m_memoSink = MemoSink(m_memoLog);
    setCentralWidget(central);

    ProgressbarMain = new QProgressBar(this);
    ProgressbarMain->setObjectName(QStringLiteral("ProgressbarMain"));
    ProgressbarMain->setMaximumWidth(200);
    for (int i = 0; i < StatusPanelCount; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setMinimumWidth(80);
        statusBar()->addWidget(StatusPanels[i]);
    }
    statusBar()->addPermanentWidget(ProgressbarMain);

    // The driver is built from the three objects before it. It is also declared after them in the
    // class, so it is destroyed first and they outlast it.
    m_runWindow = std::make_unique<TRunWindow>(*this, *RunPanel);
    m_runChecks = std::make_unique<TRunChecks>();
    m_runMail = std::make_unique<TRunMail>(this, &m_memoSink);
    m_driver = std::make_unique<TclsRunDriver>(*m_runWindow, *m_runChecks, *m_runMail);

    createRibbon();
    // The host grids offer the new letter date of all host rows on their context menu.
    for (QTableView *grid : {GridEinzel, GridSammel}) {
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->addAction(m_actions.value(QStringLiteral("SetBriefdatum")));
    }
    // Connected after the tabs were added, because adding the first tab makes it current and would
    // already call the handler.
    connect(PageControlMain, &QTabWidget::currentChanged, this, &TFormMain::OnChangeMainPages);
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &TFormMain::DoHelpRibbon);
    connect(&m_targets, &TCommandTargets::changed, this, &TFormMain::UpdateCommandStates);
    connect(&BusyState(), &TBusyState::busyChanged, this, &TFormMain::onBusyChanged);
    // The explicit update sets the states even if filling the targets signals no change. As
    // m_running is still false, all commands except the close command start out disabled.
    FillCommandTargets(m_targets, *this);
    UpdateCommandStates();

    m_splash = new SplashMain(this);
    if (!FormMain)
        FormMain = this;
}

// Deleting the frame takes it out of its Qt parent, so the later cleanup of child widgets does not
// delete it twice. Left to that cleanup, it would outlive m_classes, because members are destroyed
// before the QMainWindow base.
TFormMain::~TFormMain()
{
    // The data center works over the program's objects: it goes before them.
    delete m_frameDataCenter;
    m_frameDataCenter = nullptr;
    if (FormMain == this)
        FormMain = nullptr;
}

// Hands the new grid and count label back through the reference parameters. The name completes
// their object names: "Einzel" gives "GridEinzel" and "LabelCnEinzel".
void TFormMain::createHostPage(QWidget *page, QTableView *&grid, QLabel *&count, const QString &name)
{
    auto *layout = new QVBoxLayout(page);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Datensätze"), page));
    count = new QLabel(QStringLiteral("0"), page);
    count->setObjectName(QStringLiteral("LabelCn") + name);
    header->addWidget(count);
    header->addStretch(1);
    layout->addLayout(header);
    grid = new QTableView(page);
    grid->setObjectName(QStringLiteral("Grid") + name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The row height follows the font: a font height of 15 pixels gives rows of 21.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    layout->addWidget(grid, 1);
}

// Creates one action per command, whether or not it gets a place on the ribbon, and stores it
// under its handler name, by which the rest of the window finds it.
void TFormMain::createRibbon()
{
    QHash<QString, int> groups;
    for (const TRibbonPage &page : RibbonPages())
        Ribbon->addPage(page.caption);
    for (const TMainCommand &command : MainCommands()) {
        auto *act = new QAction(command.caption, this);
        act->setObjectName(command.handler);
        if (!command.icon.isEmpty())
            act->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(command.icon)));
        if (!command.shortcut.isEmpty()) {
            act->setShortcut(QKeySequence(command.shortcut));
            act->setShortcutContext(Qt::ApplicationShortcut);
        }
        // The window itself also holds the action, so a shortcut works for commands that have no
        // ribbon button.
        addAction(act);
        m_actions.insert(command.handler, act);
        // The lambda keeps a copy of the name and looks the command up again when triggered, so it
        // holds no reference to the loop variable.
        const QString handler = command.handler;
        connect(act, &QAction::triggered, this, [this, handler] {
            if (const TMainCommand *c = FindMainCommand(handler))
                runCommand(*c);
        });
        // A negative page means no ribbon button; such a command is reached by its shortcut or a
        // context menu.
        if (command.page < 0)
            continue;
        // The key joins page and caption, so equal captions on different pages stay separate
        // groups: "0/Extras" and "1/Extras". Commands that share a key land in the group made for
        // the first of them.
        const QString key = QString::number(command.page) + QLatin1Char('/') + command.group;
        if (!groups.contains(key))
            groups.insert(key, Ribbon->addGroup(command.page, command.group));
        Ribbon->addAction(command.page, groups.value(key), act);
    }
    connect(Ribbon, &TRibbon::currentPageChanged, this, &TFormMain::OnChangeMainRibbon);
    connect(Ribbon, &TRibbon::helpRequested, this, &TFormMain::DoHelpRibbon);
}

// Two commands also depend on settings. The test data need the demo flag in addition to their
// target, while remote support is decided by its settings alone. A command whose target is None
// needs no entry in m_targets.
bool TFormMain::commandAvailable(const TMainCommand &command) const
{
    const TCentralVar &cv = CentralVar();
    if (command.handler == QLatin1String("CallBacktestdaten") && !cv.DemoAvailable)
        return false;
    if (command.handler == QLatin1String("CallBackRemoteSession"))
        return cv.FernwartungOn && !TMainTools::RemoteSupportCommand().isEmpty();
    return command.target == TCommandTarget::None || m_targets.has(command.target);
}

// The reasons run from general to specific and the first that applies wins: during a job, a
// command without a target reports the job, not the missing target.
QString TFormMain::disabledReason(const TMainCommand &command, bool busy) const
{
    if (!m_running || m_ended)
        return QStringLiteral("Erst nach dem Programmstart verfügbar.");
    if (busy)
        return QStringLiteral("Gesperrt, solange ein anderer Auftrag läuft.");
    if (commandAvailable(command))
        return QString();
    if (command.handler == QLatin1String("CallBacktestdaten"))
        return QStringLiteral("Nur mit den Beispieldaten verfügbar.");
    if (command.handler == QLatin1String("CallBackRemoteSession"))
        return QStringLiteral("Die Fernwartung ist nicht eingeschaltet oder nicht eingerichtet.");
    if (isDataCenterTarget(command.target) && !m_frameDataCenter->StartFailure().isEmpty())
        return DataCenterFailureText(m_frameDataCenter->StartFailure());
    return QStringLiteral("In dieser Version noch nicht verfügbar.");
}

void TFormMain::UpdateCommandStates()
{
    const bool busy = BusyState().isBusy();
    for (const TMainCommand &command : MainCommands()) {
        QAction *act = m_actions.value(command.handler);
        const QString reason = command.handler == CloseHandler ? QString() : disabledReason(command, busy);
        act->setEnabled(reason.isEmpty());
        // A disabled command says why in its tooltip.
        act->setToolTip(reason.isEmpty() ? QString(command.caption).remove(QLatin1Char('&')) : command.caption + QStringLiteral(": ") + reason);
    }
}

// Checks everything again at the moment of the call instead of relying on the action's enabled
// state. The rights are tested only here, so a command can look enabled and still be refused.
void TFormMain::runCommand(const TMainCommand &command)
{
    // A command never starts inside another one's job.
    if (command.handler != CloseHandler && (BusyState().isBusy() || !m_running || m_ended))
        return;
    if (!commandAvailable(command) || !TSystemSecurity::Allowed(command.rights))
        return;
    if (runOwnCommand(command.handler))
        return;
    m_targets.run(command.target, command.argument);
    // commandAvailable reads settings such as FernwartungOn, so the states are computed again
    // after the options command.
    if (command.handler == QLatin1String("CallBackOptionen"))
        UpdateCommandStates();
}

// The commands the window carries out itself; false for those that are only their target.
bool TFormMain::runOwnCommand(const QString &handler)
{
    // Returning true keeps runCommand from running the target as well; a branch that needs its
    // target, like the adviser import, runs it itself.
    if (handler == QLatin1String("CallBackShowEinzelbrief")) {
        ShowPage(PageEinzelbrief);
    } else if (handler == QLatin1String("CallBackShowSammelbrief")) {
        ShowPage(PageSammelbrief);
    } else if (handler == QLatin1String("CallBackShowMeldungen")) {
        ShowPage(PageMeldungen);
    } else if (handler == CloseHandler) {
        close();
    } else if (handler == QLatin1String("CallBackCompress")) {
        CompressDatabase(false);
    } else if (handler == QLatin1String("CallBackRemoteSession")) {
        TMainTools::StartRemoteSupport();
    } else if (handler == QLatin1String("DisplayUpdates")) {
        THelp::ShowUpdates();
    } else if (handler == QLatin1String("AktionMaintanance")) {
        AktionMaintanance();
    } else if (handler == QLatin1String("CallBackBeraterImport")) {
        CallBackBeraterImport();
    } else {
        return false;
    }
    return true;
}

void TFormMain::CallBackBeraterImport()
{
    // The warning only informs; the import runs afterwards in either case. Without settings loaded
    // it is skipped.
    if (SBIni && SBIni->xBaseSettings.xBeraterVomHost->ReadBoole())
        kelmirad::interaction().warning(
            QStringLiteral("In den Einstellungen zu den Mitarbeiterdaten ist angegeben, dass die OE-Daten an den HOST-Daten "
                           "angehängt sind und bei der Datenübernahme importiert werden.\r\n\r\n"
                           "Ein manueller Import ist deshalb nur sinnvoll, wenn Sie für die OE-Daten eine separate Importdatei "
                           "erstellt und angegeben haben. Passen Sie bei Bedarf die Einstellungen entsprechend an."));
    m_targets.run(TCommandTarget::BeraterImport, 0);
}

// The restart question follows the maintenance work whatever its outcome, and a declined prompt
// skips both. If the user declines the restart, the program keeps running.
void TFormMain::AktionMaintanance()
{
    TPasswordPrompt prompt;
    prompt.xPassword = TSystemSecurity::MaintenanceCode();
    if (!prompt.ShowModal(mCheck))
        return;
    m_targets.run(TCommandTarget::Wartungsarbeiten, 0);
    Neustart();
}

int TFormMain::Neustart()
{
    if (!TMainTools::AskRestart())
        return -1;
    // The restart is requested before the end begins, because CallbackProgrammEnde already queues
    // the quit.
    if (ApplicationManager)
        ApplicationManager->RequestRestart();
    CallbackProgrammEnde();
    return 1;
}

bool TFormMain::CompressDatabase(bool ASilent)
{
    // The grids hold reading statements on the host database, which compaction needs alone.
    if (m_modelEinzel)
        m_modelEinzel->clear();
    if (m_modelSammel)
        m_modelSammel->clear();
    const bool done = TMainTools::CompressDatabase(ASilent);
    // The grids were emptied above, so they are filled again whether or not the compaction
    // succeeded.
    RefreshHostGrids();
    return done;
}

bool TFormMain::IsBlockImport() const
{
    return TSystemSecurity::IsBlockImport();
}

// Fills both grids and then the counters; while the host database is not running, everything stays
// as it is. The models are created on the first fill and reused later, which is why
// CompressDatabase tests them for null.
void TFormMain::RefreshHostGrids()
{
    if (!DataModuleHost || !DataModuleHost->dbIsRunning)
        return;
    const TCentralVar &cv = CentralVar();
    const QSqlDatabase db = DataModuleHost->DataBaseHost.handle();
    auto fill = [&](QTableView *grid, THostGridModel *&model, const QString &configured) {
        if (!model) {
            model = new THostGridModel(this);
            grid->setModel(model);
        }
        // A table name cannot be bound as a query parameter and goes into the SQL text, so it has
        // to pass CheckedTable first. If that throws a DatabaseError, this grid is emptied and the
        // other one is still filled.
        QString table;
        try {
            table = DataModuleHost->CheckedTable(configured);
        } catch (const kelmirad::DatabaseError &) {
            model->clear();
            return;
        }
        // The model reads rows as the grid scrolls to them.
        model->setQuery(QStringLiteral("SELECT * FROM ") + table, db);
        // Every heading is shown whole; the rows read so far widen a column too.
        grid->resizeColumnsToContents();
    };
    fill(GridEinzel, m_modelEinzel, cv.TableNameEinzel);
    fill(GridSammel, m_modelSammel, cv.TableNameSammel);
    RecalcRecCount();
}

void TFormMain::RecalcRecCount()
{
    // The counts come from the database, because the models hold only the rows read so far. A
    // negative count is shown as 0.
    const int einzel = TDataModuleHost::HostRecordCount(mEinzeldruck);
    const int sammel = TDataModuleHost::HostRecordCount(mSammeldruck);
    LabelCnEinzel->setText(QString::number(qMax(0, einzel)));
    LabelCnSammel->setText(QString::number(qMax(0, sammel)));
}

void TFormMain::InitDataCenter()
{
    // Kept in a member because the frame receives only a raw pointer to it.
    m_progress = std::make_unique<MainProgress>(*this);
    if (DCTree)
        DCTree->SetMemoLog(&m_memoSink);
    m_frameDataCenter->MyInit(m_progress.get(), nullptr, m_memoLog);
    // A failed start is logged as a warning and does not stop the program; the same text appears
    // in the tooltips of the commands concerned.
    if (!m_frameDataCenter->StartFailure().isEmpty() && cError)
        cError->AddLogLineStd(TSBError::sevWarning, 53, 0, DataCenterFailureText(m_frameDataCenter->StartFailure()), false);
    FillDataCenterTargets(m_targets, *this);
}

void TFormMain::ShowDataCenter()
{
    ShowPage(PageDatacenter);
    // Set here as well because currentChanged is not emitted when the page is already open, while
    // a change of ribbon page may have altered the help context.
    m_helpContext = HelpContextDataCenter;
}

void TFormMain::ShowPage(Page page)
{
    PageControlMain->setCurrentIndex(page);
}

void TFormMain::ClearMemo()
{
    m_memoLog->clear();
}

QStringList TFormMain::MemoLines() const
{
    // An empty memo gives a list with one empty line, not an empty list.
    return m_memoLog->toPlainText().split(QLatin1Char('\n'));
}

void TFormMain::SetWorkFolders(const QString &user, const QString &error, const QString &exportFolder)
{
    xUserFolder = user;
    xErrorfolder = error;
    xExportfolder = exportFolder;
}

void TFormMain::SetProgressMax(int maximum)
{
    // Remembered for the step width in SetProgressPos. A maximum of 0 turns the Qt bar into a busy
    // indicator.
    m_progressMax = maximum;
    ProgressbarMain->setMaximum(maximum);
}

void TFormMain::SetProgressPos(int position)
{
    // Repainting on every step costs more than the step itself in long loops.
    const int step = qMax(1, m_progressMax / 10);
    // Draws about ten steps: a maximum of 105 gives step 10, so 0, 10 up to 100 are drawn, and 105
    // because the end is always shown. A maximum below 10 would give step 0 and a division by
    // zero, hence the lower limit of 1.
    if (position % step == 0 || position >= m_progressMax) {
        ProgressbarMain->setValue(position);
        ProgressbarMain->repaint();
    }
}

void TFormMain::ProcessMessages()
{
    // Pending clicks and close requests are handled inside this call, so the caller's state can
    // have changed when it returns.
    QCoreApplication::processEvents();
}

void TFormMain::RestoreRibbonState()
{
    // The service found here is kept for saveRibbonState, which writes nothing without it. With no
    // service or no stored value the ribbon is expanded.
    kelmirad::InterfaceAdmin()->TryFindInterface(FUserSettings);
    Ribbon->setExpanded(!FUserSettings || FUserSettings->GetBooleanSetting(RibbonSetting, true));
}

void TFormMain::saveRibbonState()
{
    if (FUserSettings)
        FUserSettings->SetBooleanSetting(RibbonSetting, Ribbon->isExpanded());
}

void TFormMain::OnChangeMainRibbon(int page)
{
    if (page >= 0 && page < RibbonPages().size())
        m_helpContext = RibbonPages().at(page).helpContext;
}

void TFormMain::OnChangeMainPages(int page)
{
    // Shares m_helpContext with OnChangeMainRibbon, so the latest change of either kind decides
    // which help opens.
    m_helpContext = page == PageDatacenter ? HelpContextDataCenter : HelpContextMain;
}

void TFormMain::DoHelpRibbon()
{
    THelp::Show(m_helpContext);
}

void TFormMain::setStatusPanel(int index, const QString &text)
{
    if (index >= 0 && index < StatusPanelCount)
        StatusPanels[index]->setText(text);
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once, for example after being hidden; start-up must run only
    // the first time.
    if (m_started)
        return;
    m_started = true;
    // Start-up runs from the event loop, so that a fatal step can end the program cleanly.
    QTimer::singleShot(0, this, &TFormMain::Programmstart);
}

void TFormMain::Programmstart()
{
    Ribbon->setCurrentPage(rpStart);
    // m_running stays false until run() returns, so the commands remain locked during the whole
    // start-up. On failure it stays false, which also keeps closeEvent from running Programmende.
    m_running = TProgramStart(*this, *m_classes, m_switches).run();
    if (!m_running) {
        terminate();
        emit startupFinished(false);
        return;
    }
    // With the program's own help pages, the help follows the ribbon page from the start.
    if (SBIni->xBaseSettings.xHelpFormat->ReadNum() == 1)
        OnChangeMainRibbon(Ribbon->currentPage());
    // Targets filled during start-up could not enable their commands while m_running was false, so
    // the states are computed again now.
    UpdateCommandStates();
    QTimer::singleShot(1000, this, &TFormMain::OnHideSplash);
    emit startupFinished(true);
}

void TFormMain::OnHideSplash()
{
    if (m_splash)
        m_splash->hide();
}

void TFormMain::terminate()
{
    // Set before the update, because disabledReason reads it to lock the commands. The quit is
    // queued, so the callers can finish first.
    m_ended = true;
    UpdateCommandStates();
    if (m_splash)
        m_splash->hide();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// The regular end: the document session is stopped and the program at end started before the
// clean-termination flag is written, so that the flag is the last thing this run leaves behind.
void TFormMain::Programmende()
{
    if (cEMemory)
        cEMemory->AddLine(TSBError::sevInfo, QStringLiteral("frmMain"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("Programmende"));
    saveRibbonState();
    kelmirad::DocumentSession &session = kelmirad::documentSession();
    if (session.isRunning())
        session.stop();
    // Missing settings or a blank entry mean that no program is started at the end.
    const QString atEnd = SBIni ? SBIni->xPgmSettings.xPgmEnde->ReadAlpha().trimmed() : QString();
    if (!atEnd.isEmpty())
        ExecuteProgramOfSetting(QStringLiteral("Programm bei Ende ausführen"), atEnd);
    if (cRegistry)
        cRegistry->PgmStop();
}

void TFormMain::CallbackProgrammEnde()
{
    // terminate sets m_ended, so a second call does nothing and a later closeEvent does not run
    // Programmende again.
    if (m_ended)
        return;
    Programmende();
    terminate();
}

void TFormMain::onBusyChanged(bool busy)
{
    UpdateCommandStates();
    RunPanel->SetBusy(busy);
    // Closing is queued so that the code that just released the busy state can return before the
    // window goes.
    if (!busy && m_closeAfterJob)
        QTimer::singleShot(0, this, &QWidget::close);
}

// Can run twice for one end. During a job the first pass asks, requests the abort and ignores the
// event; onBusyChanged then closes again, and the second pass ends the program.
void TFormMain::closeEvent(QCloseEvent *event)
{
    TCentralVar &cv = CentralVar();
    const bool jobRunning = BusyState().isBusy() || cv.isCreatingDocs;
    // Once the user has agreed, m_closeAfterJob suppresses the question on further attempts to
    // close.
    if (jobRunning && !m_ended && !m_closeAfterJob) {
        if (!kelmirad::interaction().confirm(QStringLiteral("Laufende Dokumentenerstellung abbrechen?\nProgramm wird beendet."))) {
            event->ignore();
            return;
        }
        cv.isAppClosing = true;
        BusyState().requestAbort();
        m_closeAfterJob = true;
    }
    // The job stops at its next letter; the program ends once it has returned.
    if (BusyState().isBusy() && !m_ended) {
        event->ignore();
        return;
    }
    // Skipped if start-up never succeeded or CallbackProgrammEnde has already done this work.
    if (m_running && !m_ended)
        Programmende();
    m_ended = true;
    UpdateCommandStates();
    event->accept();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
