/*
 * Starts whole transfer runs through the driver and compares what they leave behind: the run's
 * stored log, its row and letters in the main database, the rows still in the host tables, the
 * message memo, the dialogs shown and the files in the run folder. A test delivers host rows,
 * arranges one condition through a setting, a faked collaborator or a callback, calls
 * CallBackStartTransfer or RunTestdaten, and then reads the results back. Conditions that must
 * strike in the middle of a run are planted with RunCheckpoint::SetHook or the window's callbacks,
 * which fire while the driver is working. Tables of cases share one fixture, so each round first
 * puts back the state that the round before may have changed. Both suites are parameterised by
 * database backend, and GetParam picks the statements that differ between SQLite and PostgreSQL.
 */
#include "RunDriverFixture.h"

#include "DocxFixture.h"
#include "clsError.h"
#include "clsIni.h"
#include "LibreOfficeConverter.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "uBusyState.h"
#include "uHostClaim.h"
#include "uHostRowRemoval.h"
#include "uRunCheckpoint.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <optional>

namespace kelmirad::test {
namespace {

// The driver frames its headings with this line, and the tests compare it as a whole entry, so its
// length of 65 is part of the expected log.
const QString Dashes(65, QLatin1Char('-'));
// Stands in the memo when a start has failed. A start that the user cancels or that finds no data
// gives neither a run nor this line, so its absence alone does not prove a finished run.
const QString Verdict = QStringLiteral("Aktion fehlerhaft beendet.");

// Turns a log or memo into one text, for failure messages and for comparing a complete log in one
// step.
QString joined(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

// Whether `lines` holds `wanted` in this order, other lines between them allowed; a wanted line
// ending in "*" stands for every line that begins with the text before it.
bool inOrder(const QStringList &lines, const QStringList &wanted)
{
    // Counts the wanted lines found so far and is also the index of the next one. One pass is
    // enough because each wanted line takes its first match after the previous one: with lines A,
    // B, A and wanted B, A it goes 0, 1, 2.
    int at = 0;
    for (const QString &line : lines) {
        // Everything has been found; reading wanted.at(at) now would go past the end of the list.
        if (at == wanted.size())
            break;
        const QString &w = wanted.at(at);
        // A line satisfies at most one wanted entry, so a text wanted twice must occur twice. A
        // pattern such as "Fehlercode 101*" is compared without its last character, as a prefix.
        if (w.endsWith(QLatin1Char('*')) ? line.startsWith(w.chopped(1)) : line == w)
            ++at;
    }
    // An empty wanted list is always satisfied, so a case that gives no lines makes no statement
    // about the log or memo.
    return at == wanted.size();
}

// Adds nothing to the fixture; it gives these tests a suite name of their own, which the
// instantiation at the end refers to.
class RunDriver : public RunDriverTest {};

// The reference for an undisturbed run. Its log is compared completely, so a line that is added,
// dropped or moved fails here, while the other tests look for chosen lines and let further ones
// pass.
TEST_P(RunDriver, ACleanRunWritesItsLogFinishesAndEmptiesTheHostTable)
{
    deliver(2);
    const int before = runs();
    driver->CallBackStartTransfer();
    const int run = driver->Aktionsnummer();
    // Everything below asks for the log and row of this run, so the test stops if there is none.
    // The memo is printed because a start that makes no run has no log to explain itself.
    ASSERT_GT(run, 0) << joined(window.memo).toStdString();
    EXPECT_EQ(runs(), before + 1);
    // The preparations' lines, written into the memo before the run existed, are stored too.
    const QStringList expected = {
        Dashes, "Phase 0 - Vorarbeiten", Dashes,
        " ", Dashes, "Phase 1 - Plausibilitätsprüfungen", Dashes,
        " ", Dashes, "Phase 2 - Einlesen der Hostdaten", Dashes,
        "Übernahme der Einzelbriefe startet.", "Übernahme der Einzelbriefe beendet.",
        " ", Dashes, "Phase 3 - Erstellen der Dokumente", Dashes,
        "Office Applikation wird gestartet.", "Erzeugen der Dokumente korrekt beendet.",
        " ", Dashes, "Phase 4 - Erstellen der Listen", Dashes,
        "Erstellen der Liste Beraterrouting", "Erstellen der Liste Beraterrouting war nicht notwendig.",
        "Erzeugen der Unterlagenliste", "Erzeugen der Unterlagenliste korrekt war nicht notwendig",
        "Erzeugen der Beraterlisten (Empf)", "Erzeugen der Beraterlisten (Empf) korrekt beendet.",
        "Das Erstellen der Beraterlisten für Kunden wurde in den Einstellungen des Programms deaktiviert.",
        "Erstellen der Listen erfolgreich.",
        " ", Dashes, "Anzahl Warnungen: 0", "Anzahl Fehler (durch Anwender behebbar): 0", "Anzahl Fehler (Support): 0", Dashes,
        " ", Dashes, "Anzahl Dokumente pro Berater", Dashes, "1010101      2   Krüger Jürgen", " ",
        " ", "Liste(n) \"Berater\" wurde(n) erzeugt. Bitte beachten!",
        " ", Dashes, "Datum: 99.99.9999", "Start: 99:99:99", "Ende: 99:99:99", "Dauer: 99:99:99", Dashes,
        "Anzahl Dokumente in Datenbank: 2", Dashes,
        "Host-Tabellen werden geleert.", "Host-Tabellen korrekt geleert."};
    // The date, times and duration are expected as nines, so the comparison does not depend on
    // when the test runs.
    EXPECT_EQ(joined(logOf(run)).toStdString(), joined(expected).toStdString());
    EXPECT_TRUE(finished(run));
    EXPECT_EQ(hostRows(), 0);
    // The run's row carries the letter count itself; it must agree with the two rows delivered and
    // with the count in the log.
    EXPECT_EQ(scalar("SELECT CnDok FROM Aktion WHERE Aktionsnummer = ?", {run}).toInt(), 2);
    // The memo begins with the preparations' own lines; the verdict is not given.
    ASSERT_GE(window.memo.size(), 3);
    EXPECT_EQ(window.memo.mid(0, 3), (QStringList{Dashes, "Phase 0 - Vorarbeiten", Dashes}));
    // 50 is the level that the plausibility cases below report as an error, 20 the one for a
    // warning.
    EXPECT_FALSE(error->HighestLevel() >= 50);
    EXPECT_FALSE(memoHas(Verdict));
    // Letters with their PDF files, and the adviser list in the run folder.
    const QStringList files = QDir(cAktion->GetFolder()).entryList(QDir::Files);
    EXPECT_TRUE(files.contains("00000001.docx") && files.contains("00000001.pdf")) << files.join(' ').toStdString();
    // Two letters and one adviser list make 2 + 1 = 3 PDF files.
    EXPECT_EQ(files.filter(".pdf").size(), 3) << files.join(' ').toStdString();
    // The run's state is undone; the performance figures went into the export folder.
    EXPECT_FALSE(CentralVar().isCreatingDocs);
    EXPECT_FALSE(documentSession().isRunning());
    EXPECT_FALSE(window.hourglass);
    EXPECT_EQ(window.counter, 2);
    EXPECT_FALSE(BusyState().isBusy());
    // Without a file name there is nothing to open, so the checks of its content are not
    // attempted.
    ASSERT_FALSE(driver->PerfFile().isEmpty());
    QFile perf(driver->PerfFile());
    ASSERT_TRUE(perf.open(QIODevice::ReadOnly));
    const QByteArray csv = perf.readAll();
    EXPECT_TRUE(csv.startsWith("Dauer;")) << csv.left(60).toStdString();
    EXPECT_TRUE(csv.contains("Anzahl Briefe in Aktion;2\r\n"));
    // The process count is taken from the same options the program works with, so the expected
    // line follows the configuration instead of a fixed figure.
    EXPECT_TRUE(csv.contains("LibreOffice-Prozesse;" + QByteArray::number(officeOptions(CentralVar()).processCount) + "\r\n"));
    // Windows-1252: "Empfänger anlegen" with a single byte for the umlaut.
    EXPECT_TRUE(csv.contains("Empf\xe4nger anlegen;"));
    EXPECT_TRUE(QFileInfo(driver->PerfFile()).fileName().startsWith(QStringLiteral("PerfMon %1 ").arg(run)));
}

// The adviser lists are filled while the letters are laid out and wait behind them; a list whose
// template shows what only a letter's layout gives (its sheets) waits for the letters.
TEST_P(RunDriver, ListsAreFilledBesideTheLettersUnlessTheyShowWhatTheLayoutGives)
{
    deliver(3);
    // Switches on a second adviser list, the one by customer, whose template is replaced below.
    // The list by recipient keeps its shipped template, so the run has one list of each kind.
    ASSERT_EQ(ini->xBaseSettings.xPrintBeraterlisteKD->Write(true), 1);
    DocxFixture sheets;
    // The detail row prints the letter's ID and AnzahlSeiten, the column filled from the layout.
    // That field is what must make this list wait.
    sheets.body(QStringLiteral("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>{#Detail}{DokumentID}:{AnzahlSeiten}</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"));
    sheets.save(crbBeraterlisteKD->GetTemplateNameIntern());
    // Conversions are answered as successful at once, without LibreOffice; the figure 4 stands
    // where the failing answer of the bad input test has -1.
    answer = [](const ConversionRequest &request) { return ConversionResult{request.source, request.target, true, 4, QString()}; };
    // What was true at the moment a list was handed over. Both values have to be taken in the
    // callback, because after the run every letter counts as made and the moment is lost.
    struct Handed {
        int lettersMade;
        QString text;
    };
    QList<Handed> lists;
    onRequest = [&] {
        // The callback belongs to the newest request, which is therefore the last in the list.
        const ConversionRequest &request = counters.requested.last();
        // Lists are requested with a negative rank, letters with rank 0, as checked after the run.
        // Only list requests are recorded.
        if (request.rank < 0)
            lists << Handed{scalar(QStringLiteral("SELECT COUNT(*) FROM Dokument WHERE Erzeugt = ?"), {true}).toInt(),
                            storyText(DocxFixture::readPart(request.source, QStringLiteral("word/document.xml")))};
    };
    // The letters' layouts come back only once a list was handed over beside them.
    holdUntil = [&] { return !lists.isEmpty(); };

    driver->CallBackStartTransfer();
    const int run = driver->Aktionsnummer();
    ASSERT_GT(run, 0) << joined(window.memo).toStdString();
    EXPECT_TRUE(finished(run)) << joined(window.memo).toStdString();
    for (const ConversionRequest &request : std::as_const(counters.requested)) {
        // The letters' sources carry a name beginning with "~" while they are laid out; the bad
        // input test checks that no such file stays in a run folder.
        if (QFileInfo(request.source).fileName().startsWith(QLatin1Char('~'))) {
            EXPECT_EQ(request.rank, 0) << "letters go first";
        }
    }
    // Exactly two, since the checks below tell them apart by position: first the list by
    // recipient, then the one by customer.
    ASSERT_EQ(lists.size(), 2);
    // The count of letters marked Erzeugt was 0 when the first list was handed over and 3, the
    // whole delivery, when the second was.
    EXPECT_EQ(lists.at(0).lettersMade, 0) << "the list by recipient is filled while the letters are laid out";
    EXPECT_TRUE(lists.at(0).text.contains(QStringLiteral("Empfänger 2"))) << lists.at(0).text.toStdString();
    EXPECT_EQ(lists.at(1).lettersMade, 3) << "the list showing the sheets waits for the letters";
    // Rebuilt from the database in the form of the template's detail row and then looked for in
    // the text of the second list.
    QStringList shown;
    QSqlQuery letters = db().exec(QStringLiteral("SELECT DokumentID, AnzahlSeiten FROM Dokument WHERE Aktionsnummer = ? ORDER BY DokumentID"), {run});
    while (letters.next()) {
        // A value of 0 would let a list that was filled before the layout pass the comparison
        // below, because both sides would show the same empty figure.
        EXPECT_GT(letters.value(1).toInt(), 0);
        // Letter 7 with 2 sheets gives "7:2".
        shown << QStringLiteral("%1:%2").arg(letters.value(0).toInt()).arg(letters.value(1).toInt());
    }
    // With fewer entries the loop below would check less, and with none it would pass without
    // checking anything.
    ASSERT_EQ(shown.size(), 3);
    for (const QString &letter : std::as_const(shown))
        EXPECT_TRUE(lists.at(1).text.contains(letter)) << letter.toStdString() << " in " << lists.at(1).text.toStdString();
}

// How a run ends under the conditions of each case.
struct RunCase {
    const char *name;
    // Sets the condition of the case. It is called after the common reset and gets the fixture and
    // its fakes as arguments, so the entries of the table need no captures.
    std::function<void(RunDriverTest &, FakeRunChecks &, FakeRunMail &, ScriptedRunDialogs &, ScriptedInteraction &)> arrange;
    // Whether the start adds a row to the run table. If not, there is no log to read and the
    // driver's run number must not be positive.
    bool runCreated;
    // Also decides what is expected of the host rows: none left after a finished run, both still
    // there otherwise.
    bool finished;
    QStringList logLines;     // in this order in the run log
    QStringList memoLines;    // in the message memo
    QStringList shown;        // messages and questions shown
    // Not simply the opposite of finished: no data, a cancelled dialog and a user who is no sender
    // end without run and without verdict, while a failed adviser import gives the verdict
    // although no run was made.
    bool verdict;
    // Recipient and subject joined by "|". The list is compared as a whole, so the empty default
    // means that no mail may go out.
    QStringList mails = {};
};

// Run row, finished state, host rows, verdict and mails are compared exactly. Log lines, memo
// lines and shown texts are looked for among others, so an additional message does not fail a
// case.
TEST_P(RunDriver, EachWayARunEndsLeavesItsLogRunRowHostRowsAndVerdict)
{
    using R = RunDriverTest;
    using C = FakeRunChecks;
    using M = FakeRunMail;
    using D = ScriptedRunDialogs;
    using I = ScriptedInteraction;
    const QList<RunCase> cases = {
        {"no data", [](R &, C &, M &, D &d, I &) { d.options.doEinzel = false; }, false, false, {}, {"Keine Daten zu übertragen."}, {}, false},
        {"cancelled", [](R &, C &, M &, D &d, I &) { d.cancel = true; }, false, false, {}, {}, {}, false},
        {"warnings answered No",
         [](R &, C &c, M &, D &, I &ui) {
             // Level 20 is a warning: the checks pass to the user's decision, and the answer
             // queued next, No, ends the run inside phase 1.
             c.plausiReports = {{20, "Vorlage ohne Felder"}};
             ui.pushConfirm(false);
         },
         true, false, {"Phase 1 - Plausibilitätsprüfungen", "Vorlage ohne Felder", "Plausibilitätsprüfungen NICHT korrekt beendet."},
         {"Aktion fehlerhaft beendet."},
         {"Die Plausibilitätsprüfung hat Warnmeldungen ausgegeben.\nWollen Sie mit der Datenübernahme dennoch fortfahren?"}, true},
        {"warnings answered Yes",
         [](R &, C &c, M &, D &, I &ui) {
             // The same warning as in the case before; only the queued answer differs, and Yes
             // carries the run through to the emptied host tables.
             c.plausiReports = {{20, "Vorlage ohne Felder"}};
             ui.pushConfirm(true);
         },
         true, true, {"Phase 1 - Plausibilitätsprüfungen", "Phase 2 - Einlesen der Hostdaten", "Host-Tabellen korrekt geleert."}, {},
         {"Die Plausibilitätsprüfung hat Warnmeldungen ausgegeben.\nWollen Sie mit der Datenübernahme dennoch fortfahren?"}, false},
        {"plausibility errors stop the run before the letters, after the question",
         [](R &, C &c, M &, D &, I &ui) {
             // Level 50 is an error. The question comes as it does for a warning, but the answer
             // Yes does not bring the run past the checks.
             c.plausiReports = {{50, "Berater fehlt"}};
             ui.pushConfirm(true);
         },
         true, false, {"Phase 1 - Plausibilitätsprüfungen", "FEHLER: Berater fehlt"}, {"Aktion fehlerhaft beendet."},
         {"Die Plausibilitätsprüfung hat Warnmeldungen ausgegeben.\nWollen Sie mit der Datenübernahme dennoch fortfahren?"}, true},
        // The letter engine's report ends the run: shown once, logged, no lists, host rows kept.
        {"a letter without its template",
         [](R &t, C &, M &, D &, I &) { QFile::remove(QDir(t.templateFolderPath()).filePath("KREDIT.docx")); },
         true, false, {"Office Applikation wird gestartet.", "FEHLER - clsPrintEngine: Fehlercode 101; Dokument *"},
         {"Aktion fehlerhaft beendet."}, {"Vorlage nicht gefunden. Dokument konnte nicht erzeugt werden.", "FEHLER - clsPrintEngine: Fehlercode 101*"}, true},
        {"letter files suppressed",
         [](R &, C &, M &, D &, I &) { CentralVar().DEBUGSuppressLetterGenerate = true; },
         true, true, {"Phase 2 - Einlesen der Hostdaten", "Phase 4 - Erstellen der Listen", "Host-Tabellen korrekt geleert."}, {}, {}, false},
        {"a list that fails",
         [](R &t, C &, M &, D &, I &) {
             // The letters of this run are built without trouble; the failure comes only in phase
             // 4. It still leaves the run unfinished and its host rows in place.
             QFile broken(QDir(t.templateFolderPath()).filePath("Reports/PDF BeraterListe.docx"));
             ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
             broken.write("kein Word-Dokument");
             // The list object is unloaded after its template was overwritten, so that the run
             // meets the broken file.
             crbBeraterliste->Unload();
         },
         true, false, {"Erzeugen der Beraterlisten (Empf)", "FEHLER - clsrbBeraterliste: Fehlercode 105; Die Datei *"}, {"Aktion fehlerhaft beendet."}, {}, true},
        {"closing mail to the user's own address when setting 17 is blank",
         [](R &t, C &, M &m, D &, I &) {
             t.setSetting(SBIni->xMailSettings.xMailServerActive, true);
             // Three blanks instead of an empty text: a setting made of blanks counts as no
             // address, and the mail goes to the sender address of the logged-in user.
             t.setSetting(SBIni->xMailSettings.xMailTo, QStringLiteral("   "));
             // Once the mail server is active, the user needs an entry here, or the start is
             // refused before a run exists; the case of the user who is no mail sender leaves it
             // out.
             m.senders.insert("anna", "anna@bank.example");
         },
         true, true, {"Host-Tabellen korrekt geleert."}, {}, {}, false, {"anna@bank.example|Kelmirad - Abschlussmeldung"}},
        // Without LibreOffice the letters are not made, the counters are logged and the mail still goes.
        {"closing mail to setting 17, also when LibreOffice cannot start",
         [](R &t, C &, M &m, D &, I &) {
             t.setSetting(SBIni->xMailSettings.xMailServerActive, true);
             t.setSetting(SBIni->xMailSettings.xMailTo, QStringLiteral("leitung@bank.example"));
             m.senders.insert("anna", "anna@bank.example");
             // Makes the office program fail to start, which the log counts as one error that the
             // user can put right.
             t.officeStartable = false;
         },
         true, false,
         {"Office Applikation wird gestartet.", "Word kann nicht gestartet werden", "Erzeugen der Dokumente wegen vorhergehender Fehler NICHT gestartet.",
          "Anzahl Fehler (durch Anwender behebbar): 1"},
         {"Aktion fehlerhaft beendet."}, {}, true, {"leitung@bank.example|Kelmirad - Abschlussmeldung"}},
        {"a refused closing mail says why",
         [](R &t, C &, M &m, D &, I &) {
             t.setSetting(SBIni->xMailSettings.xMailServerActive, true);
             t.setSetting(SBIni->xMailSettings.xMailTo, QStringLiteral("leitung@bank.example"));
             m.senders.insert("anna", "anna@bank.example");
             // The mail comes after the run is complete, so its refusal produces a message but
             // changes neither the finished state nor the emptied host tables. The attempt is
             // still recorded in mails.
             m.sendResult = -1;
             m.sendError = QStringLiteral("Dem Zertifikat des Mailservers wird nicht vertraut.");
         },
         true, true, {"Host-Tabellen korrekt geleert."}, {},
         {"Abschlussnachricht kann nicht gesendet werden.\nBitte überprüfen Sie in den Administrativen Aufgaben die Mailservereinstellungen.\n"
          "Grund: Dem Zertifikat des Mailservers wird nicht vertraut."},
         false, {"leitung@bank.example|Kelmirad - Abschlussmeldung"}},
        {"a user who is no mail sender",
         [](R &t, C &, M &, D &, I &) { t.setSetting(SBIni->xMailSettings.xMailServerActive, true); }, false, false, {}, {},
         {"Ihr aktuell angemeldeter Benutzer ist nicht als Mail-Absender eingetragen.\nVor einer Datenübernahme muss dies in den "
          "Administrativen Aufgaben erledigt werden."},
         false},
        {"the adviser import fails",
         [](R &t, C &, M &m, D &, I &) {
             // The import belongs to the preparations: when it fails no run row exists yet, and
             // the messages can be found only in the memo and the dialog.
             t.setSetting(SBIni->xImportBeraterSettings.xAutoImport, true);
             m.importResult = -1;
         },
         false, false, {}, {"Berater werden über die Importschnittstelle eingelesen.", "FEHLER: Beraterdaten konnten NICHT eingelesen werden."},
         {"FEHLER - frmMain: Fehlercode 102; Beraterdaten konnten NICHT eingelesen werden."}, true},
        {"pre-SQL rules stopped",
         [](R &, C &c, M &, D &, I &) {
             // Active rules together with a result of -1 stop the run during phase 1. The run row
             // exists by then, so the heading of the phase is in its log.
             c.activeRules = 2;
             c.preSqlResult = -1;
         },
         true, false, {"Phase 1 - Plausibilitätsprüfungen"}, {"SQL-Verarbeitung abgebrochen", "Aktion fehlerhaft beendet."}, {}, true},
        {"advisers from the host data",
         [](R &t, C &, M &, D &, I &) { t.setSetting(SBIni->xBaseSettings.xBeraterVomHost, true); },
         true, true, {"Berater aus den Hostdaten der Einzelbriefe werden eingelesen.", "Phase 1 - Plausibilitätsprüfungen"}, {}, {}, false},
    };
    for (const RunCase &c : cases) {
        // Adds the name of the case to each failure message raised in this round.
        SCOPED_TRACE(c.name);
        // Every case starts from the same delivery and settings.
        hostDb().exec("DELETE FROM ZOZ18Einzelbrief_T");
        // Runs that did not finish leave their two rows behind. Without the DELETE before it, this
        // delivery would make four, and the checks for 2 would fail.
        deliver(2);
        // Puts back the letter template that the case "a letter without its template" deletes.
        writeTemplate(QStringLiteral("KREDIT"), p(QStringLiteral("Brief an {Name}")) + p(QStringLiteral("@@@UnterlagenEinzel")));
        // One case overwrites a list template with plain text. The folder is removed as a whole
        // and installed again, so the damaged file cannot survive beside new ones.
        ASSERT_TRUE(QDir(QDir(templateFolderPath()).filePath("Reports")).removeRecursively());
        ASSERT_TRUE(ShippedListTemplatesInstall());
        // Settings outlive a case, so the three switches that cases turn on are turned off here.
        // The address in xMailTo needs no reset because each case that sends a mail sets it.
        for (TSBSingleIni *off : {SBIni->xMailSettings.xMailServerActive, SBIni->xImportBeraterSettings.xAutoImport, SBIni->xBaseSettings.xBeraterVomHost})
            setSetting(off, false);
        // Fresh objects also drop the reports, results, senders and recorded mails of the case
        // before.
        checks = FakeRunChecks();
        mail = FakeRunMail();
        dialogs.cancel = false;
        dialogs.options.doEinzel = true;
        ui.clear();
        window.memo.clear();
        officeStartable = true;
        CentralVar().DEBUGSuppressLetterGenerate = false;
        // Must follow the resets above, since it changes the same fakes, settings and templates.
        c.arrange(*this, checks, mail, dialogs, ui);

        const int before = runs();
        driver->CallBackStartTransfer();
        const int run = driver->Aktionsnummer();
        EXPECT_EQ(runs(), before + (c.runCreated ? 1 : 0));
        // Cases with and without a run alternate, so this also shows that the number of an earlier
        // run does not stay in the driver.
        EXPECT_EQ(run > 0, c.runCreated);
        if (run > 0) {
            EXPECT_EQ(finished(run), c.finished);
            EXPECT_TRUE(inOrder(logOf(run), c.logLines)) << joined(logOf(run)).toStdString();
        }
        // The driver's own answer has to agree with the state stored in the run row, which is
        // checked above.
        EXPECT_EQ(driver->Finished(), c.finished);
        // All or nothing: a run that fails for whatever reason in this table removes none of the
        // two rows.
        EXPECT_EQ(hostRows(), c.finished ? 0 : 2);
        EXPECT_TRUE(inOrder(window.memo, c.memoLines)) << joined(window.memo).toStdString();
        // Each text is looked for separately, so the order of the messages and further ones do not
        // matter.
        for (const QString &text : c.shown)
            EXPECT_TRUE(inOrder(ui.texts(), {text})) << text.toStdString() << "\nshown: " << joined(ui.texts()).toStdString();
        EXPECT_EQ(window.memo.contains(Verdict), c.verdict) << joined(window.memo).toStdString() << "\nshown: " << joined(ui.texts()).toStdString();
        EXPECT_EQ(mail.mails, c.mails);
        EXPECT_FALSE(CentralVar().isCreatingDocs);
        EXPECT_FALSE(documentSession().isRunning());
        EXPECT_FALSE(window.hourglass);
        // The phase text is not among the resets above, so a start that makes no run has to leave
        // it empty itself, even after a case that ended with a run number in it.
        EXPECT_EQ(window.phase, run > 0 ? QStringLiteral("Aktion %1 %2 beendet.").arg(run).arg(c.finished ? "erfolgreich" : "fehlerhaft") : QString());
    }
}

// Checks that missing templates are added before the run needs them, that files already in the
// folder keep their content, and that the addition is reported once.
TEST_P(RunDriver, ATenantWithoutListTemplatesAndSeparatorSheetsGetsTheShippedOnes)
{
    // A tenant's own template folder: its letter template, and a separator sheet of its own.
    const QDir folder(templateFolderPath());
    // Takes away all list templates together with their folder, and below one separator sheet,
    // which is why the expected message speaks of a single sheet.
    ASSERT_TRUE(QDir(folder.filePath("Reports")).removeRecursively());
    ASSERT_TRUE(QFile::remove(folder.filePath("TrennblattAktion.dotx")));
    const QByteArray ownSheet = "das eigene Trennblatt";
    {
        // The enclosing block closes the file before the run starts, so the bytes are on disk when
        // the driver looks through the folder.
        QFile sheet(folder.filePath("trennblatt.dotx"));
        ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
        sheet.write(ownSheet);
    }
    deliver(2);
    driver->CallBackStartTransfer();
    const int run = driver->Aktionsnummer();
    ASSERT_GT(run, 0) << joined(window.memo).toStdString();
    EXPECT_TRUE(driver->Finished()) << joined(window.memo).toStdString();
    // The sheet counted here is TrennblattAktion.dotx. The tenant's trennblatt.dotx stays as it
    // is, as the comparison of its bytes below confirms.
    const QString line = "Mitgelieferte Vorlagen im Vorlagen-Ordner ergänzt: 28 Listenvorlagen, 1 Trennblatt.";
    EXPECT_TRUE(window.memo.contains(line)) << joined(window.memo).toStdString();
    EXPECT_TRUE(logOf(run).contains(line));
    // The adviser list can only come from one of the added templates, since the Reports folder was
    // gone before the run.
    EXPECT_TRUE(QDir(cAktion->GetFolder()).entryList({"Beraterliste*.pdf"}, QDir::Files).size() == 1)
        << QDir(cAktion->GetFolder()).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("TrennblattAktion.dotx")));
    QFile sheet(folder.filePath("trennblatt.dotx"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_EQ(sheet.readAll(), ownSheet) << "a file the user put there stays";

    // The next run finds everything in place and says nothing about it.
    deliver(1);
    // The memo held the message after the first run, as checked above, and this test does not
    // clear it. The old line must therefore be gone as well, not just unrepeated.
    driver->CallBackStartTransfer();
    EXPECT_FALSE(window.memo.join('\n').contains("Mitgelieferte Vorlagen")) << joined(window.memo).toStdString();
}

// "Abbrechen" during a phase: the run stops at the next letter or list, is logged and reported as
// failed, the host rows stay and the document session is stopped.
TEST_P(RunDriver, AnAbortStopsThePhaseAtItsNextLetterAndKeepsTheHostRows)
{
    const struct {
        // Names the case in failure messages; it is not compared with anything.
        const char *phase;
        // Plants the request for the abort at a point inside the phase. It runs after the
        // callbacks of the case before have been removed.
        std::function<void(RunDriverTest &)> arm;
        QStringList logLines;
        // A line that the run would write later if the abort were ignored; it must not be in the
        // log.
        QString notLogged;
    } cases[] = {
        {"letter building",
         [](RunDriverTest &t) {
             // Both conditions are needed: the phase text keeps the request out of other phases,
             // and position 1 puts it after the letter loop has begun.
             t.window.onProgress = [&t](int position) {
                 if (t.window.phase.startsWith("Phase 2") && position >= 1)
                     BusyState().requestAbort();
             };
         },
         {"Übernahme der Einzelbriefe startet.", TclsRunDriver::AbortText, "Übernahme der Einzelbriefe NICHT korrekt beendet."},
         "Phase 3 - Erstellen der Dokumente"},
        {"letter files",
         [](RunDriverTest &t) { t.window.onLetter = [](int count) { if (count == 1) BusyState().requestAbort(); }; },
         {"Phase 3 - Erstellen der Dokumente", TclsRunDriver::AbortText, "Erzeugen der Dokumente NICHT korrekt beendet."},
         "Phase 4 - Erstellen der Listen"},
        {"lists",
         [](RunDriverTest &) {
             // Fires at the checkpoint of the routing list, so that list still ends normally and
             // the abort is seen before the lists that follow it. QByteArray makes this a
             // comparison of texts; two plain char pointers would be compared by address.
             RunCheckpoint::SetHook([](const char *name) {
                 if (QByteArray(name) == RunCheckpoint::RoutingList)
                     BusyState().requestAbort();
             });
         },
         {"Erstellen der Liste Beraterrouting war nicht notwendig.", TclsRunDriver::AbortText, "Erstellen der Listen FEHLERHAFT."},
         "Erzeugen der Beraterlisten (Empf) korrekt beendet."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.phase);
        hostDb().exec("DELETE FROM ZOZ18Einzelbrief_T");
        // Four rows leave letters still to do when the abort comes at the first one.
        deliver(4);
        // Callbacks stay in place until replaced. Those of the case before would stop this run in
        // the wrong phase.
        window.onProgress = nullptr;
        window.onLetter = nullptr;
        RunCheckpoint::SetHook(nullptr);
        window.memo.clear();
        c.arm(*this);
        // The request of the case before is not withdrawn here. That the second case reaches phase
        // 3 shows that a new run does not start out aborted.
        driver->CallBackStartTransfer();
        const int run = driver->Aktionsnummer();
        ASSERT_GT(run, 0);
        const QStringList log = logOf(run);
        EXPECT_TRUE(inOrder(log, c.logLines)) << joined(log).toStdString();
        // Together with the lines found in order above, this shows that the run stopped at the
        // phase instead of logging the abort and going on.
        EXPECT_FALSE(log.contains(c.notLogged)) << joined(log).toStdString();
        EXPECT_FALSE(finished(run));
        // Rows of letters already built are kept as well, so the next run can build the complete
        // delivery.
        EXPECT_EQ(hostRows(), 4);
        EXPECT_TRUE(window.memo.contains(Verdict));
        EXPECT_FALSE(documentSession().isRunning());
        EXPECT_FALSE(CentralVar().isCreatingDocs);
        // Every letter the run kept is whole: it has its customer.
        EXPECT_EQ(count("Dokument d", "d.Aktionsnummer = ? AND NOT EXISTS (SELECT 1 FROM DokumentKunde k WHERE k.DokumentID = d.DokumentID)", {run}), 0);
    }
    window.onProgress = nullptr;
    window.onLetter = nullptr;
}

// The run is finished once its letters and lists are: the host rows it read go as it read them,
// rows delivered meanwhile stay for the next run and the log says how many; when the rows cannot
// go, the next start deletes them before a letter is built twice.
TEST_P(RunDriver, AFinishedRunStaysFinishedAndItsHostRowsAreNeverBuiltTwice)
{
    // Connection and open unit of the second workstation. They live outside the hook because the
    // lock has to last until the run has ended, and the unit has to be released before the
    // connection it works on.
    std::optional<Database> otherWorkstation;
    std::optional<Transaction> otherUnit;
    const QString table = QStringLiteral("ZOZ18Einzelbrief_T");
    const struct {
        const char *name;
        std::function<void()> arrange;
        // Called with the number of letters made so far. A delivery made here arrives after the
        // run has read its rows.
        std::function<void(int)> onLetter;
        // Compared with the very end of the log, so nothing may follow these lines.
        QStringList lastLines;
        // Rows in the host table after the first start: those that could not be removed, or those
        // that arrived too late to be read.
        int rowsLeft;
        // Whether the rows stayed against the run's will: then the log holds an entry of severity
        // 20 and a message is shown, yet the run counts as finished.
        bool warned;
        // The next start: whether it asks, the letters of its own run and their new recipients.
        bool asked;
        // Letters made by the second start. After the lock case it is 0, because the rows left
        // there already have their letters.
        int nextLetters;
        // Differs from nextLetters when the same recipients are delivered again: two more letters,
        // but no new recipient.
        int newRecipients;
    } cases[] = {
        {"another workstation holds the host table",
         [&] {
             // Taken once the run has noted the rows it read: on SQLite the hold locks the whole file.
             RunCheckpoint::SetHook([&](const char *name) {
                 // The hook is called at several checkpoints. The second condition keeps the
                 // connection from being opened again should this checkpoint come round once more.
                 if (QByteArray(name) != RunCheckpoint::Phase3 || otherWorkstation)
                     return;
                 otherWorkstation.emplace(QStringLiteral("other_workstation"));
                 ASSERT_TRUE(otherWorkstation->open(hostDatabase->settings())) << otherWorkstation->lastError().toStdString();
                 otherUnit.emplace(*otherWorkstation);
                 // On PostgreSQL this mode still lets others read the table but blocks their
                 // changes. On SQLite a write inside an open transaction holds the file, and
                 // setting NAME to itself changes no content.
                 if (GetParam() == dbtPostgres)
                     otherWorkstation->exec(QStringLiteral("LOCK TABLE ZOZ18Einzelbrief_T IN EXCLUSIVE MODE"));
                 else
                     otherWorkstation->exec(QStringLiteral("UPDATE ZOZ18Einzelbrief_T SET NAME = NAME"));
             });
         },
         nullptr, {TclsRunDriver::NotEmptiedLine}, 2, true, true, 0, 0},
        {"rows arrive during the run",
         [] {},
         [this](int count) {
             // Only at the first letter, or each further letter would bring another delivery.
             if (count == 1)
                 deliver(1, 99);
         },
         {TclsRunDriver::EmptiedLine, TclsRunDriver::StayedText(table, 1)}, 1, false, false, 1, 1},
        // A second delivery of the same rows, keys and all, while the run lays out its letters.
        {"the same rows arrive again during the run",
         [] {},
         [this](int count) {
             if (count == 1)
                 deliver(2);
         },
         {TclsRunDriver::EmptiedLine, TclsRunDriver::StayedText(table, 2)}, 2, false, false, 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hostDb().exec("DELETE FROM ZOZ18Einzelbrief_T");
        deliver(2);
        ui.clear();
        window.memo.clear();
        c.arrange();
        // An ASSERT inside a lambda leaves only the lambda, so a failed preparation has to be
        // noticed here.
        ASSERT_FALSE(HasFatalFailure());
        window.onLetter = c.onLetter;

        driver->CallBackStartTransfer();
        RunCheckpoint::SetHook(nullptr);
        window.onLetter = nullptr;
        // The lock must be gone before the second start, which has to delete the rows. The unit is
        // ended first because it refers to the connection.
        otherUnit.reset();
        otherWorkstation.reset();
        const int run = driver->Aktionsnummer();
        ASSERT_GT(run, 0);
        const QStringList log = logOf(run);
        EXPECT_TRUE(finished(run)) << joined(log).toStdString();
        EXPECT_FALSE(window.memo.contains(Verdict)) << joined(window.memo).toStdString();
        EXPECT_TRUE(inOrder(log, {"Anzahl Dokumente in Datenbank: *", TclsRunDriver::EmptyingLine})) << joined(log).toStdString();
        // Takes as many lines from the end as are expected: one for the held table, two where rows
        // stayed because they came later.
        EXPECT_EQ(log.mid(log.size() - c.lastLines.size()), c.lastLines) << joined(log).toStdString();
        // The highest severity in the log. Rows that arrive during the run are reported without
        // raising it above 0.
        EXPECT_EQ(scalar("SELECT MAX(Severity) FROM AktionLog WHERE Aktionsnummer = ?", {run}).toInt(), c.warned ? 20 : 0);
        EXPECT_EQ(ui.hasShown(TclsRunDriver::HostNotEmptied), c.warned) << joined(ui.texts()).toStdString();
        EXPECT_EQ(hostRows(), c.rowsLeft);

        ui.clear();
        // Answers the question about the leftover rows with Yes. In the two cases that do not ask,
        // the answer stays unused.
        ui.pushConfirm(true);
        window.memo.clear();
        driver->CallBackStartTransfer();
        // The figures are the rows now in the host table and how many of them the finished run had
        // read; here both are 2.
        EXPECT_EQ(ui.hasShown(TclsRunDriver::RecoveryQuestion(run, 2, 2)), c.asked) << joined(ui.texts()).toStdString();
        // This is the log of the first run: when the removal is made up for by the second start,
        // the line is added to the run that read the rows.
        EXPECT_TRUE(logOf(run).contains(TclsRunDriver::EmptiedLine));
        EXPECT_EQ(hostRows(), 0);
        // Every delivered row has exactly one letter.
        EXPECT_EQ(count("Dokument", "Aktionsnummer >= ?", {run}), 2 + c.nextLetters);
        // Counts recipients instead of letters. The same rows delivered again give 2 + 2 = 4
        // letters for 2 recipients, a row for somebody else 2 + 1 = 3 of both.
        EXPECT_EQ(scalar("SELECT COUNT(DISTINCT EmpfPersnr) FROM Dokument WHERE Aktionsnummer >= ?", {run}).toInt(), 2 + c.newRecipients);
    }
}

// Someone else removes a host row of the run, or changes it in place, while the run builds: the run
// does not count as finished (its letter may not be what the row says now), and the rows stay for
// the clerk to look at and for the next run.
TEST_P(RunDriver, ARunWhoseHostRowsWentOrChangedMeanwhileIsNotFinished)
{
    const struct {
        const char *name;
        // Takes the recipient's key as its parameter, so both cases hit the same row.
        QString statement;
        // A removed row leaves 2 of 3; a corrected one is still there, so all 3 remain. The driver
        // itself removes nothing in either case.
        int rowsLeft;
    } cases[] = {
        {"a row removed", QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T WHERE EMPF_PERS_NR = ?"), 2},
        {"a row corrected in place", QStringLiteral("UPDATE ZOZ18Einzelbrief_T SET NAME = 'Berichtigt' WHERE EMPF_PERS_NR = ?"), 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hostDb().exec("DELETE FROM ZOZ18Einzelbrief_T");
        deliver(3);
        window.memo.clear();
        // Works on the fixture's own host connection at a checkpoint after the reading, so the
        // change reaches a row whose letter was built from the old content.
        RunCheckpoint::SetHook([&](const char *name) {
            if (QByteArray(name) == RunCheckpoint::Phase6)
                hostDb().exec(c.statement, {QStringLiteral("1960-01-01-00.00.00.000002")});
        });
        driver->CallBackStartTransfer();
        RunCheckpoint::SetHook(nullptr);
        const int run = driver->Aktionsnummer();
        ASSERT_GT(run, 0);
        EXPECT_FALSE(driver->Finished());
        EXPECT_FALSE(finished(run));
        // The same sentence is expected in both cases. After the correction there are still 3
        // rows, so the driver has to compare their content, since a count alone would find nothing
        // wrong.
        EXPECT_TRUE(logOf(run).contains(QStringLiteral("Von den 3 gelesenen Zeilen der Host-Tabellen sind nur noch 2 unverändert vorhanden: die "
                                                       "übrigen wurden während der Übernahme von anderer Seite geändert oder gelöscht. Die Aktion "
                                                       "wird nicht abgeschlossen.")))
            << joined(logOf(run)).toStdString();
        EXPECT_TRUE(window.memo.contains(Verdict)) << joined(window.memo).toStdString();
        EXPECT_EQ(window.phase, QStringLiteral("Aktion %1 fehlerhaft beendet.").arg(run));
        EXPECT_EQ(hostRows(), c.rowsLeft);
    }
}

// A file system of its own with no room left, for the duration of a test.
class FullDisk {
public:
    // Mounts a memory file system of 64 KB on the folder and fills it. Mounting needs root rights,
    // so callers have to ask mounted() before they rely on it.
    explicit FullDisk(const QString &folder) : m_folder(folder)
    {
        // The mount point has to exist before mount can use it.
        QDir().mkpath(folder);
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                                QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder})
                    == 0;
        QFile filler(QDir(folder).filePath(QStringLiteral("Füller")));
        // The check of m_mounted comes first: without the mount the loop would fill the real disk.
        // Each block of 4096 bytes is flushed, because a buffered write can succeed although there
        // is no room left.
        if (m_mounted && filler.open(QIODevice::WriteOnly))
            while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) {
            }
    }
    // Unmounts only what the constructor mounted. A test that ends early still gets rid of the
    // file system this way.
    ~FullDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

// What a run cannot work with: a German message, the run failed, every host row kept and no
// letter file that is not whole.
TEST_P(RunDriver, BadInputEndsTheRunWithAGermanMessageAndKeepsTheHostRows)
{
    // The archive folder that each case gets back at its end, since two of them point the setting
    // elsewhere.
    const QString archive = folders.filePath(QStringLiteral("Archiv"));
    // Held by pointer so that the small file system exists only from the arrangement of its case
    // until that case has been checked.
    std::unique_ptr<FullDisk> fullDisk;
    std::optional<Database> otherWorkstation;
    std::optional<Transaction> otherUnit;
    const struct {
        const char *name;
        std::function<void()> arrange;
        // Also decides on the verdict: in these cases it is given exactly when a run was made.
        bool runCreated;
        QString message; // shown, or in the memo: part of a line
    } cases[] = {
        {"the run folder cannot be made",
         [&] {
             // An ordinary file stands where the path needs a folder. No rights are involved, so
             // this fails for root as well.
             QFile blocker(folders.filePath(QStringLiteral("Datei")));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             setSetting(SBIni->xBaseSettings.xFolderArchiv, folders.filePath(QStringLiteral("Datei/Archiv")));
         },
         true, "Fehlercode 101; Der Ordner der Aktion kann nicht angelegt werden: " + folders.filePath(QStringLiteral("Datei/Archiv/anna/"))},
        {"the host database is gone",
         [&] { host->DataBaseHost.close(); },
         false, "Die Unterlagen der Host-Datenbank können nicht gelesen werden.\n"},
        {"LibreOffice hangs on a letter",
         [&] {
             // Gives the failure as the converter would report it, so the test does not have to
             // wait the 60 seconds.
             answer = [](const ConversionRequest &request) {
                 return ConversionResult{request.source, request.target, false, -1,
                                         QStringLiteral("Die Datei %1 konnte nicht umgewandelt werden: LibreOffice zeigte 60 Sekunden lang keinen "
                                                        "Fortschritt und wurde beendet.")
                                             .arg(request.source)};
             };
         },
         true, "LibreOffice zeigte 60 Sekunden lang keinen Fortschritt und wurde beendet."},
        {"the disk is full",
         [&] {
             // The archive is moved onto the full file system, so the failure comes when a letter
             // file is written there.
             fullDisk = std::make_unique<FullDisk>(folders.filePath(QStringLiteral("Voll")));
             ASSERT_TRUE(fullDisk->mounted()) << "a small file system could not be mounted (the test runs as root)";
             setSetting(SBIni->xBaseSettings.xFolderArchiv, folders.filePath(QStringLiteral("Voll")));
         },
         true, ".docx\" kann nicht geschrieben werden: "},
        // Without a note of the rows it read, a finished run could not remove exactly those.
        {"the host database is held while the run notes the rows it read",
         [&] {
             // Called with no rows before the hook is set. The LOCK TABLE below names
             // UebernahmeZeilen and would fail if the table did not exist by then.
             THostRowRemoval(*host).Store(0, {});
             RunCheckpoint::SetHook([&](const char *name) {
                 if (QByteArray(name) != RunCheckpoint::Phase2 || otherWorkstation)
                     return;
                 otherWorkstation.emplace(QStringLiteral("other_workstation"));
                 ASSERT_TRUE(otherWorkstation->open(hostDatabase->settings())) << otherWorkstation->lastError().toStdString();
                 otherUnit.emplace(*otherWorkstation);
                 // The server lets a single table be held, so the table of the notes is taken.
                 // SQLite has one write lock for the file, so a write to the letter table blocks
                 // the note too.
                 if (GetParam() == dbtPostgres)
                     otherWorkstation->exec(QStringLiteral("LOCK TABLE UebernahmeZeilen IN EXCLUSIVE MODE"));
                 else
                     otherWorkstation->exec(QStringLiteral("UPDATE ZOZ18Einzelbrief_T SET NAME = NAME"));
             });
         },
         true, "Welche Zeilen der Einzelbriefe gelesen wurden, kann in der Host-Datenbank nicht vermerkt werden; die Aktion wird nicht "
               "abgeschlossen: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hostDb().exec("DELETE FROM ZOZ18Einzelbrief_T");
        deliver(2);
        ui.clear();
        window.memo.clear();
        // Taken before the arrangement, so that the comparison covers all the case does, including
        // a run that should not have been made.
        const int before = runs();
        c.arrange();
        ASSERT_FALSE(HasFatalFailure());

        driver->CallBackStartTransfer();

        // The faults are undone before anything is checked: counting the host rows and clearing
        // them for the next case need a free database.
        answer = nullptr;
        RunCheckpoint::SetHook(nullptr);
        otherUnit.reset();
        otherWorkstation.reset();
        // One case closes the host connection. It has to be open again before hostRows can count
        // and before the next case delivers.
        if (!host->DataBaseHost.isOpen()) {
            ASSERT_TRUE(host->MyOpenAll()) << host->xErrorText.toStdString();
        }
        EXPECT_EQ(runs(), before + (c.runCreated ? 1 : 0));
        // Read from the table instead of from the driver, so it is the newest run that was stored;
        // used only where the case expects one.
        const int run = scalar("SELECT MAX(Aktionsnummer) FROM Aktion").toInt();
        if (c.runCreated) {
            EXPECT_FALSE(finished(run));
            // Whatever letter file stands is whole.
            cAktion->SetAktion(run);
            // The folder may be empty or absent; then there is nothing to check.
            for (const QFileInfo &file : QDir(cAktion->GetFolder()).entryInfoList(QDir::Files)) {
                QFile f(file.filePath());
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                const QByteArray start = f.read(4);
                // A PDF file begins with "%PDF", and a .docx is a ZIP archive, which begins with
                // "PK". An empty or broken-off start fits neither.
                EXPECT_TRUE(start == "%PDF" || start.startsWith("PK")) << file.fileName().toStdString();
                // A working file left behind would look like a letter of the run.
                EXPECT_FALSE(file.fileName().startsWith(QLatin1Char('~'))) << file.fileName().toStdString();
            }
        }
        EXPECT_EQ(hostRows(), 2);
        // Some failures come as a dialog, others only as a memo line, so both are searched
        // together.
        const QStringList seen = ui.texts() + window.memo;
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const QString &line) { return line.contains(c.message); }))
            << c.message.toStdString() << "\nshown: " << joined(ui.texts()).toStdString() << "\nmemo: " << joined(window.memo).toStdString();
        EXPECT_EQ(window.memo.contains(Verdict), c.runCreated) << joined(window.memo).toStdString();
        EXPECT_FALSE(CentralVar().isCreatingDocs);
        EXPECT_FALSE(documentSession().isRunning());
        // Waits until the files of the run folder have been looked at, because unmounting takes
        // them away. The archive setting returns to the real disk after it.
        fullDisk.reset();
        setSetting(SBIni->xBaseSettings.xFolderArchiv, archive);
    }
}

// Bad rows of every kind in one delivery, in the letter tables and in the paper table: one run
// names each with table, row and column in the checks' one report, before any letter is built, and
// none of them becomes a template or an internal error. Values padded beyond their column's width
// fit once the padding is off and are not named. The same on SQLite, on the server and on the
// server with wide host columns; a value the server's own host schema cannot hold is not there
// to be named.
using RunDriverBadRows = RunDriverTest;

TEST_P(RunDriverBadRows, OneRunNamesEveryBadValueOfTheDeliveryBeforeAnyLetterIsBuilt)
{
    // The host column holds what the template column cannot.
    recreateHostTables([](QString schema) { return schema.replace("BRIEF_NAME            VARCHAR(50)", "BRIEF_NAME            VARCHAR(200)"); });
    // The tables were made anew behind two open host connections, the fixture's and the program's;
    // both are invalidated before they are used again.
    hostDb().invalidate();
    host->DataBaseHost.invalidate();
    // Letter 1 stays as it is, letters 2 to 5 each get one bad value, and letter 6 gets padded
    // values that must not be reported.
    deliver(6);
    // 6 + 114 = 120 characters: over the 100 that a template name may have, but within the 200 of
    // the widened host column, so the value can be stored and has to be caught by the checks.
    const QString longName = QStringLiteral("KREDIT") + QString(114, QLatin1Char('X'));
    // Finds the row by the key built from the letter's number, 2 giving a key that ends in 000002.
    // The column name is put into the text because a name cannot be bound as a parameter.
    const auto change = [&](int letter, const QString &column, const QVariant &value) {
        hostDb().exec(QStringLiteral("UPDATE ZOZ18Einzelbrief_T SET %1 = ? WHERE EMPF_PERS_NR = ?").arg(column),
                      {value, QStringLiteral("1960-01-01-00.00.00.%1").arg(letter, 6, 10, QLatin1Char('0'))});
    };
    change(2, QStringLiteral("EMPF_PERSONEN_NR"), QStringLiteral("47a2"));
    change(3, QStringLiteral("BRIEF_NAME"), longName);
    change(4, QStringLiteral("BRIEF_NAME"), QString());
    // Blanks alone count as a missing value, but the report is expected to quote them as they were
    // delivered.
    change(5, QStringLiteral("EMPF_ADRESS_ID"), QStringLiteral("  "));
    // Padded far beyond the columns' widths, but fitting without the padding.
    change(6, QStringLiteral("NAME"), QStringLiteral("Empfänger 6") + QString(150, QLatin1Char(' ')));
    change(6, QStringLiteral("BRIEFANREDE_1"), QStringLiteral("Sehr geehrter Herr Krüger,") + QString(300, QLatin1Char(' ')));
    change(6, QStringLiteral("ANSCHRIFT_ZEILE_4"), QStringLiteral("Hauptstraße 1") + QString(150, QLatin1Char(' ')));
    const QString table = host->CheckedTable(CentralVar().TableNameEinzel);
    const QString papers = host->CheckedTable(CentralVar().TableNameBriefUnterlagen);
    // One expected line of the report; its parts are handed to BadValueText in this order.
    struct Bad {
        QString table;
        // Counted from 1 in the order of reading, not of delivery. Letter 4 without a name comes
        // first, then letters 1, 2, 5 and 6 with the name KREDIT as rows 2 to 5, and letter 3 with
        // its longer name as row 6. So letter 2 is named as row 3 and letter 5 as row 4.
        int row;
        const char *column;
        QVariant value;
        QString problem;
    };
    // The single letters are read in the order of their letter name and keys, a missing name first.
    QList<Bad> bad = {
        {table, 3, "EMPF_PERSONEN_NR", QStringLiteral("47a2"), QStringLiteral("Der Wert ist keine gültige Personennummer.")},
        {table, 6, "BRIEF_NAME", longName, QStringLiteral("Der Wert ist länger als die erlaubten 100 Zeichen.")},
        {table, 1, "BRIEF_NAME", QVariant(), QStringLiteral("Der Wert fehlt.")},
        {table, 4, "EMPF_ADRESS_ID", QStringLiteral("  "), QStringLiteral("Der Wert fehlt.")},
    };
    // The papers in the order they were delivered.
    const QString longPaper = QStringLiteral("Einkommensteuerbescheid ") + QString(276, QLatin1Char('2'));
    // 11 + 49 = 60 characters where 50 are allowed; the paper name above it has 24 + 276 = 300
    // where 255 are allowed.
    const QString longKeyDate = QStringLiteral("31.12.2023 ") + QString(49, QLatin1Char('x'));
    const struct {
        HostRow row;
        // False for a value that a host column of limited width would refuse; such a row is
        // delivered only where the host holds any length. The padded first row fits everywhere,
        // because PostgreSQL cuts surplus trailing blanks instead of refusing them.
        bool fitsEveryHost;
        // A null pointer marks a row without fault, which is delivered but must not be named.
        const char *column;
        QVariant value;
        QString problem;
    } paperRows[] = {
        {paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("Selbstauskunft") + QString(300, QLatin1Char(' ')), QStringLiteral("31.12.2023")),
         true, nullptr, {}, {}},
        {paperRow(QStringLiteral("KREDIT"), Recipient, longPaper, QStringLiteral("31.12.2023")), false, "UTLG_NAME", longPaper,
         QStringLiteral("Der Wert ist länger als die erlaubten 255 Zeichen.")},
        {paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("Gehaltsnachweise"), longKeyDate), false, "UTLG_STICHTAG", longKeyDate,
         QStringLiteral("Der Wert ist länger als die erlaubten 50 Zeichen.")},
        {paperRow(QStringLiteral("KREDIT"), Recipient, QString(), QStringLiteral("31.12.2023")), true, "UTLG_NAME", QVariant(),
         QStringLiteral("Der Wert fehlt.")},
    };
    QList<HostRow> delivered;
    for (const auto &paper : paperRows) {
        if (!paper.fitsEveryHost && !hostHoldsAnyLength())
            continue;
        delivered << paper.row;
        // The row's number is its position among the rows really delivered. The missing paper name
        // is row 4 where all four go in, but row 2 where the two long ones are left out.
        if (paper.column)
            bad.append({papers, int(delivered.size()), paper.column, paper.value, paper.problem});
    }
    writeHost({}, {}, delivered);
    // The host checks of the plausibility run.
    checks.duringPlausi = [this] {
        // Lets the faked check step run the builder's real check of the host rows. The returned
        // count is not used; what matters is what the check reports.
        int missing = 0;
        builder->Plausi(missing);
    };

