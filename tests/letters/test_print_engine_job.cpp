/*
 * Runs whole print jobs against a database and a converter whose answers the tests script.
 * prepare() builds the letters, drops their customers and writes one template. A test then shapes
 * the outcome through fixture members such as answer, holdBack and onRequest, starts the job and
 * compares rows, files, memo, run log and raised reports. The answer callback runs in the middle
 * of the job, so it can also look at the state the engine has reached by then. Loops over cases
 * reuse the same letters, so a case starts from whatever the one before it left, unless it resets
 * it.
 */
#include "PrintEngineFixture.h"

#include "CentralVar.h"
#include "RaisedReport.h"
#include "clsPanicDetect.h"
#include "clsPapierkategorie.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFile>

namespace kelmirad::test {
namespace {

class PrintEngineJob : public PrintEngineTest {
protected:
    // Letters for n recipients of the template "KREDIT", each with one own customer.
    void prepare(int letters, const QString &body = p(QStringLiteral("{Name}")))
    {
        QList<LetterRow> rows;
        for (int i = 1; i <= letters; ++i) {
            LetterRow row;
            // The counter is padded to six digits, so recipient 1 ends in 000001. The
            // single-letter test filters by exactly this key, so a change here has to be made
            // there too.
            row.empfPersNr = QStringLiteral("1960-01-01-00.00.00.%1").arg(i, 6, 10, QLatin1Char('0'));
            row.adressID = QStringLiteral("2001-01-01-00.00.00.%1").arg(i, 6, 10, QLatin1Char('0'));
            row.empfPersonenNr = QString::number(4700 + i);
            row.name = QStringLiteral("Empfänger %1").arg(i);
            rows << row;
        }
        buildLetters(rows);
        dropCustomers();
        writeTemplate(QStringLiteral("KREDIT"), body);
        vorlagenr = vorlage->GetVorlagenr(QStringLiteral("KREDIT"));
    }
    // Gives only the first 40 bytes, as Latin-1 so that each byte becomes one character. A file
    // that cannot be opened gives a marker text, so a vanished file compares unequal to its
    // earlier content instead of looking empty.
    QString readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().left(40)) : QStringLiteral("<fehlt>");
    }
    // Lists the whole folder the letter lies in, not just that letter's files. The letters of a
    // run share the folder, so six letters with Word and PDF files give 12 entries. Directories
    // are left out.
    QStringList folderFiles(int dokumentID) { return QDir(QFileInfo(letterPath(dokumentID)).absolutePath()).entryList(QDir::Files); }

    // Set by prepare(); the tests use it to change the template's letter type or attachment.
    int vorlagenr = 0;
};

// A display that remembers what the run window would show.
class RecordingDisplay : public TPrintEngineDisplay {
public:
    void SetSpeedLight(int gapClass) override { lights << gapClass; }
    void SetSpeedText(const QString &text) override { texts << text; }
    void SetLetterCounter(int count) override { counter = count; }
    QList<int> lights;
    QStringList texts;
    int counter = 0;
};

// Keeps every value and text in order, so a test can check the whole course of the bar and not
// just its end. It never reports a cancel, so a job that stops early in these tests was stopped by
// something else.
class CountingProgress : public Progress {
public:
    void setMaximum(int maximum) override { this->maximum = maximum; }
    void setValue(int value) override { values << value; }
    void setText(const QString &text) override { texts << text; }
    bool wasCancelled() const override { return false; }
    int maximum = 0;
    QList<int> values;
    QStringList texts;
};

