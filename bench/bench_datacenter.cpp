// Loads a generated run into the data-center tree as the user does, and prints the times.
//
//   bench_datacenter [--letters N]
//
// One run of N letters (default 10,000) for about 0.9 N recipients, 40 advisers, 10 clerks,
// 6 templates and both paper categories; every eighth letter is a collective letter with five
// customers; some letters are printed, sent or blocked. Times LoadAktionInternal from the click
// to the tree laid out in a QTreeView (offscreen) for the standard levels and for
// Papierkategorie/Sachbearbeiter/Vorlage/Empfänger, expanding everything, a name search and the
// first selection of a collective letter. Runs on a SQLite file and, when KELMIRAD_TEST_PG names
// a PostgreSQL server, once more there. Each step shows its wall time and the processor time of
// this process (the server's work is not in it); each load is held against its goal: 0.5 s on
// SQLite, 1 s on PostgreSQL. Last, the unprinted-letter check over the run (letters made three
// days ago), held against 0.2 s on SQLite.
#include "BenchProgram.h"
#include "CentralVar.h"
#include "Clock.h"
#include "SchemaSource.h"
#include "TestDatabase.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsDCProfil.h"
#include "clsDCTree.h"
#include "clsDokSearch.h"
#include "clsDokument.h"
#include "clsEmpfaenger.h"
#include "clsError.h"
#include "clsFeld.h"
#include "clsVorlage.h"
#include "clsVorlageFeld.h"
#include "dtaDaten.h"
#include "uCheckOld.h"
#include "uDataCenter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTreeView>
#include <cstdio>
#include <functional>

using namespace kelmirad;

