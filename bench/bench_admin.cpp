// The administration's large lists and dialogs: the organisation data imported from its two text
// files and shown as the organisation tree, the mail release list listed and filtered,
// "Administrative Aufgaben" opened and saved, and "Tabellen leeren" of a run; prints the times.
//
//   bench_admin [--branches N] [--advisers N] [--entries N] [--papers N] [--templates N] [--letters N]
//
// Writes a branch file of N branches (default 1,000) and an adviser file of N advisers (default
// 20,000), Windows-1252 with umlauts as the bank delivers them, and imports both with the
// program's adviser import into an empty main database, then once more over the stored rows (every
// row an update). Then makes and shows the organisation window (offscreen) with its tree of all
// branches and advisers, and opens every branch. Then fills the mail release list with N entries
// (default 100,000), makes and shows its window (offscreen) and types a name into its filter row,
// one keystroke at a time. Then, in a main database of its own, fills the paper catalogue with N
// papers (default 2,000) and N templates (default 500, each with its file in the template folder),
// makes and shows "Administrative Aufgaben" (offscreen) and saves its settings three times
// (NowSave); then writes a run of N letters (default 10,000) and empties the runs with "Tabellen
// leeren", box "Aktionen", both questions answered. Runs on a SQLite file and, when
// KELMIRAD_TEST_PG names a PostgreSQL server, once more there. Each step shows its wall time and
// this process's processor time, the administration's steps also the statements sent to the main
// database; the goals hold on SQLite: the import 3 s, the tree 1 s, the list 2 s, a keystroke
// 0.2 s, the administration dialog 1 s, saving its settings 0.5 s, emptying the run 5 s. The load
// average is printed first and last: the machine is shared, so a loaded one gives slower wall times.
#include "BenchProgram.h"
#include "Machine.h"
#include "clsBeraterImport.h"
#include "clsError.h"
#include "clsIni.h"
#include "frmAdmPapers.h"
#include "frmAdmTools.h"
#include "frmBerater.h"
#include "frmMaintanance.h"
#include "ScriptedInteraction.h"
#include "uFilteredList.h"
#include "uFrmEmpfaengerDefault.h"
#include "uReleaseLists.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <cstdio>

using namespace kelmirad;

namespace {

// Wall and processor time of one step.
class StepTimer {
public:
    StepTimer() { restart(); }
    void restart()
    {
        m_wall.start();
        m_cpu = bench::cpuNs();
    }
    // Prints the step; with a goal, whether its wall time met it.
    void print(const QString &label, const QString &detail = QString(), double goalMs = 0) const
    {
        const double wall = double(m_wall.nsecsElapsed()) / 1e6;
        const double cpu = double(bench::cpuNs() - m_cpu) / 1e6;
        QString line = QString::asprintf("  %-30s %9.1f ms wall %9.1f ms cpu", qPrintable(label), wall, cpu);
        if (!detail.isEmpty())
            line += QStringLiteral("  (") + detail + QLatin1Char(')');
        if (goalMs > 0)
            line += wall <= goalMs ? QStringLiteral("  goal met") : QStringLiteral("  OVER the goal of %1 ms").arg(goalMs);
        std::printf("%s\n", qPrintable(line));
    }

private:
    QElapsedTimer m_wall;
    qint64 m_cpu = 0;
};

const QStringList Streets = {QStringLiteral("Hauptstraße"), QStringLiteral("Königsplatz"), QStringLiteral("Obere Königsstraße"),
                             QStringLiteral("Am Grün"), QStringLiteral("Weißenburger Weg")};
const QStringList Names = {QStringLiteral("Müller"), QStringLiteral("Schäfer"), QStringLiteral("Weiß"), QStringLiteral("Groß"),
                           QStringLiteral("Krüger"), QStringLiteral("Köhler"), QStringLiteral("Böttcher"), QStringLiteral("Hoffmann")};
const QStringList FirstNames = {QStringLiteral("Jürgen"), QStringLiteral("Käthe"), QStringLiteral("Jörg"), QStringLiteral("Anna"),
                                QStringLiteral("Björn"), QStringLiteral("Sören")};

void writeLatin1(const QString &file, const QString &text)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DatabaseError(QStringLiteral("cannot write ") + file);
    out.write(text.toLatin1());
}