TEST_P(PrintEngineJob, SheetsAndPaperCategoryFollowPagesAttachmentsDuplexAndLetterType)
{
    prepare(1);
    const int dokumentID = letterIds().value(0);
    db().exec(QStringLiteral("INSERT INTO Papierkategorie (IDPapierkategorie, Bezeichnung, MaxSeiten) VALUES (1, 'Klein', 8), (2, 'Groß', 12)"));
    // The categories were inserted by plain SQL, so the query and its cache are refilled before
    // the job looks up a category.
    cPapierKategorie->BuildSQL();
    cPapierKategorie->GetPapkatCache().FillCache();
    db().exec(QStringLiteral("DELETE FROM DokumentKundeUnterlagen"));
    db().exec(QStringLiteral("INSERT INTO Unterlagentexte (Unterlagentext, Dokument, DokumentSeiten) VALUES ('Bilanz', 'bilanz.pdf', 2), "
                             "('Steuerbescheid', 'steuer.pdf', 3)"));
    unterlage->BuildSQL();
    db().exec(QStringLiteral("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, Stichtag) VALUES "
                             "(?, 1, 1, 'Bilanz', '31.12.2022'), (?, 1, 2, 'Steuerbescheid', '31.12.2022')"),
              {dokumentID, dokumentID});
    ASSERT_EQ(vorlage->SetVorlagenDokument(vorlagenr, QStringLiteral("anhang.pdf"), QString(), 1, true), 1);
    ASSERT_EQ(ini->xStBModulSettings.xModulActive->Write(true), 1);

    // The papers have 2 and 3 pages and the template's attachment 1, which adds 6 to the letter.
    // Three pages give 9 sheets for type E and 10 for type B, which carries one more. In duplex
    // each document rounds up by itself: 2 + 1 + 2 + 1 + 1 = 7. The category is the smallest that
    // holds the sheets, so 7 fits into 8 and 10 needs 12, while 26 fits nowhere and gives -1. A
    // failed layout stores -1 sheets and category 0.
    const struct {
        const char *name;
        bool duplex;
        QString typ;
        int pages;   // -1: the layout fails
        int sheets;
        int category;
        int lists;
    } cases[] = {
        {"B letter", false, QStringLiteral("B"), 3, 10, 2, 1},
        {"B letter in duplex", true, QStringLiteral("B"), 3, 7, 1, 1},
        {"E letter", false, QStringLiteral("E"), 3, 9, 2, 0},
        {"too many sheets", false, QStringLiteral("E"), 20, 26, -1, 0},
        {"layout failed", false, QStringLiteral("B"), -1, -1, 0, 1},
    };
    // Without PDF files the layout only serves to count pages, so a failed layout still leaves a
    // finished letter and a successful job. With PDF files wanted the same failure ends the job,
    // as AFailedLetterLeavesItsOldFilesAndRowAndEndsTheJob shows.
    ASSERT_EQ(ini->xBaseSettings.xBriefeAlsPDF->Write(false), 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        steuerberaterListen.clear();
        ASSERT_EQ(ini->xPapKatSettings.xIsDuplex->Write(c.duplex), 1);
        ASSERT_EQ(vorlage->SetBriefTyp(vorlagenr, c.typ), 1);
        answer = [&c](const ConversionRequest &request) {
            if (c.pages < 0)
                return ConversionResult{request.source, request.target, false, -1, QStringLiteral("Die Datei ist beschädigt.")};
            return ConversionResult{request.source, request.target, true, c.pages, QString()};
        };
        ASSERT_EQ(startJob(), 1) << memoText().toStdString();
        const QVariantList stored = dokumentRow(dokumentID, QStringLiteral("AnzahlSeiten, IDPapierkategorie, Erzeugt"));
        EXPECT_EQ(stored.value(0).toInt(), c.sheets);
        EXPECT_EQ(stored.value(1).toInt(), c.category);
        EXPECT_TRUE(Database::normalise(stored.value(2), QMetaType::Bool).toBool());
        EXPECT_EQ(steuerberaterListen.size(), c.lists);
        // The exact list also proves that neither a PDF nor a temporary file stays behind.
        EXPECT_EQ(folderFiles(dokumentID), QStringList{QStringLiteral("00000001.docx")});
    }
    EXPECT_TRUE(runLog().contains(QStringLiteral("Seitenzahl von Dokument 1 nicht ermittelt: Die Datei ist beschädigt."))) << runLog().join('\n').toStdString();
}