namespace {

// Answers the three dialog requests at once and without data, so a step that asks for a dialog
// cannot stop and wait for a user who is not there; the times then hold only the program's own
// work.
class NoDialogs : public IDataCenterDialogs {
public:
    void EditProfiles() override {}
    std::optional<TDokSucheInput> DokSuche() override { return std::nullopt; }
    bool AdresseEdit(TAdresseEditData &) override { return false; }
};

class NoMemo : public MessageSink {
public:
    void appendLine(const QString &) override {}
};

// Stands in for the form of the unprinted-letter check. It keeps no text, only how many lines
// arrived since the last ClearMemo, and runBackend prints that number beside the time.
class CountingView : public ICheckOldView {
public:
    void ClearMemo() override { lines = 0; }
    void AddLine(const QString &) override { ++lines; }
    void SetProgress(int, int) override {}
    void FocusDays() override {}
    int lines = 0;
};

// Fills an empty main database with run 1. Every value comes from the row's index by remainder, so
// two runs with the same number of letters differ only in their time stamps and their times can be
// compared.
void generate(Database &db, int letters)
{
    // All rows go in under one transaction; on SQLite a commit per insert would cost far more than
    // the inserts themselves.
    Transaction unit(db);
    db.exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder) VALUES (1, 'Bench', ?, 'bench/0001')"),
            {QDateTime::currentDateTime()});
    db.exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (101, 'Hauptstelle')"));
    const QString berater = QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname) VALUES (101, ?, ?, ?, ?, ?)");
    for (int i = 0; i < 50; ++i) {
        // Rows 0 to 39 become advisers (sc 1, bp 1 to 40), rows 40 to 49 clerks (sc 2, bp 1 to
        // 10). The number is built from both: row 0 gets 1010000 + 100 + 1 = 1010101, row 40 gets
        // 1010201. The letters below use the same two bases, so these ranges must stay in step.
        const int sc = i < 40 ? 1 : 2;
        const int bp = i % 40 + 1;
        db.execPrepared(berater, {sc, bp, 1010000 + sc * 100 + bp, QStringLiteral("Berater%1").arg(i), QStringLiteral("Vorname%1").arg(i)});
    }
    for (int t = 1; t <= 6; ++t)
        db.exec(QStringLiteral("INSERT INTO Vorlage (Vorlagenr, Vorlagename) VALUES (?, ?)"), {t, QStringLiteral("Vorlage %1").arg(t)});
    db.exec(QStringLiteral("INSERT INTO Papierkategorie (IDPapierkategorie, Bezeichnung) VALUES (1, 'Standard')"));
    db.exec(QStringLiteral("INSERT INTO Papierkategorie (IDPapierkategorie, Bezeichnung) VALUES (2, 'Groß')"));
    // Fewer recipients than letters, so some get more than one. With 10,000 letters there are
    // 9,000: letter 9,000 goes to P0, letter 9,001 to P1 again, and P1 to P1000 end up with two
    // letters each.
    const int recipients = letters * 9 / 10;
    const QString empf = QStringLiteral("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Personennummer, Nachname, Vorname, Anrede, Adresse) "
                                        "VALUES (?, 'A1', ?, ?, ?, 'Frau', 'Weg 1')");
    for (int r = 0; r < recipients; ++r)
        db.execPrepared(empf, {QStringLiteral("P%1").arg(r), QString::number(100000 + r), QStringLiteral("Name%1").arg(r),
                               QStringLiteral("Vorname%1").arg(r % 97)});
    const QString kunde = QStringLiteral("INSERT INTO Kunde (KundePersnr, Vorname, Nachname) VALUES (?, ?, ?)");
    for (int k = 0; k < 5000; ++k)
        db.execPrepared(kunde, {QStringLiteral("K%1").arg(k), QStringLiteral("Kvorname%1").arg(k), QStringLiteral("Kunde%1").arg(k)});
    const QString dok = QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Vorlagenr, EinzelSammel, Beraternr, Sachbearbeiternr, "
                                       "EmpfPersnr, EmpfAdressID, Gedruckt, EMailGesendet, NichtDruckbar, IDPapierkategorie, Erzeugt, ErzeugtAm, ErstelltAm) "
                                       "VALUES (?, 1, ?, ?, ?, ?, ?, 'A1', ?, ?, ?, ?, ?, ?, ?)");
    // Three days back, stored as ErstelltAm, while ErzeugtAm gets the present time. The check at
    // the end of runBackend works with a limit of one day, so these letters must be older than
    // that.
    const QDateTime made = QDateTime::currentDateTime().addDays(-3);
    const QString dokKunde = QStringLiteral("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr, KundePersnr, KDBeraternr, KDSBNr) VALUES (?, ?, ?, ?, ?)");
    for (int d = 1; d <= letters; ++d) {
        const bool collective = d % 8 == 0;
        // Different divisors spread the properties independently, and they may meet: letter 36 is
        // both printed (36 % 5 = 1) and sent (36 % 17 = 2). Adviser and clerk numbers stay within
        // 1010101 to 1010140 and 1010201 to 1010210, the ones inserted above.
        db.execPrepared(dok, {d, d % 6 + 1, collective ? QStringLiteral("S") : QStringLiteral("E"), 1010101 + d % 40, 1010201 + d % 10,
                              QStringLiteral("P%1").arg(d % recipients), d % 5 == 1, d % 17 == 2, d % 23 == 3, d % 2 + 1, true,
                              QDateTime::currentDateTime(), made});
        // The loop ends at once for a single letter, which therefore gets no customer row. Letter
        // 8 gets K41 to K45; letter 1,000 starts again at K1, because the remainder keeps the keys
        // within the 5,000 customers inserted above.
        for (int c = 1; collective && c <= 5; ++c)
            db.execPrepared(dokKunde, {d, c, QStringLiteral("K%1").arg((d * 5 + c) % 5000), 1010101 + d % 40, 1010201 + d % 10});
    }
    unit.commit();
}

