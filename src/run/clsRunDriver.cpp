/*
 * Drives a transfer from the host letter tables to finished letters, lists and log. DoTheWork
 * takes the phases in order through RunPhase; after the first stop the later ones are passed over,
 * while phase 8 and the tidying up still follow. Phase 0 claims the host tables and creates the
 * run, phases 1 to 4 check, read and build, and phase 6 commits the result before it removes the
 * host rows. The phases share the run number and the failed and finished flags. A finished run
 * whose rows were left behind is picked up by RecoverHostRows at a later start.
 */
#include "clsRunDriver.h"

#include "Clock.h"
#include "DatabaseError.h"
#include "DocumentSession.h"
#include "LibreOfficeConverter.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsBeraterliste.h"
#include "clsBriefeHost2.h"
#include "clsDokument.h"
#include "clsError.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsMailModul.h"
#include "clsModule.h"
#include "clsPanicDetect.h"
#include "clsPerfMon.h"
#include "clsPrintEngine.h"
#include "clsUnterlage.h"
#include "clsVorlageFeld.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbUnterlagen.h"
#include "DocumentConverter.h"
#include "ListOutput.h"
#include "ShippedListTemplates.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "tools.h"
#include "uBusyState.h"
#include "uFailedRuns.h"
#include "uHostClaim.h"
#include "uHostRowRemoval.h"
#include "uRunCheckpoint.h"
#include "uRunDialogs.h"
#include "uSeparatorSheets.h"
#include "uUtiString.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

using kelmirad::Database;
using kelmirad::interaction;

namespace {

// The number under which Report files its messages in the error collector.
constexpr int Unit = 23;
const QString Dashes(65, QLatin1Char('-'));

// Windows-1252 for the PerfMon file, which spreadsheet programs open with the ANSI code page.
QByteArray toWindows1252(const QString &text)
{
    // Windows-1252 keeps these characters between 0x80 and 0x9F, where their byte differs from the
    // Unicode value, so they need a table.
    static const QHash<char16_t, char> specials = {
        {u'€', '\x80'}, {u'‚', '\x82'}, {u'„', '\x84'}, {u'…', '\x85'}, {u'–', '\x96'}, {u'—', '\x97'},
        {u'‘', '\x91'}, {u'’', '\x92'}, {u'“', '\x93'}, {u'”', '\x94'}, {u'•', '\x95'}};
    QByteArray result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // ASCII and the range from 0xA0 to 0xFF have the same value in both, so ä (0xE4) stays
        // 0xE4. What is neither there nor in the table becomes a question mark, which keeps one
        // byte for each UTF-16 unit.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            result += char(u);
        else
            result += specials.value(u, '?');
    }
    return result;
}

QString timeText(qint64 ms)
{
    // The duration is shown as a time of day counted from midnight: 3723000 ms gives 01:02:03.
    // QTime wraps after 24 hours, so a run of 25 hours would read 01:00:00; the cap holds it at
    // 23:59:59 instead.
    return QTime(0, 0).addMSecs(int(qMin<qint64>(ms, 86399999))).toString(QStringLiteral("hh:mm:ss"));
}

// The lists a run writes.
QList<TrbListe *> ListsOfRun()
{
    QList<TrbListe *> all;
    // The casts bring the differently typed pointers to one type for the loop. Lists that do not
    // exist are left out, so the result holds no null pointer.
    for (TrbListe *list : {static_cast<TrbListe *>(crbUnterlagen), static_cast<TrbListe *>(crbBeraterliste),
                           static_cast<TrbListe *>(crbSBliste), static_cast<TrbListe *>(crbBeraterChange),
                           static_cast<TrbListe *>(crbBeraterlisteKD), static_cast<TrbListe *>(crbSBListeKD)})
        if (list)
            all << list;
    return all;
}

// Which adviser and clerk lists the settings ask for.
struct PersonListChoice {
    // Members are initialised in the order of their declaration. This one has to stay above
    // clerksByRecipient and clerksByCustomer, which read it in their initialisers.
    bool clerks = false;
    bool advisersByRecipient = false;
    bool advisersByCustomer = false;
    bool clerksByRecipient = false;
    bool clerksByCustomer = false;

    PersonListChoice()
        : clerks(QVModule && QVModule->HasSachbearbeiter()),
          advisersByRecipient(SBIni->xBaseSettings.xPrintBeraterlisteEmpf->ReadBoole()),
          advisersByCustomer(SBIni->xBaseSettings.xPrintBeraterlisteKD->ReadBoole()),
          clerksByRecipient(clerks && SBIni->xSBModulSettings.xSBListenEmpf->ReadBoole()),
          clerksByCustomer(clerks && SBIni->xSBModulSettings.xSBListenKD->ReadBoole())
    {
    }
    // The lists asked for. Clerks are fewer than advisers, so their lists are the longest: they
    // start first.
    QList<TrbPersonListe *> lists() const
    {
        QList<TrbPersonListe *> chosen;
        for (const auto &[on, list] : {std::pair<bool, TrbPersonListe *>{clerksByCustomer, crbSBListeKD},
                                       {clerksByRecipient, crbSBliste},
                                       {advisersByCustomer, crbBeraterlisteKD},
                                       {advisersByRecipient, crbBeraterliste}})
            if (on && list)
                chosen << list;
        return chosen;
    }
};

} // namespace

// The lists of a run while they are written: every list keeps the window alive while it reads its
// rows, and the adviser and clerk lists are started ahead, so that LibreOffice lays them out side
// by side with the letters and the lists before them; lists not taken up are dropped at the end.
class TclsRunDriver::RunLists {
public:
    // Hooks the callback into each list. The destructor takes it out again, because the lists live
    // on after this object and must not call back into a run that is over.
    RunLists(const QList<TrbListe *> &all, const std::function<void()> &whileReading) : m_all(all)
    {
        for (TrbListe *list : m_all)
            list->xWhileReading = whileReading;
    }
    ~RunLists()
    {
        // A list stays in m_ahead when it is taken up, so DropAhead is also called for lists
        // already written and has to cope with that.
        for (TrbPersonListe *list : m_ahead)
            list->DropAhead();
        for (TrbListe *list : m_all)
            list->xWhileReading = nullptr;
    }
    // A copy would take out the callbacks and drop the layouts at its own end, while the first
    // object still counts on them.
    RunLists(const RunLists &) = delete;
    RunLists &operator=(const RunLists &) = delete;

    // Starts those of the lists not started yet.
    void FillAhead(const QList<TrbPersonListe *> &lists, int run)
    {
        // The check lets both callers pass their lists without comparing notes: what
        // StartListsBesideLetters began during phase 3 is not begun again when GenerateListen
        // passes the full choice.
        for (TrbPersonListe *list : lists)
            if (!m_ahead.contains(list)) {
                list->FillAhead(run);
                m_ahead << list;
            }
    }

private:
    QList<TrbListe *> m_all;
    QList<TrbPersonListe *> m_ahead;
};

const QString TclsRunDriver::AbortText = QStringLiteral("Aktion durch Anwender abgebrochen.");
// This line, EmptiedLine and NotEmptiedLine are read back from the stored log by RecoverHostRows.
// They must start with "Host-Tabellen" to match its LIKE pattern, and a changed wording would no
// longer fit the lines of runs already logged. StayedText starts differently, so its lines, logged
// later, do not hide the outcome.
const QString TclsRunDriver::EmptyingLine = QStringLiteral("Host-Tabellen werden geleert.");
const QString TclsRunDriver::EmptiedLine = QStringLiteral("Host-Tabellen korrekt geleert.");
const QString TclsRunDriver::NotEmptiedLine = QStringLiteral("Host-Tabellen NICHT korrekt geleert.");
const QString TclsRunDriver::HostNotEmptyText = QStringLiteral("Testdaten können nicht bereitgestellt werden,\nda noch Originaldaten in der Host-Tabelle\nEinzel/Sammelbrief vorhanden sind.");
const QString TclsRunDriver::HostNotEmptied = QStringLiteral("Die Brieferstellung wurde komplett abgeschlossen. Die Tabellen in der HOST-Datenbank "
                                                             "konnten jedoch (evtl. wg. weiterer User) nicht geleert werden.");

// The main progress bar as letter building, the letter engine and the lists see it. Every step
// lets pending events run, at most every 50 ms, so the window redraws and "Abbrechen" is heard.
class TclsRunDriver::Progress : public kelmirad::Progress {
public:
    // The timer has to run before keepAlive asks it for the elapsed time, so the first events are
    // handled 50 ms after construction at the earliest.
    explicit Progress(IRunWindow &window) : m_window(window) { m_sincePump.start(); }
    void setMaximum(int maximum) override { m_window.SetProgressMax(maximum); }
    void setValue(int value) override
    {
        m_window.SetProgressPos(value);
        keepAlive();
    }
    void setText(const QString &text) override { m_window.SetPhase(text); }
    bool wasCancelled() const override { return BusyState().abortRequested(); }
    // Handling events can run the window's own handlers in the middle of a phase. An abort request
    // made there is not acted on here; the phases ask for it at their next check.
    void keepAlive() override
    {
        if (m_sincePump.elapsed() < 50)
            return;
        QCoreApplication::processEvents();
        // Restarted after the events, so that the 50 ms count from the end of their handling and
        // slow handlers do not follow one another without work in between.
        m_sincePump.restart();
    }

private:
    IRunWindow &m_window;
    QElapsedTimer m_sincePump;
};

