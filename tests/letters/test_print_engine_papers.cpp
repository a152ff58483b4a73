#include "PrintEngineFixture.h"

#include "CentralVar.h"
#include "RaisedReport.h"
#include "DocxFixture.h"
#include "DocumentSession.h"
#include "clsDokument.h"

#include <QDir>
#include <QImage>

#include <pugixml.hpp>

namespace kelmirad::test {
namespace {

const QString Customer = QStringLiteral("1970-05-06-07.08.09.000002");

// Every paragraph inside a table cell of a document part as "text:style id".
QStringList cellParagraphStyles(const QByteArray &part)
{
    pugi::xml_document document;
    document.load_buffer(part.constData(), size_t(part.size()));
    QStringList cells;
    for (const pugi::xpath_node &found : document.select_nodes("//w:tc/w:p")) {
        QString text;
        for (const pugi::xpath_node &t : found.node().select_nodes(".//w:t"))
            text += QString::fromUtf8(t.node().text().get());
        cells << text + QLatin1Char(':') + QString::fromUtf8(found.node().child("w:pPr").child("w:pStyle").attribute("w:val").value());
    }
    return cells;
}

class PrintEnginePapers : public PrintEngineTest {
protected:
    // One letter for an own customer, with the block files and a template around the marker.
    void prepare(const QString &body)
    {
        LetterRow row;
        row.kundePersNr = Customer;
        row.kundeVorname = QStringLiteral("Käthe");
        row.kundeName = QStringLiteral("Kunde");
        row.kundePersonenNr = QStringLiteral("9002");
        buildLetters({row});
        dokumentID = letterIds().value(0);
        db().exec(QStringLiteral("DELETE FROM DokumentKundeUnterlagen"));
        db().exec(QStringLiteral("DELETE FROM Unterlagentexte"));
        writeBlockFiles();
        writeTemplate(QStringLiteral("KREDIT"), body);
    }
    void paper(int lnr, const QString &text, const QString &stichtag, bool manual = false)
    {
        db().exec(QStringLiteral("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, Stichtag, "
                                 "ErsetztManuell, Mahnstufe) VALUES (?, 1, ?, ?, ?, ?, '1')"),
                  {dokumentID, lnr, text, stichtag, manual});
    }
    void catalogue(const QString &text, const QString &alternative, const QString &pattern, int once, bool keyDay = false,
                   const QString &infotext = QString())
    {
        db().exec(QStringLiteral("INSERT INTO Unterlagentexte (Unterlagentext, Unterlage, Stichtag, EinmalDruckCn, StichtagActive, "
                                 "StichtagTag, StichtagMonat, StichtagJahr, Infotext) VALUES (?, ?, ?, ?, ?, 31, 12, NULL, ?)"),
                  {text, alternative, pattern, once, keyDay, infotext});
        ASSERT_GE(unterlage->BuildSQL(), 0);
    }
    // Letters each to a recipient and a customer of their own, without papers and catalogue, and
    // the block files.
    void lettersOfTheirOwn(int letters)
    {
        QList<LetterRow> rows;
        for (int i = 1; i <= letters; ++i) {
            LetterRow row;
            row.empfPersNr = QStringLiteral("1960-01-01-00.00.00.%1").arg(i, 6, 10, QLatin1Char('0'));
            row.adressID = QStringLiteral("2001-01-01-00.00.00.%1").arg(i, 6, 10, QLatin1Char('0'));
            row.empfPersonenNr = QString::number(4700 + i);
            row.kundePersNr = QStringLiteral("1970-05-06-07.08.09.%1").arg(i, 6, 10, QLatin1Char('0'));
            row.kundeName = QStringLiteral("Kunde %1").arg(i);
            row.kundePersonenNr = QString::number(9000 + i);
            rows << row;
        }
        buildLetters(rows);
        db().exec(QStringLiteral("DELETE FROM DokumentKundeUnterlagen"));
        db().exec(QStringLiteral("DELETE FROM Unterlagentexte"));
        writeBlockFiles();
    }
    // Letters with three papers of one kind each, printed once: the newest is printed, the older
    // ones count as replaced, and which line is the newest moves with the letter. The expected
    // flags by letter.
    QHash<int, QStringList> lettersWithThreePapers(int letters)
    {
        lettersOfTheirOwn(letters);
        writeTemplate(QStringLiteral("KREDIT"), p(QStringLiteral("@@@UnterlagenEinzel")));
        catalogue(QStringLiteral("Steuerbescheid"), QString(), QString(), 1);
        const QStringList days = {QStringLiteral("31.12.2021"), QStringLiteral("31.12.2022"), QStringLiteral("31.12.2023")};
        const QList<int> ids = letterIds();
        QHash<int, QStringList> expected;
        for (int n = 0; n < ids.size(); ++n) {
            dokumentID = ids.at(n);
            for (int lnr = 1; lnr <= 3; ++lnr) {
                paper(lnr, QStringLiteral("Steuerbescheid"), days.at((lnr + n) % 3));
                expected[dokumentID] << QStringLiteral("%1:%2").arg(lnr).arg((lnr + n) % 3 == 2 ? 0 : 1);
            }
        }
        return expected;
    }
    QStringList flags()
    {
        QStringList result;
        QSqlQuery q = db().exec(QStringLiteral("SELECT Lnr, Ersetzt FROM DokumentKundeUnterlagen WHERE DokumentID = ? ORDER BY Lnr"), {dokumentID});
        while (q.next())
            result << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(Database::normalise(q.value(1), QMetaType::Bool).toBool() ? 1 : 0);
        return result;
    }