// Wall and processor time of one step.
class StepTimer {
public:
    StepTimer() { restart(); }
    // Takes both starting points anew, so one timer can serve several steps in turn. Whatever is
    // done between a print and the next restart is left out of the next figure.
    void restart()
    {
        m_wall.start();
        m_cpu = bench::cpuNs();
    }
    double wallMs() const { return double(m_wall.nsecsElapsed()) / 1e6; }
    // Prints the step; with a goal, whether its wall time met it.
    void print(const char *label, const QString &detail = QString(), double goalMs = 0) const
    {
        // Both clocks are read before any text is put together, so formatting and output are not
        // in the figures. Reading does not stop the timer.
        const double wall = wallMs();
        const double cpu = double(bench::cpuNs() - m_cpu) / 1e6;
        QString line = QString::asprintf("  %-28s %9.1f ms wall %9.1f ms cpu", label, wall, cpu);
        if (!detail.isEmpty())
            line += QStringLiteral("  (") + detail + QLatin1Char(')');
        // The default goal of 0 means no goal, and the line then ends without a verdict. A time
        // exactly on the goal counts as met.
        if (goalMs > 0)
            line += wall <= goalMs ? QStringLiteral("  goal met") : QStringLiteral("  OVER the goal of %1 ms").arg(goalMs);
        std::printf("%s\n", qPrintable(line));
    }

private:
    QElapsedTimer m_wall;
    qint64 m_cpu = 0;
};

// Searches depth first in display order: a child is tested before its own subtree, and that
// subtree before the next sibling. The starting node itself is not tested; nullptr means that
// nothing below it fits.
TDCNode *firstOfKind(TDCNode *node, TDCGroup kind, const std::function<bool(TDCNode *)> &wanted)
{
    for (int i = 0; i < node->childCount(); ++i) {
        TDCNode *child = node->child(i);
        if (child->record().DCtyp == kind && wanted(child))
            return child;
        if (TDCNode *found = firstOfKind(child, kind, wanted))
            return found;
    }
    return nullptr;
}

// Counts everything below the node but not the node itself: a root with two children of three
// leaves each gives 2 + 3 + 3 = 8.
int countNodes(const TDCNode *node)
{
    int n = node->childCount();
    for (int i = 0; i < node->childCount(); ++i)
        n += countNodes(node->child(i));
    return n;
}