// Progress keeps a reference to the window, so the window must outlive the driver.
TclsRunDriver::TclsRunDriver(IRunWindow &window, IRunChecks &checks, IRunMail &mail)
    : xWindow(window), xChecks(checks), xMail(mail), xProgress(std::make_unique<Progress>(window))
{
}

// Defined here, where Progress and RunLists are complete types, because the owning pointers need
// that to delete them.
TclsRunDriver::~TclsRunDriver() = default;

// Writes to the log of the run that is selected in cAktionLog. An error marks the run as failed
// even when there is no log to write to, since HasErrors goes by xFailed.
void TclsRunDriver::LogLine(int severity, const QString &text)
{
    if (severity >= TSBError::sevError)
        xFailed = true;
    if (cAktionLog)
        cAktionLog->AddLogLine(severity, text);
}

void TclsRunDriver::Report(int severity, int number, const QString &text, bool show)
{
    // Set before the collector is called, because the collector may raise a ProgramError for the
    // report and the flag must stand by then.
    if (severity >= TSBError::sevError)
        xFailed = true;
    if (cError)
        cError->AddLogLineStd(severity, Unit, number, text, show);
}

void TclsRunDriver::InstallShippedTemplates()
{
    const QString folder = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha().trimmed();
    // Counted before the installation, since afterwards the files are no longer missing and the
    // memo line could not tell how many were added.
    const int lists = int(kelmirad::ShippedListTemplates::missing(folder).size());
    const int sheets = int(kelmirad::SeparatorSheets::missing(folder).size());
    if (lists == 0 && sheets == 0)
        return;
    // Both installations are tried before either result is looked at, so a failure with the list
    // templates does not keep the separator sheets from being added. A failure is reported and the
    // run goes on.
    const bool listsWritten = kelmirad::ShippedListTemplates::install(folder);
    const bool sheetsWritten = kelmirad::SeparatorSheets::install(folder);
    using kelmirad::TUtiString;
    if (listsWritten && sheetsWritten)
        xWindow.AddMemoLine(QStringLiteral("Mitgelieferte Vorlagen im Vorlagen-Ordner ergänzt: ")
                            + TUtiString::Counted(lists, QStringLiteral("Listenvorlage"), QStringLiteral("Listenvorlagen")) + QStringLiteral(", ")
                            + TUtiString::Counted(sheets, QStringLiteral("Trennblatt"), QStringLiteral("Trennblätter")) + QLatin1Char('.'));
    else
        Report(TSBError::sevWarning, 124, QStringLiteral("Die mitgelieferten Vorlagen konnten im Vorlagen-Ordner %1 nicht ergänzt werden.").arg(folder));
}

// Copies the memo lines from index first on into the run log. Phase 0b passes 0 to take over what
// was written before the run had a number; phase 1 passes the memo's size from before the checks.
void TclsRunDriver::StoreMemoLines(int first)
{
    const QStringList lines = xWindow.MemoLines();
    kelmirad::MessageSink *const echo = cAktionLog->MemoLog();
    // Without this the log would echo each copied line into the memo, where it already stands.
    cAktionLog->SetMemoLog(nullptr);
    for (int i = first; i < lines.size(); ++i)
        cAktionLog->AddLogLine(0, lines.at(i));
    cAktionLog->SetMemoLog(echo);
}

bool TclsRunDriver::HasErrors() const
{
    // Two sources count: the driver's own flag, and the collector's sum, which also holds what
    // other units reported without passing through this class.
    return xFailed || (cError && cError->GetSumError() >= 1);
}

// Answers true as long as the request stands, but writes the abort line once per run, so the
// phases may ask as often as they like.
bool TclsRunDriver::Aborted()
{
    if (!BusyState().abortRequested())
        return false;
    if (!xAbortLogged) {
        xAbortLogged = true;
        if (xAktionsnummer > 0)
            LogLine(TSBError::sevError, AbortText);
        else
            xWindow.AddMemoLine(AbortText);
        // Needed for the memo branch, which does not pass through LogLine and so leaves the flag
        // alone.
        xFailed = true;
    }
    return true;
}

// Looks for finished runs whose log announces the emptying of the host tables without confirming
// it, and removes their rows after asking. False stops the new run: going on would read rows a
// second time that an earlier run has already turned into letters. Must be called under the host
// claim.
bool TclsRunDriver::RecoverHostRows()
{
    Database &db = DataModuleDaten->DatabaseDaten;
    // The last line about the host tables of each finished run, newest run first.
    QSqlQuery q = db.exec(QStringLiteral("SELECT l.Aktionsnummer, l.Text FROM AktionLog l JOIN Aktion a ON a.Aktionsnummer = l.Aktionsnummer "
                                         "WHERE a.AktionFehlerhaft = ? AND l.Text LIKE ? ORDER BY l.Aktionsnummer DESC, l.Lnr DESC"),
                          {false, QStringLiteral("Host-Tabellen%")});
    QList<int> pending;
    int seen = 0;
    while (q.next()) {
        const int run = q.value(0).toInt();
        // The rows come with the highest run first and within a run with the highest Lnr first, so
        // the first row of a run is its last word. If run 7 logged the announcement and then the
        // confirmation, the confirmation is seen first, the announcement is skipped, and 7 is not
        // pending.
        if (run == seen)
            continue;
        seen = run;
        if (q.value(1).toString() == EmptyingLine || q.value(1).toString() == NotEmptiedLine)
            pending << run;
    }
    THostRowRemoval removal(*DataModuleHost);
    for (const int run : pending) {
        // The lines about its host rows go into that run's log.
        cAktionLog->SetAktionsnummer(run);
        THostRowRemoval::Counts counts;
        try {
            counts = removal.Count(run);
        } catch (const kelmirad::DatabaseError &e) {
            interaction().error(QStringLiteral("Die Host-Tabellen können nicht gelesen werden.\n") + e.message());
            return false;
        }
        // Only the rows the run read go, as it read them; a delivery that came since stays.
        if (counts.matching > 0 && !interaction().confirm(RecoveryQuestion(run, counts.total, counts.matching)))
            return false;
        // Also called when no row matches any more, then without a question, because the run's log
        // still needs its closing line; without that line the run would be pending again at the
        // next start.
        if (EmptyTables(run) != 1)
            return false;
    }
    // No finished run waits for its rows now: what runs that never finished read is of no use.
    try {
        removal.ForgetAll();
    } catch (const kelmirad::DatabaseError &e) {
        interaction().error(QStringLiteral("Die Host-Tabellen können nicht gelesen werden.\n") + e.message());
        return false;
    }
    return true;
}

QString TclsRunDriver::RecoveryQuestion(int run, int total, int matching)
{
    // The numbers fill the markers in order: %1 the run, %2 the rows in the host tables, %3 those
    // of them that come from the run.
    return QStringLiteral("Die Hostdaten der Aktion %1 wurden übernommen, aber nicht gelöscht.\n"
                          "Von %2 Zeilen der Host-Tabellen stammen %3 aus dieser Aktion; nur diese werden gelöscht.\n"
                          "Jetzt löschen?")
        .arg(run)
        .arg(total)
        .arg(matching);
}

void TclsRunDriver::CallBackStartTransfer()
{
    // DoTheWork opens a second scope inside this one, so busy scopes have to nest.
    const TBusyScope busy;
    TCentralVar &cv = CentralVar();
    if (cError)
        cError->ResetLevel();
    cv.CnDocToCreate = 0;
    if (PerfMon) {
        // Set back before the run, so that the sums PerfSummary writes start from zero.
        PerfMon->Reset();
        PerfMon->SetEnabled(cv.PerfMode);
    }
    DoTheWork(false);
}

// Puts demo letters into both host tables and transfers them as an ordinary run: DoTheWork gets
// false here, unlike in RunTestdaten. Branches and advisers are left as they are.
void TclsRunDriver::CallBackInternCopytestdaten()
{
    TCentralVar &cv = CentralVar();
    cv.PutEinzelBrief = true;
    cv.PutSammelBrief = true;
    if (CreateTestdaten(true) != 1)
        return;
    CallBackStartTransfer();
}

void TclsRunDriver::CallBacktestdaten(const std::function<bool(bool &)> &editor)
{
    // Looked at before the editor opens, so that the user does not choose test data that cannot be
    // placed. CreateTestdaten counts again before it copies, because rows may arrive while the
    // editor is open.
    if (TDataModuleHost::HostRecordCount(mEinzeldruck) != 0 || TDataModuleHost::HostRecordCount(mSammeldruck) != 0) {
        interaction().error(HostNotEmptyText);
        return;
    }
    bool needsTestdaten = false;
    if (editor(needsTestdaten))
        RunTestdaten(needsTestdaten);
}