    int dokumentID = 0;
};

TEST_P(PrintEnginePapers, PaperLinesFollowTheCatalogueAndTheOnceOnlyRule)
{
    prepare(p(QStringLiteral("@@@UnterlagenEinzel")));
    catalogue(QStringLiteral("Steuerbescheid"), QString(), QStringLiteral("per @@"), 1);
    catalogue(QStringLiteral("Jahresabschluss"), QString(), QString(), 1, true);
    catalogue(QStringLiteral("Selbstauskunft"), QString(), QStringLiteral("per @@"), 5);
    catalogue(QStringLiteral("Bilanz%"), QStringLiteral("@@ (Kopie) ERSETZE(\"Bilanz\";\"Jahresbilanz\")"), QString(), 5);
    paper(1, QStringLiteral("Steuerbescheid"), QStringLiteral("31.12.2021"));
    paper(2, QStringLiteral("Steuerbescheid"), QStringLiteral("31.12.2023"));
    paper(3, QStringLiteral("Steuerbescheid"), QStringLiteral("31.12.2022"));
    paper(4, QStringLiteral("Jahresabschluss"), QStringLiteral("31.12.2022"));
    paper(5, QStringLiteral("Jahresabschluss"), QStringLiteral("30.06.2023"));
    paper(6, QStringLiteral("Selbstauskunft"), QStringLiteral("laufend"));
    paper(7, QStringLiteral("Bilanz 2022"), QStringLiteral("31.12.2022"));
    // Flags left from an earlier production are decided anew.
    db().exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET Ersetzt = TRUE WHERE Lnr = 2"));

    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    EXPECT_EQ(partText(dokumentID),
              QStringLiteral("Kunde: Käthe Kunde (9002)|-|Jahresbilanz 2022 (Kopie)|31.12.2022|1"
                             "||Jahresabschluss|30.06.2023|1||Jahresabschluss|31.12.2022|1||Selbstauskunft|aktuell|1"
                             "||Steuerbescheid|per 31.12.2023|1|"));
    EXPECT_EQ(flags(), (QStringList{"1:1", "2:0", "3:1", "4:0", "5:0", "6:0", "7:0"}));
}

TEST_P(PrintEnginePapers, ManuallyReplacedItemsCountTowardsTheOnceOnlyRule)
{
    prepare(p(QStringLiteral("Vorher")) + p(QStringLiteral("@@@UnterlagenEinzel")) + p(QStringLiteral("Nachher")));
    catalogue(QStringLiteral("Steuerbescheid"), QString(), QString(), 1);
    paper(1, QStringLiteral("Steuerbescheid"), QStringLiteral("31.12.2021"));
    paper(2, QStringLiteral("Steuerbescheid"), QStringLiteral("31.12.2022"));
    paper(3, QStringLiteral("Steuerbescheid"), QStringLiteral("31.12.2023"));
    paper(4, QStringLiteral("Steuerbescheid"), QStringLiteral("31.12.2020"), true);
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    // Nothing left to ask for: the customer's block goes with its heading.
    EXPECT_EQ(partText(dokumentID), QStringLiteral("Vorher|Nachher"));
    EXPECT_EQ(flags(), (QStringList{"1:1", "2:1", "3:1", "4:0"}));
}

// Letters finished together store their rows and their papers' replaced flags in a few
// statements for the group, each flag on its own letter's line: the newest paper of the kind
// is printed, the older ones count as replaced.
TEST_P(PrintEnginePapers, ManyLettersStoreRowsAndFlagsInAFewStatementsEachOnItsOwnLines)
{
    constexpr int Letters = 180; // 540 paper lines: more than one statement sets their flags
    const QHash<int, QStringList> expected = lettersWithThreePapers(Letters);
    const QList<int> ids = letterIds();
    ASSERT_EQ(ids.size(), Letters);
    answer = [](const ConversionRequest &request) {
        const int id = QFileInfo(request.source).fileName().mid(1, 8).toInt();
        return ConversionResult{request.source, request.target, true, 1 + id % 2, QString()};
    };
    holdBack = Letters;
    documentSession().stop();
    ASSERT_EQ(documentSession().start(), 1);

    Database &main = cDokument->Query().database();
    const qint64 before = main.statementsSent();
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    const double perLetter = double(main.statementsSent() - before) / Letters;
    for (int id : ids) {
        SCOPED_TRACE(id);
        dokumentID = id;
        EXPECT_EQ(flags(), expected.value(id));
        EXPECT_EQ(dokumentRow(id, QStringLiteral("AnzahlSeiten")).value(0).toInt(), 1 + id % 2);
    }
    // Reading a letter's recipient, customer and papers is left; storing is a few statements a group.
    EXPECT_LE(perLetter, 5.0);
}

// The replaced flags are in the database once the letters are filled: what is read before a
// letter's layout is back (the lists of the run started beside the letters, the tax adviser's list
// made as the letter is finished) leaves out the papers the letter leaves out.
TEST_P(PrintEnginePapers, FlagsAreStoredOnceTheLettersAreFilledBeforeTheirLayoutsAreBack)
{
    constexpr int Letters = 12;
    const QHash<int, QStringList> expected = lettersWithThreePapers(Letters);
    ASSERT_EQ(expected.size(), Letters);
    const int vorlagenr = vorlage->GetVorlagenr(QStringLiteral("KREDIT"));
    ASSERT_EQ(vorlage->SetBriefTyp(vorlagenr, QStringLiteral("B")), 1);
    ASSERT_EQ(ini->xStBModulSettings.xModulActive->Write(true), 1);
    QHash<int, QStringList> atTaxList;
    engine->SetSteuerberaterListe([&](int, int id) {
        dokumentID = id;
        atTaxList.insert(id, flags());
        return 1;
    });
    int whileLaidOut = 0;
    QHash<int, QStringList> atWhileLaidOut;
    engine->SetWhileLaidOut([&] {
        ++whileLaidOut;
        for (int id : expected.keys()) {
            dokumentID = id;
            atWhileLaidOut.insert(id, flags());
        }
    });
    holdBack = Letters;
    documentSession().stop();
    ASSERT_EQ(documentSession().start(), 1);

    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    EXPECT_EQ(whileLaidOut, 1);
    EXPECT_EQ(atWhileLaidOut, expected);
    EXPECT_EQ(atTaxList, expected);
    // A single letter made again is no run: nothing waits for its layout beside it.
    ASSERT_EQ(engine->StartPrintJobSingle(run, expected.keys().first()), 1) << memoText().toStdString();
    EXPECT_EQ(whileLaidOut, 1);
    engine->SetWhileLaidOut(nullptr);
}

// The customers and papers of many letters are read a block of letters at a time: each letter
// holds its own customer and papers, as a job of that letter alone fills it, counts the sheets of
// its own papers' documents, and reading them costs no statement per letter.
TEST_P(PrintEnginePapers, LettersOfABlockKeepTheirOwnCustomersAndPapersReadInAFewStatements)
{
    constexpr int Letters = 30;
    lettersOfTheirOwn(Letters);
    writeTemplate(QStringLiteral("KREDIT"), p(QStringLiteral("Vorher")) + p(QStringLiteral("@@@UnterlagenEinzel")) + p(QStringLiteral("Nachher")));
    catalogue(QStringLiteral("Steuerbescheid"), QString(), QString(), 5);
    catalogue(QStringLiteral("Bilanz"), QString(), QString(), 5);
    // A printed tax notice sends its two-page leaflet with the letter.
    db().exec(QStringLiteral("UPDATE Unterlagentexte SET Dokument = 'Merkblatt.pdf', DokumentSeiten = 2 WHERE Unterlagentext = 'Steuerbescheid'"));
    db().exec(QStringLiteral("UPDATE Vorlage SET UnterlagenAnhangDrucken = ?"), {true});
    ASSERT_GE(unterlage->BuildSQL(), 0);
    // Letter n asks for no paper, a tax notice or a tax notice and a balance sheet, each with a
    // key date of its own year.
    const QList<int> ids = letterIds();
    ASSERT_EQ(ids.size(), Letters);
    struct Expected {
        QString year;
        int papers = 0;
    };
    QHash<int, Expected> expected;
    for (int n = 0; n < Letters; ++n) {
        dokumentID = ids.at(n);
        const Expected e{QString::number(1990 + n), n % 3};
        if (e.papers >= 1)
            paper(1, QStringLiteral("Steuerbescheid"), QStringLiteral("31.12.") + e.year);
        if (e.papers >= 2)
            paper(2, QStringLiteral("Bilanz"), QStringLiteral("30.06.") + e.year);
        expected.insert(dokumentID, e);
    }

    Database &main = cDokument->Query().database();
    const qint64 before = main.statementsSent();
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    const double perLetter = double(main.statementsSent() - before) / Letters;
    QHash<int, QString> texts;
    for (int n = 0; n < Letters; ++n) {
        const int id = ids.at(n);
        SCOPED_TRACE(id);
        const Expected &e = expected.value(id);
        const QString text = partText(id);
        texts.insert(id, text);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Vorher|"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("|Nachher"))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("(%1)").arg(9001 + n)), e.papers > 0) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Steuerbescheid|31.12.") + e.year), e.papers >= 1 ? 1 : 0) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Bilanz|30.06.") + e.year), e.papers >= 2 ? 1 : 0) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Steuerbescheid|")), e.papers >= 1 ? 1 : 0) << "no other letter's paper";
        EXPECT_EQ(text.count(QStringLiteral("Bilanz|")), e.papers >= 2 ? 1 : 0) << "no other letter's paper";
        EXPECT_EQ(dokumentRow(id, QStringLiteral("AnzahlSeiten")).value(0).toInt(), e.papers >= 1 ? 3 : 1);
    }
    // Read by blocks and stored by groups: less than a statement per letter, where reading one
    // letter's customers, papers, recipient and customer rows took a statement each.
    EXPECT_LE(perLetter, 1.0);

    // A letter made by itself is filled as it was in the block.
    for (const int id : {ids.at(1), ids.at(2), ids.at(Letters - 1)}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(engine->StartPrintJobSingle(run, id), 1) << memoText().toStdString();
        EXPECT_EQ(partText(id), texts.value(id));
    }
}

