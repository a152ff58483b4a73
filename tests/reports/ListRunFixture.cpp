/*
 * Sets up a small finished letter run and gives tests the means to look at the list files made
 * from it. SetUp writes host rows and builds twice, first the single letters and then the
 * collective one, and afterwards changes the stored rows directly in the database. Tests then pick
 * an output format with setTargets, find the results through filesInRunFolder and read a workbook
 * back with sheetCells. The fixture lends its own printer recorder to the code under test, so
 * SetUp and TearDown have to stay paired.
 */
#include "ListRunFixture.h"

#include "DocxFixture.h"
#include "ShippedListTemplates.h"
#include "clsModule.h"

#include <QDir>
#include <pugixml.hpp>

namespace kelmirad::test {

namespace {

// These keys join a letter row to its paper rows, so both must be given the same constant.
const QString Krueger = QStringLiteral("1960-01-01-00.00.00.000001");
const QString Oezkan = QStringLiteral("1961-02-02-00.00.00.000003");
const QString Steuerbuero = QStringLiteral("1962-03-03-00.00.00.000004");
const QString Zimmermann = QStringLiteral("1980-01-01-00.00.00.000011");
const QString Becker = QStringLiteral("1980-01-01-00.00.00.000012");

} // namespace

void ListRunTest::SetUp()
{
    LetterBuildingTest::SetUp();
    // A skip or fatal assertion in the base SetUp only leaves that function, so it has to be
    // checked here before its members are used.
    if (IsSkipped() || HasFatalFailure())
        return;
    setPrinters(&printers);
    printers.names = {QStringLiteral("Etage2-Laser")};
    ASSERT_TRUE(ShippedListTemplates::install(folders.filePath(QStringLiteral("Vorlagen"))));
    ASSERT_EQ(ini->xBaseSettings.xSpkName->Write(QStringLiteral("Sparkasse Nordhessen")), 1);
    // Letters get their clerk only with the clerk module.
    ASSERT_EQ(ini->xSBModulSettings.xModulActive->Write(true), 1);
    kredit = vorlage->PutVorlage(QStringLiteral("KREDIT"));
    bilanz = vorlage->PutVorlage(QStringLiteral("BILANZ"));
    ASSERT_EQ(vorlage->SetBriefTyp(bilanz, QStringLiteral("B")), 1);

    // Only the papers are set; the rest comes from LetterRow's defaults, which must carry the
    // Krueger key used for the paper rows and the routing update below.
    LetterRow krueger;
    krueger.unterlagen = {QStringLiteral("Gehaltsnachweise"), QStringLiteral("Selbstauskunft")};
    LetterRow oezkan;
    oezkan.empfPersNr = Oezkan;
    oezkan.adressID = QStringLiteral("2002-02-02-00.00.00.000003");
    oezkan.vorname = QStringLiteral("Ümit");
    oezkan.name = QStringLiteral("Özkan");
    oezkan.gst = oezkan.kdGst = 205;
    oezkan.unterlagen = {QStringLiteral("Rentenbescheid")};
    writeHost({krueger.toRow(), oezkan.toRow()}, {},
              {paperRow(QStringLiteral("KREDIT"), Krueger, QStringLiteral("Gehaltsnachweise"), QStringLiteral("31.12.2023")),
               paperRow(QStringLiteral("KREDIT"), Krueger, QStringLiteral("Selbstauskunft"), QStringLiteral("30.04.2024")),
               paperRow(QStringLiteral("KREDIT"), Oezkan, QStringLiteral("Rentenbescheid"), QStringLiteral("31.12.2022"))});
    ASSERT_EQ(build(mEinzeldruck), 2) << memoText().toStdString();

    QList<HostRow> sammel;
    for (const auto &[pers, name] : {std::pair{Zimmermann, QStringLiteral("Zimmermann")}, std::pair{Becker, QStringLiteral("Becker")}}) {
        LetterRow row;
        row.briefName = QStringLiteral("BILANZ");
        row.empfPersNr = Steuerbuero;
        row.adressID = QStringLiteral("2003-03-03-00.00.00.000004");
        row.anrede = QStringLiteral("Firma");
        row.vorname = QString();
        row.name = QStringLiteral("Steuerbüro Ärmel");
        row.kundePersNr = pers;
        row.kundeVorname = QStringLiteral("Käthe");
        row.kundeName = name;
        // Takes the last two digits of the key: ...000011 gives 9011 for Zimmermann and ...000012
        // gives 9012 for Becker.
        row.kundePersonenNr = QStringLiteral("90") + pers.right(2);
        row.unterlagen = {QStringLiteral("Bilanz 2023")};
        sammel << row.toRow();
    }
    // Papers hang on the customer's key here, not on the tax office that receives the letter. Both
    // rows share recipient and address, so the build is expected to make one letter from them.
    writeHost({}, sammel,
              {paperRow(QStringLiteral("BILANZ"), Zimmermann, QStringLiteral("Bilanz 2023"), QStringLiteral("31.12.2023")),
               paperRow(QStringLiteral("BILANZ"), Becker, QStringLiteral("Bilanz 2023"), QStringLiteral("31.12.2023"))});
    ASSERT_EQ(build(mSammeldruck), 1) << memoText().toStdString();

    // A paper replaced by a newer one, and the letter to Krüger routed from the other adviser.
    db().exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET Ersetzt = TRUE WHERE Unterlagentext = 'Selbstauskunft'"));
    // Both updates come after the builds because they alter rows that the builds have stored.
    db().exec(QStringLiteral("UPDATE Dokument SET BeraternrAlt = 2050101 WHERE EmpfPersnr = ?"), {Krueger});
}

void ListRunTest::TearDown()
{
    // The recorder is a member of this fixture, so the pointer must be withdrawn before the object
    // is destroyed.
    setPrinters(nullptr);
    LetterBuildingTest::TearDown();
}

void ListRunTest::setTargets(int target)
{
    for (TSBSingleIni *s : {ini->xBaseSettings.xLstDstUnterlagen, ini->xBaseSettings.xLstDstBeraterRouting,
                            ini->xBaseSettings.xLstDstBeraterListe, ini->xBaseSettings.xLstDstBeraterListeKD,
                            ini->xBaseSettings.xLstDstSBListe, ini->xBaseSettings.xLstDstSBListeKD,
                            ini->xBaseSettings.xLstDstSteuerberater})
        ASSERT_EQ(s->Write(target), 1);
}

QString ListRunTest::runFolder() const
{
    return aktion->GetFolder();
}

QStringList ListRunTest::filesInRunFolder() const
{
    // Returns bare file names without subfolders, sorted by name so that comparisons are stable.
    QStringList files = QDir(runFolder()).entryList(QDir::Files, QDir::Name);
    return files;
}

QStringList ListRunTest::sheetCells(const QString &xlsx)
{
    QStringList shared;
    pugi::xml_document strings;
    if (strings.load_string(DocxFixture::readPart(xlsx, QStringLiteral("xl/sharedStrings.xml")).constData()))
        for (pugi::xml_node si : strings.document_element().children("si"))
            shared << QString::fromUtf8(si.child("t").text().get());
    pugi::xml_document sheet;
    sheet.load_string(DocxFixture::readPart(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")).constData());
    QStringList cells;
    for (pugi::xml_node row : sheet.document_element().child("sheetData").children("row"))
        for (pugi::xml_node c : row.children("c")) {
            // Type "s" holds an index into the shared strings and "inlineStr" carries its own
            // text. Any other stored value gets a "#" prefix, so a date cell holding 45291 in A7
            // becomes "A7=#45291" and can't be mistaken for text.
            const QString type = QString::fromUtf8(c.attribute("t").value());
            QString value;
            if (type == QLatin1String("s"))
                value = shared.value(c.child("v").text().as_int());
            else if (type == QLatin1String("inlineStr"))
                value = QString::fromUtf8(c.child("is").child("t").text().get());
            else if (c.child("v"))
                value = QStringLiteral("#") + QString::fromUtf8(c.child("v").text().get());
            // Empty cells are left out, as are indexes beyond the shared strings, so a cell's
            // place in the list doesn't tell its column; the reference before "=" does.
            if (!value.isEmpty())
                cells << QString::fromUtf8(c.attribute("r").value()) + QLatin1Char('=') + value;
        }
    return cells;
}

} // namespace kelmirad::test