int TclsRunDriver::RunTestdaten(bool needsTestdaten)
{
    const TBusyScope busy;
    TCentralVar &cv = CentralVar();
    TSBSingleIni *fromHost = SBIni->xBaseSettings.xBeraterVomHost;
    const bool wasOn = fromHost->ReadBoole();
    // The option is touched only when it was on; otherwise neither the setting nor the log
    // changes.
    if (wasOn) {
        fromHost->Write(false);
        Report(0, 130, QStringLiteral("Bei Testdaten wird die Option Beraterdaten vom Host kurzfristig deaktiviert."));
    }
    // Switched on again however the run ends.
    struct Restore {
        TSBSingleIni *setting;
        bool on;
        TclsRunDriver *driver;
        ~Restore()
        {
            // The option was off before the run, so there is nothing to put back. Since this
            // object is declared after the busy scope it is destroyed first, and the setting is
            // back before the busy state ends.
            if (!on)
                return;
            setting->Write(true);
            driver->Report(0, 131, QStringLiteral("Bei Testdaten wurde die Option Beraterdaten vom Host wieder aktiviert."), false);
        }
    } restore{fromHost, wasOn, this};
    // The flag is turned round: needsTestdaten asks for the demo branches and advisers as well,
    // while CreateTestdaten wants to know whether to copy the host rows alone.
    if (CreateTestdaten(!needsTestdaten) != 1)
        return -1;
    if (PerfMon) {
        PerfMon->Reset();
        PerfMon->SetEnabled(cv.PerfMode);
    }
    return DoTheWork(true);
}

void TclsRunDriver::Failure(const QString &text)
{
    interaction().error(text);
    // Before the run exists its log belongs to another run.
    if (xAktionsnummer > 0)
        LogLine(TSBError::sevFatal, text);
    else
        xWindow.AddMemoLine(text);
    // The memo branch does not set the flag, so it is set here for both.
    xFailed = true;
}

// Runs one phase unless an earlier one stopped, and returns 1 when it succeeded without an abort.
// The first other result puts its number into xStoppedAt, and from then on each call returns -1
// without running its phase. A phase that met errors but returns 1 therefore keeps the chain
// going: the building phases skip themselves through HasErrors, and phase 6 can still write the
// error counts.
int TclsRunDriver::RunPhase(int number, const std::function<int()> &phase)
{
    if (xStoppedAt >= 0)
        return -1;
    int result = -1;
    try {
        result = phase();
    } catch (const kelmirad::ProgramError &e) {
        // The collector raised it for its report: shown once, the run ends as after a failed phase.
        const NonInteractiveScope quiet;
        Failure(e.text());
        result = -1;
    } catch (const std::exception &e) {
        const NonInteractiveScope quiet;
        Failure(QString::fromUtf8(e.what()));
        result = -1;
    }
    // An abort heard during a phase that succeeded stops the chain as well. If the request comes
    // after phase 6 has committed, the run stays finished and the closing mail is left out.
    if (result == 1 && Aborted())
        result = -1;
    if (result != 1)
        xStoppedAt = number;
    return result;
}

// Carries out one run and returns 1 when phase 6 has committed it. Host rows that could not be
// removed or a closing mail that failed do not change that answer. A test run differs here by the
// mark handed to CreateAktion.
int TclsRunDriver::DoTheWork(bool testAktion)
{
    const TBusyScope busy;
    TCentralVar &cv = CentralVar();
    // The driver may be used for several runs, so what the last one left is cleared first. A run
    // number of 0 means that no run exists yet, and -1 in xStoppedAt that no phase has stopped.
    xAktionsnummer = 0;
    xFailed = false;
    xAbortLogged = false;
    xFinished = false;
    xStoppedAt = -1;
    xTestAktion = testAktion;
    xPerfFile.clear();
    xCnDokument = 0;
    xStart = QDateTime();
    cv.isCreatingDocs = true;
    if (cError)
        cError->ResetLevel();

    try {
        // The scope calls keepAlive while the papers are read, so that the window stays responsive
        // before the first phase begins.
        const kelmirad::RecordSet::ReadingScope reading(DataModuleHost->QueryBriefUnterlagen, [this] { xProgress->keepAlive(); });
        DataModuleHost->LoadBriefeUnterlagen();
    } catch (const kelmirad::DatabaseError &e) {
        const NonInteractiveScope quiet;
        interaction().error(QStringLiteral("Die Unterlagen der Host-Datenbank können nicht gelesen werden.\n") + e.message());
        // Makes RunPhase pass over the phases, while phase 8 and ResetAfterRun still do their
        // part.
        xStoppedAt = 0;
    }
    if (cPrintEngine)
        cPrintEngine->SetDisplay(xWindow.EngineDisplay());

    RunCheckpoint::Reach(RunCheckpoint::Phase0);
    // The three parts of phase 0 share its number. Testing each result here, although RunPhase
    // would skip the rest anyway, also keeps the Phase0b checkpoint from being reached by a run
    // that has stopped.
    if (RunPhase(0, [this] { return DoTheWorkPhase0(); }) == 1 && RunPhase(0, [this] { return DoTheWorkPhase0a(); }) == 1) {
        RunCheckpoint::Reach(RunCheckpoint::Phase0b);
        RunPhase(0, [&] { return DoTheWorkPhase0b(testAktion); });
    }
    RunCheckpoint::Reach(RunCheckpoint::Phase1);
    RunPhase(1, [this] { return DoTheWorkPhase1(); });
    RunCheckpoint::Reach(RunCheckpoint::Phase1a);
    RunPhase(1, [this] { return DoTheWorkPhase1a(); });
    RunCheckpoint::Reach(RunCheckpoint::Phase2);
    RunPhase(2, [this] { return DoTheWorkPhase2(); });
    RunCheckpoint::Reach(RunCheckpoint::Phase3);
    RunPhase(3, [this] { return DoTheWorkPhase3(); });
    RunCheckpoint::Reach(RunCheckpoint::Phase4);
    RunPhase(4, [this] { return DoTheWorkPhase4(); });
    RunPhase(5, [this] { return DoTheWorkPhase5(); });
    RunCheckpoint::Reach(RunCheckpoint::Phase6);
    // Phase 6 also returns 1 for a run that ends with errors, so the closing mail follows for such
    // a run too. It is left out when a phase stopped the chain.
    if (RunPhase(6, [this] { return DoTheWorkPhase6(); }) == 1) {
        RunCheckpoint::Reach(RunCheckpoint::Phase7);
        RunPhase(7, [this] { return DoTheWorkPhase7(); });
    }
    RunCheckpoint::Reach(RunCheckpoint::Phase8);
    // Called outside RunPhase, because it has to report the very runs for which RunPhase does
    // nothing more. An error raised by its report is told here and does not keep the tidying up
    // from following.
    try {
        DoTheWorkPhase8();
    } catch (const kelmirad::ProgramError &e) {
        const NonInteractiveScope quiet;
        interaction().error(e.text());
    }
    ResetAfterRun();
    if (cv.PerfMode && xAktionsnummer > 0)
        PerfSummary();
    // The papers loaded at the beginning stay in memory through the phases and go at the end, also
    // when loading them or a phase failed.
    DataModuleHost->ReleaseBriefeUnterlagen();
    return xFinished ? 1 : -1;
}

// Brings window, engine and shared state back to rest. It follows finished and failed runs as well
// as those that never got a number, so nothing here may assume that a phase got far enough to set
// something up.
void TclsRunDriver::ResetAfterRun()
{
    TCentralVar &cv = CentralVar();
    // Lists started beside the letters of a run that ended before its lists withdraw their layouts.
    xLists.reset();
    kelmirad::DocumentSession &session = kelmirad::documentSession();
    // Phase 6 has stopped the session already; this covers runs that ended before it.
    if (session.isRunning())
        session.stop();
    // What a run that did not finish read is of no use: its rows stay for the next run.
    if (xAktionsnummer > 0 && !xFinished) {
        try {
            THostRowRemoval(*DataModuleHost).Forget(xAktionsnummer);
        } catch (const kelmirad::DatabaseError &) {
            // Forgotten by the next run's start.
        }
    }
    // Given up after the remembered rows are forgotten, so that no other run takes the host tables
    // while this one still works on them.
    xClaim.reset();
    if (cPrintEngine)
        cPrintEngine->SetDisplay(nullptr);
    // Phase 0b handed out a plain pointer to the driver's progress object; it must not be left
    // behind when the driver goes.
    if (cBriefeHost2)
        cBriefeHost2->xProgressBar = nullptr;
    xWindow.SetHourglass(false);
    cv.isCreatingDocs = false;
    xWindow.SetProgressPos(0);
    // The verdict stays on the run panel until the next job.
    if (xAktionsnummer > 0)
        xWindow.SetPhase(QStringLiteral("Aktion %1 %2 beendet.").arg(xAktionsnummer).arg(xFinished ? QStringLiteral("erfolgreich") : QStringLiteral("fehlerhaft")));
    else
        xWindow.SetPhase(QString());
}