// A customer the host delivered without papers gets no heading over an empty list.
TEST_P(PrintEnginePapers, ACustomerWithoutPapersGetsNoBlock)
{
    prepare(p(QStringLiteral("Vorher")) + p(QStringLiteral("@@@UnterlagenEinzel")) + p(QStringLiteral("Nachher")));
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    EXPECT_EQ(partText(dokumentID), QStringLiteral("Vorher|Nachher"));
    EXPECT_EQ(flags(), QStringList());
}

TEST_P(PrintEnginePapers, InfoTextsComeOncePerLetterAndTheirLineGoes)
{
    const QString folder = CentralVar().MyAddPath(mfInfotext, QString());
    writeTextFile(QDir(folder).filePath(QStringLiteral("Hinweis.docx")), QStringLiteral("Bitte vollständig einreichen."));
    prepare(p(QStringLiteral("@@@UnterlagenEinzel")) + p(QStringLiteral("{Infotext}")) + p(QStringLiteral("Vor {Infotext2} nach"))
            + p(QStringLiteral("{Infotext3}")) + p(QStringLiteral("Gruß")));
    catalogue(QStringLiteral("Steuerbescheid"), QString(), QString(), 5, false, QStringLiteral("HINWEIS.docx"));
    catalogue(QStringLiteral("Bilanz"), QString(), QString(), 5, false, QStringLiteral("hinweis.docx"));
    catalogue(QStringLiteral("Lagebericht"), QString(), QString(), 5, false, QStringLiteral("../Vorlagen/KREDIT.docx"));
    paper(1, QStringLiteral("Steuerbescheid"), QStringLiteral("31.12.2022"));
    paper(2, QStringLiteral("Bilanz"), QStringLiteral("31.12.2022"));
    paper(3, QStringLiteral("Lagebericht"), QStringLiteral("31.12.2022"));
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    const QString body = partText(dokumentID);
    EXPECT_TRUE(body.endsWith(QStringLiteral("|Bitte vollständig einreichen.|Vor  nach|Gruß"))) << body.toStdString();
    EXPECT_EQ(body.count(QStringLiteral("Bitte vollständig")), 1);
}

