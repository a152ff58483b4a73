#pragma once

#include "PrintEngineFixture.h"
#include "clsRunDriver.h"
#include "uRunDialogs.h"

#include <functional>

namespace kelmirad::test {

// The main window as the run sees it: memo, phase, progress and the letter engine's display.
class FakeRunWindow : public IRunWindow, public TPrintEngineDisplay, public MessageSink {
public:
    // The error collector and the run log write into the memo as well.
    void appendLine(const QString &line) override
    {
        memo << line;
        history << line;
    }
    void ShowMeldungen() override { ++meldungenShown; }
    void ClearMemo() override { memo.clear(); }
    void AddMemoLine(const QString &line) override
    {
        memo << line;
        history << line;
    }
    QStringList MemoLines() const override { return memo; }
    void SetPhase(const QString &text) override
    {
        phase = text;
        if (!text.isEmpty())
            phases << text;
    }
    void SetProgressMax(int maximum) override { progressMax = maximum; }
    void SetProgressPos(int position) override
    {
        progressPos = position;
        if (onProgress)
            onProgress(position);
    }
    TPrintEngineDisplay *EngineDisplay() override { return this; }
    void SetHourglass(bool on) override { hourglass = on; }
    void RecalcRecCount() override { ++recounts; }
    bool CompressDatabase(bool silent) override
    {
        compressions << silent;
        return true;
    }
    QString ExportFolder() const override { return exportFolder; }
    void SetSpeedLight(int gapClass) override { light = gapClass; }
    void SetSpeedText(const QString &text) override { speedText = text; }
    void SetLetterCounter(int count) override
    {
        counter = count;
        if (onLetter)
            onLetter(count);
    }

    QStringList memo;
    // Every line, also those a cleared memo lost.
    QStringList history;
    QString phase;
    QStringList phases;
    int progressMax = 0;
    int progressPos = 0;
    bool hourglass = false;
    int recounts = 0;
    int meldungenShown = 0;
    QList<bool> compressions;
    QString exportFolder;
    int light = 0;
    QString speedText;
    int counter = 0;
    std::function<void(int)> onProgress;
    std::function<void(int)> onLetter;
};

// Checks that report what a test tells them to.
class FakeRunChecks : public IRunChecks {
public:
    int GetRecCount(int &einzel, int &sammel) override;
    int GetBerater(TModeDruck kind) override
    {
        beraterKinds << kind;
        return 1;
    }
    int StartPlausi() override;
    int RecordCountActive() override { return activeRules; }
    int FuncPreSQLExecute() override
    {
        ++preSqlCalls;
        return preSqlResult;
    }

    // Reports the plausibility run makes (severity, text), and its result.
    QList<std::pair<int, QString>> plausiReports;
    int plausiResult = 1;
    std::function<void()> duringPlausi;
    int plausiCalls = 0;
    int activeRules = 0;
    int preSqlResult = 1;
    int preSqlCalls = 0;
    QList<TModeDruck> beraterKinds;
};

class FakeRunMail : public IRunMail {
public:
    QString SenderAddress(const QString &user) override { return senders.value(user); }
    int ImportNow() override
    {
        ++imports;
        return importResult;
    }
    int SendClosingMail(const QString &recipient, const QString &subject, const QStringList &body) override
    {
        mails << recipient + QLatin1Char('|') + subject;
        bodies << body;
        return sendResult;
    }
    QString ClosingMailError() const override { return sendError; }
    void SendSupportMail() override { ++supportMails; }

    QHash<QString, QString> senders;
    int importResult = 1;
    int sendResult = 1;
    QString sendError;
    QStringList mails;
    QList<QStringList> bodies;
    int imports = 0;
    int supportMails = 0;
};

// The run-start dialog answered with the options a test chose; cancelled when told.
class ScriptedRunDialogs : public IRunDialogs {
public:
    bool ExecuteTransfer(int mode, bool) override
    {
        modes << mode;
        if (cancel)
            return false;
        CentralVar().myExecute = options;
        return true;
    }
    QList<int> SelectAktion(const QString &) override { return {}; }
    std::optional<QDate> Datum(const QString &, int) override { return std::nullopt; }
    bool DatumRegenerate() override { return false; }
    int Memo(const QString &, QStringList &) override { return 2; }

    TExecute options;
    bool cancel = false;
    QList<int> modes;
};

// A whole letter run over the program's objects: host rows, templates with block files, the
// shipped list templates, the stand-in converter, and fakes for the window, the checks and mail.
class RunDriverTest : public PrintEngineTest {
public:
    void SetUp() override;
    void TearDown() override;

    QString templateFolderPath() const { return templateFolder(); }
    bool ShippedListTemplatesInstall();
    using LetterBuildingTest::setSetting;
    // Host single letters for n recipients with the default adviser 101 01 01, their keys
    // numbered from `first`.
    void deliver(int letters, int first = 1);
    int hostRows(TModeDruck kind = mEinzeldruck);
    // The host single letters as the demo letters of the main database.
    void copyHostToDemo();
    // The log of a run with times and dates masked.
    QStringList logOf(int run);
    int runs() { return count(QStringLiteral("Aktion")); }
    bool finished(int run) { return !scalar(QStringLiteral("SELECT AktionFehlerhaft FROM Aktion WHERE Aktionsnummer = ?"), {run}).toBool(); }

    // Whether the next start of the document session succeeds.
    bool officeStartable = true;
    FakeRunWindow window;
    FakeRunChecks checks;
    FakeRunMail mail;
    ScriptedRunDialogs dialogs;
    std::unique_ptr<TclsRunDriver> driver;
};

} // namespace kelmirad::test
