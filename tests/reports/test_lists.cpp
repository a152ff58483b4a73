/*
 * Produces the lists of a prepared run through the crb... objects, once for each database backend,
 * and reads the resulting files back. A test chooses the format with setTargets (0 for PDF, 1 for
 * XLSX), switches lists on through the settings, starts one list or all of them, and then checks
 * the return code, the files in the run folder, the memo text and the dialogs shown. XLSX files
 * are read cell by cell and PDF files through pdftotext. Two tests replace the document converter
 * through the session's factory and put the normal one back afterwards, because lists made later
 * go through the same factory.
 */
#include "ListRunFixture.h"

#include "QtPrinters.h"

#include "DocumentConverter.h"
#include "Interaction.h"
#include "DocxFixture.h"
#include "RaisedReport.h"
#include "ShippedListTemplates.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbSuper.h"
#include "clsrbUnterlagen.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <future>
#include <thread>

namespace kelmirad::test {
namespace {

using Lists = ListRunTest;

// A file that cannot be opened gives the same empty result as an empty file, so this suits
// comparisons with known, non-empty content.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The final "-" sends the text to standard output, and -layout keeps the columns of a line side by
// side. If the program is missing, the result is an empty string, so a check that something is
// absent means little unless the text is known to be filled.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The expected names show how numbers are written: the seven-digit person number is split 3-2-2,
// so 1020304 becomes "102 03 04". The run has four digits in the adviser and clerk lists and six
// in the others.
TEST_P(Lists, FileNamesAndTemplatePathsFollowRunNumberKeyAndTarget)
{
    // The names below contain the run number literally, so another run number would make each of
    // them fail for no good reason.
    ASSERT_EQ(run, 1);
    const QString templates = folders.filePath(QStringLiteral("Vorlagen/Reports/"));
    const struct {
        TrbListe *list;
        int target;
        // A function rather than a finished name, because the ending depends on the target, and
        // that is set only when the case runs.
        std::function<QString()> file;
        QString name;
        QString report;
    } cases[] = {
        {crbBeraterliste, 0, [&] { return crbBeraterliste->GetFilename(run, 1020304); }, "Beraterliste 0001 102 03 04.pdf",
         "PDF BeraterListe.docx"},
        {crbBeraterliste, 1, [&] { return crbBeraterliste->GetFilename(run, 1020304); }, "Beraterliste 0001 102 03 04.xlsx",
         "Excel BeraterListe.xlsx"},
        // Any other target counts as PDF.
        {crbBeraterliste, 7, [&] { return crbBeraterliste->GetFilename(run, 1020304); }, "Beraterliste 0001 102 03 04.pdf",
         "PDF BeraterListe.docx"},
        {crbSBliste, 0, [&] { return crbSBliste->GetFilename(run, 1010001); }, "Sachbearbeiterliste 0001 101 00 01.pdf",
         "PDF SachbearbeiterListe.docx"},
        {crbBeraterlisteKD, 1, [&] { return crbBeraterlisteKD->GetFilename(run, 2050101); }, "Beraterliste-KD 0001 205 01 01.xlsx",
         "Excel BeraterListeKD.xlsx"},
        {crbSBListeKD, 0, [&] { return crbSBListeKD->GetFilename(run, 1010001); }, "Sachbearbeiterliste-KD 0001 101 00 01.pdf",
         "PDF SachbearbeiterListeKD.docx"},
        {crbUnterlagen, 0, [&] { return crbUnterlagen->GetFilename(run); }, "Entfernte Unterlagen 000001.pdf", "PDF Unterlagen.docx"},
        {crbBeraterChange, 1, [&] { return crbBeraterChange->GetFilename(run); }, "OE-Routing 000001.xlsx",
         "Excel BeraterRouting.xlsx"},
        {crbStB, 0, [&] { return crbStB->GetFilename(run, 17); }, "Steuerberaterliste 000001-000017.pdf", "PDF Steuerberater.docx"},
    };
    for (const auto &c : cases) {
        // The target must be set before any name is asked for: it decides both the list file's
        // ending and which of the two templates, "PDF ..." or "Excel ...", is meant.
        setTargets(c.target);
        EXPECT_EQ(c.file(), QDir(runFolder()).filePath(c.name));
        EXPECT_EQ(c.list->GetTemplateNameIntern(), templates + c.report);
        EXPECT_EQ(c.list->GetTemplateNameSave(), templates + QStringLiteral("Save/") + c.report);
        EXPECT_TRUE(c.list->TemplateExists()) << c.report.toStdString();
    }
    // An unknown run has no list file.
    EXPECT_EQ(crbUnterlagen->GetFilename(999), QString());

    // Templates are found without regard to case.
    setTargets(0);
    // Only the spelling of the name changes. The name found on disk is returned, not the usual
    // one, so the result can be opened on a file system that does tell case apart.
    ASSERT_TRUE(QFile::rename(templates + "PDF BeraterListe.docx", templates + "pdf beraterliste.DOCX"));
    EXPECT_EQ(crbBeraterliste->GetTemplateNameIntern(), templates + "pdf beraterliste.DOCX");
    EXPECT_TRUE(crbBeraterliste->TemplateExists());
    ASSERT_TRUE(QFile::remove(templates + "pdf beraterliste.DOCX"));
    EXPECT_FALSE(crbBeraterliste->TemplateExists());
}

// With all switches on, CreateListenAll writes nine files: two advisers by recipient and by
// customer, one clerk both ways, the removed papers, the routing and one tax-adviser list. The
// list of names is compared as a whole, so an extra file fails the test too.
TEST_P(Lists, AllListsOfARunAsXlsxHoldTheirOwnRowsInOrder)
{
    setTargets(1);
    // Write() reports success as 1. Asserting it here keeps a failed setting from looking like a
    // missing list further down.
    ASSERT_EQ(ini->xBaseSettings.xPrintBeraterlisteEmpf->Write(true), 1);
    ASSERT_EQ(ini->xBaseSettings.xPrintBeraterlisteKD->Write(true), 1);
    ASSERT_EQ(ini->xSBModulSettings.xModulActive->Write(true), 1);
    ASSERT_EQ(ini->xSBModulSettings.xSBListenEmpf->Write(true), 1);
    ASSERT_EQ(ini->xSBModulSettings.xSBListenKD->Write(true), 1);
    ASSERT_EQ(ini->xStBModulSettings.xModulActive->Write(true), 1);

    ASSERT_EQ(crbSuper->CreateListenAll(run), 1) << memoText().toStdString();
    // The letter's number is assigned when it is stored, so it is looked up. It goes into the file
    // name padded to six digits.
    const int bLetter = scalar(QStringLiteral("SELECT DokumentID FROM Dokument WHERE Vorlagenr = ?"), {bilanz}).toInt();
    EXPECT_EQ(filesInRunFolder(),
              (QStringList{"Beraterliste 0001 101 01 01.xlsx", "Beraterliste 0001 205 01 01.xlsx", "Beraterliste-KD 0001 101 01 01.xlsx",
                           "Beraterliste-KD 0001 205 01 01.xlsx", "Entfernte Unterlagen 000001.xlsx", "OE-Routing 000001.xlsx",
                           "Sachbearbeiterliste 0001 101 00 01.xlsx", "Sachbearbeiterliste-KD 0001 101 00 01.xlsx",
                           QStringLiteral("Steuerberaterliste 000001-%1.xlsx").arg(bLetter, 6, 10, QLatin1Char('0'))}));

    // Adviser 101 01 01 has Krüger's letter and the tax office's; the tax office ("Steuerbüro
    // Ärmel") sorts before Krüger, papers by text, the replaced paper is left out, and the key
    // date is a real date cell (45291 = 31.12.2023).
    const QStringList cells = sheetCells(QDir(runFolder()).filePath("Beraterliste 0001 101 01 01.xlsx"));
    // Keeps just the columns D, K and M, so that an unrelated cell does not disturb the
    // comparison. The strings have the form "address=value", with a "#" before a value stored as a
    // number.
    QStringList rows;
    for (const QString &c : cells)
        if (c.startsWith(QLatin1String("D")) || c.startsWith(QLatin1String("K")) || c.startsWith(QLatin1String("M")))
            rows << c;
    // Row 6 is the heading, rows 7 to 9 are the data and row 10 holds the totals. The counts
    // differ on purpose: three rows, two letters and three customers, as the collective letter
    // appears once for each of its two clients.
    EXPECT_EQ(rows, (QStringList{"D6=Empfänger", "K6=Unterlage", "M6=Stichtag (Datum)",
                                 "D7=Krüger", "K7=Gehaltsnachweise", "M7=#45291",
                                 "D8=Steuerbüro Ärmel", "K8=Bilanz 2023", "M8=#45291",
                                 "D9=Steuerbüro Ärmel", "K9=Bilanz 2023", "M9=#45291", "D10=Kunden: 3"}))
        << cells.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(cells.contains("A1=Sparkasse Nordhessen")) << cells.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(cells.contains("A10=Zeilen: 3"));
    EXPECT_TRUE(cells.contains("B10=Briefe: 2"));

    // The second adviser's file is checked for what must not be in it as well: the first adviser's
    // customer would show that the rows were not limited to one person.
    const QStringList other = sheetCells(QDir(runFolder()).filePath("Beraterliste 0001 205 01 01.xlsx"));
    EXPECT_TRUE(other.contains("D7=Özkan"));
    EXPECT_FALSE(other.join(QLatin1Char(' ')).contains(QStringLiteral("Krüger")));

    const QStringList byCustomer = sheetCells(QDir(runFolder()).filePath("Beraterliste-KD 0001 205 01 01.xlsx"));
    EXPECT_TRUE(byCustomer.contains("H7=Özkan")) << byCustomer.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(byCustomer.contains("A8=Zeilen: 1"));

    // The mirror image of the adviser list: the replaced "Selbstauskunft" is shown, and
    // "Gehaltsnachweise", which is still asked for, is not.
    const QStringList removed = sheetCells(QDir(runFolder()).filePath("Entfernte Unterlagen 000001.xlsx"));
    EXPECT_TRUE(removed.contains("A7=#1010101")) << removed.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(removed.contains("D7=Selbstauskunft"));
    EXPECT_FALSE(removed.join(QLatin1Char(' ')).contains(QStringLiteral("Gehaltsnachweise")));

    const QStringList routing = sheetCells(QDir(runFolder()).filePath("OE-Routing 000001.xlsx"));
    EXPECT_TRUE(routing.contains("B7=Krüger"));
    EXPECT_TRUE(routing.contains("F7=#2050101"));
    EXPECT_TRUE(routing.contains("H7=#1010101"));

    // Zimmermann stands above Becker, so this list is not sorted by name. Two clients in rows 7
    // and 8 put the totals into row 9.
    const QStringList tax = sheetCells(QDir(runFolder()).filePath(QStringLiteral("Steuerberaterliste 000001-%1.xlsx").arg(bLetter, 6, 10, QLatin1Char('0'))));
    EXPECT_TRUE(tax.contains("A7=Zimmermann"));
    EXPECT_TRUE(tax.contains("A8=Becker"));
    EXPECT_TRUE(tax.contains("B9=Mandanten: 2"));
}

// Probe letters beside the fixture's, all for adviser 101 01 01 and clerk 101 00 01: Weber and
// Schulz are their own customers (the host marker, as Krüger), Weber with a paper suppressed by
// hand; the letter to Lange is blocked (routed, its paper replaced); in the collective letter
// the customer Becker is blocked (routed). Lange's letter is of type "B" as the collective one. Krüger's "Selbstauskunft" is replaced. Every list,
// as XLSX and as PDF, counts and shows what the letters ask for.
TEST_P(Lists, EveryListCountsAndShowsWhatTheLettersAskFor)
{
    // Each probe stands for one letter to one person, with one or two papers. The person numbers
    // differ from one another, so each probe adds a customer of its own to the counts.
    const struct {
        const char *name, *persNr, *personenNr, *brief;
        QStringList papers;
    } probes[] = {
        {"Weber", "1963-04-04-00.00.00.000005", "4712", "KREDIT", {"Kontoauszüge", "Grundbuchauszug"}},
        {"Schulz", "1964-05-05-00.00.00.000006", "4713", "KREDIT", {"Steuerbescheid"}},
        {"Lange", "1965-06-06-00.00.00.000007", "4714", "BILANZ", {"Sperrvermerk"}},
    };
    QList<HostRow> letterRows, paperRows;
    for (const auto &p : probes) {
        LetterRow row;
        row.empfPersNr = QString::fromLatin1(p.persNr);
        // The address number borrows the last six digits of the person's key, so "...000005" gives
        // "2009-01-01-00.00.00.000005". That keeps the addresses of the three probes apart.
        row.adressID = QStringLiteral("2009-01-01-00.00.00.") + row.empfPersNr.right(6);
        row.empfPersonenNr = QString::fromLatin1(p.personenNr);
        row.name = QString::fromLatin1(p.name);
        row.vorname = QStringLiteral("Paula");
        row.briefName = QString::fromLatin1(p.brief);
        row.unterlagen = p.papers;
        letterRows << row.toRow();
        // A letter's papers are host rows of their own, tied to it by letter name and person key.
        // Weber therefore gets two paper rows for one letter row.
        for (const QString &paper : p.papers)
            paperRows << paperRow(row.briefName, row.empfPersNr, paper, QStringLiteral("31.12.2023"));
    }
    // The host tables still hold the fixture's rows.
    for (const char *table : {"ZOZ18Einzelbrief_T", "ZOZ18Sammelbrief_T", "Brief_Unterlagen_T"})
        hostDb().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    writeHost(letterRows, {}, paperRows);
    ASSERT_EQ(build(mEinzeldruck), 3) << memoText().toStdString();
    // The two suppressed papers are marked in different columns, ErsetztManuell and Ersetzt, and a
    // list has to leave out both. The changes are made after the build, since these rows do not
    // exist before it.
    db().exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET ErsetztManuell = TRUE WHERE Unterlagentext = 'Grundbuchauszug'"));
    db().exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET Ersetzt = TRUE WHERE Unterlagentext = 'Sperrvermerk'"));
    // Blocking happens on two levels: here a whole letter, chosen by its recipient, and below a
    // single customer within the collective letter, whose other customer stays in the lists.
    db().exec(QStringLiteral("UPDATE Dokument SET NichtDruckbar = TRUE, BeraternrAlt = 2050101 WHERE EmpfPersnr = ?"),
              {QString::fromLatin1(probes[2].persNr)});
    db().exec(QStringLiteral("UPDATE DokumentKunde SET NichtDruckbar = TRUE, KDBeraternrAlt = 2050101 WHERE KundePersnr = ?"),
              {QStringLiteral("1980-01-01-00.00.00.000012")});

    ASSERT_EQ(ini->xBaseSettings.xPrintBeraterlisteEmpf->Write(true), 1);
    ASSERT_EQ(ini->xBaseSettings.xPrintBeraterlisteKD->Write(true), 1);
    ASSERT_EQ(ini->xSBModulSettings.xSBListenEmpf->Write(true), 1);
    ASSERT_EQ(ini->xSBModulSettings.xSBListenKD->Write(true), 1);
    ASSERT_EQ(ini->xStBModulSettings.xModulActive->Write(true), 1);
    // Two letters now use this template number, Lange's and the collective one. The condition on
    // NichtDruckbar drops the blocked one, so the number found is the collective letter's.
    const int bLetter =
        scalar(QStringLiteral("SELECT DokumentID FROM Dokument WHERE Vorlagenr = ? AND NichtDruckbar = FALSE"), {bilanz}).toInt();

    // Never in a list: the blocked letter and customer, the paper suppressed by hand.
    const QStringList blocked = {"Lange", "Sperrvermerk", "Becker", "Grundbuchauszug"};
    // File names stand without an ending because each case runs for both formats. "shown" lists
    // texts the file must contain, and "left" those it must not, in addition to the blocked ones.
    // A "%1" in a name is filled with the letter's number.
    const struct {
        const char *file;
        QStringList shown;
        QStringList left;
    } cases[] = {
        // Krüger (4711), Weber (4712), Schulz (4713) and Zimmermann: four customers, three of
        // them under the host marker.
        {"Beraterliste 0001 101 01 01", {"Gehaltsnachweise", "Kontoauszüge", "Steuerbescheid", "Zimmermann", "Kunden: 4"}, {"Selbstauskunft"}},
        {"Beraterliste-KD 0001 101 01 01", {"Gehaltsnachweise", "Kontoauszüge", "Steuerbescheid", "Zimmermann", "Kunden: 4"}, {"Selbstauskunft"}},
        // The clerk has Özkan's letter as well; Özkan has Krüger's person number.
        {"Sachbearbeiterliste 0001 101 00 01", {"Rentenbescheid", "Kontoauszüge", "Zimmermann", "Kunden: 4"}, {"Selbstauskunft"}},
        {"Sachbearbeiterliste-KD 0001 101 00 01", {"Rentenbescheid", "Kontoauszüge", "Zimmermann", "Kunden: 4"}, {"Selbstauskunft"}},
        {"Entfernte Unterlagen 000001", {"Selbstauskunft", "Kunden: 1"}, {"Gehaltsnachweise"}},
        // The run's date in the header (the fixture's clock); no previous clerk: an empty cell.
        {"OE-Routing 000001", {"Krüger", "vom 05.06.2024"}, {}},
        {"Steuerberaterliste 000001-%1", {"Zimmermann", "Mandanten: 1"}, {}},
    };
    // The text of a list file: a sheet's cell values line by line, or a PDF's text.
    const auto listText = [](const QString &file) {
        // Brings both formats to plain text so that the same words can be looked for in either.
        if (!file.endsWith(QLatin1String(".xlsx")))
            return pdfText(file);
        QStringList values;
        for (const QString &cell : sheetCells(file)) {
            // Takes everything after the first "=", so a value that contains one itself stays
            // whole. "M7=#45291" becomes "45291" once the number sign is cut off below.
            QString value = cell.section(QLatin1Char('='), 1);
            if (value.startsWith(QLatin1Char('#')))
                value.remove(0, 1);
            values << value;
        }
        return values.join(QLatin1Char('\n'));
    };
    // Matches a -1 standing alone between blanks or line ends, which would be an internal "none"
    // showing up in a list. A hyphen within a date or name does not match.
    static const QRegularExpression minusOne(QStringLiteral("(^|\\s)-1(\\s|$)"));
    // With the multiline option "$" matches at the end of each line, so the word is found wherever
    // the header line falls within the text.
    static const QRegularExpression endsInVon(QStringLiteral("\\bvon\\s*$"), QRegularExpression::MultilineOption);
    // The same run is listed twice, first as XLSX and then as PDF, and both have to agree on the
    // words and counts.
    for (const int target : {1, 0}) {
        SCOPED_TRACE(target == 1 ? "XLSX" : "PDF");
        setTargets(target);
        ASSERT_EQ(crbSuper->CreateListenAll(run), 1) << memoText().toStdString();
        // The blocked letter of type "B" has no tax-adviser list.
        EXPECT_EQ(filesInRunFolder().filter(QStringLiteral("Steuerberaterliste")).size(), 1) << filesInRunFolder().join(u' ').toStdString();
        for (const auto &c : cases) {
            QString name = QString::fromUtf8(c.file);
            name.replace(QStringLiteral("%1"), QStringLiteral("%1").arg(bLetter, 6, 10, QLatin1Char('0')));
            const QString file = QDir(runFolder()).filePath(name + (target == 1 ? ".xlsx" : ".pdf"));
            SCOPED_TRACE(file.toStdString());
            const QString text = listText(file);
            // Fatal on purpose: the checks for absent words below would all pass on an empty text,
            // for instance when pdftotext is not there.
            ASSERT_FALSE(text.isEmpty());
            for (const QString &word : c.shown)
                EXPECT_TRUE(text.contains(word)) << word.toStdString() << "\n" << text.toStdString();
            for (const QString &word : c.left + blocked)
                EXPECT_FALSE(text.contains(word)) << word.toStdString() << "\n" << text.toStdString();
            EXPECT_FALSE(text.contains(minusOne)) << text.toStdString();
            // An opening brace in the output would be a placeholder that was not filled.
            EXPECT_FALSE(text.contains(QStringLiteral("{"))) << text.toStdString();
        }
        // The tax-adviser list names no user: its header does not end in "von".
        const QString tax = listText(QDir(runFolder()).filePath(
            QStringLiteral("Steuerberaterliste 000001-%1%2").arg(bLetter, 6, 10, QLatin1Char('0')).arg(target == 1 ? ".xlsx" : ".pdf")));
        EXPECT_FALSE(tax.contains(endsInVon)) << tax.toStdString();
        // Clears the run folder so that the second format starts empty; otherwise the count of
        // tax-adviser lists above would find the XLSX file next to the PDF.
        for (const QString &file : filesInRunFolder())
            ASSERT_TRUE(QFile::remove(QDir(runFolder()).filePath(file)));
    }
}

// Writes down what a list job reports.
class RecordingProgress : public Progress {
public:
    void setMaximum(int maximum) override { this->maximum = maximum; }
    void setValue(int value) override { values << value; }
    void setText(const QString &) override {}
    bool wasCancelled() const override { return false; }
    int maximum = -1;
    QList<int> values;
};

// Two advisers have letters in this run, so the maximum is 2. The job reports 0 at the start and
// then one step for each finished adviser, and the last value equals the maximum.
TEST_P(Lists, AdviserListsReportProgressPerAdviser)
{
    setTargets(1);
    RecordingProgress progress;
    ASSERT_EQ(crbBeraterliste->CreateListeBeraterAll(run, &progress), 1);
    EXPECT_TRUE(crbBeraterliste->xListeErzeugt);
    EXPECT_EQ(progress.maximum, 2);
    EXPECT_EQ(progress.values, (QList<int>{0, 1, 2}));
}

// Checks the printed look that a sheet does not have, such as the group head with the adviser's
// number and name, and the page count in "Seite 1 von 1", which is known only once the document is
// laid out.
TEST_P(Lists, AdviserListAsPdfShowsHeadingGroupsAndPageNumbers)
{
    setTargets(0);
    ASSERT_EQ(crbBeraterliste->CreateListeBeraterAll(run, nullptr), 1) << memoText().toStdString();
    const QString text = pdfText(QDir(runFolder()).filePath("Beraterliste 0001 101 01 01.pdf"));
    // The strings are plain UTF-8 bytes, so they are converted explicitly; the umlauts would not
    // match otherwise.
    for (const char *expected : {"Sparkasse Nordhessen", "Beraterliste", "Berater 101 01 01 Jürgen Krüger", "Gehaltsnachweise",
                                 "Steuerbüro Ärmel", "Bilanz 2023", "Briefe: 2", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Recipients in order: Krüger before the tax office.
    EXPECT_LT(text.indexOf(QStringLiteral("Gehaltsnachweise")), text.indexOf(QStringLiteral("Steuerbüro")));
    EXPECT_FALSE(text.contains(QLatin1Char('{'))) << text.toStdString();
}

TEST_P(Lists, ResultsWithoutRowsFollowEachListsRule)
{
    // Person 9999999 has no letters. The return value alone does not tell whether a file was
    // written: both calls give 1, and only the first leaves a file. AnyData is the call that
    // answers whether there are rows, with 0 or 1.
    setTargets(1);
    // By recipient: written with its heading; by customer: 1 without a file.
    EXPECT_EQ(crbBeraterliste->CreateListe(run, 9999999), 1);
    const QString empty = crbBeraterliste->GetFilename(run, 9999999);
    ASSERT_TRUE(QFile::exists(empty));
    EXPECT_TRUE(sheetCells(empty).contains("A6=Brief"));
    EXPECT_EQ(crbBeraterlisteKD->CreateListe(run, 9999999), 1);
    EXPECT_FALSE(QFile::exists(crbBeraterlisteKD->GetFilename(run, 9999999)));
    EXPECT_EQ(crbBeraterlisteKD->AnyData(run, 9999999), 0);
    EXPECT_EQ(crbBeraterlisteKD->AnyData(run, 1010101), 1);

    // A run without replaced papers and routing: 0 and no file.
    const int other = aktion->CreateAktion(QStringLiteral("Leer"), QStringLiteral("u"), false, QStringLiteral("c"));
    ASSERT_GT(other, run);
    EXPECT_EQ(crbUnterlagen->CreateListe(other), 0);
    EXPECT_EQ(crbBeraterChange->CreateListe(other), 0);
    EXPECT_EQ(crbUnterlagen->AnyData(other), 0);
    EXPECT_EQ(crbUnterlagen->AnyData(run), 1);
    // The tax-adviser list follows another rule than the two above: with no rows it returns 1, not
    // 0.
    EXPECT_EQ(crbStB->CreateListe(other, 1), 1);
    EXPECT_EQ(QDir(crbUnterlagen->GetFilename(other)).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFile::exists(crbUnterlagen->GetFilename(other)));
    EXPECT_FALSE(QFile::exists(crbBeraterChange->GetFilename(other)));
}

// Both clerk switches are on, but with the module off they have no effect. The adviser lists are
// switched off, so what remains are the removed papers and the routing, which are written although
// no setting is turned on for them here.
TEST_P(Lists, ClerkListsNeedTheClerkModule)
{
    setTargets(1);
    ASSERT_EQ(ini->xSBModulSettings.xModulActive->Write(false), 1);
    ASSERT_EQ(ini->xSBModulSettings.xSBListenEmpf->Write(true), 1);
    ASSERT_EQ(ini->xSBModulSettings.xSBListenKD->Write(true), 1);
    ASSERT_EQ(ini->xBaseSettings.xPrintBeraterlisteEmpf->Write(false), 1);
    ASSERT_EQ(ini->xBaseSettings.xPrintBeraterlisteKD->Write(false), 1);
    ASSERT_EQ(crbSuper->CreateListenAll(run), 1);
    EXPECT_EQ(filesInRunFolder(), (QStringList{"Entfernte Unterlagen 000001.xlsx", "OE-Routing 000001.xlsx"}));
}

TEST_P(Lists, CreateListenAllStopsAtTheFirstFailedList)
{
    setTargets(1);
    ASSERT_EQ(ini->xBaseSettings.xPrintBeraterlisteEmpf->Write(true), 1);
    // Opening for writing empties the template, and the text put in its place is no workbook. Only
    // the routing list's template is damaged, so the lists before it can still succeed.
    QFile broken(crbBeraterChange->GetTemplateNameIntern());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("kein Arbeitsblatt");
    broken.close();
    // A single failed list makes the whole call return -1. Files already written stay where they
    // are.
    EXPECT_EQ(crbSuper->CreateListenAll(run), -1);
    // The removed papers came first; routing failed; the adviser lists never started.
    EXPECT_EQ(filesInRunFolder(), (QStringList{"Entfernte Unterlagen 000001.xlsx"}));
    EXPECT_TRUE(memoText().contains(QStringLiteral("Die Datei ") + crbBeraterChange->GetTemplateNameIntern()
                                    + QStringLiteral(" kann nicht geladen werden.")))
        << memoText().toStdString();
    EXPECT_FALSE(crbBeraterChange->xListeErzeugt);

    // The reserve copy puts it right; Unload makes every list read its template again.
    EXPECT_EQ(crbBeraterChange->RestoreRPT(), 1);
    EXPECT_EQ(fileBytes(crbBeraterChange->GetTemplateNameIntern()), ShippedListTemplates::content("Excel BeraterRouting.xlsx"));
    // Loads one template ahead so that there is something for Unload to drop; otherwise the checks
    // on xLoaded below would hold even if it did nothing.
    ASSERT_EQ(crbBeraterliste->PreListe(), 1);
    EXPECT_TRUE(crbBeraterliste->xLoaded);
    EXPECT_EQ(crbSuper->Unload(), 1);
    // The casts give the list one common element type, which the compiler cannot work out from
    // seven different pointer types.
    for (TrbListe *list : {static_cast<TrbListe *>(crbUnterlagen), static_cast<TrbListe *>(crbBeraterliste),
                           static_cast<TrbListe *>(crbSBliste), static_cast<TrbListe *>(crbBeraterChange), static_cast<TrbListe *>(crbStB),
                           static_cast<TrbListe *>(crbBeraterlisteKD), static_cast<TrbListe *>(crbSBListeKD)})
        EXPECT_FALSE(list->xLoaded);
    EXPECT_EQ(crbSuper->CreateListenAll(run), 1) << memoText().toStdString();

    // The template itself is intact at this point, so the -1 comes from the missing reserve copy
    // alone.
    ASSERT_TRUE(QFile::remove(crbBeraterChange->GetTemplateNameSave()));
    EXPECT_EQ(crbBeraterChange->RestoreRPT(), -1);
}

// "Nachname" is a column and "Filiale" is not, so one wrong field is enough to refuse the list.
// The message goes to the user as a single error dialog and names the report without its "PDF "
// prefix.
TEST_P(Lists, AFieldThatIsNoColumnIsShownAndNothingIsWritten)
{
    setTargets(0);
    DocxFixture docx;
    docx.body(QStringLiteral("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>{#Detail}{Nachname} {Filiale}</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"));
    docx.save(crbBeraterliste->GetTemplateNameIntern());
    EXPECT_EQ(crbBeraterliste->CreateListe(run, 1010101), -1);
    const QStringList errors = ui.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Im Report BeraterListe.docx sind ungültige Felder hinterlegt.")));
    EXPECT_TRUE(errors.first().contains(QStringLiteral("\"Filiale\""))) << errors.first().toStdString();
    EXPECT_EQ(filesInRunFolder(), QStringList());
}

// Loads a template, changes the file and loads again. If the copy in memory were used regardless
// of the file, the second PreListe would still return 1.
TEST_P(Lists, ATemplateChangedOnDiskIsReadAgainByTheNextList)
{
    setTargets(0);
    const QString file = crbBeraterliste->GetTemplateNameIntern();
    // Read before the file is overwritten, because these bytes are put back further down.
    const QByteArray shipped = fileBytes(file);
    ASSERT_EQ(crbBeraterliste->PreListe(), 1);

    DocxFixture docx;
    docx.body(QStringLiteral("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>{#Detail}{Nachname} {Filiale}</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"));
    docx.save(file);
    // The new content shows itself by its error: "Filiale" is no column, so -1 proves that the
    // changed file was read.
    EXPECT_EQ(crbBeraterliste->PreListe(), -1) << "the changed template is read";
    EXPECT_EQ(ui.texts(QStringLiteral("error")).size(), 1);

    QFile back(file);
    ASSERT_TRUE(back.open(QIODevice::WriteOnly));
    back.write(shipped);
    back.close();
    // Drops the dialog of the failed load, so that the check for no dialogs speaks only for the
    // last call.
    ui.clear();
    EXPECT_EQ(crbBeraterliste->PreListe(), 1);
    EXPECT_TRUE(ui.texts().isEmpty());
}

// A document session that cannot start, as without LibreOffice.
class NoOffice : public DocumentConverter {
public:
    bool start() override { return false; }
    void stop() override {}
    bool isStarted() const override { return false; }
    QString version() const override { return {}; }
    QString errorString() const override { return QStringLiteral("kein LibreOffice"); }

protected:
    void enqueue(JobId, const ConversionRequest &) override {}
};

// Covers two failures at different stages: the converter does not start (code 103), and the
// finished list cannot take the place of the old file (code 102).
TEST_P(Lists, AFailedListKeepsTheOldFile)
{
    setTargets(0);
    const QString file = crbBeraterliste->GetFilename(run, 1010101);
    {
        // The old content is text that no list would produce, so finding it again later proves
        // that the file was not touched. The inner block closes the file before the list is made.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alte Liste");
    }
    ConverterFactory &factory = documentSession().factory();
    factory.setStandIn([] { return std::make_unique<NoOffice>(); });
    // The data center's and the run's lists are made interactively: the report raises.
    EXPECT_EQ(raisedReport([this] { crbBeraterliste->CreateListe(run, 1010101); }),
              QStringLiteral("FEHLER - clsrbBeraterliste: Fehlercode 103; %1/1010101 Meldung: Die Dokumentensitzung (LibreOffice) kann nicht gestartet werden.")
                  .arg(run));
    // The normal converter has to be back before the second part, which must get past the layout
    // to reach the step that replaces the file.
    factory.setStandIn(nullptr);
    EXPECT_EQ(fileBytes(file), QByteArray("alte Liste"));
    EXPECT_TRUE(memoText().contains(QStringLiteral("Fehlercode 103"))) << memoText().toStdString();
    EXPECT_TRUE(memoText().contains(QStringLiteral("LibreOffice"))) << memoText().toStdString();

    // A list file that cannot be replaced: the dialog, -1.
    ASSERT_TRUE(QFile::remove(file));
    // A folder with the list file's name stands in the way, so the file cannot be put there on any
    // platform, with no need for a program that holds it open.
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_EQ(crbBeraterliste->CreateListe(run, 1010101), -1);
    EXPECT_TRUE(ui.hasShown(QStringLiteral("Dokument kann nicht neu erstellt werden, da es noch geöffnet. ist")));
    // The same obstacle, met by two calls: a single list shows the dialog and returns -1, while
    // the list for all advisers raises the report with the code and the dialog's text.
    EXPECT_EQ(raisedReport([this] { crbBeraterliste->CreateListeBeraterAll(run, nullptr); }),
              QStringLiteral("FEHLER - clsrbBeraterliste: Fehlercode 102; Meldung: Dokument kann nicht neu erstellt werden, da es noch geöffnet. ist"));
    EXPECT_TRUE(memoText().contains(QStringLiteral("Fehlercode 102"))) << memoText().toStdString();
    EXPECT_TRUE(QFileInfo(file).isDir());
}

// A document session that "lays out" a file by copying it to its target, and notes the files
// and their ranks in the order they were handed over.
class CopyingOffice : public DocumentConverter {
public:
    // Assigns and returns in one step: the session is marked as started and true is reported.
    bool start() override { return m_started = true; }
    void stop() override { m_started = false; }
    bool isStarted() const override { return m_started; }
    QString version() const override { return QStringLiteral("Kopierer"); }
    QString errorString() const override { return {}; }

    QStringList sources;
    QList<int> ranks;

protected:
    // Answers at once, within the same call, with a fixed page count of 1. QFile::copy does not
    // overwrite, so a target that already exists makes the result fail.
    void enqueue(JobId id, const ConversionRequest &request) override
    {
        sources << request.source;
        ranks << request.rank;
        ConversionResult result;
        result.source = request.source;
        result.target = request.target;
        result.ok = QFile::copy(request.source, request.target);
        result.pageCount = 1;
        deliver(id, result);
    }

private:
    bool m_started = false;
};

// Filling ahead hands over the lists of several kinds before they are asked for;
// CreateListeBeraterAll then takes up those of its own kind. The number of files handed over shows
// whether something was laid out twice.
TEST_P(Lists, ListsFilledAheadAreLaidOutTogetherAndEachKindTakesUpItsOwn)
{
    setTargets(0);
    ConverterFactory &factory = documentSession().factory();
    // Set by the lambda when the session creates its converter. The pointer does not own the
    // object, so it is used only while the ListSession below is alive.
    CopyingOffice *office = nullptr;
    factory.setStandIn([&office] {
        auto made = std::make_unique<CopyingOffice>();
        office = made.get();
        return made;
    });
    {
        const ListSession session(true);
        ASSERT_NE(office, nullptr);
        crbBeraterliste->FillAhead(run);
        crbBeraterlisteKD->FillAhead(run);
        crbSBliste->FillAhead(run);
        // Dropped again straight away, so the clerk's list must not be among the four files
        // counted below.
        crbSBliste->DropAhead();

        // Both kinds' lists of both advisers are handed over before either kind is taken up,
        // and nothing stands in the run folder yet.
        QDeadlineTimer deadline(10'000);
        // The lists are handed over while events are processed, so the loop keeps that going. The
        // deadline of ten seconds turns a job that never comes into a failed count instead of a
        // test that hangs.
        while (office->sources.size() < 4 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Two kinds for two advisers make four.
        EXPECT_EQ(office->sources.size(), 4);
        EXPECT_EQ(filesInRunFolder(), QStringList());
        // Behind any letter of a run (rank 0), which comes first.
        for (int rank : office->ranks)
            EXPECT_LT(rank, 0);

        RecordingProgress progress;
        // Taken up in the opposite order to the filling, so a kind that simply took the next
        // finished file would get the wrong one. The folder then holds this kind's two files and
        // nothing of the other.
        ASSERT_EQ(crbBeraterlisteKD->CreateListeBeraterAll(run, &progress), 1) << memoText().toStdString();
        EXPECT_EQ(progress.values, (QList<int>{0, 1, 2}));
        EXPECT_EQ(filesInRunFolder(), (QStringList{"Beraterliste-KD 0001 101 01 01.pdf", "Beraterliste-KD 0001 205 01 01.pdf"}));
        ASSERT_EQ(crbBeraterliste->CreateListeBeraterAll(run, nullptr), 1) << memoText().toStdString();
        // Still four: both kinds used the files laid out ahead and did not hand them over again.
        EXPECT_EQ(office->sources.size(), 4);
        // The dropped kind starts afresh when it is asked for.
        ASSERT_EQ(crbSBliste->CreateListeBeraterAll(run, nullptr), 1) << memoText().toStdString();
        // One more for the single clerk, whose list was dropped and is therefore filled and laid
        // out now.
        EXPECT_EQ(office->sources.size(), 5);
    }
    factory.setStandIn(nullptr);

    // Every file holds its own person's list of its kind.
    const QString dir = runFolder();
    // Checks the content, not just the name: each adviser's file must hold that adviser's
    // customer, and the second must not hold the first one's.
    const QString ozkan = storyText(DocxFixture::readPart(QDir(dir).filePath("Beraterliste 0001 205 01 01.pdf"), QStringLiteral("word/document.xml")));
    EXPECT_TRUE(ozkan.contains(QStringLiteral("Özkan"))) << ozkan.toStdString();
    EXPECT_FALSE(ozkan.contains(QStringLiteral("Krüger"))) << ozkan.toStdString();
    const QString kruger = storyText(DocxFixture::readPart(QDir(dir).filePath("Beraterliste 0001 101 01 01.pdf"), QStringLiteral("word/document.xml")));
    EXPECT_TRUE(kruger.contains(QStringLiteral("Krüger"))) << kruger.toStdString();
    EXPECT_TRUE(filesInRunFolder().contains(QStringLiteral("Sachbearbeiterliste 0001 101 00 01.pdf"))) << filesInRunFolder().join(u' ').toStdString();
}

// A run's list reads its rows while a second workstation's unit of work holds a table of the
// list's view: the window keeps turning while the rows are on their way (a server's driver hands
// a whole result over at once), and the list holds its rows once the table is free.
TEST_P(Lists, ARunsListKeepsTheWindowTurningWhileItsRowsAreHeldUp)
{
    setTargets(1);
    // The template is loaded before the table is locked, so the call further down has just its
    // rows to wait for.
    ASSERT_EQ(crbBeraterliste->PreListe(), 1) << memoText().toStdString();
    const ConnectionSettings settings = testDatabase->settings();
    // Tells this thread that the lock is in place, or that the second connection failed. Without
    // the wait the list might read its rows before anything holds them up.
    std::promise<bool> holding;
    std::atomic<bool> turned = false;
    std::atomic<bool> released = false;
    // The second connection is opened, used and closed in this thread, since Qt allows a database
    // connection to be used only in the thread that created it.
    std::thread holder([&] {
        Database other(QStringLiteral("other-workstation"));
        if (!other.open(settings)) {
            holding.set_value(false);
            return;
        }
        {
            Transaction unit(other);
            // PostgreSQL readers are not held up by an ordinary update, so there the table is
            // locked outright. For the other backend an update that sets each name to itself takes
            // the lock without changing data.
            other.exec(GetParam() == dbtPostgres ? QStringLiteral("LOCK TABLE Berater IN ACCESS EXCLUSIVE MODE")
                                                 : QStringLiteral("UPDATE Berater SET Ber_Name = Ber_Name"));
            holding.set_value(true);
            // Lets go after ten seconds at the latest. If the window stands still, the list can
            // finish and the test fails on its check instead of blocking for good.
            const QDeadlineTimer deadline(10'000);
            while (!turned && !deadline.hasExpired())
                QThread::msleep(5);
            // Set while the transaction is still open. A callback that finds it false has
            // therefore run while the table was held.
            released = true;
        }
        other.close();
    });
    ASSERT_TRUE(holding.get_future().get());
    bool turnedWhileHeld = false;
    // Counts only calls made before the release, since reading also goes on afterwards. Setting
    // "turned" is what lets the other thread give the table free.
    crbBeraterliste->xWhileReading = [&] {
        if (!released) {
            turnedWhileHeld = true;
            turned = true;
        }
    };
    const int made = crbBeraterliste->CreateListe(run, 1010101);
    // The callback refers to local variables of this test, so it must be gone before they are.
    crbBeraterliste->xWhileReading = nullptr;
    // Has to come before join(): if the callback was never called, the thread would otherwise sit
    // out its full deadline.
    turned = true;
    holder.join();

    EXPECT_TRUE(turnedWhileHeld);
    ASSERT_EQ(made, 1) << memoText().toStdString();
    const QStringList cells = sheetCells(QDir(runFolder()).filePath("Beraterliste 0001 101 01 01.xlsx"));
    EXPECT_TRUE(cells.contains("D7=Krüger")) << cells.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(cells.contains("A10=Zeilen: 3")) << cells.join(QLatin1Char('\n')).toStdString();
}

// The printer is asked for as "etage2-LASER" and the job carries "Etage2-Laser", so printers are
// found without regard to case and the installed spelling is used. The job holds a finished PDF,
// and the run folder stays empty.
TEST_P(Lists, PrintListeHandsOneJobToThePrinterAndLeavesNoFile)
{
    setTargets(0);
    EXPECT_EQ(crbBeraterliste->PrintListe(run, 1010101, QStringLiteral("etage2-LASER")), 1) << memoText().toStdString();
    ASSERT_EQ(printers.jobs.size(), 1);
    EXPECT_EQ(printers.jobs.first().printer, QStringLiteral("Etage2-Laser"));
    EXPECT_TRUE(printers.jobs.first().content.startsWith("%PDF"));
    EXPECT_EQ(filesInRunFolder(), QStringList());

    // Printing is interactive: the report raises, and nothing is left behind.
    EXPECT_EQ(raisedReport([this] { crbBeraterliste->PrintListe(run, 1010101, QStringLiteral("Keller")); }),
              QStringLiteral("FEHLER - clsrbBeraterliste: Fehlercode 103; %1/1010101 Meldung: Der Drucker \"Keller\" ist nicht vorhanden.").arg(run));
    // Still the one job from before: an unknown printer is refused before anything is handed over.
    EXPECT_EQ(printers.jobs.size(), 1);
    EXPECT_EQ(filesInRunFolder(), QStringList());
    EXPECT_TRUE(memoText().contains(QStringLiteral("Der Drucker \"Keller\" ist nicht vorhanden."))) << memoText().toStdString();
}

// TEST_P only defines the tests; they run once they are instantiated for concrete parameters.
// GetParam() then gives the database type, which the locking test uses to choose its statement.
KELMIRAD_BACKENDS(Lists);

} // namespace
} // namespace kelmirad::test