TEST_P(PrintEnginePapers, AnRtfInfoTextIsTurnedIntoADocumentOncePerJob)
{
    const QString folder = CentralVar().MyAddPath(mfInfotext, QString());
    writeTextFile(QDir(folder).filePath(QStringLiteral("Hinweis.rtf")), QStringLiteral("Aus einer RTF-Datei."));
    LetterRow first;
    first.kundePersNr = Customer;
    LetterRow second;
    second.empfPersNr = QStringLiteral("1962-01-01-00.00.00.000004");
    second.adressID = QStringLiteral("2004-01-01-00.00.00.000004");
    second.kundePersNr = QStringLiteral("1971-05-06-07.08.09.000003");
    buildLetters({first, second});
    db().exec(QStringLiteral("DELETE FROM DokumentKundeUnterlagen"));
    db().exec(QStringLiteral("DELETE FROM Unterlagentexte"));
    writeBlockFiles();
    writeTemplate(QStringLiteral("KREDIT"), p(QStringLiteral("@@@UnterlagenEinzel")) + p(QStringLiteral("{Infotext}")));
    catalogue(QStringLiteral("Bilanz"), QString(), QString(), 5, false, QStringLiteral("Hinweis.rtf"));
    for (int id : letterIds())
        db().exec(QStringLiteral("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, Stichtag) "
                                 "VALUES (?, 1, 1, 'Bilanz', '31.12.2022')"),
                  {id});
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    for (int id : letterIds())
        EXPECT_TRUE(partText(id).endsWith(QStringLiteral("|Aus einer RTF-Datei.|"))) << partText(id).toStdString();
    // Two letters and one conversion of the info text.
    EXPECT_EQ(counters.requests, 3);
}

