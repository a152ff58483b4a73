/*
 * Checks the list templates that ship with the program by filling each one with made-up rows and
 * reading the result back. The column names come from the view that belongs to the template,
 * looked up in a freshly created SQLite main database, while the cell values are generated here.
 * Workbooks are inspected as sheet XML straight after filling; the other templates are queued for
 * LibreOffice and inspected as PDF once the batch has finished. The PDF checks rely on the
 * command-line tools pdftotext and pdftoppm.
 */
#include "ConversionBatch.h"
#include "DocxFixture.h"
#include "LibreOfficeConverter.h"
#include "ListTemplate.h"
#include "SchemaSource.h"
#include "ShippedListTemplates.h"
#include "TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace kelmirad::test {
namespace {

// The view each shipped template reads.
QString viewOf(const QString &templateName)
{
    static const QList<QPair<QString, QString>> views = {
        {"SachbearbeiterListeKD", "vSachbearbeiterlisteKD"}, {"SachbearbeiterListe", "vSachbearbeiterliste"},
        {"BeraterListeKD", "vBeraterlisteKD"},               {"BeraterListe", "vBeraterliste"},
        {"Unterlagen", "vUnterlagenErsetzt"},                {"BeraterRouting", "VBeraterRouting"},
        {"Steuerberater", "vStBListe"}};
    // The blank before and the dot after the name force a match on the whole last word of the file
    // name. "BeraterListe." is not found in a name ending in "BeraterListeKD.docx", so the order
    // of the pairs does not matter.
    for (const auto &[name, view] : views)
        if (templateName.contains(QLatin1Char(' ') + name + QLatin1Char('.')))
            return view;
    // A template without an entry above ends here, so a new shipped template needs its own pair.
    return QString();
}

// Rows of a busy adviser: 40 letters with two customers and three papers each, long names and
// addresses, so that every list runs over several pages.
ListRows generatedRows(const TableInfo &view)
{
    static const QStringList surnames = {"Krüger", "Özkan", "Weißenfels-Oberländer", "Müller", "Schäfer", "Zimmermann", "Äbel", "Groß"};
    static const QStringList firstNames = {"Jürgen", "Ümit", "Käthe", "Hans-Peter", "Sabine", "Björn"};
    static const QStringList papers = {"Einkommensteuerbescheid 2023 mit allen Anlagen", "Bilanz 2023", "Gehaltsnachweise der letzten drei Monate",
                                       "Selbstauskunft", "Nachweis über Mieteinnahmen"};
    ListRows rows;
    for (const ColumnInfo &c : view.columns)
        rows.columns << c.name;
    rows.rebuildIndex();
    // Gives 40 * 2 * 3 = 240 rows, sorted by letter, then customer, then paper, so rows of one
    // letter stay together.
    for (int letter = 0; letter < 40; ++letter)
        for (int customer = 1; customer <= 2; ++customer)
            for (int paper = 0; paper < 3; ++paper) {
                QVector<QVariant> row;
                // The first matching branch wins, so the order counts: names with a fixed meaning
                // come before the type tests, and "vorname" before the wider "name" test that
                // would also catch it. For bernrliste the integer division gives 1010101 to
                // letters 0 to 14, 1010201 to 15 to 29 and 1010301 to 30 to 39. Dates step back 30
                // days per paper: 31.12., 01.12. and 01.11.2023.
                for (const ColumnInfo &c : view.columns) {
                    const QString n = c.name.toLower();
                    QVariant v;
                    if (n == "dokumentid" || n == "aktionsnummer")
                        v = n == "aktionsnummer" ? 7 : 1000 + letter;
                    else if (n == "dokumentkundelnr")
                        v = customer;
                    else if (n == "lnr")
                        v = paper + 1;
                    else if (n == "mahnstufe")
                        v = paper % 3;
                    else if (n == "bernrliste")
                        v = 1010101 + letter / 15 * 100;
                    else if (n.contains("beraternr") || n.contains("sachbearbeiternr") || n == "bernrliste" || n.startsWith("kdsbnr"))
                        v = n.endsWith("alt") ? 2050101 : 1010101;
                    else if (c.type == QMetaType::QDateTime || c.type == QMetaType::QDate)
                        v = QDateTime(QDate(2023, 12, 31).addDays(-30 * paper), QTime(0, 0));
                    else if (c.type == QMetaType::Bool)
                        v = false;
                    else if (c.type == QMetaType::Int || c.type == QMetaType::LongLong || c.type == QMetaType::Double)
                        v = letter;
                    else if (n.contains("vorname"))
                        v = firstNames.at((letter + customer) % firstNames.size());
                    else if (n.contains("nachname") || (n.contains("name") && !n.contains("vorlage") && !n.contains("aktion")))
                        v = surnames.at((letter * 3 + customer) % surnames.size());
                    else if (n == "unterlagentext")
                        v = papers.at((letter + paper) % papers.size());
                    else if (n == "stichtag")
                        v = QDate(2023, 12, 31).addDays(-30 * paper).toString("dd.MM.yyyy");
                    else if (n == "adresse")
                        v = QStringLiteral("Hauptstraße %1\n34117 Kassel").arg(letter + 1);
                    else if (n == "vorlagename")
                        v = letter % 2 ? "KREDIT" : "BILANZ";
                    else
                        v = QStringLiteral("%1 %2").arg(c.name).arg(letter);
                    // Values are appended in the view's column order, which keeps them aligned
                    // with the names in rows.columns.
                    row << v;
                }
                rows.rows << row;
            }
    return rows;
}

// A text of each template's heading row.
QString headingOf(const QString &file)
{
    // "KD" has to be tested before "Liste", because a name such as BeraterListeKD contains both.
    // The caller passes the whole PDF path and case matters, so the folder "shipped-lists" does
    // not count as "Liste".
    if (file.contains("KD"))
        return QStringLiteral("Name / Brief");
    if (file.contains("Liste"))
        return QStringLiteral("Empfänger / Kunde");
    if (file.contains("Unterlagen"))
        return QStringLiteral("Entfernte Unterlage");
    if (file.contains("Routing"))
        return QStringLiteral("Berater bisher");
    // Of the short names known to viewOf, only Steuerberater falls through to this heading.
    return QStringLiteral("Benötigte Unterlage");
}

ListParams params()
{
    // One set serves all templates. The values agree with generatedRows: action number 7 is in its
    // rows and document 1000 is its first letter. The test searches the output for "Sparkasse
    // Nordhessen", so that text must stay the same in both places.
    ListParams p;
    p.set("paramSparkassenname", "Sparkasse Nordhessen");
    p.set("paramUsername", "mmustermann");
    p.set("paramDomainname", "SPK");
    p.set("paramAktionsnummer", "7");
    p.set("paramAktionname", "Kreditunterlagen Juni");
    p.set("paramAktionDatum", "05.06.2024");
    p.set("paramPersonKey", "101 01 01");
    p.set("paramPersonName", "Jürgen Krüger");
    p.set("paramPersonTelefon", "0561 7089-123");
    p.set("paramDokumentID", "1000");
    p.set("paramDruckdatum", "05.06.2024 09:30");
    return p;
}

// Blocks until the program ends or two minutes have passed and returns its standard output read as
// UTF-8. Exit code and error output are not passed on; a program that cannot be started yields an
// empty string, which the callers notice as too few pages or as XML that does not parse.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every shipped template fills on generated rows without a placeholder left; the PDF lists keep
// their words on the page and their heading on every page. The pages are kept as PNG files in
// the test's build folder for a look.
TEST(ShippedTemplates, EveryTemplateFillsAndLaysOutCleanly)
{
    TestDatabase database(dbtSqlite);
    SchemaSource::createMainDatabase(database.db());
    QDir out(QDir::current().filePath("shipped-lists"));
    // Clears the output of an earlier run, so that an old PDF cannot pass for a new one.
    out.removeRecursively();
    ASSERT_TRUE(QDir().mkpath(out.path()));

    LibreOfficeOptions options;
    options.processCount = 4;
    LibreOfficeConverter converter(options);
    ASSERT_TRUE(converter.start()) << converter.errorString().toStdString();
    ConversionBatch batch(converter);
    QStringList pdfs;
    for (const QString &name : ShippedListTemplates::fileNames()) {
        const QString path = out.filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ShippedListTemplates::content(name));
        // Closing flushes the buffered bytes to disk before ListTemplate::load opens the same
        // path.
        f.close();
        const TableInfo &view = database.db().tableInfo(viewOf(name));
        ASSERT_FALSE(view.isEmpty()) << name.toStdString();
        const auto report = ListTemplate::load(path);
        QStringList columns;
        for (const ColumnInfo &c : view.columns)
            columns << c.name;
        // A field the view cannot serve is reported with the template's name, and the run goes on
        // to the next steps.
        EXPECT_NO_THROW(report->checkFields(columns)) << name.toStdString();
        const QString filled = out.filePath("filled " + name);
        report->fill(generatedRows(view), params(), filled);
        if (name.endsWith(".xlsx")) {
            // Texts in a workbook may also sit in a separate shared strings part; this check needs
            // them in the sheet part itself.
            const QByteArray sheet = DocxFixture::readPart(filled, "xl/worksheets/sheet1.xml");
            EXPECT_FALSE(sheet.contains("{")) << name.toStdString();
            EXPECT_TRUE(sheet.contains("Sparkasse Nordhessen")) << name.toStdString();
        } else {
            const QString pdf = out.filePath(QFileInfo(name).completeBaseName() + ".pdf");
            // The PDF is named after the template, without the "filled " prefix, and can be read
            // only after the wait below.
            batch.add({filled, pdf});
            pdfs << pdf;
        }
    }
    batch.waitForFinished();
    converter.stop();
    // A failed conversion ends the test here, before its missing PDF is read.
    for (const ConversionResult &r : batch.results())
        ASSERT_TRUE(r.ok) << r.error.toStdString();