// Prepares the transfer while no run exists yet: dialog, claim, recovery of earlier runs, count.
// The order matters, because recovery deletes rows and must not meet another run, and the count
// must not include rows that recovery removes. What goes wrong here is told in dialogs, the memo
// or the collector, since there is no run log to write to.
int TclsRunDriver::DoTheWorkPhase0()
{
    TCentralVar &cv = CentralVar();
    const bool mailServer = SBIni->xMailSettings.MailServer().active;
    if (QVModule && QVModule->HasMail() && !mailServer)
        interaction().warning(QStringLiteral("Das Mailmodul ist aktiviert, aber es wurde der Mailserver abgeschaltet."));
    xWindow.ShowMeldungen();
    if (!RunDialogs().ExecuteTransfer(0, false))
        return -1;
    // Taken before the rows are counted: what is counted is this run's until it ends.
    xClaim = std::make_unique<THostClaim>(DataModuleHost->DataBaseHost);
    THostClaim::Holder holder;
    bool taken = false;
    try {
        // Three outcomes: an exception when the database refuses, false when somebody else holds
        // the claim, with holder telling who, and true. In the first two the object is dropped at
        // once, so that nothing is kept that was not taken.
        taken = xClaim->Take(cv.ActualUser, cv.ActualComputer, holder);
    } catch (const kelmirad::DatabaseError &e) {
        xClaim.reset();
        interaction().error(QStringLiteral("Die Übernahme kann in der Host-Datenbank nicht vorgemerkt werden.\n") + e.message());
        return -1;
    }
    if (!taken) {
        xClaim.reset();
        const QString text = THostClaim::HeldText(holder);
        xWindow.AddMemoLine(text);
        interaction().error(text);
        return -1;
    }
    // Under the claim: no other run removes or reads host rows meanwhile.
    if (!RecoverHostRows())
        return -1;
    TFailedRuns::Clear(DataModuleDaten->DatabaseDaten, cv.ActualComputer);
    xCnEinzel = xCnSammel = 0;
    if (xChecks.GetRecCount(xCnEinzel, xCnSammel) != 1) {
        interaction().error(QStringLiteral("Die Host-Tabellen können nicht gelesen werden."));
        return -1;
    }
    // Only the chosen kinds count: with 12 single and 5 collective letters and single letters
    // alone chosen, the sum is 12. A sum of 0 ends the attempt before a run is created; that is
    // told at level 0 and is no error.
    const int toTransfer = (cv.myExecute.doEinzel ? xCnEinzel : 0) + (cv.myExecute.doSammel ? xCnSammel : 0);
    if (toTransfer == 0) {
        Report(0, 119, QStringLiteral("Keine Daten zu übertragen."));
        return -1;
    }
    return 1;
}

// Stands between the host checks and the creation of the run, so that with the debug dialog on,
// the run starts without the level raised so far.
int TclsRunDriver::DoTheWorkPhase0a()
{
    if (CentralVar().DebugDialog && cError)
        cError->ResetLevel();
    return 1;
}

// Does the preparatory work, creates the run and fills the caches the later phases read. Until
// CreateAktion has answered there is no log of this run, so the lines go to the memo and are
// copied over afterwards. A failure after that point leaves a run that exists but is unfinished,
// which phase 8 reports.
int TclsRunDriver::DoTheWorkPhase0b(bool testAktion)
{
    TCentralVar &cv = CentralVar();
    // Checked before the run is created, so a missing sender address leaves no unfinished run
    // behind.
    if (SBIni->xMailSettings.MailServer().active && xMail.SenderAddress(cv.ActualUser).isEmpty()) {
        interaction().error(QStringLiteral("Ihr aktuell angemeldeter Benutzer ist nicht als Mail-Absender eingetragen.\n"
                                           "Vor einer Datenübernahme muss dies in den Administrativen Aufgaben erledigt werden."));
        return -1;
    }
    // The duration counts from here, after the questions of phase 0 were answered. An invalid
    // xStart means that this point was not reached, and the duration is then given as 0.
    xStart = kelmirad::programClock().now();
    xWindow.SetHourglass(true);
    xWindow.ShowMeldungen();
    // From here the memo holds lines of this run alone, which is why StoreMemoLines can take it
    // over from its first line.
    xWindow.ClearMemo();
    xWindow.AddMemoLine(Dashes);
    xWindow.AddMemoLine(QStringLiteral("Phase 0 - Vorarbeiten"));
    xWindow.AddMemoLine(Dashes);
    xWindow.SetPhase(QStringLiteral("Phase 0 - Vorarbeiten"));
    InstallShippedTemplates();
    if (cv.myExecute.doDBCompress) {
        xWindow.AddMemoLine(QStringLiteral("Komprimierung der Datenbank startet."));
        xWindow.CompressDatabase(true);
        xWindow.AddMemoLine(QStringLiteral("Komprimierung der Datenbank beendet."));
    }
    if (SBIni->xImportBeraterSettings.xAutoImport->ReadBoole()) {
        Report(0, 101, QStringLiteral("Berater werden über die Importschnittstelle eingelesen."));
        if (xMail.ImportNow() == -1) {
            Report(50, 102, QStringLiteral("Beraterdaten konnten NICHT eingelesen werden."));
            return -1;
        }
    }
    // The letter building reports its progress through this pointer; ResetAfterRun takes it back.
    cBriefeHost2->xProgressBar = xProgress.get();

    const int run = cAktion->CreateAktion(cv.myExecute.Aktionname, cv.ActualUser, testAktion, cv.ActualComputer);
    if (run == -1) {
        xWindow.SetHourglass(false);
        xWindow.SetProgressPos(0);
        interaction().error(QStringLiteral("Aktion kann nicht angelegt werden."));
        return -1;
    }
    // From here on Failure and Aborted write to the run log instead of the memo. The log has to be
    // pointed to the new run in the same step: RecoverHostRows may have left it on an older one.
    xAktionsnummer = run;
    cAktionLog->SetAktionsnummer(run);
    StoreMemoLines(0);
    // Stored under the new run, so that its log tells where its advisers came from.
    if (SBIni->xBaseSettings.xBeraterVomHost->ReadBoole()) {
        if (cv.myExecute.doEinzel && xCnEinzel > 0) {
            LogLine(0, QStringLiteral("Berater aus den Hostdaten der Einzelbriefe werden eingelesen."));
            xChecks.GetBerater(mEinzeldruck);
        }
        if (cv.myExecute.doSammel && xCnSammel > 0) {
            LogLine(0, QStringLiteral("Berater aus den Hostdaten der Sammelbriefe werden eingelesen."));
            xChecks.GetBerater(mSammeldruck);
        }
    }
    // A setting above 0 asks for a default adviser. It is created before the caches are filled, so
    // that the letters can find it there.
    if (SBIni->xBaseSettings.xMissingAdv->ReadNum() > 0 && cBerater->CreateDefault() != 1) {
        xWindow.SetHourglass(false);
        xWindow.SetProgressPos(0);
        interaction().error(QStringLiteral("Default-Berater kann nicht angelegt werden."));
        return -1;
    }
    // Every branch and adviser as stored now, the defaults and those from the host included.
    cGST->Requery();
    cBerater->Requery();
    // The caches come after the requeries. The other way round they would hold the rows from
    // before the import and miss advisers that were just added.
    cGST->GetGSTCache().FillCache();
    cBerater->GetBeraterCache().FillCache();
    cUnterlage->GetUnterlagenCache().FillCache();
    return 1;
}

// Runs the plausibility checks and keeps their lines. With errors already present the checks are
// left out and 1 is returned; phase 1a then stops the run.
int TclsRunDriver::DoTheWorkPhase1()
{
    if (HasErrors())
        return 1;
    xWindow.SetPhase(QStringLiteral("Phase 1 - Plausibilitätsprüfungen"));
    LogLine(0, QStringLiteral(" "));
    LogLine(0, QStringLiteral("-"));
    LogLine(0, QStringLiteral("Phase 1 - Plausibilitätsprüfungen"));
    LogLine(0, QStringLiteral("-"));
    const QString failed = QStringLiteral("Plausibilitätsprüfungen NICHT korrekt beendet.");
    const int firstCheckLine = int(xWindow.MemoLines().size());
    const int checked = xChecks.StartPlausi();
    // The lines of the checks are picked out of the memo by position: with 12 lines before and 15
    // after, those with index 12 to 14 are stored. This comes before the result is looked at, so
    // that the reasons for a failure are in the log too.
    StoreMemoLines(firstCheckLine);
    if (checked != 1) {
        LogLine(50, failed);
        xWindow.SetProgressPos(0);
        return -1;
    }
    // Warnings leave the decision to the user. A no is logged at level 50 and ends the run as a
    // failed check does.
    if (cError && cError->GetSumWarning() >= 1
        && !interaction().confirm(QStringLiteral("Die Plausibilitätsprüfung hat Warnmeldungen ausgegeben.\n"
                                                 "Wollen Sie mit der Datenübernahme dennoch fortfahren?"))) {
        LogLine(50, failed);
        xWindow.SetProgressPos(0);
        return -1;
    }
    return 1;
}