void writeImportFiles(const QString &branchFile, const QString &adviserFile, int branches, int advisers)
{
    QString text = QStringLiteral("EMPF_GST;GST_Bezeichnung_lang;GST_Bezeichnung_kurz;GST_Strasse;GST_Haus_Nr;GST_Postleitzahl;GST_Ort;"
                                  "GST_Telefon\r\n");
    for (int b = 1; b <= branches; ++b)
        text += QStringLiteral("%1;\"Geschäftsstelle %1 Süd\";\"GS %1\";\"%2\";\"%3\";\"%4\";\"Würzburg\";\"0931 %5\"\r\n")
                    .arg(b)
                    .arg(Streets.at(b % Streets.size()))
                    .arg(b % 90 + 1)
                    .arg(97000 + b % 1000, 5, 10, QLatin1Char('0'))
                    .arg(100000 + b);
    writeLatin1(branchFile, text);
    text = QStringLiteral("EMPF_GST;EMPF_SC;EMPF_BP;Ber_Name;Ber_Vorname;Ber_Anrede;Ber_Telefon;Ber_E_Mail;Ber_Funktion\r\n");
    for (int a = 0; a < advisers; ++a) {
        const int gst = a % branches + 1;
        const int sc = a / branches % 100;
        const int bp = a / branches / 100 + 1;
        text += QStringLiteral("%1;%2;%3;\"%4\";\"%5\";\"%6\";\"0931 %7\";\"berater%7@sparkasse.example\";\"Kundenberater\"\r\n")
                    .arg(gst)
                    .arg(sc)
                    .arg(bp)
                    .arg(Names.at(a % Names.size()))
                    .arg(FirstNames.at(a % FirstNames.size()))
                    .arg(a % 2 ? QStringLiteral("Frau") : QStringLiteral("Herr"))
                    .arg(200000 + a);
    }
    writeLatin1(adviserFile, text);
}

void fillReleaseList(Database &db, int entries)
{
    Transaction unit(db);
    const QString insert = QStringLiteral("INSERT INTO EmpfaengerDefault (Personennummer, Beraternummer, Bezeichnung, EMailAn, EMailCC, "
                                          "EMailBCC, EMailAktiv, Fehler, Benutzer, ChangeDate, ImportDate) "
                                          "VALUES (?, ?, ?, ?, '', '', ?, ?, 'bench', ?, ?)");
    const QDateTime changed(QDate(2024, 6, 5), QTime(9, 30));
    for (int e = 0; e < entries; ++e)
        db.execPrepared(insert, {qint64(4000000 + e), 1010101 + e % 40,
                                 Names.at(e % Names.size()) + QStringLiteral(", ") + FirstNames.at(e / 7 % FirstNames.size()),
                                 QStringLiteral("kunde%1@beispiel.example").arg(e), e % 11 != 0, e % 97 == 0, changed, changed});
    unit.commit();
}

int count(Database &db, const QString &table)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

// Branches and employees the tree holds.
QString treeCounts(const QTreeWidget &tree)
{
    int employees = 0;
    for (int b = 0; b < tree.topLevelItemCount(); ++b)
        employees += tree.topLevelItem(b)->childCount();
    return QStringLiteral("%1 branches, %2 employees").arg(tree.topLevelItemCount()).arg(employees);
}

