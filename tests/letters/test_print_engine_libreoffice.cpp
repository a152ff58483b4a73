/*
 * Produces two letters from the sample templates with the real LibreOffice instead of scripted
 * answers. SetUp() exchanges the converter, and the test then fills letters, catalogue, signatures
 * and paper categories, runs one job and compares the stored rows with the files written. Page
 * numbers are taken from the PDF itself, so the test does not depend on how a particular
 * installation breaks the lines.
 */
#include "PrintEngineFixture.h"

#include "PdfTools.h"
#include "SampleTemplates.h"
#include "clsPapierkategorie.h"
#include "DocumentSession.h"

#include <QDir>

namespace kelmirad::test {
namespace {

// The sample templates laid out by the real LibreOffice: the letters the sample data produces.
class PrintEngineLibreOffice : public PrintEngineTest {
protected:
    void SetUp() override
    {
        PrintEngineTest::SetUp();
        // A skip or a fatal failure inside the base SetUp() only returns from that function, so it
        // has to be asked for here before the session is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        DocumentSession &session = documentSession();
        session.stop();
        session.factory().setStandIn(nullptr);
        ASSERT_EQ(session.start(), 1) << "LibreOffice must be installed for this test";
    }
};

TEST_P(PrintEngineLibreOffice, SampleLettersGetWordAndPdfFilesPagesAndCategory)
{
    const QString customer = QStringLiteral("1970-05-06-07.08.09.000002");
    LetterRow own;
    own.briefName = QStringLiteral("EINZELBRIEF");
    own.kundePersNr = customer;
    own.kundeVorname = QStringLiteral("Käthe");
    own.kundeName = QStringLiteral("Kunde");
    own.kundePersonenNr = QStringLiteral("9002");
    own.unterlagen = {QStringLiteral("Jahresabschluss 2023"), QStringLiteral("Einkommensteuerbescheid 2022")};
    // This letter names no customer; its paper below is filed under the recipient's own number
    // instead.
    LetterRow self;
    self.briefName = QStringLiteral("EINZELBRIEF");
    self.empfPersNr = QStringLiteral("1962-01-01-00.00.00.000004");
    self.adressID = QStringLiteral("2004-01-01-00.00.00.000004");
    self.name = QStringLiteral("Zweitmann");
    self.unterlagen = {QStringLiteral("Vermögensaufstellung")};
    buildLetters({own, self}, {paperRow(QStringLiteral("EINZELBRIEF"), customer, QStringLiteral("Jahresabschluss 2023"), QStringLiteral("31.12.2023")),
                               paperRow(QStringLiteral("EINZELBRIEF"), customer, QStringLiteral("Einkommensteuerbescheid 2022"),
                                        QStringLiteral("31.12.2022")),
                               paperRow(QStringLiteral("EINZELBRIEF"), self.empfPersNr, QStringLiteral("Vermögensaufstellung"),
                                        QStringLiteral("30.06.2024"))});
    ASSERT_EQ(letterIds().size(), 2);

    SampleTemplates::write(templateFolder());
    const int nr = vorlage->PutVorlage(QStringLiteral("EINZELBRIEF"));
    ASSERT_EQ(vorlage->Inventar(nr, QDir(templateFolder()).filePath(QStringLiteral("Einzelbrief.docx"))), 1);
    // The @@ in the pattern is replaced by the paper's key date, which gives "per 31.12.2023" in
    // the letter.
    db().exec(QStringLiteral("UPDATE Unterlagentexte SET Infotext = ?, Stichtag = 'per @@' WHERE Unterlagentext = 'Jahresabschluss 2023'"),
              {SampleTemplates::infotexts().at(0)});
    unterlage->BuildSQL();
    db().exec(QStringLiteral("UPDATE Berater SET Ber_UGrafik1 = ?, Ber_Unterschrift1 = 'Unterschrift.docx'"),
              {QDir(templateFolder()).filePath(QStringLiteral("Unterschrift/Unterschrift.png"))});
    // The adviser's row was changed by plain SQL, so the query is read again and the cache
    // emptied; otherwise the job could still work with the old signature entries.
    berater->Requery();
    cBerater->GetBeraterCache().ClearCache();
    db().exec(QStringLiteral("INSERT INTO Papierkategorie (IDPapierkategorie, Bezeichnung, MaxSeiten) VALUES (1, 'Standard', 5), (2, 'Groß', 50)"));
    cPapierKategorie->BuildSQL();
    ASSERT_EQ(ini->xBaseSettings.xBriefeAlsPDF->Write(true), 1);
    ASSERT_EQ(ini->xSBModulSettings.xModulActive->Write(true), 1);

    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    for (int id : letterIds()) {
        SCOPED_TRACE(id);
        const QString pdf = letterPath(id, true);
        const int pages = PdfTools::pageCount(pdf);
        EXPECT_GE(pages, 1);
        EXPECT_EQ(dokumentRow(id, QStringLiteral("AnzahlSeiten")).value(0).toInt(), pages);
        // Category 1 holds up to 5 sheets, so each sample letter has to stay within that.
        EXPECT_EQ(dokumentRow(id, QStringLiteral("IDPapierkategorie")).value(0).toInt(), 1);
        const QString body = partText(id);
        // A brace left over would be a placeholder that was not filled; the header is a document
        // part of its own and is checked separately.
        EXPECT_FALSE(body.contains(QLatin1Char('{'))) << body.toStdString();
        EXPECT_FALSE(partText(id, QStringLiteral("word/header1.xml")).contains(QLatin1Char('{')));
    }
    EXPECT_TRUE(partText(1).contains(QStringLiteral("Jahresabschluss 2023|per 31.12.2023|"))) << partText(1).toStdString();
    EXPECT_TRUE(partText(1).contains(QStringLiteral("Hinweis: Bitte reichen Sie Jahresabschlüsse vollständig")));
    // The bullet comes with the paper line's list, the first column only indents.
    EXPECT_TRUE(partText(2).contains(QStringLiteral("Für Herrn Jürgen Zweitmann:||Vermögensaufstellung|per 30.06.2024|")))
        << partText(2).toStdString();
}

} // namespace

KELMIRAD_BACKENDS(PrintEngineLibreOffice);

} // namespace kelmirad::test