// Executes the active pre-SQL rules after the checks and before phase 2 reads the host rows, so
// that the letters are built from the changed rows. Errors so far stop the run here, before a rule
// can change anything.
int TclsRunDriver::DoTheWorkPhase1a()
{
    if (HasErrors())
        return -1;
    if (xChecks.RecordCountActive() == 0)
        return 1;
    xWindow.SetHourglass(false);
    const int result = xChecks.FuncPreSQLExecute();
    // The result 0 lets the run go on with the host rows as they are; -1 is the one result that
    // stops it.
    switch (result) {
    case 1: xWindow.AddMemoLine(QStringLiteral("SQL-Verarbeitung durchgeführt. Logfile siehe Funktion SQL-Log.")); break;
    case 0: xWindow.AddMemoLine(QStringLiteral("SQL-Verarbeitung nicht durchgeführt")); break;
    case -1:
        xWindow.AddMemoLine(QStringLiteral("SQL-Verarbeitung abgebrochen"));
        xFailed = true;
        return -1;
    default: return 1;
    }
    xWindow.SetHourglass(true);
    return 1;
}

// Reads the chosen kinds of letters from the host and builds their records. A failed transfer sets
// xFailed but does not by itself stop the chain: phases 3 and 4 then skip themselves and phase 6
// writes the counts. An abort or failed signature check returns -1.
int TclsRunDriver::DoTheWorkPhase2()
{
    if (HasErrors())
        return 1;
    TCentralVar &cv = CentralVar();
    xWindow.SetPhase(QStringLiteral("Phase 2 - Einlesen der Hostdaten"));
    LogLine(0, QStringLiteral(" "));
    LogLine(0, QStringLiteral("-"));
    LogLine(0, QStringLiteral("Phase 2 - Einlesen der Hostdaten"));
    LogLine(0, QStringLiteral("-"));
    cv.CnDocToCreate = 0;
    auto build = [&](TModeDruck kind, const QString &name) {
        LogLine(0, QStringLiteral("Übernahme der %1 startet.").arg(name));
        const int built = cBriefeHost2->GetData(xAktionsnummer, kind);
        // GetData answers with the number of letters, or a negative value on failure. The numbers
        // of both kinds add up: 12 single and 5 collective letters give 17, which is the maximum
        // of the progress bar in phase 3.
        if (built > 0)
            cv.CnDocToCreate += built;
        // Kept before the run can finish: its rows go as they were read, also after a restart.
        if (built >= 0) {
            try {
                THostRowRemoval(*DataModuleHost).Store(xAktionsnummer, cBriefeHost2->RowsRead());
            } catch (const kelmirad::DatabaseError &e) {
                // Logged as an error on purpose: without a record of what was read, the removal
                // could not tell this run's rows from later ones. LogLine sets xFailed, and phase
                // 6 then does not finish the run.
                LogLine(TSBError::sevError, QStringLiteral("Welche Zeilen der %1 gelesen wurden, kann in der Host-Datenbank nicht vermerkt werden; "
                                                           "die Aktion wird nicht abgeschlossen: %2")
                                                .arg(name, e.message()));
            }
        }
        // Asked on its own line, because inside the condition below a negative result would cut
        // the evaluation short and the abort would not be logged.
        const bool aborted = Aborted();
        if (built < 0 || aborted)
            xFailed = true;
        if (HasErrors())
            LogLine(50, QStringLiteral("Übernahme der %1 NICHT korrekt beendet.").arg(name));
        else
            LogLine(0, QStringLiteral("Übernahme der %1 beendet.").arg(name));
    };
    if (cv.myExecute.doEinzel && xCnEinzel > 0)
        build(mEinzeldruck, QStringLiteral("Einzelbriefe"));
    RunCheckpoint::Reach(RunCheckpoint::Phase2Between);
    // Collective letters are not begun once the single ones have failed, since the run can no
    // longer finish; the log says so instead.
    if (cv.myExecute.doSammel && xCnSammel > 0) {
        if (!HasErrors())
            build(mSammeldruck, QStringLiteral("Sammelbriefe"));
        else
            LogLine(0, QStringLiteral("Übernahme der Sammelbriefe wegen Fehlern bei den Einzelbriefen NICHT gestartet."));
    }
    if (Aborted())
        return -1;
    // Also asked after a transfer that failed. Anything but 1 stops the run before letters are
    // laid out that would lack their signature.
    if (cDokument->Plausi(xAktionsnummer) != 1) {
        interaction().error(QStringLiteral("Es fehlen für Berater noch Unterschriftsdateien."));
        xFailed = true;
        return -1;
    }
    return 1;
}

// Starts the document session and has the print engine make the letters. With letter generation
// suppressed it does nothing and the later phases go on.
int TclsRunDriver::DoTheWorkPhase3()
{
    TCentralVar &cv = CentralVar();
    if (HasErrors() || cv.DEBUGSuppressLetterGenerate)
        return 1;
    xWindow.SetPhase(QStringLiteral("Phase 3 - Erstellen der Dokumente"));
    if (cPanicdetect)
        cPanicdetect->Clear();
    LogLine(0, QStringLiteral(" "));
    LogLine(0, QStringLiteral("-"));
    LogLine(0, QStringLiteral("Phase 3 - Erstellen der Dokumente"));
    LogLine(0, QStringLiteral("-"));
    xProgress->setMaximum(cv.CnDocToCreate);
    xProgress->setValue(0);
    LogLine(0, QStringLiteral("Office Applikation wird gestartet."));
    kelmirad::DocumentSession &session = kelmirad::documentSession();
    if (session.start() == -1)
        LogLine(50, QStringLiteral("Word kann nicht gestartet werden"));
    // The session must answer before letters are handed to it.
    else if (!session.converter() || session.converter()->version().isEmpty())
        LogLine(50, QStringLiteral("Word kann nicht gestartet werden (Variablenzugriff)"));
    RunCheckpoint::Reach(RunCheckpoint::SessionStarted);
    Report(0, 121, QStringLiteral("Erzeugung der Daten läuft."));
    // LogLine has turned either failure of the session into xFailed, so one test covers both. The
    // 1 returned lets the chain reach the summary of phase 6.
    if (HasErrors()) {
        LogLine(0, QStringLiteral("Erzeugen der Dokumente wegen vorhergehender Fehler NICHT gestartet."));
        return 1;
    }
    // The engine calls this while letters are being laid out. The callback holds the driver, so
    // the guard takes it out on each way out, also when the print job throws.
    cPrintEngine->SetWhileLaidOut([this] { StartListsBesideLetters(); });
    const auto whileLaidOutEnds = qScopeGuard([] { cPrintEngine->SetWhileLaidOut(nullptr); });
    const int created = cPrintEngine->StartPrintJob(xAktionsnummer, xProgress.get());
    // Held in a variable so that an abort is logged even when the job has already failed by
    // itself.
    const bool aborted = Aborted();
    if (created != 1 || aborted)
        xFailed = true;
    if (HasErrors())
        LogLine(50, QStringLiteral("Erzeugen der Dokumente NICHT korrekt beendet."));
    else
        LogLine(0, QStringLiteral("Erzeugen der Dokumente korrekt beendet."));
    // Letters that failed do not stop the chain, because phase 6 is to write the error counts; an
    // abort does.
    return BusyState().abortRequested() ? -1 : 1;
}

// Unlike phases 2 and 3, a failure reported by GenerateListen stops the chain here, so phase 6
// with its summary and its commit is passed over and the host rows stay.
int TclsRunDriver::DoTheWorkPhase4()
{
    if (HasErrors())
        return 1;
    xWindow.SetPhase(QStringLiteral("Phase 4 - Erstellen der Listen"));
    LogLine(0, QStringLiteral(" "));
    LogLine(0, QStringLiteral("-"));
    LogLine(0, QStringLiteral("Phase 4 - Erstellen der Listen"));
    LogLine(0, QStringLiteral("-"));
    if (GenerateListen(xAktionsnummer) != 1) {
        LogLine(50, QStringLiteral("Erstellen der Listen FEHLERHAFT."));
        return -1;
    }
    LogLine(0, QStringLiteral("Erstellen der Listen erfolgreich."));
    return 1;
}

TclsRunDriver::RunLists &TclsRunDriver::Lists()
{
    // Created at the first use, which is either during the letters of phase 3 or not until
    // GenerateListen. Both work on the same object until GenerateListen ends or ResetAfterRun
    // drops it.
    if (!xLists)
        xLists = std::make_unique<RunLists>(ListsOfRun(), [this] { xProgress->keepAlive(); });
    return *xLists;
}

void TclsRunDriver::StartListsBesideLetters()
{
    // A list that shows what only a letter's layout gives (its pages, its category, its stamps)
    // waits for the letters.
    QList<TrbPersonListe *> ready;
    // May be called repeatedly during one print job, since FillAhead passes over lists that are
    // already started.
    for (TrbPersonListe *list : PersonListChoice().lists())
        if (!list->Shows(TclsDokument::CreationColumns()))
            ready << list;
    if (!ready.isEmpty())
        Lists().FillAhead(ready, xAktionsnummer);
}