    for (const QString &pdf : pdfs) {
        const QString text = run("pdftotext", {"-layout", pdf, "-"});
        EXPECT_FALSE(text.contains('{')) << pdf.toStdString();
        // pdftotext closes each page with a form feed, so "A\fB\f" would split into three parts;
        // skipping empty ones leaves the two real pages.
        const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
        // With a single page the repeated heading would not be tested at all.
        ASSERT_GE(pages.size(), 2) << pdf.toStdString();
        for (int i = 0; i < pages.size(); ++i) {
            EXPECT_TRUE(pages[i].contains("Sparkasse Nordhessen")) << pdf.toStdString() << " page " << i + 1;
            EXPECT_TRUE(pages[i].contains(QStringLiteral("Seite %1 von %2").arg(i + 1).arg(pages.size())))
                << pdf.toStdString() << " page " << i + 1;
            // The table's heading row repeats on every page.
            EXPECT_TRUE(pages[i].contains(headingOf(pdf))) << pdf.toStdString() << " page " << i + 1;
        }
        // Words inside the page.
        pugi::xml_document bbox;
        // This mode writes XHTML in which each page carries its size and each word its box, both
        // in the same unit.
        ASSERT_TRUE(bbox.load_string(run("pdftotext", {"-bbox-layout", pdf, "-"}).toUtf8().constData()));
        int words = 0;
        for (pugi::xpath_node page : bbox.select_nodes("//*[local-name()='page']")) {
            const double width = page.node().attribute("width").as_double();
            const double height = page.node().attribute("height").as_double();
            // The leading dot keeps the search inside the current page; without it words of other
            // pages would be measured against this page's size.
            for (pugi::xpath_node word : page.node().select_nodes(".//*[local-name()='word']")) {
                ++words;
                const pugi::xml_node w = word.node();
                EXPECT_GE(w.attribute("xMin").as_double(), 0.0) << pdf.toStdString() << " " << w.text().get();
                EXPECT_LE(w.attribute("xMax").as_double(), width) << pdf.toStdString() << " " << w.text().get();
                EXPECT_GE(w.attribute("yMin").as_double(), 0.0) << pdf.toStdString();
                EXPECT_LE(w.attribute("yMax").as_double(), height) << pdf.toStdString();
            }
        }
        // Guards the loop above, which would pass without checking anything if no words were
        // found.
        EXPECT_GT(words, 100) << pdf.toStdString();
        // Renders the first two pages at 60 dpi; chopped(4) removes ".pdf", and pdftoppm adds the
        // page number and ".png" to what remains.
        run("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "2", pdf, pdf.chopped(4)});
    }
}

} // namespace
} // namespace kelmirad::test