// The window reads and builds its tree when it is made: made and shown is what the user waits for.
void showOrganisation(int type)
{
    StepTimer timer;
    TFormBerater window(*cGST, *cBerater);
    window.show();
    QCoreApplication::processEvents();
    window.Tree->viewport()->repaint();
    timer.print(QStringLiteral("organisation tree shown"), treeCounts(*window.Tree), type == dbtSqlite ? 1000 : 0);
    timer.restart();
    window.ExpandAll(true);
    QCoreApplication::processEvents();
    window.Tree->viewport()->repaint();
    timer.print(QStringLiteral("organisation tree expanded"));
    window.hide();
}

void runBackend(int type, int branches, int advisers, int entries)
{
    std::printf("%s: %d branches, %d advisers, %d release entries\n", type == dbtSqlite ? "SQLite" : "PostgreSQL", branches, advisers,
                entries);
    QTemporaryDir folder;
    const bench::Databases databases(type, folder.path());
    bench::prepareBackend(type, databases, HostDataGenerator(), HostData());
    bench::Program program(folder.path());
    Database &db = program.data->DatabaseDaten;
    db.exec(QStringLiteral("DELETE FROM Berater"));
    db.exec(QStringLiteral("DELETE FROM GST"));

    const QString branchFile = folder.filePath(QStringLiteral("gst.txt"));
    const QString adviserFile = folder.filePath(QStringLiteral("berater.txt"));
    writeImportFiles(branchFile, adviserFile, branches, advisers);
    SBIni->xImportBeraterSettings.xGSTImport->Write(branchFile);
    SBIni->xImportBeraterSettings.xBerImport->Write(adviserFile);
    const double importGoal = type == dbtSqlite ? 3000 : 0;
    for (const char *label : {"import into empty tables", "import again, all updates"}) {
        bench::CountingSink memo;
        StepTimer timer;
        const int result = cBeraterImport->ImportNow(&memo);
        timer.print(QString::fromLatin1(label),
                    QStringLiteral("result %1, %2 branches, %3 advisers stored").arg(result).arg(count(db, QStringLiteral("GST"))).arg(count(db, QStringLiteral("Berater"))),
                    importGoal);
    }

    showOrganisation(type);

    StepTimer timer;
    fillReleaseList(db, entries);
    timer.print(QStringLiteral("release entries written"));
    // The window reads its rows when it is made: made and shown is what the user waits for.
    timer.restart();
    TFrmEmpfaengerDefault window(*program.data);
    window.show();
    QCoreApplication::processEvents();
    window.List->View->viewport()->repaint();
    timer.print(QStringLiteral("release list shown"), QStringLiteral("%1 rows").arg(window.List->ShownRows().size()),
                type == dbtSqlite ? 2000 : 0);
    const QString typed = QStringLiteral("Müller, J");
    for (int n = 1; n <= typed.size(); ++n) {
        timer.restart();
        window.List->Filters[TEmpfaengerDefaultList::cName]->setText(typed.left(n));
        QCoreApplication::processEvents();
        window.List->View->viewport()->repaint();
        timer.print(QStringLiteral("filter \"%1\"").arg(typed.left(n)), QStringLiteral("%1 rows").arg(window.List->ShownRows().size()),
                    type == dbtSqlite ? 200 : 0);
    }
    window.hide();
}

// A paper catalogue of `papers` rows with their texts, documents and info texts.
void fillPapers(Database &db, int papers)
{
    Transaction unit(db);
    db.exec(QStringLiteral("DELETE FROM Unterlagentexte"));
    bench::insertRows(db, QStringLiteral("Unterlagentexte"),
                      {QStringLiteral("Unterlagentext"), QStringLiteral("Unterlage"), QStringLiteral("Stichtag"), QStringLiteral("Dokument"),
                       QStringLiteral("DokumentSeiten"), QStringLiteral("Infotext"), QStringLiteral("EinmalDruckCn"), QStringLiteral("StichtagActive")},
                      papers, [](int i) {
                          return QVariantList{QStringLiteral("Unterlage %1 Gehaltsnachweis").arg(i, 5, 10, QLatin1Char('0')),
                                              QStringLiteral("Bitte reichen Sie uns Ihre Gehaltsnachweise der letzten %1 Monate ein.\r\nGrüße").arg(i % 12 + 1),
                                              QStringLiteral("zum 31.12."), i % 5 == 0 ? QStringLiteral("Anlage%1").arg(i) : QString(), 1,
                                              i % 7 == 0 ? QStringLiteral("Info%1").arg(i) : QString(), 999, i % 3 == 0};
                      });
    unit.commit();
}