void runBackend(int type, int letters)
{
    std::printf("%s, %d letters\n", type == dbtSqlite ? "SQLite" : "PostgreSQL", letters);
    test::TestDatabase testDatabase(type, QStringLiteral("bench"));
    SchemaSource::createMainDatabase(testDatabase.db());
    testDatabase.makeMainDatabase();
    NoMemo memo;
    TSBError error(1, &memo);
    error.SetInteractive(false);
    cError = &error;
    {
        // The inner scope ends the data module and all that was built on it while the error object
        // and the test database still exist.
        TDataModuleDaten data;
        SchemaSource::registerMainSpellings(data.DatabaseDaten);
        if (!data.MyOpenAll()) {
            std::printf("  cannot open the database\n");
            return;
        }
        DataModuleDaten = &data;
        StepTimer timer;
        generate(data.DatabaseDaten, letters);
        timer.print("generating the run");

        Database &db = data.DatabaseDaten;
        TFeld feld(data.QueryFeld);
        TVorlageFeld vorlageFeld(data.QueryVorlagefeld, feld);
        TVorlage vorlage(data.QueryVorlage, data.QueryDCVorlage, vorlageFeld);
        TAktion aktion(data.QueryAktion, data.QueryDCAktion);
        TclsDokument dokument(data.QueryDokument);
        TclsEmpfaenger empfaenger(data);
        // The globals point at objects on this stack frame. They are valid only until the end of
        // the scope and are cleared there by hand.
        cVorlage = &vorlage;
        cAktion = &aktion;
        cDokument = &dokument;
        cEmpfaenger = &empfaenger;
        TDCTree tree(db);
        TclsDCProfil profil(db);
        TDokSearch search;
        NoDialogs dialogs;
        TDataCenter center(db, tree, profil, search, dialogs);
        center.MyInit();
        // The leading 4 is the number of levels listed after it. Saving under the name Kategorien
        // comes before the loads, because they choose a profile by name alone.
        profil.DCStatus = TDCStatus{4, {gPapierkategorie, gSachbearbeiter, gVorlage, gEmpfaenger}};
        profil.Save(QStringLiteral("Kategorien"), true);
        center.Unbearbeitet = center.Gedruckt = center.Gesendet = center.Blockiert = true;

        // Declared after the center, so the view is destroyed first and never outlives the model
        // it shows.
        QTreeView view;
        view.setModel(center.Model());
        view.resize(800, 600);
        // Shown once before the first load, so that the cost of creating and first laying out the
        // window does not fall on that load.
        view.show();
        QCoreApplication::processEvents();

        const double goal = type == dbtSqlite ? 500 : 1000;
        const auto load = [&](const QString &profile, const char *label) {
            center.Profil = profile;
            StepTimer t;
            // The standard profile goes through LoadAktion, the category profile straight to
            // LoadAktionInternal. The profile name is set before the timer starts.
            if (profile == QStringLiteral("Standard"))
                center.LoadAktion(false);
            else
                center.LoadAktionInternal();
            // QTreeView puts off part of its layout to the event loop, and repaint draws at once
            // instead of queuing. Without these two calls the time would end before the tree is
            // ready to be seen.
            QCoreApplication::processEvents();
            view.viewport()->repaint();
            t.print(label, QStringLiteral("%1 nodes").arg(countNodes(center.Model()->root())), goal);
        };
        load(QStringLiteral("Standard"), "load, standard levels");
        load(QStringLiteral("Kategorien"), "load, category levels");
        // Besides timing a repeated load, this puts the standard levels back; expanding, searching
        // and selecting below all work on this tree.
        load(QStringLiteral("Standard"), "load again, standard");

        timer.restart();
        view.expandAll();
        QCoreApplication::processEvents();
        view.viewport()->repaint();
        timer.print("expand all");

        search.xPersonName = QStringLiteral("name12");
        timer.restart();
        search.Search(center.Model()->firstNode());
        timer.print("name search", QStringLiteral("%1 hits kept").arg(search.xfound));

        // The test on the number repeats the rule by which generate makes collective letters; if
        // one is changed, the other must follow.
        TDCNode *collective = firstOfKind(center.Model()->root(), gDokument, [](TDCNode *n) { return n->record().dokID % 8 == 0; });
        timer.restart();
        center.ChangeTreeViewNode({collective});
        QCoreApplication::processEvents();
        // The child count is read after the selection, so it shows what the node holds once the
        // step is done; generate gave each collective letter five customers.
        timer.print("first selection, collective", QStringLiteral("%1 customers").arg(collective ? collective->childCount() : 0));

        TBerater berater(data.QueryBerater, data.QueryDCBerater);
        cBerater = &berater;
        CountingView checkView;
        TCheckOld check(db, checkView);
        check.DaysText = QStringLiteral("1");
        timer.restart();
        check.OnCheck();
        // Only SQLite has a goal here. For PostgreSQL the 0 makes print leave out the verdict.
        timer.print("unprinted-letter check", QStringLiteral("%1 memo lines").arg(checkView.lines), type == dbtSqlite ? 200 : 0);
        // Cleared while the objects still live, so no global is left pointing at a dead object
        // when the next backend starts.
        cBerater = nullptr;
        cVorlage = nullptr;
        cAktion = nullptr;
        cDokument = nullptr;
        cEmpfaenger = nullptr;
        DataModuleDaten = nullptr;
    }
    cError = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication is built, since Qt chooses its platform plugin in that
    // constructor. With offscreen the view works without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kelmirad::readTimeZoneOnce();
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("letters"), QStringLiteral("letters of the run"), QStringLiteral("N"), QStringLiteral("10000")});
    parser.process(app);
    const int letters = parser.value(QStringLiteral("letters")).toInt();
    runBackend(dbtSqlite, letters);
    if (test::TestDatabase::postgresConfigured())
        runBackend(dbtPostgres, letters);
    // Goals that were missed show only in the printed lines; they do not change the exit code.
    return 0;
}
