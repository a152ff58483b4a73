/*
 * Writes the numbered log lines of letter runs, shows and deletes them, and takes them to and from
 * XML. SetAktionsnummer chooses the run to which AddLogLine then writes. A line is stored at once
 * or, while lines are held, collected in a list that WriteHeldLines stores in blocks; both ways
 * draw their numbers through InsertWithNextFreeID, so they can be mixed in one run. A line that
 * cannot be stored gives a plain -1, whereas failures to select, show or delete a run's lines are
 * reported.
 */
#include "clsAktionLog.h"

#include "CentralVar.h"
#include "Clock.h"
#include "clsError.h"

#include <QScopeGuard>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TAktionLog *cAktionLog = nullptr;

namespace {

constexpr int UnitAktionLog = 13;
const QString TableName = QStringLiteral("AktionLog");
const QString SupportText = QStringLiteral(" (Interner Fehler. Bitte kontaktieren Sie den Support.)");

} // namespace

TAktionLog::TAktionLog(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM AktionLog"), QStringLiteral("Lnr"), TableName)
{
    AddOrder(QStringLiteral("Aktionsnummer"), false);
    AddOrder(QStringLiteral("Lnr"), false);
    BuildSQLidle();
}

int TAktionLog::SetAktionsnummer(int run)
{
    xAktionsnummer = run;
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("Aktionsnummer"), run);
    RemoveOrderAll();
    // The order by Lnr makes last() below land on the run's highest number; a run without lines
    // gives 0.
    AddOrder(QStringLiteral("Lnr"), false);
    if (BuildSQL() < 0)
        return ReportFatal(UnitAktionLog, 101, QString::number(run));
    try {
        xLnr = xQuery->last() ? xQuery->value(QStringLiteral("Lnr")).toInt() : 0;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitAktionLog, 101, QString::number(run) + QStringLiteral(" - ") + e.message());
    }
    xcnFatal = xcnError = xcnWarning = xcnInfo = 0;
    return 1;
}

int TAktionLog::AddLogLine(int severity, const QString &text)
{
    // Leaves before the counters and the memo, so such a line shows up nowhere.
    if (severity < 0)
        return 1;
    QString line = text == QLatin1String("-") ? QString(65, QLatin1Char('-')) : text;
    if (severity > 89)
        line += SupportText;
    // The bounds belong to the upper band: 19 is info, 20 a warning, 50 an error, 90 fatal.
    // Counting comes before storing, so the counters include lines that fail to be written.
    if (severity < 20)
        ++xcnInfo;
    else if (severity < 50)
        ++xcnWarning;
    else if (severity < 90)
        ++xcnError;
    else
        ++xcnFatal;

    if (xHold) {
        // Run and time are kept with the line, because the current run may have changed and time
        // has passed when it is stored. The echo does not wait for that.
        xHeld.push_back({xAktionsnummer, kelmirad::programClock().now(), severity, line});
        if (xMemoLog)
            xMemoLog->appendLine(line);
        return 1;
    }
    try {
        // Opened without a report: a line that cannot be written must not become an error of its own.
        if (!xQuery->isOpen()) {
            xQuery->setCommandText(SQLStr(), SQLParameters());
            xQuery->open();
        }
        const TCentralVar &cv = CentralVar();
        // Numbered per run as the database holds it, drawn under the table's lock: a second
        // workstation writing into the same run gets the next number instead of a clash.
        xLnr = xDatabaseHelper->InsertWithNextFreeID(TableName, QStringLiteral("Lnr"), QStringLiteral("Aktionsnummer"), xAktionsnummer,
                                                     [&](int lnr) {
                                                         xQuery->append();
                                                         xQuery->setValue(QStringLiteral("Aktionsnummer"), xAktionsnummer);
                                                         xQuery->setValue(QStringLiteral("Lnr"), lnr);
                                                         xQuery->setValue(QStringLiteral("Datum"), kelmirad::programClock().now());
                                                         xQuery->setValue(QStringLiteral("Severity"), severity);
                                                         xQuery->setValue(QStringLiteral("Benutzer"), cv.ActualUser);
                                                         xQuery->setValue(QStringLiteral("Computer"), cv.ActualComputer);
                                                         xQuery->setValue(QStringLiteral("Text"), line);
                                                         // Posted inside the callback, so that the row is
                                                         // written while the lock that guards its number is
                                                         // still held.
                                                         xQuery->post();
                                                     });
    } catch (const DatabaseError &) {
        try {
            // Drops the half-filled row so that the next line can be appended. The cancel may fail
            // for the same reason as the write; that changes nothing, as the result is -1 either
            // way.
            xQuery->cancel();
        } catch (const DatabaseError &) {
        }
        return -1;
    }
    if (xMemoLog)
        xMemoLog->appendLine(line);
    return 1;
}

void TAktionLog::SetHoldLines(bool hold)
{
    // The result of this write is not passed on; only a direct call of WriteHeldLines tells
    // whether lines were lost.
    if (!hold)
        WriteHeldLines();
    xHold = hold;
}

