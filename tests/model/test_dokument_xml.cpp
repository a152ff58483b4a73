/*
 * Exports a run of letters with customers and papers to XML, deletes it and imports it again.
 * buildRun writes the data, snapshot turns the rows into text for comparison, and throughFile
 * sends the document through a real file. The XML nests papers in customers and customers in
 * letters, with elements numbered by row. Further tests change the exported document before the
 * import, to show how a key date is derived and that a letter is imported whole or not at all.
 */
#include "LetterFixture.h"
#include "RaisedReport.h"

#include "uXML.h"

using namespace kelmirad;
using kelmirad::test::LetterTest;

namespace {

// Holds quotes, an ampersand, angle brackets and umlauts, so a mistake in escaping or encoding
// changes the text on its way through the XML.
const QString Special = QStringLiteral("Grüße \" & ' < > Äpfel");

// The archive window's progress as the export and import set it.
class RecordingProgress : public Progress {
public:
    // All three setters write to the same list, so a test can compare the order of the calls;
    // "max" tells a maximum from a value.
    void setMaximum(int maximum) override { steps << QStringLiteral("max %1").arg(maximum); }
    void setValue(int value) override { steps << QString::number(value); }
    void setText(const QString &text) override { steps << text; }
    // Never cancels, so export and import run to their end.
    bool wasCancelled() const override { return false; }
    QStringList steps;
};

class DokumentXmlTest : public LetterTest {
protected:
    // Every column of every row of a run's letters, customers and papers, as the archive shows them.
    QStringList snapshot(int aktion)
    {
        // Each statement takes the run as its single parameter. Customers and papers are found
        // through the letters of the run, and the fixed order makes two snapshots comparable row
        // by row.
        const struct {
            const char *sql;
        } selects[] = {
            {"SELECT * FROM Dokument WHERE Aktionsnummer = ? ORDER BY DokumentID"},
            {"SELECT * FROM DokumentKunde WHERE DokumentID IN (SELECT DokumentID FROM Dokument WHERE Aktionsnummer = ?) "
             "ORDER BY DokumentID, DokumentKundeLnr"},
            {"SELECT * FROM DokumentKundeUnterlagen WHERE DokumentID IN (SELECT DokumentID FROM Dokument WHERE Aktionsnummer = ?) "
             "ORDER BY DokumentID, DokumentKundeLnr, Lnr"},
        };
        QStringList rows;
        for (const auto &s : selects) {
            RecordSet query(db(), "Snapshot", QString::fromLatin1(s.sql));
            query.setCommandText(QString::fromLatin1(s.sql), {aktion});
            query.open();
            for (bool ok = query.first(); ok; ok = query.next()) {
                QStringList values;
                for (int i = 0; i < query.fieldCount(); ++i)
                    values << query.fieldName(i) + "=" + query.text(i);
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    // A run of two letters: the first with customers 1 and 3 and papers with gaps, key dates
    // that are dates and words, and texts with umlauts and XML delimiters; the second without customers.
    void buildRun(int aktion)
    {
        TDokumentrec rec;
        rec.aktionsnummer = aktion;
        rec.vorlagenr = 3;
        rec.beraternr = 9950101;
        rec.sachbearbeiternr = 9950001;
        rec.einzelsammel = "S";
        rec.zusatzinfo = Special;
        rec.zusatzwert = "";
        rec.dokumentpfad = "tester/2024-03-05_0007";
        // The keys contain a quote and angle brackets too, to test more than the free texts.
        rec.empf_persnr = "P'1";
        rec.empf_adressid = "A<1>";
        // XML readers turn raw line breaks and tabs in an attribute into blanks; this memo would
        // show it if they were written unescaped.
        rec.DokMemo = Special + "\nzweite Zeile\n\tmit Tab";
        rec.briefdatum = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        first = dokument->AddDokument(rec);
        // A fatal failure only leaves buildRun, so each caller asks HasFatalFailure before it goes
        // on.
        ASSERT_GT(first, 0);
        ASSERT_EQ(dokument->UpdateCreation(first, 2, 1), 1);
        // Moves the clock on, so creation and printing do not happen at the same moment.
        clock.advance(3000);
        ASSERT_EQ(dokument->UpdatePrint(first), 1);
        ASSERT_EQ(dokument->UpdateBerater(first, 9950102), 1);

        ASSERT_EQ(kunde->AddKunde(first, "K&1", 9950101, -1, 9950001, -1), 1);
        // Written directly, because AddKunde would fill the gap and number this customer 2.
        insertCustomerRow(first, 3, "K\"3\"");
        // Selects the letter's customers again, so the row just written past the object is among
        // them when it is blocked.
        kunde->SetFilter(first, kundeRec, false);
        ASSERT_EQ(kunde->UpdateBlock(first, 3, true), 1);

        unterlage->NewKunde(first, 1);
        ASSERT_EQ(unterlage->AddDokumentUnterlage("Bilanz", "31.12.2023", "1"), 1);
        ASSERT_EQ(unterlage->AddDokumentUnterlage("Bilanz", "aktuell", "2"), 1);
        insertPaperRow(first, 1, 4, Special);
        unterlage->NewKunde(first, 3);
        ASSERT_EQ(unterlage->AddDokumentUnterlage("Ausweis", Special, ""), 1);
        TDokKundeUnterRec paper;
        // Selects the papers of both customers, including the one written directly, before flags
        // and memo are set on them.
        unterlage->SetFilter2(first, paper);
        ASSERT_EQ(unterlage->SetErsetzt(first, 1, 2, true), 1);
        ASSERT_EQ(unterlage->SetErsetztManuell(first, 3, 1, true), 1);
        ASSERT_EQ(unterlage->SetMemo(first, 1, 1, Special + "\r\nZeile 2"), 1);

        second = addLetter(aktion, "P2");
        ASSERT_GT(second, 0);
    }

    void deleteRun(int aktion)
    {
        // Papers and customers go first, because they are found through the letters; with the
        // letters gone, the subqueries would match nothing and leave them behind.
        db().exec("DELETE FROM DokumentKundeUnterlagen WHERE DokumentID IN (SELECT DokumentID FROM Dokument WHERE Aktionsnummer = ?)", {aktion});
        db().exec("DELETE FROM DokumentKunde WHERE DokumentID IN (SELECT DokumentID FROM Dokument WHERE Aktionsnummer = ?)", {aktion});
        db().exec("DELETE FROM Dokument WHERE Aktionsnummer = ?", {aktion});
    }

    // The document written to a file and read back, as the archive does it.
    void throughFile(pugi::xml_document &exported, pugi::xml_document &imported)
    {
        // Writing and loading a file also covers encoding and escaping, which a document kept in
        // memory would never go through.
        const QString file = archive.path() + "/run.xml";
        TUtiXML xml;
        xml.SaveDomDoc(exported, file);
        xml.LoadDomDoc(imported, file);
    }

    // The IDs of the two letters, set by buildRun and used by the tests to find the rows again.
    int first = 0;
    int second = 0;
    TDokKunderec kundeRec;
};

TEST_P(DokumentXmlTest, ALetterRunWithItsCustomersAndPapersComesBackUnchanged)
{
    buildRun(7);
    ASSERT_FALSE(HasFatalFailure());
    // A letter of another run, which must be neither exported nor changed.
    addLetter(8, "P8");
    const QStringList before = snapshot(7);
    const QStringList otherRun = snapshot(8);
    // Two letters, two customers and four papers: three for customer 1 and one for customer 3.
    ASSERT_EQ(before.size(), 2 + 2 + 4);

    pugi::xml_document exported;
    // This node hides the fixture's member of the same name for the rest of the test.
    pugi::xml_node data = exported.append_child("Data");
    RecordingProgress exportProgress;
    ASSERT_EQ(dokument->XMLExport(7, exported, "Dokument", data, &exportProgress), 1);
    EXPECT_EQ(dokument->SQLStr(), "SELECT * FROM Dokument ORDER BY DokumentID ") << "filters are cleared afterwards";
    // The maximum is the number of letters, and the value then counts from 0 up to it, one step
    // for each letter.
    EXPECT_EQ(exportProgress.steps, (QStringList{"max 2", "0", "1", "2"}));

    // Elements are numbered from 00000 by their position, not by the letter's ID.
    const pugi::xml_node letter = data.child("Dokument").child("Dokument00000");
    ASSERT_TRUE(letter);
    EXPECT_STREQ(letter.attribute("Zusatzinfo").value(), Special.toUtf8().constData());
    EXPECT_TRUE(data.child("Dokument").child("Dokument00001").child("DokKunde")) << "a letter without customers has an empty container";
    EXPECT_FALSE(data.child("Dokument").child("Dokument00002")) << "only the run's letters";
    const pugi::xml_node customer3 = letter.child("DokKunde").child("DokKunde00001");
    EXPECT_STREQ(customer3.attribute("DokumentKundeLnr").value(), "3") << "the row index counts rows, the line keeps its number";
    EXPECT_STREQ(letter.child("DokKunde").child("DokKunde00000").child("DokKundeUnterlage").child("DokKundeUnterlage00002").attribute("Lnr").value(),
                 "4");
    EXPECT_STREQ(customer3.child("DokKundeUnterlage").child("DokKundeUnterlage00000").attribute("Unterlagentext").value(), "Ausweis");

    pugi::xml_document imported;
    throughFile(exported, imported);
    deleteRun(7);
    // Makes sure that rows found later can only come from the import.
    ASSERT_TRUE(snapshot(7).isEmpty());

    RecordingProgress importProgress;
    ASSERT_EQ(dokument->XMLImport(imported, imported.child("Data"), "Dokument", &importProgress), 1) << memo.lines.join("|").toStdString();
    EXPECT_EQ(importProgress.steps, (QStringList{"Importiere Dokumente...", "max 2", "0", "1", "2"}));
    const QStringList after = snapshot(7);
    ASSERT_EQ(after.size(), before.size());
    // The sizes were compared before, so each index exists in both lists. The strings are
    // converted so that a failure prints readable text.
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].toStdString(), before[i].toStdString());
    EXPECT_EQ(snapshot(8), otherRun);
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join("|").toStdString();

    TDokumentrec rec;
    // Filters are dropped and the selection is built again, so that the newly imported letter can
    // be found by its ID.
    dokument->RemoveFilterAll();
    dokument->BuildSQL();
    ASSERT_EQ(dokument->GetDokument(first, rec), 1);
    EXPECT_EQ(rec.DokMemo, Special + "\nzweite Zeile\n\tmit Tab");
    EXPECT_EQ(rec.zusatzinfo, Special);
}

TEST_P(DokumentXmlTest, TheKeyDateAsADateFollowsTheKeyDateText)
{
    buildRun(7);
    ASSERT_FALSE(HasFatalFailure());
    pugi::xml_document exported;
    pugi::xml_node data = exported.append_child("Data");
    // The progress may be left out, as here and in the import below.
    ASSERT_EQ(dokument->XMLExport(7, exported, "Dokument", data), 1);
    // A file that carries another date, or none, for the key date.
    pugi::xml_node papers = data.child("Dokument").child("Dokument00000").child("DokKunde").child("DokKunde00000").child("DokKundeUnterlage");
    // The first paper now carries a value that is no date, the second none at all. The import has
    // to derive the date from the key date text in both cases.
    papers.child("DokKundeUnterlage00000").attribute("StichtagDate").set_value("00:00:00");
    papers.child("DokKundeUnterlage00001").remove_attribute("StichtagDate");
    deleteRun(7);

    ASSERT_EQ(dokument->XMLImport(exported, data, "Dokument"), 1) << memo.lines.join("|").toStdString();
    struct Expected {
        int lnr;
        QDate date;
    };
    for (const Expected &e : {Expected{1, QDate(2023, 12, 31)}, Expected{2, QDate(1899, 12, 30)}}) {
        const QVariant date = scalar("SELECT StichtagDate FROM DokumentKundeUnterlagen WHERE DokumentID = ? AND DokumentKundeLnr = 1 AND Lnr = ?",
                                     {first, e.lnr});
        EXPECT_EQ(Database::normalise(date, QMetaType::QDate).toDate(), e.date) << e.lnr;
    }
    EXPECT_TRUE(papers.child("DokKundeUnterlage00000").attribute("StichtagDate")) << "the caller's document is left as it was";
    EXPECT_STREQ(papers.child("DokKundeUnterlage00000").attribute("StichtagDate").value(), "00:00:00");
}

TEST_P(DokumentXmlTest, ALetterThatCannotBeImportedLeavesNothingOfItBehind)
{
    buildRun(7);
    ASSERT_FALSE(HasFatalFailure());
    pugi::xml_document exported;
    pugi::xml_node data = exported.append_child("Data");
    ASSERT_EQ(dokument->XMLExport(7, exported, "Dokument", data), 1);
    deleteRun(7);
    // The first letter's last paper duplicates a line of its customer.
    pugi::xml_node papers = data.child("Dokument").child("Dokument00000").child("DokKunde").child("DokKunde00001").child("DokKundeUnterlage");
    // The copy keeps line number 1 for the same customer and so breaks the key. It stands at the
    // end of the letter, where an import in document order has already written the letter, its
    // customers and the other papers.
    papers.append_copy(papers.child("DokKundeUnterlage00000"));

    // The archive import, the only reader, runs with the collector interactive: the database's
    // refusal of the paper raises its report, and the letter's unit of work goes back on the way out.
    const QString raised = test::raisedReport([&] { dokument->XMLImport(exported, data, "Dokument"); });
    // Only the beginning is compared, since the rest of the text is not the same for every
    // failure; the table's name must occur in it.
    EXPECT_TRUE(raised.startsWith("FEHLER - clsEntity: Fehlercode 906; Fehler beim Schreiben des Datensatzes - ")) << raised.toStdString();
    EXPECT_TRUE(raised.contains("DokumentKundeUnterlagen")) << raised.toStdString();
    // The failure is logged once, although it passes through several levels on its way out.
    EXPECT_EQ(memo.lines.filter("clsEntity: Fehlercode 906 - Fehler beim Schreiben des Datensatzes - ").size(), 1) << memo.lines.join("|").toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Dokument WHERE DokumentID = ?", {first}).toInt(), 0) << "the letter goes with its papers";
    // Customers and papers are counted as well, since rows without their letter would not show in
    // a snapshot of the run.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DokumentKunde WHERE DokumentID = ?", {first}).toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DokumentKundeUnterlagen WHERE DokumentID = ?", {first}).toInt(), 0);

    // An element name that is not in the document gives -1 as the result and raises no report.
    EXPECT_EQ(dokument->XMLImport(exported, data, "Fehlt"), -1) << "no letters element";
}

KELMIRAD_BACKENDS(DokumentXmlTest);

} // namespace