    driver->CallBackStartTransfer();

    const QString memo = joined(window.memo);
    // The expected lines come from the same function that the program uses, so this checks which
    // values are named, with which row and column, and not the wording.
    for (const Bad &b : bad) {
        const QString line = QStringLiteral("FEHLER: ") + TDataModuleHost::BadValueText(b.table, b.row, QLatin1String(b.column), b.value, b.problem);
        EXPECT_TRUE(window.memo.contains(line)) << line.toStdString() << "\nmemo: " << memo.toStdString();
    }
    // Named in the same report, once each, and nothing else.
    EXPECT_EQ(memo.count(QStringLiteral("Fehlerhafte Hostdaten")), bad.size()) << memo.toStdString();
    EXPECT_TRUE(inOrder(window.memo, {"Phase 1 - Plausibilitätsprüfungen", "FEHLER: Fehlerhafte Hostdaten in Tabelle \"Brief_Unterlagen_T\"*"}))
        << memo.toStdString();
    // No letter at all may exist, not even for letters 1 and 6, whose values are in order.
    EXPECT_EQ(count(QStringLiteral("Dokument")), 0);
    // Counts the letter rows only; the delivered paper rows are not among the six.
    EXPECT_EQ(hostRows(), 6);
    EXPECT_FALSE(driver->Finished());
    // The overlong name must not have been stored as a template while the checks were looking at
    // it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Vorlage WHERE LENGTH(Vorlagename) > 100")).toInt(), 0);
    EXPECT_FALSE(memo.contains(QStringLiteral("Ungültiger Vorlagenname"))) << memo.toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("Interner Fehler"))) << memo.toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("Fehlercode"))) << memo.toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("Phase 2 - Einlesen der Hostdaten"))) << memo.toStdString();
}

