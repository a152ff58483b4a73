/*
 * Prepares complete letter runs on top of the print engine fixture, with fakes in place of the
 * window, checks, mail and dialogs. SetUp opens the host, installs the templates, directs error
 * and log lines to the fake window and creates the driver last, from fakes that are already set
 * up. A test delivers host rows, starts the driver and then inspects the fakes, the row counts or
 * the masked log.
 */
#include "RunDriverFixture.h"

#include "ShippedListTemplates.h"
#include "uSeparatorSheets.h"
#include "clsError.h"
#include "uBusyState.h"
#include "dtaHost.h"
#include "uRunCheckpoint.h"
#include "DocumentSession.h"

#include <QRegularExpression>

namespace kelmirad::test {

// The counts come from the real host tables. A negative count in either makes the result -1,
// though both output values are set even then.
int FakeRunChecks::GetRecCount(int &einzel, int &sammel)
{
    einzel = TDataModuleHost::HostRecordCount(mEinzeldruck);
    sammel = TDataModuleHost::HostRecordCount(mSammeldruck);
    return einzel < 0 || sammel < 0 ? -1 : 1;
}

// The quiet scope lasts until the function returns, so it covers duringPlausi as well. The result
// is read after that callback, which may therefore still change plausiResult.
int FakeRunChecks::StartPlausi()
{
    ++plausiCalls;
    // As the plausibility run does: its reports never raise.
    const NonInteractiveScope quiet;
    for (const auto &[severity, text] : plausiReports)
        cError->AddLogLineStd(severity, 35, 1, text, true);
    if (duringPlausi)
        duringPlausi();
    return plausiResult;
}

void RunDriverTest::SetUp()
{
    PrintEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(host->MyOpenAll()) << host->xErrorText.toStdString();
    writeBlockFiles();
    writeTemplate(QStringLiteral("KREDIT"), p(QStringLiteral("Brief an {Name}")) + p(QStringLiteral("@@@UnterlagenEinzel")));
    ASSERT_TRUE(ShippedListTemplates::install(templateFolder()));
    ASSERT_TRUE(SeparatorSheets::install(templateFolder()));
    setSetting(ini->xBaseSettings.xPrintBeraterlisteEmpf, true);
    setSetting(ini->xBaseSettings.xPrintBeraterlisteKD, false);
    setSetting(ini->xBaseSettings.xBriefeAlsPDF, true);
    // The run is interactive, as in the program: severe reports raise.
    error->SetInteractive(true);
    // The collector and the run log both write to the window through appendLine, so their lines
    // stand in memo and history among those the driver adds itself.
    error->SetMemo(&window);
    cAktionLog->SetMemoLog(&window);
    window.exportFolder = folders.filePath(QStringLiteral("Archiv/Export"));
    dialogs.options.doEinzel = true;
    dialogs.options.doSammel = true;
    dialogs.options.doDBCompress = false;
    dialogs.options.Aktionname = QStringLiteral("Lauf");
    SetRunDialogs(&dialogs);
    CentralVar().ActualUser = QStringLiteral("anna");
    CentralVar().PerfMode = true;
    // Each run starts its own session: the stand-in, or one that cannot start.
    auto standIn = documentSession().factory().standIn();
    // The earlier factory is captured by value, so the new one wraps it instead of calling itself.
    // The cast requires that it makes a LayoutStandIn. officeStartable is read at each creation,
    // so a test can change it between two runs.
    documentSession().factory().setStandIn([this, standIn]() -> std::unique_ptr<DocumentConverter> {
        auto converter = standIn();
        static_cast<LayoutStandIn *>(converter.get())->m_startable = officeStartable;
        return converter;
    });
    driver = std::make_unique<TclsRunDriver>(window, checks, mail);
}

void RunDriverTest::TearDown()
{
    // The driver goes first, while the fakes it was given and the dialogs are still in place.
    driver.reset();
    SetRunDialogs(nullptr);
    RunCheckpoint::SetHook(nullptr);
    CentralVar().DEBUGSuppressLetterGenerate = false;
    // SetUp may have returned before error existed. Otherwise the collector is handed back to the
    // base fixture's memo, no longer interactive.
    if (error) {
        error->SetInteractive(false);
        error->SetMemo(&memo);
    }
    PrintEngineTest::TearDown();
}

bool RunDriverTest::ShippedListTemplatesInstall()
{
    return ShippedListTemplates::install(templateFolder());
}

// Keys, number and name all follow i: deliver(3, 5) makes recipients 5 to 7, the last with a key
// ending in 000007, number 4707 and the name Empfänger 7. The customer key keeps its default
// marker.
void RunDriverTest::deliver(int letters, int first)
{
    QList<HostRow> einzel;
    for (int i = first; i < first + letters; ++i) {
        LetterRow row;
        row.empfPersNr = QStringLiteral("1960-01-01-00.00.00.%1").arg(i, 6, 10, QLatin1Char('0'));
        row.adressID = QStringLiteral("2001-01-01-00.00.00.%1").arg(i, 6, 10, QLatin1Char('0'));
        row.empfPersonenNr = QString::number(4700 + i);
        row.name = QStringLiteral("Empfänger %1").arg(i);
        einzel << row.toRow();
    }
    writeHost(einzel, {}, {});
}

void RunDriverTest::copyHostToDemo()
{
    db().exec(QStringLiteral("DELETE FROM ZOZ18EinzelbriefDemo"));
    QStringList columns;
    // Only columns present in both tables are copied, matched without regard to case, so the two
    // schemas may differ.
    for (const ColumnInfo &c : hostDb().tableInfo(QStringLiteral("ZOZ18Einzelbrief_T")).columns)
        for (const ColumnInfo &d : db().tableInfo(QStringLiteral("ZOZ18EinzelbriefDemo")).columns)
            if (d.name.compare(c.name, Qt::CaseInsensitive) == 0)
                columns << d.name;
    QSqlQuery rows = hostDb().exec(QStringLiteral("SELECT %1 FROM ZOZ18Einzelbrief_T").arg(columns.join(',')));
    int id = 0;
    // ID is added only after the host query was built, because its values are counted here from 1.
    // From now on columns is one longer than a host row, hence the size() - 1 below.
    columns.prepend(QStringLiteral("ID"));
    while (rows.next()) {
        QVariantList values{++id};
        for (int i = 0; i < columns.size() - 1; ++i)
            values << rows.value(i);
        db().exec(QStringLiteral("INSERT INTO ZOZ18EinzelbriefDemo (%1) VALUES (%2)")
                      .arg(columns.join(','), QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(',')),
                  values);
    }
}

// Any kind other than mEinzeldruck counts the collective table.
int RunDriverTest::hostRows(TModeDruck kind)
{
    QSqlQuery q = hostDb().exec(QStringLiteral("SELECT COUNT(*) FROM ")
                                + (kind == mEinzeldruck ? QStringLiteral("ZOZ18Einzelbrief_T") : QStringLiteral("ZOZ18Sammelbrief_T")));
    return q.next() ? q.value(0).toInt() : -1;
}

QStringList RunDriverTest::logOf(int run)
{
    QStringList lines;
    QSqlQuery q = db().exec(QStringLiteral("SELECT Text FROM AktionLog WHERE Aktionsnummer = ? ORDER BY Lnr"), {run});
    static const QRegularExpression digits(QStringLiteral("\\d"));
    while (q.next()) {
        // Only digits in lines with one of these beginnings are masked: a line Dauer: 00:12
        // becomes Dauer: 99:99. The number of digits stays visible, and other lines keep their
        // numbers.
        QString line = q.value(0).toString();
        for (const char *masked : {"Datum: ", "Start: ", "Ende: ", "Dauer: "})
            if (line.startsWith(QLatin1String(masked)))
                line.replace(digits, QStringLiteral("9"));
        lines << line;
    }
    return lines;
}

} // namespace kelmirad::test