// Writes the routing list, the papers list and then the chosen adviser and clerk lists. Errors
// known after the first two return -1 before the person lists are taken up. From there on an abort
// is what returns -1; a failed person list is kept in xFailed.
int TclsRunDriver::GenerateListen(int run)
{
    // One document session for every PDF list of the run.
    const QList<TrbListe *> all = ListsOfRun();
    // Declared before the guard that drops the lists, so it is destroyed after it: the session is
    // still open when lists not taken up withdraw their layouts.
    const kelmirad::ListSession session(std::any_of(all.cbegin(), all.cend(), [](TrbListe *list) { return list->Target() == 0; }));
    const PersonListChoice chosen;
    // Adds the lists that had to wait for the finished letters; those begun beside the letters are
    // kept as they are.
    Lists().FillAhead(chosen.lists(), run);
    // Lists not taken up are dropped when the lists end.
    const auto listsEnd = qScopeGuard([this] { xLists.reset(); });

    LogLine(0, QStringLiteral("Erstellen der Liste Beraterrouting"));
    // CreateListe has three answers: -1 for a failure, 0 when there was nothing to list, and any
    // other value for a list that was written. The papers list below follows the same rule.
    switch (crbBeraterChange->CreateListe(run)) {
    case -1: LogLine(20, QStringLiteral("Erstellen der Liste Beraterrouting NICHT korrekt beendet.")); break;
    case 0: LogLine(0, QStringLiteral("Erstellen der Liste Beraterrouting war nicht notwendig.")); break;
    default: LogLine(0, QStringLiteral("Erstellen der Liste Beraterrouting korrekt beendet.")); break;
    }
    RunCheckpoint::Reach(RunCheckpoint::RoutingList);
    LogLine(0, QStringLiteral("Erzeugen der Unterlagenliste"));
    switch (crbUnterlagen->CreateListe(run)) {
    case -1: Report(90, 122, QStringLiteral("Erzeugen der Unterlagenliste NICHT korrekt beendet."), false); break;
    case 0: LogLine(0, QStringLiteral("Erzeugen der Unterlagenliste korrekt war nicht notwendig")); break;
    default: LogLine(0, QStringLiteral("Erzeugen der Unterlagenliste korrekt beendet. Bitte beachten!")); break;
    }
    if (HasErrors()) {
        LogLine(0, QStringLiteral("Erzeugen der Beraterlisten wegen vorhergehender Fehler NICHT gestartet."));
        return -1;
    }
    // One kind of adviser or clerk list: its lines, and false when the run must stop.
    auto personLists = [&](bool on, TrbPersonListe *list, const QString &start, const QString &name, const QString &off) {
        // An abort ends the list phase. A list that fails without one sets xFailed, which keeps
        // phase 6 from finishing the run, but the remaining lists are still tried.
        if (Aborted())
            return false;
        if (!on) {
            LogLine(0, off);
            return true;
        }
        LogLine(0, start);
        const int made = list->CreateListeBeraterAll(run, xProgress.get());
        if (made != 1 || Aborted())
            xFailed = true;
        LogLine(HasErrors() ? 50 : 0, QStringLiteral("Erzeugen der %1 %2 beendet.").arg(name, HasErrors() ? QStringLiteral("NICHT korrekt") : QStringLiteral("korrekt")));
        RunCheckpoint::Reach(RunCheckpoint::PersonList);
        return !BusyState().abortRequested();
    };
    if (!personLists(chosen.advisersByRecipient, crbBeraterliste, QStringLiteral("Erzeugen der Beraterlisten (Empf)"),
                     QStringLiteral("Beraterlisten (Empf)"),
                     QStringLiteral("Das Erstellen der Beraterlisten für Empfänger wurde in den Einstellungen des Programms deaktiviert.")))
        return -1;
    if (!personLists(chosen.advisersByCustomer, crbBeraterlisteKD, QStringLiteral("Erzeugen der Beraterlisten (Kunden)"),
                     QStringLiteral("Beraterlisten (KD)"),
                     QStringLiteral("Das Erstellen der Beraterlisten für Kunden wurde in den Einstellungen des Programms deaktiviert.")))
        return -1;
    // Without the clerk module these two lists are passed over silently, whereas a list switched
    // off in the settings gets its line in the log.
    if (chosen.clerks) {
        if (!personLists(chosen.clerksByRecipient, crbSBliste, QStringLiteral("Erzeugen der Sachbearbeiterlisten (Empf)"),
                         QStringLiteral("Sachbearbeiterlisten (Empf)"),
                         QStringLiteral("Das Erstellen der Sachbearbeiterlisten für Empfänger wurde in den Einstellungen des Moduls deaktiviert.")))
            return -1;
        if (!personLists(chosen.clerksByCustomer, crbSBListeKD, QStringLiteral("Erzeugen der Sachbearbeiterlisten (KD)"),
                         QStringLiteral("Sachbearbeiterlisten (KD)"),
                         QStringLiteral("Das Erstellen der Sachbearbeiterlisten für Kunden wurde in den Einstellungen des Moduls deaktiviert.")))
            return -1;
    }
    if (QVModule && QVModule->HasSteuerberater() && cBeraterliste) {
        QStringList empty;
        // A hint for the reader of the log. A search that fails is passed over and does not change
        // the result of the phase.
        if (cBeraterliste->FindEmptyBeraterliste(run, empty) == 1 && !empty.isEmpty()) {
            LogLine(0, QStringLiteral("Folgende Berater haben keine eigenen Briefe sind aber als Berater in Briefen enthalten:"));
            for (const QString &entry : empty)
                LogLine(0, QStringLiteral("-> ") + entry);
        }
    }
    return 1;
}

int TclsRunDriver::DoTheWorkPhase5()
{
    return 1;
}

int TclsRunDriver::LettersPerAdviser(int run)
{
    // One bound statement; the count is right-aligned in five characters.
    QSqlQuery q = DataModuleDaten->DatabaseDaten.exec(
        QStringLiteral("SELECT Test1.Beraternr, Test1.AnzahlvonDokumentID, Berater.Ber_Name, Berater.Ber_Vorname "
                       "FROM (SELECT Dokument.Beraternr, Count(Dokument.DokumentID) AS AnzahlvonDokumentID "
                       "FROM Dokument WHERE Dokument.Aktionsnummer = ? GROUP BY Dokument.Beraternr) Test1 "
                       "LEFT JOIN Berater ON Test1.Beraternr = Berater.Beraternr ORDER BY Test1.Beraternr"),
        {run});
    bool first = true;
    while (q.next()) {
        // The heading waits for the first row, so a run without letters logs no empty table.
        if (first) {
            LogLine(0, QStringLiteral(" "));
            LogLine(0, QStringLiteral("-"));
            LogLine(0, QStringLiteral("Anzahl Dokumente pro Berater"));
            LogLine(0, QStringLiteral("-"));
            first = false;
        }
        // Five blanks go in front and the last five characters are kept, so 42 becomes three
        // blanks and 42. This lines up counts up to 99999.
        const QString count = (QStringLiteral("     ") + QString::number(q.value(1).toInt())).right(5);
        LogLine(0, q.value(0).toString() + QStringLiteral("  ") + count + QStringLiteral("   ") + q.value(2).toString().trimmed()
                       + QLatin1Char(' ') + q.value(3).toString().trimmed());
    }
    LogLine(0, QStringLiteral(" "));
    return 1;
}