// A TEST_P runs only where its suite is instantiated. This suite has its own macro, so that it
// also covers the server with wide host columns.
KELMIRAD_HOST_BACKENDS(RunDriverBadRows);

// The program ends between the run's finishing unit and the removal of its host rows: the run is
// finished and its rows are still there.
int RunEndingBetweenTheCommits(RunDriverTest &t)
{
    // The exception takes the place of the program's end at the one point where the finished state
    // is stored and the removal has not begun.
    RunCheckpoint::SetHook([](const char *name) {
        if (QByteArray(name) == RunCheckpoint::BetweenCommits)
            throw std::runtime_error("Programm beendet");
    });
    // The exception does not come out of this call, so the hook is taken off again and later
    // starts run undisturbed.
    t.driver->CallBackStartTransfer();
    RunCheckpoint::SetHook(nullptr);
    return t.driver->Aktionsnummer();
}

// The last line of a run's log about its host tables.
QString hostLine(const QStringList &log)
{
    // Searches from the end, because a run whose rows were removed has two such lines, the
    // announcement and then the result. A log that stops at the announcement marks a removal that
    // did not happen. The signed index lets the loop end at -1.
    for (qsizetype i = log.size() - 1; i >= 0; --i)
        if (log[i].startsWith(QStringLiteral("Host-Tabellen")))
            return log[i];
    return QString();
}

