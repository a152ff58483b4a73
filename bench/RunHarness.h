#pragma once

#include "clsPrintEngine.h"
#include "clsRunDriver.h"
#include "uRunChecks.h"
#include "uRunDialogs.h"

#include <QStringList>
#include <memory>

namespace kelmirad::bench {

// A letter run without the main window: the memo, a run-start dialog that chooses both letter
// kinds, the program's checks and no mail. For the run benchmark and the kill test's child.
class RunHarness : public IRunWindow, public IRunDialogs, public TPrintEngineDisplay, public IRunMail {
public:
    explicit RunHarness(const QString &exportFolder);
    ~RunHarness() override;

    // The sample templates with their inventory, the shipped list templates and the settings of a
    // run with PDF files and all four adviser and clerk lists, lists as PDF files.
    static void prepareTemplates(const QString &templateFolder);

    TclsRunDriver &driver() { return *m_driver; }

    // Names still in braces in a sample of a run folder's letters (at most `sample` of its DOCX
    // files, spread over the run), each as "file: {name}"; a letter that cannot be opened counts too.
    static QStringList unfilledPlaceholders(const QString &runFolder, int sample);

    void ShowMeldungen() override {}
    void ClearMemo() override { memo.clear(); }
    void AddMemoLine(const QString &line) override { memo << line; }
    QStringList MemoLines() const override { return memo; }
    void SetPhase(const QString &) override {}
    void SetProgressMax(int) override {}
    void SetProgressPos(int) override {}
    TPrintEngineDisplay *EngineDisplay() override { return this; }
    void SetHourglass(bool) override {}
    void RecalcRecCount() override {}
    bool CompressDatabase(bool) override { return true; }
    QString ExportFolder() const override { return m_exportFolder; }

    bool ExecuteTransfer(int mode, bool canPrintEinlieferschein) override;
    QList<int> SelectAktion(const QString &) override { return {}; }
    std::optional<QDate> Datum(const QString &, int) override { return std::nullopt; }
    bool DatumRegenerate() override { return false; }
    int Memo(const QString &, QStringList &) override { return 2; }

    void SetSpeedLight(int) override {}
    void SetSpeedText(const QString &) override {}
    void SetLetterCounter(int count) override { letters = count; }

    // The benchmark's settings keep the mail server and the adviser import off.
    QString SenderAddress(const QString &) override { return QString(); }
    int ImportNow() override { return -1; }
    int SendClosingMail(const QString &, const QString &, const QStringList &) override { return -1; }
    QString ClosingMailError() const override { return QString(); }
    void SendSupportMail() override {}

    QStringList memo;
    int letters = 0;

private:
    QString m_exportFolder;
    TRunChecks m_checks;
    std::unique_ptr<TclsRunDriver> m_driver;
};

} // namespace kelmirad::bench