// `templates` templates, two in three active, each with its file in the template folder.
void fillTemplates(Database &db, int templates, const QString &folder)
{
    Transaction unit(db);
    db.exec(QStringLiteral("DELETE FROM Vorlage"));
    const auto name = [](int i) { return QStringLiteral("VORLAGE_%1").arg(i, 4, 10, QLatin1Char('0')); };
    const QDateTime changed(QDate(2026, 11, 3), QTime(14, 5));
    bench::insertRows(db, QStringLiteral("Vorlage"),
                      {QStringLiteral("Vorlagenr"), QStringLiteral("Vorlagename"), QStringLiteral("Aktiv"), QStringLiteral("Brieftyp"),
                       QStringLiteral("GroupIdent"), QStringLiteral("Mahnstufe"), QStringLiteral("Datum")},
                      templates, [&](int i) {
                          return QVariantList{i + 1, name(i), i % 3 != 2, i % 2 ? QStringLiteral("S") : QStringLiteral("E"),
                                              i % 10 == 0 ? QString() : name(i - i % 10), QString::number(i % 3), changed};
                      });
    unit.commit();
    for (int i = 0; i < templates; ++i)
        writeLatin1(QDir(folder).filePath(name(i) + QStringLiteral(".docx")), QStringLiteral("Vorlage ") + name(i));
}

// Items of every list of the window, so that the figure shows the lists were filled.
int listItems(const QWidget &window)
{
    int items = 0;
    for (const QListWidget *list : window.findChildren<QListWidget *>())
        items += list->count();
    return items;
}