// The host delivered again after the program ended between the run's finishing unit and the
// removal of its host rows: the same rows again, and a correction of a row the run read. The next
// start removes only the rows the run read, as it read them; the rest is built.
TEST_P(RunDriver, RecoveryRemovesOnlyTheRowsTheFinishedRunReadAsItReadThem)
{
    deliver(2);
    // The first run read two rows, built two letters and is finished, but both rows are still in
    // the host table.
    const int first = RunEndingBetweenTheCommits(*this);
    ASSERT_TRUE(finished(first));
    ASSERT_EQ(hostLine(logOf(first)), TclsRunDriver::EmptyingLine);
    ASSERT_EQ(count("Dokument", "Aktionsnummer = ?", {first}), 2);
    // The second row no longer has the content that the first run read, so it counts as new from
    // here on.
    hostDb().exec("UPDATE ZOZ18Einzelbrief_T SET NAME = 'Berichtigt' WHERE EMPF_PERS_NR = ?", {QStringLiteral("1960-01-01-00.00.00.000002")});
    deliver(2);
    deliver(5, 10);
    const int before = runs();
    // 2 old rows, the same 2 delivered again and 5 others make 9. Only one still belongs to the
    // finished run: the second was corrected, and the repeated copy of the first is not counted
    // along with it.
    const QString question = TclsRunDriver::RecoveryQuestion(first, 9, 1);

    ui.clear();
    // With the answer No nothing may happen: no new run, and all 9 rows stay for the next attempt.
    ui.pushConfirm(false);
    driver->CallBackStartTransfer();
    EXPECT_TRUE(ui.hasShown(question)) << joined(ui.texts()).toStdString();
    EXPECT_EQ(runs(), before);
    EXPECT_EQ(hostRows(), 9);

    ui.clear();
    ui.pushConfirm(true);
    driver->CallBackStartTransfer();
    EXPECT_TRUE(ui.hasShown(question));
    const QStringList log = logOf(first);
    // Both lines go into the log of the finished run, not of the one that follows: one row
    // removed, 9 - 1 = 8 left.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{TclsRunDriver::EmptiedLine, TclsRunDriver::StayedText("ZOZ18Einzelbrief_T", 8)}))
        << joined(log).toStdString();
    // The new delivery's run follows at once, with the corrected row and the second delivery.
    EXPECT_EQ(runs(), before + 1);
    EXPECT_TRUE(finished(driver->Aktionsnummer()));
    // One letter for each of the 8 rows that the recovery left.
    EXPECT_EQ(count("Dokument", "Aktionsnummer = ?", {driver->Aktionsnummer()}), 8);
    // The corrected row and the repeated delivery of the old one are two rows for the same
    // recipient, so both get a letter.
    EXPECT_EQ(count("Dokument", "Aktionsnummer = ? AND EmpfPersnr = ?", {driver->Aktionsnummer(), QStringLiteral("1960-01-01-00.00.00.000002")}), 2);
    EXPECT_EQ(count("Dokument", "Aktionsnummer = ?", {first}), 2);
    EXPECT_EQ(hostRows(), 0);
    ui.clear();
    // Nothing of the first run is left to be settled, so a further start must not ask again.
    driver->CallBackStartTransfer();
    EXPECT_FALSE(ui.hasShown(question));
}