// Closes the run. It logs the error counts and, when there are no errors, commits figures,
// finished mark and announcement together and then removes the host rows. With errors it stops
// after the counts and leaves the run unfinished.
int TclsRunDriver::DoTheWorkPhase6()
{
    TCentralVar &cv = CentralVar();
    xWindow.SetPhase(QStringLiteral("Abschluss"));
    kelmirad::documentSession().stop();
    // Counted like any error of the run: the host rows stay, the run stays unfinished.
    if (!HasErrors())
        HostRowsStillThere();
    const int warnings = (cError ? cError->CnWarning() : 0) + cAktionLog->CnWarning();
    // The run log's own errors count as well: a phase that stopped is an error of the run.
    const int errors = (cError ? cError->CnError() : 0) + cAktionLog->CnError();
    const int fatal = (cError ? cError->CnFatal() : 0) + cAktionLog->CnFatal();
    LogLine(0, QStringLiteral(" "));
    LogLine(0, QStringLiteral("-"));
    LogLine(0, QStringLiteral("Anzahl Warnungen: ") + QString::number(warnings));
    LogLine(0, QStringLiteral("Anzahl Fehler (durch Anwender behebbar): ") + QString::number(errors));
    LogLine(0, QStringLiteral("Anzahl Fehler (Support): ") + QString::number(fatal));
    if (fatal > 0 || (cError && cError->HighestLevel() >= 90))
        LogLine(0, QStringLiteral("Bitte kontaktieren Sie den Support! Mail an: ") + cv.SupportMail);
    LogLine(0, QStringLiteral("-"));
    // Returns 1 although the run stays unfinished, so that DoTheWork goes on to the closing mail.
    if (HasErrors())
        return 1;

    Database &db = DataModuleDaten->DatabaseDaten;
    {
        // Counts, timings, the finished mark and the announcement of the emptying are one unit:
        // a finished run always says whether its host rows went; until it says so, the next start
        // deletes them.
        kelmirad::Transaction unit(db);
        LettersPerAdviser(xAktionsnummer);
        const QDateTime dates[] = {cv.myExecute.Datum1, cv.myExecute.Datum2, cv.myExecute.Datum3};
        // A date is logged when some template field uses it. The field names count from 1 and the
        // array from 0, so Datum1 belongs to dates[0].
        for (int number = 1; number <= 3; ++number)
            if (VorlageFeld && VorlageFeld->IsUsedAnywhere(QStringLiteral("Datum") + QString::number(number)))
                LogLine(0, SBIni->DateName(number) + QStringLiteral(": ") + dates[number - 1].date().toString(QStringLiteral("dd.MM.yyyy")));
        xEnd = kelmirad::programClock().now();
        const qint64 duration = xStart.isValid() ? xStart.msecsTo(xEnd) : 0;
        cDokument->RemoveFilterAll();
        // Counts the letters of all runs in the database, not just those of this one; the log line
        // and UpdatePerformance get the same figure.
        QSqlQuery count = db.exec(QStringLiteral("SELECT COUNT(*) FROM Dokument"));
        xCnDokument = count.next() ? count.value(0).toInt() : 0;
        LogLine(0, QStringLiteral(" "));
        const struct {
            TrbListe *list;
            const char *line;
        } made[] = {{crbUnterlagen, "Liste \"Unterdrückte Unterlagen\" wurde erzeugt. Bitte beachten!"},
                    {crbBeraterChange, "Liste \"OE-Routing\" wurde erzeugt. Bitte beachten!"},
                    {crbBeraterliste, "Liste(n) \"Berater\" wurde(n) erzeugt. Bitte beachten!"},
                    {crbSBliste, "Liste(n) \"Sachbearbeiter\" wurde(n) erzeugt. Bitte beachten!"}};
        for (const auto &m : made)
            if (m.list && m.list->xListeErzeugt)
                LogLine(0, QString::fromUtf8(m.line));
        if (!cError || cError->CnFatal() == 0) {
            LogLine(0, QStringLiteral(" "));
            LogLine(0, QStringLiteral("-"));
            LogLine(0, QStringLiteral("Datum: ") + xEnd.date().toString(QStringLiteral("dd.MM.yyyy")));
            LogLine(0, QStringLiteral("Start: ") + xStart.time().toString(QStringLiteral("hh:mm:ss")));
            LogLine(0, QStringLiteral("Ende: ") + xEnd.time().toString(QStringLiteral("hh:mm:ss")));
            LogLine(0, QStringLiteral("Dauer: ") + timeText(duration));
            LogLine(0, QStringLiteral("-"));
            LogLine(0, QStringLiteral("Anzahl Dokumente in Datenbank: ") + QString::number(xCnDokument));
            LogLine(0, QStringLiteral("-"));
            if (cAktion->UpdatePerformance(xAktionsnummer, xCnDokument, duration) != 1)
                return -1;
        }
        // Leaving the block without the commit gives up the figures, the log lines written inside
        // it and the finished mark together.
        if (HasErrors() || cAktion->FinishAktion(xAktionsnummer) != 1)
            return -1;
        // Has to be committed together with the finished mark. If the program ends before the host
        // rows are removed, RecoverHostRows finds this as the run's last word and offers the
        // deletion.
        LogLine(0, EmptyingLine);
        RunCheckpoint::Reach(RunCheckpoint::BeforeCommit);
        unit.commit();
        // Set after the commit, so that a commit that throws leaves the run unfinished, and
        // ResetAfterRun then forgets the rows it read.
        xFinished = true;
    }
    // The run and its host rows lie in two databases, which takes two commits. A break between
    // them is covered by the announcement just stored.
    RunCheckpoint::Reach(RunCheckpoint::BetweenCommits);
    // The run stays finished whatever becomes of its host rows.
    EmptyTables(xAktionsnummer);
    RunCheckpoint::Reach(RunCheckpoint::AfterCommits);
    return 1;
}

// Compares the rows phase 2 recorded with those still found unchanged. With 17 read and 15
// matching, two were changed or deleted meanwhile, and their letters may no longer agree with the
// host. Phase 6 does not use the return value; the logged error sets xFailed, which it tests
// afterwards. A run that read nothing passes, since 0 equals 0.
bool TclsRunDriver::HostRowsStillThere()
{
    const THostRowRemoval::Counts counts = THostRowRemoval(*DataModuleHost).Count(xAktionsnummer);
    if (counts.matching >= counts.read)
        return true;
    LogLine(TSBError::sevError, QStringLiteral("Von den %1 gelesenen Zeilen der Host-Tabellen sind nur noch %2 unverändert vorhanden: "
                                               "die übrigen wurden während der Übernahme von anderer Seite geändert oder gelöscht. "
                                               "Die Aktion wird nicht abgeschlossen.")
                                    .arg(counts.read)
                                    .arg(counts.matching));
    return false;
}

QString TclsRunDriver::StayedText(const QString &table, int rows)
{
    // The verb is singular for one row and plural otherwise. The three texts go in with one arg
    // call, so a percent sign in the table name is not taken for a marker.
    return QStringLiteral("In der Host-Tabelle \"%1\" %2 %3, die diese Aktion nicht gelesen hat, für die nächste Übernahme stehen.")
        .arg(table, rows == 1 ? QStringLiteral("bleibt") : QStringLiteral("bleiben"),
             kelmirad::TUtiString::Counted(rows, QStringLiteral("Zeile"), QStringLiteral("Zeilen")));
}

// Removes the host rows the given run has read, in one host transaction, and logs how it went. The
// line goes to the run selected in cAktionLog, so that must be the same run: later starts decide
// by this line whether rows are still waiting. A failure is a warning, because the letters are
// finished; -1 tells RecoverHostRows not to start a new run on top.
int TclsRunDriver::EmptyTables(int run)
{
    int result = -1;
    THostRowRemoval::Stayed stayed;
    try {
        kelmirad::Transaction unit(DataModuleHost->DataBaseHost);
        // Comes before the removal, so that a table held by another user leads to the warning
        // below rather than to a long wait.
        DataModuleHost->LimitLockWait();
        stayed = THostRowRemoval(*DataModuleHost).Remove(run);
        unit.commit();
        result = 1;
    } catch (const kelmirad::DatabaseError &) {
        const NonInteractiveScope quiet;
        interaction().warning(HostNotEmptied);
    }
    LogLine(result == 1 ? TSBError::sevInfo : TSBError::sevWarning, result == 1 ? EmptiedLine : NotEmptiedLine);
    // Rows the run did not read, such as a delivery that came during the transfer, are named here
    // so that nobody takes them for leftovers.
    for (const auto &[table, rows] : stayed)
        if (rows > 0)
            LogLine(TSBError::sevInfo, StayedText(table, rows));
    // The removal has changed the tables, so the window has to count them again, also after a
    // failure.
    xWindow.RecalcRecCount();
    return result;
}

// Sends the memo lines as the closing mail when the mail server is switched on. The run is already
// settled by now: -1 affects neither its finished mark nor its host rows.
int TclsRunDriver::DoTheWorkPhase7()
{
    TCentralVar &cv = CentralVar();
    if (!SBIni->xMailSettings.MailServer().active)
        return 1;
    QString recipient = SBIni->xMailSettings.xMailTo->ReadAlpha().trimmed();
    // Without a recipient in the settings the mail goes to the address of the user who is logged
    // in.
    if (recipient.isEmpty())
        recipient = xMail.SenderAddress(cv.ActualUser);
    const int sent = xMail.SendClosingMail(recipient, QStringLiteral("Kelmirad - Abschlussmeldung"), xWindow.MemoLines());
    if (sent == 1)
        return 1;
    xWindow.SetProgressPos(0);
    xWindow.SetHourglass(false);
    // SendClosingMail tells two failures apart: 0 for an invalid recipient, and other values for a
    // mail that could not be sent, where ClosingMailError adds the reason.
    if (sent == 0)
        interaction().error(QStringLiteral("Abschlussnachricht kann nicht gesendet werden.\nEmpfänger ungültig"));
    else
        interaction().warning(MailFailureText(QStringLiteral("Abschlussnachricht kann nicht gesendet werden.\n"
                                                             "Bitte überprüfen Sie in den Administrativen Aufgaben die Mailservereinstellungen."),
                                              xMail.ClosingMailError()));
    return -1;
}

// Follows each attempt, also one that stopped in phase 0 before a run existed. In that case only
// the collector's level decides whether a failure is reported.
int TclsRunDriver::DoTheWorkPhase8()
{
    const int highest = cError ? cError->HighestLevel() : 0;
    // A run that exists but did not finish has failed, whatever the collector counted.
    if (highest >= 50 || (xAktionsnummer > 0 && !xFinished))
        Report(0, 0, QStringLiteral("Aktion fehlerhaft beendet."));
    // Three conditions must hold for the support mail: a level of 90 or more, an active mail
    // server and the user's permission in the settings.
    if (highest >= 90 && SBIni->xMailSettings.MailServer().active && SBIni->xSupportSettings.xSupportAllow->ReadBoole())
        xMail.SendSupportMail();
    return 1;
}