// "Administrative Aufgaben" made and shown, its settings saved; then a run emptied.
void runAdministration(int type, int papers, int templates, int letters)
{
    std::printf("%s: %d papers, %d templates, a run of %d letters\n", type == dbtSqlite ? "SQLite" : "PostgreSQL", papers, templates, letters);
    QTemporaryDir folder;
    const bench::Databases databases(type, folder.path());
    bench::prepareBackend(type, databases, HostDataGenerator(), HostData());
    {
        // Before the program reads them at its start, as a clerk finds them.
        Database main(QStringLiteral("bench_admin_catalogue"));
        if (!main.open(databases.main()))
            throw DatabaseError(main.lastError());
        fillPapers(main, papers);
        fillTemplates(main, templates, folder.path());
    }
    bench::Program program(folder.path());
    Database &db = program.data->DatabaseDaten;
    ScriptedInteraction ui;
    setInteraction(&ui);
    const auto statements = [&db](qint64 before) { return QStringLiteral("%1 statements").arg(db.statementsSent() - before); };
    {
        qint64 sent = db.statementsSent();
        StepTimer timer;
        TFormAdminTools window;
        window.show();
        QCoreApplication::processEvents();
        window.repaint();
        timer.print(QStringLiteral("administration shown"),
                    QStringLiteral("%1 papers listed, %2 list items, ").arg(window.FramePapers->ListPapers->count()).arg(listItems(window))
                        + statements(sent),
                    type == dbtSqlite ? 1000 : 0);
        // A page is laid out and painted when it is first shown: the command may open any of them.
        for (int page = 0; page < window.Pages->count(); ++page) {
            if (!window.Pages->isTabVisible(page))
                continue;
            sent = db.statementsSent();
            timer.restart();
            window.Pages->setCurrentIndex(page);
            QCoreApplication::processEvents();
            window.repaint();
            timer.print(QStringLiteral("page \"%1\" shown").arg(window.Pages->tabText(page).trimmed()), statements(sent));
        }
        for (int round = 1; round <= 3; ++round) {
            sent = db.statementsSent();
            timer.restart();
            window.NowSave();
            timer.print(QStringLiteral("settings saved (%1)").arg(round), statements(sent), type == dbtSqlite ? 500 : 0);
        }
        sent = db.statementsSent();
        timer.restart();
        window.accept();
        timer.print(QStringLiteral("OK"), QStringLiteral("%1, ").arg(window.result() == QDialog::Accepted ? "closed" : "still open") + statements(sent));
    }
    if (!ui.texts().isEmpty())
        std::printf("  shown by the dialog: %s\n", qPrintable(ui.texts().join(QStringLiteral(" | "))));

    bench::fillRun(db, letters);
    bench::insertRows(db, QStringLiteral("AktionBerater"), {QStringLiteral("Aktionsnummer"), QStringLiteral("Beraternummer"), QStringLiteral("AnzahlUnterlagen")},
                      50, [](int i) { return QVariantList{1, 1010101 + i, 3 * i}; });
    TFormMaintanance window;
    window.CheckTables.at(TMaintenance::Aktionen)->setChecked(true);
    ui.clear();
    ui.pushConfirm(true);
    ui.pushConfirm(false);
    const qint64 sent = db.statementsSent();
    StepTimer timer;
    window.EmptyTable();
    timer.print(QStringLiteral("run emptied"),
                QStringLiteral("%1 letters left, ").arg(count(db, QStringLiteral("Dokument"))) + statements(sent) + QStringLiteral(", \"")
                    + ui.texts().value(2).section(QLatin1Char('\n'), 0, 0) + QLatin1Char('"'),
                type == dbtSqlite ? 5000 : 0);
    setInteraction(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("branches"), QStringLiteral("Branches in the import file."), QStringLiteral("n"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("advisers"), QStringLiteral("Advisers in the import file."), QStringLiteral("n"), QStringLiteral("20000")});
    parser.addOption({QStringLiteral("entries"), QStringLiteral("Mail release entries."), QStringLiteral("n"), QStringLiteral("100000")});
    parser.addOption({QStringLiteral("papers"), QStringLiteral("Papers in the catalogue."), QStringLiteral("n"), QStringLiteral("2000")});
    parser.addOption({QStringLiteral("templates"), QStringLiteral("Letter templates."), QStringLiteral("n"), QStringLiteral("500")});
    parser.addOption({QStringLiteral("letters"), QStringLiteral("Letters of the run that is emptied."), QStringLiteral("n"), QStringLiteral("10000")});
    parser.process(app);
    const int branches = qMax(1, parser.value(QStringLiteral("branches")).toInt());
    const int advisers = qMax(1, parser.value(QStringLiteral("advisers")).toInt());
    const int entries = qMax(1, parser.value(QStringLiteral("entries")).toInt());
    const int papers = qMax(1, parser.value(QStringLiteral("papers")).toInt());
    const int templates = qMax(1, parser.value(QStringLiteral("templates")).toInt());
    const int letters = qMax(1, parser.value(QStringLiteral("letters")).toInt());

    std::printf("load average at start: %s\n", qPrintable(bench::loadAverage()));
    try {
        runBackend(dbtSqlite, branches, advisers, entries);
        runAdministration(dbtSqlite, papers, templates, letters);
        if (!qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG")) {
            runBackend(dbtPostgres, branches, advisers, entries);
            runAdministration(dbtPostgres, papers, templates, letters);
        } else {
            std::printf("PostgreSQL: KELMIRAD_TEST_PG is not set, not measured\n");
        }
    } catch (const DatabaseError &e) {
        std::printf("failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("load average at end: %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