int TAktionLog::WriteHeldLines()
{
    int result = 1;
    while (!xHeld.isEmpty()) {
        // The lines of one run in a row; a job that prints several runs writes each run's lines.
        const int run = xHeld.first().run;
        qsizetype count = 1;
        // Only neighbours are joined: lines of the runs 7, 7, 8, 7 make three groups of 2, 1 and
        // 1, and each run keeps the order of its lines.
        while (count < xHeld.size() && xHeld.at(count).run == run)
            ++count;
        try {
            storeLines(run, xHeld.mid(0, count));
        } catch (const DatabaseError &) {
            // Stays -1 even when later groups succeed; those are still tried.
            result = -1;
        }
        // Removed after a failure too, otherwise the loop would meet the same group again and
        // never end.
        xHeld.remove(0, count);
    }
    return result;
}

// Numbered like single lines, from the run's last line on, all under one lock. Throws
// DatabaseError.
void TAktionLog::storeLines(int run, const QList<HeldLine> &lines)
{
    const TCentralVar &cv = CentralVar();
    kelmirad::Database &db = xQuery->database();
    const int first = xDatabaseHelper->InsertWithNextFreeID(TableName, QStringLiteral("Lnr"), QStringLiteral("Aktionsnummer"), run, [&](int lnr) {
        constexpr int RowsPerStatement = 100;
        // With 250 lines and 41 as the next free number, the three statements write 41 to 140, 141
        // to 240 and 241 to 290. Each row binds seven values, so a full statement carries 700.
        for (qsizetype from = 0; from < lines.size(); from += RowsPerStatement) {
            const QList<HeldLine> part = lines.mid(from, RowsPerStatement);
            QStringList rows;
            QVariantList values;
            for (qsizetype i = 0; i < part.size(); ++i) {
                const HeldLine &line = part.at(i);
                rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?)");
                values << run << lnr + int(from + i) << line.datum << line.severity << cv.ActualUser << cv.ActualComputer << line.text;
            }
            const QString sql = QStringLiteral("INSERT INTO AktionLog (Aktionsnummer, Lnr, Datum, Severity, Benutzer, Computer, Text) VALUES ")
                                + rows.join(QStringLiteral(", "));
            // The full statements come again and again; the last, shorter one once.
            if (part.size() == RowsPerStatement)
                db.execPrepared(sql, values).finish();
            else
                db.exec(sql, values);
        }
    });
    // xLnr describes the current run, so held lines of another run leave it alone. In the example
    // above it becomes 41 + 250 - 1 = 290.
    if (run == xAktionsnummer)
        xLnr = first + int(lines.size()) - 1;
}

int TAktionLog::DisplayLog(int run, QStringList &lines)
{
    lines.clear();
    try {
        // A query of its own, so the record set keeps its filter and its current row while another
        // run is shown.
        QSqlQuery query = xQuery->database().exec(QStringLiteral("SELECT Text FROM AktionLog WHERE Aktionsnummer = ? ORDER BY Lnr"), {run});
        while (query.next())
            lines << query.value(0).toString();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitAktionLog, 103, QString::number(run) + QStringLiteral(" - ") + e.message());
    }
    return 1;
}

int TAktionLog::DeleteAktion(int run)
{
    try {
        kelmirad::Database &db = xQuery->database();
        QSqlQuery count = db.exec(QStringLiteral("SELECT COUNT(*) FROM AktionLog WHERE Aktionsnummer = ?"), {run});
        // The DELETE is sent only when the run has lines.
        if (count.next() && count.value(0).toInt() > 0)
            db.exec(QStringLiteral("DELETE FROM AktionLog WHERE Aktionsnummer = ?"), {run});
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitAktionLog, 104, QString::number(run) + QStringLiteral(" - ") + e.message());
    }
    return 1;
}

int TAktionLog::XMLExport(int run, pugi::xml_document &doc, pugi::xml_node node, const QString &name)
{
    // The current run's selection is put back afterwards, also when a report of the export raised.
    const TBlock filter = xFilter;
    // Set up before the filter is touched, so that each way out restores it, and with a copy,
    // since xFilter itself is overwritten below.
    const auto putBack = qScopeGuard([this, filter] {
        // May run while a failure unwinds: nothing here may raise.
        const NonInteractiveScope quiet;
        xFilter = filter;
        BuildSQL();
    });
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("Aktionsnummer"), run);
    return BuildSQL() < 0 ? -1 : XMLExportAll(doc, node, name);
}

int TAktionLog::XMLImport(pugi::xml_document &doc, pugi::xml_node node, const QString &name)
{
    const pugi::xml_node element = node.child(name.toUtf8().constData());
    if (!element)
        return -1;
    // A record set that is already open is used as it stands; only a closed one is read first.
    if (!xQuery->isOpen() && BuildSQL() < 0)
        return -1;
    return XMLImportAll(doc, element, mShowError);
}