// Writes settings and timings of the run as a file with semicolons between the columns. It is
// called after ResetAfterRun, so the duration in its first line also includes the closing steps.
void TclsRunDriver::PerfSummary()
{
    const TCentralVar &cv = CentralVar();
    QStringList lines;
    lines << QStringLiteral("Dauer;") + timeText(xStart.isValid() ? xStart.msecsTo(kelmirad::programClock().now()) : 0);
    lines << QStringLiteral("Anzahl Briefe in Aktion;") + QString::number(xCnEinzel + xCnSammel);
    lines << QStringLiteral("Anzahl Dokumente in Datenbank;") + QString::number(xCnDokument);
    lines << QStringLiteral("TurboMode;") + QString::number(cv.TurboMode ? 1 : 0);
    lines << QStringLiteral("SmartCache;") + QString::number(cv.SmartCache ? 1 : 0);
    lines << QStringLiteral("WordVisible;") + QString::number(cv.WordVisible ? 1 : 0);
    lines << QStringLiteral("WordReboot;") + QString::number(cv.WordReboot);
    lines << QStringLiteral("LibreOffice-Prozesse;") + QString::number(kelmirad::officeOptions(cv).processCount);
    if (PerfMon) {
        for (const auto &[timer, label] : {std::pair{"DatentransferEinzel", "Einzelbriefe"}, std::pair{"DatentransferSammel", "Sammelbriefe"}}) {
            const QString name = QString::fromLatin1(timer);
            // These two timers have no count. The third column stays empty so that the weighted
            // value stands in the fourth, where the timers below show their mean.
            lines << QString::fromUtf8(label) + QLatin1Char(';') + QString::number(PerfMon->GetSumme(name)) + QStringLiteral(";;")
                         + QString::number(PerfMon->GetGewichtet(name));
        }
        static const std::pair<const char *, const char *> timers[] = {
            {"SmartCacheIsused", "Smartcache"},
            {"EmpfAdd", "Empfänger anlegen"},
            {"EmpfGet", "Empfänger holen"},
            {"EmpfUpdate", "Empfänger aktualisieren"},
            {"WdReplace", "Word Felder ersetzen"},
            {"PrintEngineNew", "Word Dokument anlegen"},
            {"PrintEngineSaveAs", "Word speichern"},
            {"PrintEngineClose", "Word Dokument schließen"},
            {"DocPreAdd1", "Tbl.Dokument Datensätze anlegen (pre1)"},
            {"DocPreAdd2", "Tbl.Dokument Datensätze anlegen (pre2)"},
            {"DocAdd", "Tbl.Dokument Datensätze anlegen"},
            {"DocFltr", "Tbl.Dokument Filter setzen"},
            {"DocGet", "Tbl.Dokument Daten holen"},
            {"DocEmpfFltr", "Tbl.Dokument Empfänger Filter setzen"},
            {"DocEmpfGet", "Tbl.Dokument Empfänger Daten holen"},
            {"BeraterGet", "Berater Daten holen"},
            {"FillUnterlage", "Unterlagen befüllen"},
            {"Requeries", "Requery"},
            {"Temp1", "Temp1"}};
        for (const auto &[timer, label] : timers) {
            const QString name = QString::fromLatin1(timer);
            lines << QString::fromUtf8(label) + QLatin1Char(';') + QString::number(PerfMon->GetSumme(name)) + QLatin1Char(';')
                         + QString::number(PerfMon->GetAnzahl(name)) + QLatin1Char(';') + QString::number(PerfMon->GetMittelwert(name));
        }
        // Lets PerfMon append its own listing to the same lines. It holds a reference, so it must
        // not outlive them.
        struct Lines : kelmirad::MessageSink {
            QStringList &out;
            explicit Lines(QStringList &o) : out(o) {}
            void appendLine(const QString &line) override { out << line; }
        } sink(lines);
        PerfMon->ListAll(sink);
    }
    const QString folder = xWindow.ExportFolder();
    // An empty name would make QDir mean the working directory, so no file is written then.
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QDateTime now = kelmirad::programClock().now();
    const QString file = QDir(folder).filePath(QStringLiteral("PerfMon %1 %2 %3.csv").arg(xAktionsnummer).arg(MyDateToStr(now), MyTimeToStr(now)));
    QByteArray text;
    for (const QString &line : lines)
        text += toWindows1252(line) + "\r\n";
    // QSaveFile puts the data under the final name at commit, so a write that fails leaves no half
    // file there. xPerfFile stays empty, as DoTheWork cleared it, unless opening, writing and
    // committing all succeed.
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit())
        xPerfFile = file;
}

// Copies demo rows: branches and advisers first, unless onlyHostRows is set, then the wanted kinds
// of letters into the host tables. It returns -1 after a message when something fails.
int TclsRunDriver::CreateTestdaten(bool onlyHostRows)
{
    TCentralVar &cv = CentralVar();
    // Having no demo data is no failure: nothing is copied, and the caller goes on with the host
    // rows as they are.
    if (!cv.DemoAvailable)
        return 1;
    Database &main = DataModuleDaten->DatabaseDaten;
    Database &host = DataModuleHost->DataBaseHost;
    // The demo rows into a table by the columns both have; a row the target refuses is left out.
    auto copy = [](Database &from, const QString &source, Database &to, const QString &target, bool skipRefused) {
        QStringList columns;
        const kelmirad::TableInfo &targetInfo = to.tableInfo(target);
        // Names are compared without regard to case and taken in the target's spelling. If the
        // source has A, B and C and the target b, c and d, the columns are b and c. The same list
        // serves the SELECT and the INSERT, so values and columns match by position.
        for (const kelmirad::ColumnInfo &c : from.tableInfo(source).columns)
            for (const kelmirad::ColumnInfo &t : targetInfo.columns)
                if (t.name.compare(c.name, Qt::CaseInsensitive) == 0)
                    columns << t.name;
        const QString marks = QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(QLatin1Char(','));
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target, columns.join(QLatin1Char(',')), marks);
        // The demo tables keep their rows in the order of their ID.
        const bool ordered = from.tableInfo(source).columns.end()
                             != std::find_if(from.tableInfo(source).columns.begin(), from.tableInfo(source).columns.end(),
                                             [](const kelmirad::ColumnInfo &c) { return c.name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0; });
        QSqlQuery rows = from.exec(QStringLiteral("SELECT %1 FROM %2%3")
                                       .arg(columns.join(QLatin1Char(',')), source, ordered ? QStringLiteral(" ORDER BY ID") : QString()));
        kelmirad::Transaction unit(to);
        while (rows.next()) {
            QVariantList values;
            for (int i = 0; i < columns.size(); ++i)
                values << rows.value(i);
            // Branches and advisers may exist already, so for them a row that is present is passed
            // over. For letters a refused row throws, and this table's copy is not committed.
            if (skipRefused)
                to.insertUnlessPresent(target, columns, values);
            else
                to.exec(insert, values);
        }
        unit.commit();
    };
    try {
        if (!onlyHostRows) {
            copy(main, QStringLiteral("GSTDemo"), main, QStringLiteral("GST"), true);
            copy(main, QStringLiteral("BeraterDemo"), main, QStringLiteral("Berater"), true);
            // The copy went past these two objects, so they have to read their tables again before
            // the new rows are seen.
            cGST->Requery();
            cBerater->Requery();
        }
    } catch (const kelmirad::DatabaseError &e) {
        interaction().error(e.message());
        return -1;
    }
    // Demo letters must not mix with real ones, because a transfer would read both. Branches and
    // advisers copied above stay when this returns.
    if (TDataModuleHost::HostRecordCount(mEinzeldruck) != 0 || TDataModuleHost::HostRecordCount(mSammeldruck) != 0) {
        interaction().error(HostNotEmptyText);
        return -1;
    }
    const struct {
        bool wanted;
        const char *source;
        QString target;
        const char *what;
    } hostCopies[] = {{cv.PutEinzelBrief, "ZOZ18EinzelbriefDemo", cv.TableNameEinzel, "Einzelbriefe"},
                      {cv.PutSammelBrief, "ZOZ18SammelbriefDemo", cv.TableNameSammel, "Sammelbriefe"}};
    for (const auto &c : hostCopies) {
        if (!c.wanted)
            continue;
        try {
            // The table name becomes part of the SQL text and cannot be bound like a value, so it
            // passes through CheckedTable first. The call stands inside the try so that a refusal
            // there is reported like a failed copy.
            copy(main, QString::fromLatin1(c.source), host, DataModuleHost->CheckedTable(c.target), false);
        } catch (const kelmirad::DatabaseError &e) {
            interaction().error(QString::fromLatin1(c.what) + QStringLiteral(" - Demodaten konnten nicht bereitgestellt werden. + (")
                                + e.message() + QLatin1Char(')'));
            return -1;
        }
    }
    xWindow.RecalcRecCount();
    return 1;
}