// While another workstation holds the delivery, the rows a finished run left are neither counted
// nor asked for nor removed: that run may be reading them.
TEST_P(RunDriver, TheRecoveryWaitsForTheClaimOfTheDelivery)
{
    deliver(2);
    const int first = RunEndingBetweenTheCommits(*this);
    ASSERT_TRUE(finished(first));
    // A connection of its own plays the part of the other workstation on the same host database.
    Database other(QStringLiteral("andere_arbeitsstation"));
    ASSERT_TRUE(other.open(hostDatabase->settings())) << other.lastError().toStdString();
    {
        THostClaim claim(other);
        THostClaim::Holder holder;
        // Takes the claim as user bernd at workplace ap2; both names have to appear in the message
        // to the refused user.
        ASSERT_TRUE(claim.Take(QStringLiteral("bernd"), QStringLiteral("ap2"), holder));
        // On a SQLite file a workstation is told by its computer: this one is another.
        if (GetParam() == dbtSqlite)
            other.exec(QStringLiteral("UPDATE UebernahmeSperre SET Sitzung = 'anderer-rechner/1'"));
        ui.clear();
        driver->CallBackStartTransfer();
        EXPECT_FALSE(ui.hasShown(TclsRunDriver::RecoveryQuestion(first, 2, 2))) << joined(ui.texts()).toStdString();
        // The pattern ends after "seit" because the time of the claim follows there.
        EXPECT_TRUE(inOrder(ui.texts(), {"Eine andere Übernahme arbeitet bereits mit diesen Hostdaten: Benutzer bernd am Arbeitsplatz ap2 seit *"}))
            << joined(ui.texts()).toStdString();
        EXPECT_EQ(hostRows(), 2);
        // The log of the finished run still ends with the announcement, so the refused start has
        // not touched its recovery.
        EXPECT_EQ(hostLine(logOf(first)), TclsRunDriver::EmptyingLine);
        // Deletes the claim's row directly, which frees the delivery for the start below.
        other.exec(QStringLiteral("DELETE FROM UebernahmeSperre"));
    }
    // Once the delivery is free, the recovery comes.
    ui.clear();
    ui.pushConfirm(true);
    driver->CallBackStartTransfer();
    EXPECT_TRUE(ui.hasShown(TclsRunDriver::RecoveryQuestion(first, 2, 2))) << joined(ui.texts()).toStdString();
    EXPECT_EQ(hostRows(), 0);
}