TEST_P(PrintEnginePapers, SignaturesAreInsertedAndAMissingOneOnlyWarns)
{
    const QString folder = CentralVar().MyAddPath(mfUnterschrift, QString());
    writeTextFile(QDir(folder).filePath(QStringLiteral("krueger.docx")), QStringLiteral("i. A. Jürgen Krüger"));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("krueger.png"))));
    db().exec(QStringLiteral("UPDATE Berater SET Ber_Unterschrift1 = 'KRUEGER.docx', Ber_Unterschrift2 = 'fehlt.docx', Ber_UGrafik1 = ? "
                             "WHERE Beraternr = 1010101"),
              {QDir(folder).filePath(QStringLiteral("krueger.png"))});
    prepare(p(QStringLiteral("Gruß")) + p(QStringLiteral("{Unterschrift1}")) + p(QStringLiteral("{Unterschrift2}"))
            + p(QStringLiteral("{UGrafik1}")) + p(QStringLiteral("{UGrafik2}Ende")) + p(QStringLiteral("{SBUnterschrift1}")));
    dropCustomers();
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    EXPECT_EQ(partText(dokumentID), QStringLiteral("Gruß|i. A. Jürgen Krüger||||Ende|{SBUnterschrift1}"));
    EXPECT_EQ(DocxFixture::readPart(letterPath(dokumentID), QStringLiteral("word/document.xml")).count("<w:drawing>"), 1);
    EXPECT_TRUE(memoText().contains(QStringLiteral("Evtl. fehlende Unterschriftsdatei bei Krüger Jürgen - 101 01 01"))) << memoText().toStdString();
    EXPECT_EQ(dokumentRow(dokumentID, QStringLiteral("AnzahlSeiten")).value(0).toInt(), 1);
}

