/*
 * Checks how the text of a paper finds its row in the table Unterlagentexte and what is then taken
 * from that row: the printed designation, the key date, attachments and info texts. A row with the
 * same text, compared without case, goes before a row whose text ends in "%" and serves as a
 * prefix pattern. Tests add rows directly and then call makeCatalogue(), so that a new
 * TclsUnterlage starts from them. Lookups go through the shared record set or through a cache, and
 * both have to give the same row. Further tests cover the consistency check, which reports missing
 * files or creates them from blank forms.
 */
#include "AdviserTestSupport.h"
#include "clsUnterlage.h"
#include "RaisedReport.h"

#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::TemplateFolderTest;
using kelmirad::test::raisedReport;

namespace {

TEST(UnterlagenBezeichnung, MatchesTheSameTextOrAPrefixPattern)
{
    // The "%" is a wildcard at the end of the catalogue text alone; inside, as in
    // "Jahres%abschluss", it is an ordinary character. It may stand for nothing at all, and a
    // blank after it does not matter. The comparison starts at the beginning of the paper's text,
    // so "Vorjahresabschluss" does not match, and it ignores case for umlauts as well.
    struct Case {
        const char *catalogue;
        const char *paper;
        bool matches;
    } cases[] = {
        {"Jahresabschluss", "JAHRESABSCHLUSS", true},
        {"Jahresabschluss%", "Jahresabschluss 2022", true},
        {"Jahresabschluss%", "JAHRESABSCHLUSS", true},
        {"Jahresabschluss% ", "jahresabschluss", true},
        {"Jahresabschluss%", "Vorjahresabschluss", false},
        {"Jahresabschluss", "Jahresabschluss 2022", false},
        {"Übersicht%", "übersicht Vermögen", true},
        {"%", "Grundbuchauszug", true},
        {"Jahres%abschluss", "Jahres-Abschluss", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TclsUnterlage::UnterlagenBezeichnungMatches(QString::fromUtf8(c.catalogue), QString::fromUtf8(c.paper)), c.matches)
            << c.catalogue << " / " << c.paper;
}

// Fixture with a TclsUnterlage on the record set data->QueryUnterlagenTexte. That record set is
// shared, so tests can read from it which row a lookup stopped at.
class UnterlageTest : public TemplateFolderTest {
protected:
    void SetUp() override
    {
        TemplateFolderTest::SetUp();
        // The base SetUp() may have skipped or failed, which does not end this function; the
        // catalogue needs the database it provides.
        if (IsSkipped() || HasFatalFailure())
            return;
        makeCatalogue();
    }
    // Replaces the object, and with it anything the old one had cached. Call it after addRow(),
    // which writes to the table without telling the object.
    void makeCatalogue() { unterlage = std::make_unique<TclsUnterlage>(data->QueryUnterlagenTexte); }
    // Takes the column names as one comma separated text and one value for each of them.
    // "Unterlage, Stichtag" with two values gives "(Unterlagentext,Unterlage, Stichtag) VALUES
    // (?,?,?)". The paper's text is bound and not put into the statement, so its "%" cannot be
    // mistaken for a place marker of arg().
    void addRow(const QString &text, const QString &columns = QString(), const QVariantList &values = {})
    {
        const QString names = columns.isEmpty() ? QString() : QLatin1Char(',') + columns;
        QString marks;
        for (int i = 0; i < values.size(); ++i)
            marks += QStringLiteral(",?");
        run(QStringLiteral("INSERT INTO Unterlagentexte (Unterlagentext%1) VALUES (?%2)").arg(names, marks), QVariantList{text} + values);
    }
    int rows() { return count(QStringLiteral("SELECT COUNT(*) FROM Unterlagentexte")); }

    std::unique_ptr<TclsUnterlage> unterlage;
};

TEST_P(UnterlageTest, CatalogueRowOfAPaperText)
{
    for (const char *text : {"Jahresabschluss%", "Jahresabschluss 2022", "Jahres%", "JAHRESABSCHLUSS 2021", "Bürgschaftserklärung", "Übersicht%"})
        addRow(QString::fromUtf8(text));
    makeCatalogue();
    // The return value is the number of rows cached, here the six just added.
    ASSERT_EQ(unterlage->GetUnterlagenCache().FillCache(), 6);

    // "Jahresabschluss 2023" has no row of its own and fits two patterns. It gets "Jahres%"
    // although "Jahresabschluss%" was added first, so neither the order of insertion nor the
    // longer pattern decides.
    struct Case {
        const char *paper;
        const char *row; // nullptr for none
    } cases[] = {
        {"Jahresabschluss 2022", "Jahresabschluss 2022"},
        {"jahresabschluss 2022", "Jahresabschluss 2022"},
        {"Jahresabschluss 2021", "JAHRESABSCHLUSS 2021"},
        {"Jahresabschluss 2023", "Jahres%"},              // the first pattern in order
        {"Jahresbericht", "Jahres%"},
        {"BÜRGSCHAFTSERKLÄRUNG", "Bürgschaftserklärung"},
        {"übersicht Vermögen", "Übersicht%"},
        {"Vorjahresabschluss", nullptr},
        {"Bürgschaft", nullptr},
    };
    for (const Case &c : cases) {
        const QString paper = QString::fromUtf8(c.paper);
        SCOPED_TRACE(c.paper);
        // The two lookups leave their result in different places: LocateInQuery() moves the record
        // set, LocateInCache() sets the row GetFieldValue() reads. Both are compared with the same
        // expected row.
        EXPECT_EQ(unterlage->LocateInQuery(paper, true), c.row != nullptr);
        EXPECT_EQ(unterlage->LocateInCache(paper, true), c.row != nullptr);
        if (!c.row)
            continue;
        EXPECT_EQ(data->QueryUnterlagenTexte.value("Unterlagentext").toString(), QString::fromUtf8(c.row));
        EXPECT_EQ(unterlage->GetFieldValue("Unterlagentext").toString(), QString::fromUtf8(c.row));
    }
    // With false as second argument patterns are left out. The text of 2023 is covered by patterns
    // alone and is not found, while that of 2022 has its own row and is, again without regard to
    // case.
    EXPECT_FALSE(unterlage->LocateInQuery(QStringLiteral("Jahresabschluss 2023"), false));
    EXPECT_TRUE(unterlage->LocateInCache(QStringLiteral("JAHRESABSCHLUSS 2022"), false));
}

TEST_P(UnterlageTest, APercentRowAloneTakesEveryOtherText)
{
    for (const char *text : {"%", "Jahresabschluss 2022", "Zins%"})
        addRow(QString::fromUtf8(text));
    makeCatalogue();
    // "Zinsbescheinigung" also fits "Zins%" but gets "%", which comes first in order. An empty
    // text is matched too, since "%" may stand for nothing.
    for (const char *paper : {"Vorjahresabschluss", "Zinsbescheinigung", ""}) {
        ASSERT_TRUE(unterlage->LocateInQuery(QString::fromUtf8(paper), true)) << paper;
        EXPECT_EQ(data->QueryUnterlagenTexte.value("Unterlagentext").toString(), QStringLiteral("%")) << paper;
    }
    // The catch-all does not hide a row of the text's own, even when the case differs.
    ASSERT_TRUE(unterlage->LocateInQuery(QStringLiteral("jahresabschluss 2022"), true));
    EXPECT_EQ(data->QueryUnterlagenTexte.value("Unterlagentext").toString(), QStringLiteral("Jahresabschluss 2022"));
}

TEST_P(UnterlageTest, PutUnterlageCreatesARowWithDefaultsOnlyForUnknownTexts)
{
    addRow(QStringLiteral("Jahresabschluss%"));
    // The 2 marks this row, so that the value read later tells it from the pattern row, which has
    // no such count.
    addRow(QStringLiteral("Jahresabschluss 2022"), QStringLiteral("EinmalDruckCn"), {2});
    makeCatalogue();

    // A text covered by a pattern counts as known: the call succeeds and adds no row.
    EXPECT_EQ(unterlage->PutUnterlage(QStringLiteral("Jahresabschluss 2023")), 1);
    EXPECT_EQ(rows(), 2) << "covered by the pattern";
    // The pattern is cached now; the text that has a row of its own still gets that row.
    EXPECT_EQ(unterlage->PutUnterlage(QStringLiteral("Jahresabschluss 2022")), 1);
    ASSERT_TRUE(unterlage->LocateInCache(QStringLiteral("Jahresabschluss 2022"), true));
    EXPECT_EQ(unterlage->GetFieldValue("EinmalDruckCn").toInt(), 2);

    // The second call differs in case and finds the row of the first, so the table grows from two
    // rows to three and not to four.
    EXPECT_EQ(unterlage->PutUnterlage(QStringLiteral("Grundbuchauszug")), 1);
    EXPECT_EQ(unterlage->PutUnterlage(QStringLiteral("GRUNDBUCHAUSZUG")), 1);
    EXPECT_EQ(rows(), 3);
    QSqlQuery row = db().exec(QStringLiteral("SELECT Unterlage, Stichtag, Dokument, Infotext, Infotext6, EinmalDruck, EinmalDruckCn, "
                                             "DokumentSeiten, Dokument2Seiten FROM Unterlagentexte WHERE Unterlagentext='Grundbuchauszug'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QString());
    // The default is a pattern itself: "@@" is the place where the key date is put in when the
    // paper is printed.
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("per @@"));
    EXPECT_EQ(row.value(2).toString(), QString());
    EXPECT_EQ(row.value(3).toString(), QString());
    EXPECT_EQ(row.value(4).toString(), QString());
    EXPECT_FALSE(row.value(5).toBool());
    EXPECT_EQ(row.value(6).toInt(), 999);
    EXPECT_EQ(row.value(7).toInt(), 1);
    EXPECT_EQ(row.value(8).toInt(), 1);
    // Found with patterns excluded, so the new row went into the cache together with the table.
    ASSERT_TRUE(unterlage->LocateInCache(QStringLiteral("Grundbuchauszug"), false));
    EXPECT_EQ(unterlage->GetFieldValue("Stichtag").toString(), QStringLiteral("per @@"));
}

TEST_P(UnterlageTest, PrintedDesignationAndKeyDate)
{
    // In Unterlage "@@" stands for the paper's text, in Stichtag for the date. "Jahresabschluss
    // 2023" is thus printed as "Jahresabschluss 2023 (Kopie)" with "per 31.12.2023".
    addRow(QStringLiteral("Jahresabschluss%"), QStringLiteral("Unterlage, Stichtag"), {QStringLiteral("@@ (Kopie)"), QStringLiteral("per @@")});
    // ERSETZE replaces its first text by its second in the designation. The line break in the key
    // date comes back as a vertical tab.
    addRow(QStringLiteral("Bilanz"), QStringLiteral("Unterlage, Stichtag"),
           {QStringLiteral("ERSETZE(\"Bilanz\";\"Vermögensaufstellung\")"), QStringLiteral("Stand:\r\n@@ (spätestens)")});
    addRow(QStringLiteral("Mietvertrag"), QStringLiteral("Stichtag"), {QStringLiteral("aktueller Stand")});
    addRow(QStringLiteral("Ausweis"), QStringLiteral("Stichtag"), {QStringLiteral("  ")});
    makeCatalogue();

    // The date is both input and output. "AKTUELL" is kept and not put into the pattern, a
    // Stichtag without "@@" replaces the date altogether, and a blank one leaves it alone. A paper
    // outside the catalogue keeps its own text and date, and the result is false.
    struct Case {
        const char *paper;
        const char *dateIn;
        bool found;
        const char *printed;
        const char *dateOut;
    } cases[] = {
        {"Jahresabschluss 2023", "31.12.2023", true, "Jahresabschluss 2023 (Kopie)", "per 31.12.2023"},
        {"Jahresabschluss 2023", "AKTUELL", true, "Jahresabschluss 2023 (Kopie)", "AKTUELL"},
        {"bilanz", "30.06.2024", true, "Vermögensaufstellung", "Stand:\v30.06.2024 (spätestens)"},
        {"Mietvertrag", "01.01.2024", true, "Mietvertrag", "aktueller Stand"},
        {"Ausweis", "01.01.2024", true, "Ausweis", "01.01.2024"},
        {"Grundbuch", "01.01.2024", false, "Grundbuch", "01.01.2024"},
    };
    for (const Case &c : cases) {
        // The preset shows that the printed text is written even when the paper is not found.
        QString printed = QStringLiteral("vorher");
        QString date = QString::fromUtf8(c.dateIn);
        EXPECT_EQ(unterlage->GetUnterlage(QString::fromUtf8(c.paper), printed, date), c.found) << c.paper;
        EXPECT_EQ(printed, QString::fromUtf8(c.printed)) << c.paper;
        EXPECT_EQ(date, QString::fromUtf8(c.dateOut)) << c.paper;
    }
}

TEST_P(UnterlageTest, AttachmentDocumentsAndInfoTexts)
{
    writeTemplateFile(QStringLiteral("Dokumentanhang/Selbstauskunft.docx"));
    const QString elsewhere = templatePath(QStringLiteral("extern"));
    writeTemplateFile(QStringLiteral("extern/Merkblatt.pdf"));
    // The first document has no folder and is looked for in Dokumentanhang; the second brings its
    // own, with a final slash. Both names differ in case from the files, and the first info text
    // has blanks around it.
    addRow(QStringLiteral("Selbstauskunft%"), QStringLiteral("Dokument, DokumentSeiten, Dokument2, Dokument2Pfad, Dokument2Seiten, Infotext, Infotext6"),
           {QStringLiteral("SELBSTAUSKUNFT.docx"), 3, QStringLiteral("merkblatt.PDF"), elsewhere + QLatin1Char('/'), 2, QStringLiteral(" info1.docx "),
            QStringLiteral("info6.docx")});
    addRow(QStringLiteral("Ausweis"));
    makeCatalogue();

    int pages = 0;
    QString matched;
    // The path is returned in the spelling found on disk. The last argument receives the text of
    // the catalogue row, here the pattern and not the paper's own text.
    EXPECT_EQ(unterlage->GetUnterlagendokument(QStringLiteral("Selbstauskunft 2024"), 1, pages, matched),
              templatePath(QStringLiteral("Dokumentanhang/Selbstauskunft.docx")));
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(matched, QStringLiteral("Selbstauskunft%"));
    EXPECT_EQ(unterlage->GetUnterlagendokument(QStringLiteral("Selbstauskunft 2024"), 2, pages, matched), elsewhere + QStringLiteral("/Merkblatt.pdf"));
    EXPECT_EQ(pages, 2);
    // Two kinds of "nothing" must be kept apart: an empty path means the paper is known and has no
    // attachment, "@FAIL@" means it is not in the catalogue. GetInfotext() follows the same rule.
    EXPECT_EQ(unterlage->GetUnterlagendokument(QStringLiteral("Ausweis"), 1, pages, matched), QString()) << "no attachment is no failure";
    EXPECT_EQ(unterlage->GetUnterlagendokument(QStringLiteral("Grundbuch"), 1, pages, matched), QStringLiteral("@FAIL@"));

    // The blanks around the stored name are cut. Number 3 was never set and gives an empty text.
    EXPECT_EQ(unterlage->GetInfotext(QStringLiteral("Selbstauskunft 2024"), 1), QStringLiteral("info1.docx"));
    EXPECT_EQ(unterlage->GetInfotext(QStringLiteral("Selbstauskunft 2024"), 6), QStringLiteral("info6.docx"));
    EXPECT_EQ(unterlage->GetInfotext(QStringLiteral("Selbstauskunft 2024"), 3), QString());
    EXPECT_EQ(unterlage->GetInfotext(QStringLiteral("Grundbuch"), 1), QStringLiteral("@FAIL@"));
    EXPECT_TRUE(memo.lines.isEmpty()) << "papers outside the catalogue are the caller's to report";

    EXPECT_EQ(TclsUnterlage::CreateDokumentFilePath(elsewhere, QStringLiteral("neu.docx")), elsewhere + QStringLiteral("/neu.docx"));
    EXPECT_EQ(TclsUnterlage::CreateDokumentFilePath(QString(), QStringLiteral("neu.docx")), templatePath(QStringLiteral("Dokumentanhang/neu.docx")));
    EXPECT_EQ(TclsUnterlage::CreateDokumentFilePath(elsewhere, QStringLiteral("  ")), QString());
}

TEST_P(UnterlageTest, AttachmentFilesOfALetter)
{
    writeTemplateFile(QStringLiteral("Dokumentanhang/A.pdf"));
    writeTemplateFile(QStringLiteral("Dokumentanhang/B.pdf"));
    writeTemplateFile(QStringLiteral("Dokumentanhang/C.pdf"));
    addRow(QStringLiteral("Bilanz"), QStringLiteral("Dokument, Dokument2"), {QStringLiteral("b.pdf"), QStringLiteral("a.pdf")});
    addRow(QStringLiteral("Grundbuch"), QStringLiteral("Dokument"), {QStringLiteral("a.pdf")});
    addRow(QStringLiteral("Ersetzt"), QStringLiteral("Dokument"), {QStringLiteral("c.pdf")});
    addRow(QStringLiteral("Fehlt"), QStringLiteral("Dokument"), {QStringLiteral("fehlt.pdf")});
    makeCatalogue();
    // In order: letter, customer line, line within it, text, Ersetzt, ErsetztManuell. Letter 7
    // goes by customer and line: "Fehlt" has no file, "Bilanz" gives B and A, both "Ersetzt" lines
    // are left out by one flag or the other, "Grundbuch" names A again, and "Unbekannt" has no
    // row. The C.pdf of letter 8 must not appear.
    const QList<QVariantList> items = {
        {7, 2, 1, "Grundbuch", false, false}, {7, 1, 2, "Bilanz", false, false}, {7, 1, 1, "Fehlt", false, false},
        {7, 1, 3, "Ersetzt", true, false},    {7, 2, 2, "Ersetzt", false, true}, {8, 1, 1, "Ersetzt", false, false},
        {7, 2, 3, "Unbekannt", false, false},
    };
    for (const QVariantList &item : items)
        run(QStringLiteral("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, Ersetzt, ErsetztManuell) "
                           "VALUES (?,?,?,?,?,?)"),
            item);

    const IWGListPtr<QString> files = unterlage->GetDokumentUnterlagenAnhaenge(7);
    // Dokument comes before Dokument2, hence B before A, and a file named twice is listed once.
    EXPECT_EQ(QStringList(files->GetList().begin(), files->GetList().end()),
              QStringList({templatePath("Dokumentanhang/B.pdf"), templatePath("Dokumentanhang/A.pdf")}));
    // A letter without papers gives an empty list and not a null pointer.
    EXPECT_EQ(unterlage->GetDokumentUnterlagenAnhaenge(9)->GetCount(), 0);
}

TEST_P(UnterlageTest, PlausiReportsMissingFiles)
{
    writeTemplateFile(QStringLiteral("Dokumentanhang/Vorhanden.docx"));
    writeTemplateFile(QStringLiteral("Infotext/Info Vorhanden.docx"));
    // The first two names differ from the files in case alone and must not be reported. The
    // missing second document leads to no message either: the lines expected below concern
    // "Schlecht".
    addRow(QStringLiteral("Gut"), QStringLiteral("Dokument, Infotext, Dokument2"),
           {QStringLiteral("VORHANDEN.docx"), QStringLiteral("info vorhanden.DOCX"), QStringLiteral("zweites fehlt.docx")});
    addRow(QStringLiteral("Schlecht"), QStringLiteral("Dokument, Infotext3"), {QStringLiteral("Anhang.docx"), QStringLiteral("Info.docx")});
    makeCatalogue();

    {
        // The plausibility run collects every finding.
        const NonInteractiveScope quiet;
        EXPECT_EQ(unterlage->Plausi(false), -1);
    }
    const QString attachment = templatePath(QStringLiteral("Dokumentanhang/Anhang.docx"));
    // A missing attachment is a warning, a missing info text an error with the prefix "FEHLER: ".
    // The error is what the counters below and the result -1 reflect.
    EXPECT_EQ(memo.lines, QStringList({"  Bei Unterlage Schlecht ist das Anhangsdokument " + attachment
                                           + " in der Unterlagen-Tabelle hinterlegt, aber nicht vorhanden.",
                                       "FEHLER:   Bei Unterlage Schlecht ist der Infotext Info.docx in der Unterlagen-Tabelle hinterlegt, aber nicht vorhanden."}));
    EXPECT_EQ(error->CnWarning(), 1);
    EXPECT_EQ(error->CnError(), 1);
    EXPECT_FALSE(QFileInfo::exists(attachment));

    // Creating needs the blank forms; without them nothing is claimed to be created. Creating is a
    // command of the maintenance: the missing info text stops it there.
    memo.lines.clear();
    EXPECT_EQ(raisedReport([&] { unterlage->Plausi(true); }),
              "FEHLER - clsUnterlage: Fehlercode 111;   Bei Unterlage Schlecht ist der Infotext Info.docx in der Unterlagen-Tabelle hinterlegt, "
              "aber nicht vorhanden.");
    EXPECT_EQ(memo.lines.size(), 2);
    // With the endings compared, an added "-> Dokument erzeugt." would be noticed.
    EXPECT_TRUE(memo.lines.at(0).endsWith("aber nicht vorhanden.")) << memo.lines.at(0).toStdString();
    EXPECT_TRUE(memo.lines.at(1).endsWith("aber nicht vorhanden.")) << memo.lines.at(1).toStdString();
}

TEST_P(UnterlageTest, PlausiCreatesMissingFilesFromTheBlankForms)
{
    // Attachments and info texts have blank forms of their own. Different contents show later
    // which one was copied.
    writeTemplateFile(QStringLiteral("Dokumentanhang/VORDRUCK VSA.docx"), "Vordruck");
    writeTemplateFile(QStringLiteral("Infotext/Infotext VSA.DOCX"), "Infotext");
    // Two info texts name the same file. The first check creates it and the second finds it there,
    // so a single line is expected for both.
    addRow(QStringLiteral("Schlecht"), QStringLiteral("Dokument, Infotext, Infotext2"),
           {QStringLiteral("Anhang.docx"), QStringLiteral("Info.docx"), QStringLiteral("Info.docx")});
    makeCatalogue();

    // A missing file that could be created is no error, so the result is 1 even for the info text.
    EXPECT_EQ(unterlage->Plausi(true), 1);
    const QString attachment = templatePath(QStringLiteral("Dokumentanhang/Anhang.docx"));
    EXPECT_EQ(memo.lines, QStringList({"  Bei Unterlage Schlecht ist das Anhangsdokument " + attachment
                                           + " in der Unterlagen-Tabelle hinterlegt, aber nicht vorhanden. -> Dokument erzeugt.",
                                       "  Bei Unterlage Schlecht ist der Infotext Info.docx in der Unterlagen-Tabelle hinterlegt, aber nicht vorhanden. -> Dokument erzeugt."}));
    QFile created(attachment);
    ASSERT_TRUE(created.open(QIODevice::ReadOnly));
    EXPECT_EQ(created.readAll(), QByteArray("Vordruck"));
    QFile info(templatePath(QStringLiteral("Infotext/Info.docx")));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_EQ(info.readAll(), QByteArray("Infotext"));

    memo.lines.clear();
    // The created files satisfy a second run, which has nothing left to report.
    EXPECT_EQ(unterlage->Plausi(false), 1);
    EXPECT_TRUE(memo.lines.isEmpty());
}

TEST_P(UnterlageTest, OnceOnlyCountOfZeroBecomesOne)
{
    // Zero, a proper count and no value at all: the correction must touch the zero and leave the 5
    // and the NULL as they are.
    addRow(QStringLiteral("Null"), QStringLiteral("EinmalDruckCn"), {0});
    addRow(QStringLiteral("Fünf"), QStringLiteral("EinmalDruckCn"), {5});
    addRow(QStringLiteral("Leer"), QStringLiteral("EinmalDruckCn"), {QVariant()});
    makeCatalogue();
    // Brings the row into the cache while its count is still 0. The last check would then read the
    // old 0 if PlausiDruckCn() corrected the table alone.
    ASSERT_EQ(unterlage->PutUnterlage(QStringLiteral("Null")), 1);

    // The corrected texts are appended, so a caller can collect several checks in one list;
    // "vorher" has to stay in front.
    QStringList corrected{QStringLiteral("vorher")};
    EXPECT_EQ(unterlage->PlausiDruckCn(corrected), 1);
    EXPECT_EQ(corrected, QStringList({"vorher", "Null"}));
    EXPECT_EQ(count(QStringLiteral("SELECT EinmalDruckCn FROM Unterlagentexte WHERE Unterlagentext='Null'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT EinmalDruckCn FROM Unterlagentexte WHERE Unterlagentext='Fünf'")), 5);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT EinmalDruckCn FROM Unterlagentexte WHERE Unterlagentext='Leer'")).isNull());
    ASSERT_TRUE(unterlage->LocateInCache(QStringLiteral("Null"), false));
    EXPECT_EQ(unterlage->GetFieldValue("EinmalDruckCn").toInt(), 1);
}

TEST_P(UnterlageTest, CloseRecordPostsOrCancelsTheAdministrationsEdit)
{
    addRow(QStringLiteral("Bilanz"));
    makeCatalogue();
    // The administration edits this same record set directly, and CloseRecord() ends the edit: 1
    // posts it, 2 cancels it. With no edit open it just succeeds.
    RecordSet &q = data->QueryUnterlagenTexte;
    EXPECT_EQ(unterlage->CloseRecord(1), 1) << "nothing to end";

    ASSERT_TRUE(unterlage->LocateInQuery(QStringLiteral("Bilanz"), false));
    q.edit();
    q.setValue("Stichtag", QStringLiteral("zum @@"));
    EXPECT_EQ(unterlage->CloseRecord(2), 1);
    EXPECT_EQ(q.state(), RecordSet::State::Browse);
    // The table is asked and not the record set, which shows that the cancelled text was never
    // written.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Stichtag FROM Unterlagentexte")).toString(), QString());

    // Cancelling leaves the record set on the row, so the edit can be repeated without another
    // lookup.
    q.edit();
    q.setValue("Stichtag", QStringLiteral("zum @@"));
    EXPECT_EQ(unterlage->CloseRecord(1), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Stichtag FROM Unterlagentexte")).toString(), QStringLiteral("zum @@"));
}

// Has to name the suite from inside the same unnamed namespace, where UnterlageTest is declared.
KELMIRAD_BACKENDS(UnterlageTest);

} // namespace
