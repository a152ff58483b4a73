/*
 * Brings two text files into the database one after the other, through one shared TExport and with
 * a transaction for each file, and stops at the first that fails. ImportNow describes both files
 * as File records and passes them to importFile, which reports trouble only through the exporter's
 * error fields; reportFailure then turns those into memo lines or one message box. Counts and
 * error fields belong to the exporter and describe its latest file, so they have to be read before
 * the next import starts. ImportAndCheck runs the same import from the window and follows it with
 * the adviser check.
 */
#include "clsBeraterImport.h"

#include "Clock.h"
#include "Database.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "MessageSink.h"
#include "clsBerater.h"
#include "clsExport.h"
#include "clsGST.h"
#include "clsIni.h"

TclsBeraterImport *cBeraterImport = nullptr;

const QString TclsBeraterImport::Caption = QStringLiteral("Beraterimport");

// What differs between the two imports. The fields are filled by position in ImportNow, so their
// order matters; setting is borrowed from SBIni and supplies the text that ImportQuery2 gets as
// its first argument.
struct TclsBeraterImport::File {
    TSBSingleIni *setting;
    QString block;
    QString keys;
    QString table;
    // The adviser numbers follow from the three key columns; a file need not carry them.
    bool numbered;
};

namespace {

// The progress window over both files: the text names the file above the import's own line, the
// bar runs once across both files.
class TwoFileProgress : public kelmirad::Progress {
public:
    // Both files get the same share of the bar whatever their number of rows, because the size of
    // the second is not known while the first is running.
    static constexpr int StepsPerFile = 1000;

    explicit TwoFileProgress(std::unique_ptr<kelmirad::Progress> window) : m_window(std::move(window))
    {
        m_window->setMaximum(2 * StepsPerFile);
    }
    void startFile(int index, const QString &headline)
    {
        // The old file's maximum is cleared here, so a value that comes before the new maximum
        // leaves the bar at the start of this file's half.
        m_index = index;
        m_headline = headline;
        m_fileMaximum = 0;
        m_window->setText(headline);
        m_window->setValue(index * StepsPerFile);
    }
    void finish() { m_window->setValue(2 * StepsPerFile); }
    void setMaximum(int maximum) override { m_fileMaximum = maximum; }
    void setValue(int value) override
    {
        // With index 1, 50 of 200 becomes 50 * 1000 / 200 = 250 and the bar stands at 1250. The
        // clamp keeps a file inside its own half, a maximum of 0 is never divided by, and the
        // 64-bit product keeps counts above about two million from overflowing.
        const int withinFile = m_fileMaximum > 0 ? int(qint64(qBound(0, value, m_fileMaximum)) * StepsPerFile / m_fileMaximum) : 0;
        m_window->setValue(m_index * StepsPerFile + withinFile);
    }
    void setText(const QString &text) override { m_window->setText(m_headline + QLatin1Char('\n') + text); }
    bool wasCancelled() const override { return m_window->wasCancelled(); }
    void keepAlive() override { m_window->keepAlive(); }

private:
    std::unique_ptr<kelmirad::Progress> m_window;
    QString m_headline;
    int m_index = 0;
    int m_fileMaximum = 0;
};

// "Geschäftsstellen: 2 neu, 1 aktualisiert" for the file the exporter read last.
QString countsText(const QString &what, const TExport &exporter)
{
    return what + QStringLiteral(": %1 neu, %2 aktualisiert").arg(exporter.xAdded).arg(exporter.xUpdated);
}

} // namespace

TclsBeraterImport::TclsBeraterImport(kelmirad::Database &db) : TclsBeraterImport(db, kelmirad::interaction()) {}

TclsBeraterImport::TclsBeraterImport(kelmirad::Database &db, kelmirad::Interaction &ui) : m_db(db), m_ui(ui) {}