TEST_P(RunDriver, ATestRunSwitchesAdvisersFromTheHostOffAndOnAgainAlsoWhenAPhaseThrows)
{
    // Switched on so that there is something to switch off. RunTestdaten has to put it back on
    // both ways out, after a clean run and after an exception.
    setSetting(ini->xBaseSettings.xBeraterVomHost, true);
    CentralVar().PutEinzelBrief = true;
    CentralVar().PutSammelBrief = false;
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "phase throws" : "clean");
        // The demo letters wait in the main database; the host tables are empty.
        hostDb().exec("DELETE FROM ZOZ18Einzelbrief_T");
        // The rows go through the host table only to be copied to the demo tables. The host table
        // is emptied again, so the letters of the run can only come from the demo data.
        deliver(2);
        copyHostToDemo();
        hostDb().exec("DELETE FROM ZOZ18Einzelbrief_T");
        window.memo.clear();
        window.history.clear();
        ui.clear();
        // Starts as true, so the check after the run also fails if the callback was never reached.
        bool duringRun = true;
        checks.duringPlausi = [&] {
            // Reads the setting in the middle of the run, the only moment at which it should be
            // off.
            duringRun = SBIni->xBaseSettings.xBeraterVomHost->ReadBoole();
            if (throws)
                throw std::runtime_error("Plausi unterbrochen");
        };
        const int result = driver->RunTestdaten(false);
        // Searches the window's history, not its memo, because the two notices enclose the run:
        // the first is expected before phase 0, the second after it.
        EXPECT_TRUE(inOrder(window.history, {"Bei Testdaten wird die Option Beraterdaten vom Host kurzfristig deaktiviert.", "Phase 0 - Vorarbeiten",
                                             "Bei Testdaten wurde die Option Beraterdaten vom Host wieder aktiviert."}))
            << joined(window.history).toStdString();
        EXPECT_FALSE(duringRun);
        EXPECT_TRUE(SBIni->xBaseSettings.xBeraterVomHost->ReadBoole());
        // No import of advisers was asked of the faked checks, so the setting was not just off but
        // had its effect.
        EXPECT_TRUE(checks.beraterKinds.isEmpty());
        EXPECT_TRUE(cAktion->IsTestAktion(driver->Aktionsnummer()));
        // The return value tells the two ends apart: 1 for a finished run, -1 when a phase threw.
        EXPECT_EQ(result, throws ? -1 : 1);
        EXPECT_EQ(count("Dokument", "Aktionsnummer = ?", {driver->Aktionsnummer()}), throws ? 0 : 2);
        EXPECT_EQ(finished(driver->Aktionsnummer()), !throws);
        // An exception from a phase ends the run like any other failure: its text is shown and
        // logged, and the verdict follows. The pattern allows for more text after the exception's
        // own.
        if (throws) {
            EXPECT_TRUE(ui.hasShown("Plausi unterbrochen"));
            EXPECT_TRUE(inOrder(logOf(driver->Aktionsnummer()), {"Phase 1 - Plausibilitätsprüfungen", "Plausi unterbrochen*"}));
            EXPECT_TRUE(window.memo.contains(Verdict));
        }
    }
}

// Runs each test of the suite once per backend; GetParam in the tests tells which one is in use.
KELMIRAD_BACKENDS(RunDriver);

} // namespace
} // namespace kelmirad::test