TEST_P(PrintEngineJob, LettersFinishingOutOfOrderAreEachStoredOnceWithTheirPdf)
{
    prepare(6);
    // Set before the session is stopped and started again, so that the new session begins with it.
    holdBack = 6;
    documentSession().stop();
    ASSERT_EQ(documentSession().start(), 1);
    ASSERT_EQ(ini->xBaseSettings.xBriefeAlsPDF->Write(true), 1);
    answer = [](const ConversionRequest &request) {
        // The source is a temporary file such as ~00000004.docx; skipping the tilde and taking
        // eight digits gives 4. Answering with the letter's own number as its page count makes an
        // answer stored on the wrong row visible.
        const int id = QFileInfo(request.source).fileName().mid(1, 8).toInt();
        return ConversionResult{request.source, request.target, true, id, QString()};
    };
    CountingProgress progress;
    ASSERT_EQ(engine->StartPrintJob(run, &progress), 1) << memoText().toStdString();
    EXPECT_EQ(progress.maximum, 6);
    // value() with an index yields 0 for an empty list, so a job that reported no progress fails
    // the check instead of crashing the test.
    EXPECT_EQ(progress.values.value(progress.values.size() - 1), 6);
    EXPECT_FALSE(progress.texts.filter(QStringLiteral("Briefen erzeugt, ")).filter(QStringLiteral(" warten auf LibreOffice")).isEmpty())
        << progress.texts.join('\n').toStdString();
    EXPECT_EQ(progress.texts.value(progress.texts.size() - 1), QStringLiteral("6 von 6 Briefen erzeugt"));
    EXPECT_EQ(counters.requests, 6);
    for (int id : letterIds()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(dokumentRow(id, QStringLiteral("AnzahlSeiten")).value(0).toInt(), id);
        // The dot after the padded number keeps the match to this letter: its .docx and its .pdf.
        EXPECT_EQ(folderFiles(id).filter(QStringLiteral("%1.").arg(id, 8, 10, QLatin1Char('0'))).size(), 2);
        EXPECT_TRUE(partText(id).startsWith(QStringLiteral("Empfänger %1").arg(id)));
    }
    EXPECT_EQ(folderFiles(1).size(), 12);
}