int TclsBeraterImport::ImportNow(kelmirad::MessageSink *memo)
{
    const File branches{SBIni->xImportBeraterSettings.xGSTImport, QStringLiteral("GST"), QStringLiteral("EMPF_GST"),
                        QStringLiteral("GST"), false};
    const File advisers{SBIni->xImportBeraterSettings.xBerImport, QStringLiteral("Berater"), QStringLiteral("EMPF_GST;EMPF_SC;EMPF_BP"),
                        QStringLiteral("Berater"), true};
    TExport exporter(m_db);
    std::unique_ptr<TwoFileProgress> progress;
    if (memo) {
        memo->appendLine(QStringLiteral("Import der Geschäftsstellendaten startet."));
    } else {
        // Only a run without a memo has a window; otherwise progress stays null and importFile
        // passes that null on to the exporter.
        progress = std::make_unique<TwoFileProgress>(m_ui.startProgress(Caption, 2));
        progress->startFile(0, QStringLiteral("Import der Geschäftstellendaten..."));
    }
    if (importFile(exporter, branches, progress.get()) != 1) {
        // The window is closed before the failure is reported, so it does not stay open behind the
        // error message. With a memo there is nothing to close and the reset does nothing.
        progress.reset();
        reportFailure(exporter, memo, false);
        return -1;
    }
    // Kept as text now, since the adviser import uses the same exporter and its counts replace
    // these.
    const QString branchCounts = countsText(QStringLiteral("Geschäftsstellen"), exporter);
    if (memo) {
        memo->appendLine(QStringLiteral("Import der Geschäftsstellendaten erfolgreich beendet."));
        memo->appendLine(QStringLiteral("Import der Beraterdaten startet."));
    } else {
        progress->startFile(1, QStringLiteral("Import der Beraterdaten..."));
    }
    if (importFile(exporter, advisers, progress.get()) != 1) {
        progress.reset();
        reportFailure(exporter, memo, true);
        return -1;
    }
    if (memo) {
        memo->appendLine(QStringLiteral("Import der Beraterdaten erfolgreich beendet."));
    } else {
        progress->finish();
        progress.reset();
        m_ui.information(QStringLiteral("Import der Daten erfolgreich beendet.\r\n\r\n") + branchCounts + QStringLiteral("\r\n")
                         + countsText(QStringLiteral("Mitarbeiter"), exporter));
    }
    SBIni->xBaseSettings.xLastBerImport->Write(kelmirad::programClock().now().toString(QStringLiteral("dd.MM.yyyy")));
    // Either list may not have been created yet. Those that exist are read again so that they show
    // the imported rows.
    if (cGST)
        cGST->Requery();
    if (cBerater)
        cBerater->Requery();
    return 1;
}

int TclsBeraterImport::ImportAndCheck()
{
    // Called without a memo, so window and messages appear. A failed import returns before its own
    // Requery, which is why the advisers are read again here before Plausi looks at them.
    const int result = ImportNow();
    if (cBerater) {
        cBerater->Requery();
        cBerater->Plausi();
    }
    return result;
}

int TclsBeraterImport::importFile(TExport &exporter, const File &file, kelmirad::Progress *progress)
{
    try {
        // Leaving the block without commit, by the early return or by an exception, takes the
        // file's rows back.
        kelmirad::Transaction unit(m_db);
        if (exporter.ImportQuery2(file.setting->ReadAlpha(), file.block, file.keys, file.table, progress) != 1)
            return -1;
        // GST 12, SC 3 and BP 4 give 120000 + 300 + 4 = 120304. Missing numbers need their own
        // test because a comparison with NULL is never true in SQL; rows that are already right
        // are not touched. It runs before the commit, so rows and numbers arrive together.
        if (file.numbered)
            m_db.exec(QStringLiteral("UPDATE Berater SET Beraternr = EMPF_GST * 10000 + EMPF_SC * 100 + EMPF_BP "
                                     "WHERE Beraternr IS NULL OR Beraternr <> EMPF_GST * 10000 + EMPF_SC * 100 + EMPF_BP"));
        unit.commit();
        return 1;
    } catch (const kelmirad::DatabaseError &e) {
        // A database error is put into the same fields as a bad line, so reportFailure needs only
        // one path. Line and token are emptied because no place in the file is known for it.
        exporter.xErrBlock = file.block;
        exporter.xErrReason = e.message();
        exporter.xErrLine.clear();
        exporter.xErrToken.clear();
        return -1;
    }
}

void TclsBeraterImport::reportFailure(const TExport &exporter, kelmirad::MessageSink *memo, bool lineAlways)
{
    if (!memo) {
        m_ui.error(QStringLiteral("Importfehler: ") + exporter.xErrBlock + QStringLiteral(": ") + exporter.xErrReason + QLatin1Char('\r')
                   + exporter.xErrLine + QLatin1Char('\r') + exporter.xErrToken);
        return;
    }
    memo->appendLine(QStringLiteral("  -> Importfehler bei: ") + exporter.xErrBlock + QStringLiteral(": ") + exporter.xErrReason);
    // The branch import asks for this second line only when a token is known; the adviser import
    // passes lineAlways and gets it every time.
    if (lineAlways || !exporter.xErrToken.isEmpty())
        memo->appendLine(QStringLiteral("  -> ") + exporter.xErrLine + QLatin1Char('(') + exporter.xErrToken + QLatin1Char(')'));
}
