// The administration's large lists: the organisation data imported from its two text files and
// shown as the organisation tree, and the mail release list listed and filtered, and prints the
// times.
//
//   bench_admin [--branches N] [--advisers N] [--entries N]
//
// Writes a branch file of N branches (default 1,000) and an adviser file of N advisers (default
// 20,000), Windows-1252 with umlauts as the bank delivers them, and imports both with the
// program's adviser import into an empty main database, then once more over the stored rows (every
// row an update). Then makes and shows the organisation window (offscreen) with its tree of all
// branches and advisers, and opens every branch. Then fills the mail release list with N entries
// (default 100,000), makes and shows its window (offscreen) and types a name into its filter row,
// one keystroke at a time. Runs on a SQLite file and, when KELMIRAD_TEST_PG names a PostgreSQL
// server, once more there. Each step shows its wall time and this process's processor time; the
// goals hold on SQLite: the import 3 s, the tree 1 s, the list 2 s, a keystroke 0.2 s. The load
// average is printed first and last: the machine is shared, so a loaded one gives slower wall times.
#include "BenchProgram.h"
#include "Machine.h"
#include "clsBeraterImport.h"
#include "clsError.h"
#include "clsIni.h"
#include "frmBerater.h"
#include "uFilteredList.h"
#include "uFrmEmpfaengerDefault.h"
#include "uReleaseLists.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>
#include <QTemporaryDir>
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
    parser.process(app);
    const int branches = qMax(1, parser.value(QStringLiteral("branches")).toInt());
    const int advisers = qMax(1, parser.value(QStringLiteral("advisers")).toInt());
    const int entries = qMax(1, parser.value(QStringLiteral("entries")).toInt());

    std::printf("load average at start: %s\n", qPrintable(bench::loadAverage()));
    try {
        runBackend(dbtSqlite, branches, advisers, entries);
        if (!qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
            runBackend(dbtPostgres, branches, advisers, entries);
        else
            std::printf("PostgreSQL: KELMIRAD_TEST_PG is not set, not measured\n");
    } catch (const DatabaseError &e) {
        std::printf("failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("load average at end: %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