TEST_P(PrintEngineJob, AFailedLetterLeavesItsOldFilesAndRowAndEndsTheJob)
{
    prepare(3);
    ASSERT_EQ(ini->xBaseSettings.xBriefeAlsPDF->Write(true), 1);
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    const QString oldWord = readFile(letterPath(2));
    const QVariantList oldRow = dokumentRow(2, QStringLiteral("AnzahlSeiten, ErzeugtAm"));
    // The new name makes a letter produced by the second job differ from the first one, so the
    // checks can tell whether old or new content is in place.
    db().exec(QStringLiteral("UPDATE Empfaenger SET Nachname = 'Neu'"));

    const struct {
        const char *name;
        std::function<void()> damage;
        QString report;
        // What the job raises once it has cleaned up; a failed layout is only logged.
        QString raised;
    } cases[] = {
        {"layout fails with PDF files wanted",
         [this] {
             answer = [](const ConversionRequest &request) {
                 if (request.source.endsWith(QLatin1String("~00000002.docx")))
                     return ConversionResult{request.source, request.target, false, -1, QStringLiteral("LibreOffice hängt.")};
                 return ConversionResult{request.source, request.target, true, 2, QString()};
             };
         },
         QStringLiteral("Fehlercode 130 - %1: LibreOffice hängt."), QString()},
        {"saving fails four times",
         [this] {
             answer = nullptr;
             // A directory now occupies the name of letter 2's temporary file, so no file can be
             // written there, however often the engine tries.
             QDir().mkpath(QFileInfo(letterPath(2)).absolutePath() + QStringLiteral("/~00000002.docx"));
         },
         QStringLiteral("Fehlercode 130 - %1: "), QStringLiteral("FEHLER - clsPrintEngine: Fehlercode 101; Dokument 2")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        memo.lines.clear();
        c.damage();
        int result = 0;
        EXPECT_EQ(raisedReport([&] { result = startJob(); }), c.raised);
        // The return value is checked only in the case that raises nothing; the other case is
        // judged by its report.
        if (c.raised.isEmpty()) {
            EXPECT_EQ(result, -1);
        }
        EXPECT_TRUE(memoText().contains(c.report.arg(letterPath(2)))) << memoText().toStdString();
        EXPECT_EQ(readFile(letterPath(2)), oldWord);
        EXPECT_EQ(dokumentRow(2, QStringLiteral("AnzahlSeiten, ErzeugtAm")), oldRow);
        // folderFiles() lists files only, so the directory that blocks the name in the second case
        // does not count; a temporary file left by the first case would.
        EXPECT_FALSE(folderFiles(2).join(' ').contains(QLatin1Char('~')));
        // Letter 1 came before the failure and keeps its new version: a failed letter does not
        // undo the ones already stored.
        EXPECT_TRUE(partText(1).contains(QStringLiteral("Neu")));
    }
    // Every try's message is kept: the four tries of the letter are told one per line.
    EXPECT_GE(memoText().count(QStringLiteral("~00000002.docx")), 4) << memoText().toStdString();
}

TEST_P(PrintEngineJob, ARowThatCannotBeStoredPutsTheFilesOfItsGroupBack)
{
    prepare(3);
    ASSERT_EQ(ini->xBaseSettings.xBriefeAlsPDF->Write(true), 1);
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    QStringList oldFiles;
    for (int id : letterIds())
        oldFiles << readFile(letterPath(id)) + readFile(letterPath(id, true));
    const QVariantList oldRow = dokumentRow(2, QStringLiteral("AnzahlSeiten, ErzeugtAm"));
    db().exec(QStringLiteral("UPDATE Empfaenger SET Nachname = 'Neu'"));
    // Both triggers refuse just the update of letter 2. SQLite can raise the error within the
    // trigger itself, while PostgreSQL needs a trigger function for it.
    if (GetParam() == dbtSqlite) {
        db().exec(QStringLiteral("CREATE TRIGGER gesperrt BEFORE UPDATE ON Dokument WHEN NEW.DokumentID = 2 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    } else {
        db().exec(QStringLiteral("CREATE FUNCTION gesperrt() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'gesperrt'; END $$ LANGUAGE plpgsql"));
        db().exec(QStringLiteral("CREATE TRIGGER gesperrt BEFORE UPDATE ON Dokument FOR EACH ROW WHEN (NEW.DokumentID = 2) EXECUTE FUNCTION gesperrt()"));
    }
    memo.lines.clear();
    // The first job stored 1 page per letter and this one answers 3, so the stored number tells
    // which job a row comes from.
    answer = [](const ConversionRequest &request) { return ConversionResult{request.source, request.target, true, 3, QString()}; };
    // The letters' table reports the refused row itself; the job puts the files back before that
    // report reaches the user.
    const QString raised = raisedReport([this] { startJob(); });
    EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsDokument: Fehlercode 108; ")) && raised.contains(QStringLiteral("gesperrt")))
        << raised.toStdString();
    EXPECT_TRUE(memoText().contains(QStringLiteral("Fehlercode 130"))) << memoText().toStdString();
    for (int id : letterIds()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(readFile(letterPath(id)) + readFile(letterPath(id, true)), oldFiles.value(id - 1));
        // Letters 1 and 3 were not refused, yet they keep their old page number as well: the group
        // is stored as a whole or not at all.
        EXPECT_EQ(dokumentRow(id, QStringLiteral("AnzahlSeiten")).value(0).toInt(), 1);
        EXPECT_EQ(folderFiles(id).size(), 6);
    }
    EXPECT_EQ(dokumentRow(2, QStringLiteral("AnzahlSeiten, ErzeugtAm")), oldRow);

    // PostgreSQL requires the table in DROP TRIGGER, and SQLite does not accept it.
    db().exec(QStringLiteral("DROP TRIGGER gesperrt") + (GetParam() == dbtSqlite ? QString() : QStringLiteral(" ON Dokument")));
    EXPECT_EQ(startJob(), 1) << "the engine is free for the next job " << memoText().toStdString();
    EXPECT_EQ(dokumentRow(2, QStringLiteral("AnzahlSeiten")).value(0).toInt(), 3);
}

TEST_P(PrintEngineJob, WordRestartsBeforeEveryThirdLetterAfterTheLettersHandedOver)
{
    prepare(7);
    holdBack = 3;
    CentralVar().WordReboot = 3;
    const int startsBefore = counters.starts;
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    EXPECT_EQ(runLog().count(QStringLiteral("Word startet neu.")), 3);
    // Counted as a difference, because the converter was already started before this job. The
    // number must match the restarts told in the run log.
    EXPECT_EQ(counters.starts - startsBefore, 3);
    // Each letter still has its page number, so no layout asked for before a restart was lost by
    // it.
    for (int id : letterIds())
        EXPECT_EQ(dokumentRow(id, QStringLiteral("AnzahlSeiten")).value(0).toInt(), 1) << id;
    EXPECT_EQ(engine->DocCn(), 7);
}

TEST_P(PrintEngineJob, DebugSwitchesSkipWordWorkOrSaving)
{
    prepare(2);
    ASSERT_EQ(vorlage->SetBriefTyp(vorlagenr, QStringLiteral("B")), 1);
    ASSERT_EQ(ini->xStBModulSettings.xModulActive->Write(true), 1);
    // Debug mode asks for no layout and leaves the rows untouched. The other switch does the work
    // and stores the row but leaves no file. Both still count the letters and make the tax
    // adviser's lists.
    const struct {
        const char *name;
        bool debugMode;
        bool doNotSave;
        bool created;
    } cases[] = {{"debug mode", true, false, false}, {"do not save", false, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same rows, so they are set back first; otherwise a created flag from
        // an earlier job could pass for the result of this one.
        db().exec(QStringLiteral("UPDATE Dokument SET Erzeugt = FALSE, AnzahlSeiten = 0"));
        steuerberaterListen.clear();
        const int requests = counters.requests;
        CentralVar().DebugMode = c.debugMode;
        CentralVar().DebugDoNotSave = c.doNotSave;
        cPanicdetect->Clear();
        ASSERT_EQ(startJob(), 1) << memoText().toStdString();
        EXPECT_EQ(engine->DocCn(), 2);
        // Without Word work there is no pace to watch: the slow-run monitor is not asked.
        EXPECT_EQ(cPanicdetect->Cn(), c.created ? 2 : 0);
        EXPECT_EQ(steuerberaterListen, (QStringList{QStringLiteral("%1/1").arg(run), QStringLiteral("%1/2").arg(run)}));
        EXPECT_EQ(counters.requests - requests, c.created ? 2 : 0);
        for (int id : letterIds()) {
            EXPECT_EQ(Database::normalise(dokumentRow(id, QStringLiteral("Erzeugt")).value(0), QMetaType::Bool).toBool(), c.created);
            // The 2 is one laid-out page plus the extra sheet that a type B letter carries.
            EXPECT_EQ(dokumentRow(id, QStringLiteral("AnzahlSeiten")).value(0).toInt(), c.created ? 2 : 0);
            EXPECT_TRUE(folderFiles(id).isEmpty());
        }
    }
}

TEST_P(PrintEngineJob, TheSlowRunMonitorWarnsRestartsWordOrAbortsTheJob)
{
    prepare(8);
    // The reported seconds fit an average in which the first letter counts with a gap of zero: 45
    // * 3 / 4 = 33.75, told as 34, and 120 * 6 / 7 = 102.86, told as 103. The first case only
    // warns and the job goes on; the second aborts it. Both set the restart interval to 10.
    const struct {
        const char *name;
        int gapSeconds;
        int result;
        int wordReboot;
        QString report;
        int light;
    } cases[] = {
        {"slow", 45, 1, 10, QStringLiteral("Erzeugen der Dokumente relativ langsam. (34 Sekunden)"), 2},
        {"too slow", 120, -1, 10, QStringLiteral("FEHLER: Erzeugen der Dokumente zu langsam.(103 Sekunden)"), 3},
    };
    RecordingDisplay display;
    engine->SetDisplay(&display);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        memo.lines.clear();
        cPanicdetect->Clear();
        CentralVar().WordReboot = 0;
        answer = [this, &c](const ConversionRequest &request) {
            // Moves the fixture's clock forward by the gap, in milliseconds, so the test itself
            // does not have to wait.
            clock.advance(qint64(c.gapSeconds) * 1000);
            return ConversionResult{request.source, request.target, true, 1, QString()};
        };
        CountingProgress progress;
        // The raised report has its own opening, so mid(8) cuts the eight characters of "FEHLER: "
        // from the memo text before the rest is compared.
        if (c.result < 0)
            EXPECT_EQ(raisedReport([&] { engine->StartPrintJob(run, &progress); }), QStringLiteral("FEHLER - clsPrintEngine: Fehlercode 132; ") + c.report.mid(8));
        else
            EXPECT_EQ(engine->StartPrintJob(run, &progress), c.result);
        EXPECT_TRUE(memoHas(c.report)) << memoText().toStdString();
        EXPECT_EQ(CentralVar().WordReboot, c.wordReboot);
        EXPECT_EQ(display.lights.value(display.lights.size() - 1), c.light);
    }
    // The display lives on this function's stack while the engine belongs to the fixture, so the
    // engine must let go of it before the test returns.
    engine->SetDisplay(nullptr);
    EXPECT_TRUE(display.texts.contains(QStringLiteral("45 Sekunden / 34 Sekunden"))) << display.texts.join('\n').toStdString();
}

// LibreOffice may lay the first letter out long after the engine has made all of them: bar and
// counter move as each letter is made, the text says how many still wait for their layout.
TEST_P(PrintEngineJob, BarAndCounterCountLettersAsTheyAreMadeBeforeTheirLayoutComesBack)
{
    prepare(4);
    holdBack = 4;
    documentSession().stop();
    ASSERT_EQ(documentSession().start(), 1);
    RecordingDisplay display;
    engine->SetDisplay(&display);
    CountingProgress progress;
    QList<int> valuesBeforeLayout;
    int counterBeforeLayout = -1;
    QStringList textsBeforeLayout;
    answer = [&](const ConversionRequest &request) {
        // Only the first answer takes the snapshot; -1 marks that none was taken yet. Later
        // answers would show a state in which some layouts are already back.
        if (counterBeforeLayout < 0) {
            valuesBeforeLayout = progress.values;
            counterBeforeLayout = display.counter;
            textsBeforeLayout = progress.texts;
        }
        return ConversionResult{request.source, request.target, true, 1, QString()};
    };
    ASSERT_EQ(engine->StartPrintJob(run, &progress), 1) << memoText().toStdString();
    engine->SetDisplay(nullptr);
    // The bar starts at 0 and moves once per letter, reaching 4 before the first layout has been
    // answered.
    EXPECT_EQ(valuesBeforeLayout, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(counterBeforeLayout, 4);
    EXPECT_EQ(textsBeforeLayout.value(textsBeforeLayout.size() - 1), QStringLiteral("4 von 4 Briefen erzeugt, 4 warten auf LibreOffice"))
        << textsBeforeLayout.join('\n').toStdString();
    EXPECT_EQ(progress.values.value(progress.values.size() - 1), 4);
    EXPECT_EQ(progress.texts.value(progress.texts.size() - 1), QStringLiteral("4 von 4 Briefen erzeugt"));
    EXPECT_EQ(display.counter, 4);
}

TEST_P(PrintEngineJob, AMissingTemplateIsToldAndNamedAndNothingIsWritten)
{
    prepare(2);
    QFile::remove(QDir(templateFolder()).filePath(QStringLiteral("KREDIT.docx")));
    EXPECT_EQ(raisedReport([this] { startJob(); }),
              QStringLiteral("FEHLER - clsPrintEngine: Fehlercode 101; Dokument 1 Vorlage: %1/KREDIT.docx").arg(templateFolder()));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Vorlage nicht gefunden. Dokument konnte nicht erzeugt werden.")});
    EXPECT_TRUE(memoText().contains(QStringLiteral("Fehlercode 101 - Dokument 1 Vorlage: %1/KREDIT.docx").arg(templateFolder())))
        << memoText().toStdString();
    EXPECT_TRUE(folderFiles(1).isEmpty());
    // The missing template is found before any layout is asked for, and the report names letter 1,
    // so the job ends at the first letter.
    EXPECT_EQ(counters.requests, 0);
}

TEST_P(PrintEngineJob, AJobIsRefusedWithoutConverterWithAForeignExtensionOrWhileAnotherRuns)
{
    prepare(2);
    // The first case stops the converter and the second does not start it again. That the second
    // still reports 133 and not 134 shows that the extension is checked before the converter.
    const struct {
        const char *name;
        std::function<void()> setUp;
        int number;
        QString report;
    } cases[] = {
        {"no converter", [] { documentSession().stop(); }, 134, QStringLiteral("FEHLER: LibreOffice läuft nicht; es werden keine Briefe erzeugt.")},
        {"old Word files", [this] { ASSERT_EQ(ini->xSystemSettings.xWordExt->Write(QStringLiteral(".doc")), 1); }, 133,
         QStringLiteral("FEHLER: Die Word-Dateierweiterung \".doc\" wird nicht unterstützt; Briefe werden als .docx, .dotx, .docm oder .dotm "
                        "geschrieben.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        memo.lines.clear();
        c.setUp();
        EXPECT_EQ(raisedReport([this] { startJob(); }), QStringLiteral("FEHLER - clsPrintEngine: Fehlercode %1; %2").arg(c.number).arg(c.report.mid(8)));
        EXPECT_TRUE(memoHas(c.report)) << memoText().toStdString();
        EXPECT_TRUE(folderFiles(1).isEmpty());
        EXPECT_FALSE(Database::normalise(dokumentRow(1, QStringLiteral("Erzeugt")).value(0), QMetaType::Bool).toBool());
    }

    ASSERT_EQ(ini->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
    ASSERT_EQ(documentSession().start(), 1);
    // Starts at 0, which is neither success nor refusal, so the check below also fails if the
    // callback never ran.
    int second = 0;
    answer = [this, &second](const ConversionRequest &request) {
        // Starts a second job from inside the first one's layout. It must be refused with -1
        // without disturbing the first, which still returns 1.
        second = engine->StartPrintJob(run, nullptr);
        return ConversionResult{request.source, request.target, true, 1, QString()};
    };
    EXPECT_EQ(startJob(), 1) << memoText().toStdString();
    EXPECT_EQ(second, -1);
}

TEST_P(PrintEngineJob, ClosingTheProgramStopsTheJobBeforeTheNextLetter)
{
    prepare(3);
    onRequest = [] { CentralVar().isAppClosing = true; };
    EXPECT_EQ(startJob(), -1);
    // CentralVar() is shared program state; left set, the flag would stop later jobs as well.
    CentralVar().isAppClosing = false;
    EXPECT_EQ(counters.requests, 1);
    EXPECT_FALSE(Database::normalise(dokumentRow(2, QStringLiteral("Erzeugt")).value(0), QMetaType::Bool).toBool());
}

TEST_P(PrintEngineJob, ASingleLetterIsRegeneratedOutsideTheSelectionAndCompleteOnReturn)
{
    prepare(2);
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    db().exec(QStringLiteral("UPDATE Empfaenger SET Nachname = 'Neu'"));
    answer = [](const ConversionRequest &request) { return ConversionResult{request.source, request.target, true, 4, QString()}; };
    TDokumentrec rec;
    dokument->RemoveFilterAll();
    // The filter selects recipient 1 only, so letter 2 lies outside the selection when it is made
    // again.
    ASSERT_EQ(dokument->SetFilter(run, -1, -1, -1, -1, QStringLiteral("1960-01-01-00.00.00.000001"), QString(), rec), 1);
    engine->SetDocCn(0);
    ASSERT_EQ(engine->StartPrintJobSingle(run, 2), 1) << memoText().toStdString();
    EXPECT_EQ(dokumentRow(2, QStringLiteral("AnzahlSeiten")).value(0).toInt(), 4);
    EXPECT_EQ(partText(2), QStringLiteral("Neu"));
    // Letter 1 keeps the page number of the first job, although the new answer gives 4: only the
    // letter asked for is made again.
    EXPECT_EQ(dokumentRow(1, QStringLiteral("AnzahlSeiten")).value(0).toInt(), 1);
    EXPECT_EQ(engine->DocCn(), 1);
}

} // namespace

// TEST_P bodies run only for the parameters their suite is instantiated with. GetParam() above is
// one of these and tells SQLite from the other backend.
KELMIRAD_BACKENDS(PrintEngineJob);

} // namespace kelmirad::test