TEST_P(PrintEnginePapers, ReformattedPaperNamesTakeTheSetStyleAndAMissingStyleFailsTheLetter)
{
    prepare(p(QStringLiteral("@@@UnterlagenEinzel")));
    // The letter template carries the style that reformatting names.
    const QString templatePath = QDir(templateFolder()).filePath(QStringLiteral("KREDIT.docx"));
    DocxFixture()
        .body(p(QStringLiteral("@@@UnterlagenEinzel")))
        .styles(QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"UnterlageListe\"><w:name w:val=\"Unterlage Liste\"/></w:style>"))
        .save(templatePath);
    ASSERT_EQ(vorlage->Inventar(vorlage->PutVorlage(QStringLiteral("KREDIT")), templatePath), 1);
    paper(1, QStringLiteral("Steuerbescheid"), QStringLiteral("31.12.2022"));
    paper(2, QStringLiteral("Bilanz"), QStringLiteral("31.12.2023"));
    TCentralVar &cv = CentralVar();
    cv.ReformatUnterlage = true;

    struct Case {
        const char *name;
        QString style;
        QStringList cells; // empty: the letter fails
    };
    const QList<Case> cases{
        {"style missing in the letter", QStringLiteral("Unterlage Fehlt"), {}},
        // The name cells take the style; key dates, dunning levels and the bullet column keep theirs.
        {"style of the letter",
         QStringLiteral("unterlage liste"),
         {QStringLiteral("-:"), QStringLiteral("Bilanz:UnterlageListe"), QStringLiteral("31.12.2023:"), QStringLiteral("1:"), QStringLiteral(":"),
          QStringLiteral("Steuerbescheid:UnterlageListe"), QStringLiteral("31.12.2022:"), QStringLiteral("1:")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        memo.lines.clear();
        cv.ReformatTemplate = c.style;
        if (c.cells.isEmpty()) {
            const QString raised = raisedReport([this] { startJob(); });
            EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsPrintEngine: Fehlercode 124; ")) && raised.contains(c.style)) << raised.toStdString();
            EXPECT_TRUE(memoText().contains(QStringLiteral("Fehlercode 124 - "))) << memoText().toStdString();
            EXPECT_TRUE(memoText().contains(c.style)) << memoText().toStdString();
            EXPECT_FALSE(QFileInfo::exists(letterPath(dokumentID)));
        } else {
            ASSERT_EQ(startJob(), 1) << memoText().toStdString();
            EXPECT_EQ(cellParagraphStyles(DocxFixture::readPart(letterPath(dokumentID), QStringLiteral("word/document.xml"))), c.cells);
        }
    }
}

} // namespace

KELMIRAD_BACKENDS(PrintEnginePapers);

} // namespace kelmirad::test
