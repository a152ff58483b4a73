#pragma once

#include "CentralVar.h"
#include "Interaction.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TPrintEngineDisplay;
class THostClaim;

// What the letter run needs of the main window: the "Meldungen" page with its memo, the main
// progress bar, the run display and the host counters. The window implements it; tests fake it.
class IRunWindow {
public:
    virtual ~IRunWindow() = default;
    virtual void ShowMeldungen() = 0;
    virtual void ClearMemo() = 0;
    // A line straight into the message memo (not through the run log).
    virtual void AddMemoLine(const QString &line) = 0;
    // Every line the memo holds now.
    virtual QStringList MemoLines() const = 0;
    virtual void SetPhase(const QString &text) = 0;
    virtual void SetProgressMax(int maximum) = 0;
    virtual void SetProgressPos(int position) = 0;
    // What the letter engine shows of its pace; null when the window shows none.
    virtual TPrintEngineDisplay *EngineDisplay() = 0;
    virtual void SetHourglass(bool on) = 0;
    virtual void RecalcRecCount() = 0;
    virtual bool CompressDatabase(bool silent) = 0;
    // The folder "Export" of the archive folder.
    virtual QString ExportFolder() const = 0;
};

// The checks before a run and the host counts.
class IRunChecks {
public:
    virtual ~IRunChecks() = default;
    // Rows of the two host letter tables: 1, or -1.
    virtual int GetRecCount(int &einzel, int &sammel) = 0;
    // Advisers and branches from the host columns of one host table.
    virtual int GetBerater(TModeDruck kind) = 0;
    // The plausibility run chained into a letter run: 1 when it ran to its end.
    virtual int StartPlausi() = 0;
    virtual int RecordCountActive() = 0;
    // The active pre-SQL rules without a dialog: 1 done, 0 not done, -1 stopped.
    virtual int FuncPreSQLExecute() = 0;
};

// Mail and the adviser import around a run.
class IRunMail {
public:
    virtual ~IRunMail() = default;
    // The user's sender address, empty when the user is not a sender.
    virtual QString SenderAddress(const QString &user) = 0;
    // The automatic adviser import: 1, or -1.
    virtual int ImportNow() = 0;
    // 1 sent, 0 the recipient is not valid, -1 the server refused.
    virtual int SendClosingMail(const QString &recipient, const QString &subject, const QStringList &body) = 0;
    // Why the last closing mail failed, as the mail server or the tool said; empty when it went out.
    virtual QString ClosingMailError() const = 0;
    virtual void SendSupportMail() = 0;
};

// The letter run from the host data to the finished run: options, checks, the run row, letter
// building, letter files, lists, emptying the host tables, closing mail and verdict. It runs on
// the user-interface thread inside the command and keeps the window responsive through its
// progress; the abort flag of the busy state stops it at the next letter or phase. Reports use
// unit 23.
class TclsRunDriver {
public:
    TclsRunDriver(IRunWindow &window, IRunChecks &checks, IRunMail &mail);
    ~TclsRunDriver();
    TclsRunDriver(const TclsRunDriver &) = delete;
    TclsRunDriver &operator=(const TclsRunDriver &) = delete;

    // "Übernahme starten".
    void CallBackStartTransfer();
    // "Testdaten kopieren": the demo host letters into the host tables, then the run.
    void CallBackInternCopytestdaten();
    // "Testdaten bereitstellen": with both host letter tables empty, the test-data editor (true
    // when confirmed; it says whether the demo advisers are needed), then the test run.
    void CallBacktestdaten(const std::function<bool(bool &needsTestdaten)> &editor);
    // A test run on demo data once the test-data editor has been answered: setting 2 is off for
    // the run and on again afterwards.
    int RunTestdaten(bool needsTestdaten);
    // 1 when the run finished, -1 otherwise.
    int DoTheWork(bool testAktion);

    int DoTheWorkPhase0();
    int DoTheWorkPhase0a();
    int DoTheWorkPhase0b(bool testAktion);
    int DoTheWorkPhase1();
    int DoTheWorkPhase1a();
    int DoTheWorkPhase2();
    int DoTheWorkPhase3();
    int DoTheWorkPhase4();
    int DoTheWorkPhase5();
    int DoTheWorkPhase6();
    int DoTheWorkPhase7();
    int DoTheWorkPhase8();
    int GenerateListen(int run);
    // The host rows the run read, as it read them, in one host transaction (THostRowRemoval);
    // logs into the run's log whether they went and how many rows stayed. 1, or -1 with a
    // warning when the host tables are held.
    int EmptyTables(int run);
    // Whether the host tables still hold every row the run read as it read it; logs an error
    // when not: the letters of rows someone else removed or changed must not count as a
    // finished run.
    bool HostRowsStillThere();
    // The run log's line on the rows of a host table the run did not read.
    static QString StayedText(const QString &table, int rows);
    void PerfSummary();
    int CreateTestdaten(bool onlyHostRows);
    // Finished runs whose host rows were not deleted (the program ended between the two commits,
    // or the host tables were held): asks, showing the counts, and deletes the rows each run read,
    // as it read them. Runs under the claim of the delivery. False when the run must not start.
    bool RecoverHostRows();
    static QString RecoveryQuestion(int run, int total, int matching);

    int Aktionsnummer() const { return xAktionsnummer; }
    int CnEinzel() const { return xCnEinzel; }
    int CnSammel() const { return xCnSammel; }
    // Whether the last run finished.
    bool Finished() const { return xFinished; }
    // The phase that ended the chain (-1: none), and the PerfMon file of the last run.
    int StoppedAt() const { return xStoppedAt; }
    QString PerfFile() const { return xPerfFile; }

    static const QString AbortText;
    static const QString HostNotEmptyText;
    static const QString EmptyingLine;
    static const QString EmptiedLine;
    static const QString NotEmptiedLine;
    static const QString HostNotEmptied;

private:
    class Progress;
    class RunLists;

    void LogLine(int severity, const QString &text);
    void Report(int severity, int number, const QString &text, bool show = true);
    // A template folder without the list templates or separator sheets that come with the
    // program gets them, as every tenant's first run needs them; files that are there stay as
    // the user left them. The memo says what was added.
    void InstallShippedTemplates();
    // Stores the memo's lines from `first` on in the run log as they stand: the preparations and
    // the checks write into the memo only.
    void StoreMemoLines(int first);
    bool HasErrors() const;
    bool Aborted();
    // An exception that ended a phase: shown once and logged.
    void Failure(const QString &text);
    int RunPhase(int number, const std::function<int()> &phase);
    int LettersPerAdviser(int run);
    void ResetAfterRun();
    // The lists of the run, made on first use.
    RunLists &Lists();
    // Starts the adviser and clerk lists that may be filled before the letters' layouts are back.
    void StartListsBesideLetters();

    IRunWindow &xWindow;
    IRunChecks &xChecks;
    IRunMail &xMail;
    std::unique_ptr<Progress> xProgress;
    std::unique_ptr<RunLists> xLists;
    // The host delivery, this run's from phase 0 to its end.
    std::unique_ptr<THostClaim> xClaim;

    int xAktionsnummer = 0;
    int xCnEinzel = 0;
    int xCnSammel = 0;
    int xCnDokument = 0;
    bool xFailed = false;
    bool xAbortLogged = false;
    bool xFinished = false;
    bool xTestAktion = false;
    int xStoppedAt = -1;
    QDateTime xStart;
    QDateTime xEnd;
    QString xPerfFile;
};
