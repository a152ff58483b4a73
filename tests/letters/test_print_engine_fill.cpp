/*
 * Checks what the saved letter contains after the engine has filled its template, by comparing
 * paragraph texts joined with "|" to a fixed string. Most tests build one letter, write a KREDIT
 * template and print that same letter again for each row of a table, so a case has to set what it
 * depends on before startJob. An empty value takes the space after its placeholder along, and a
 * paragraph emptied that way disappears, which accounts for gaps in the expected texts. The last
 * test covers letters that fail and must leave neither a file nor the Erzeugt mark.
 */
#include "PrintEngineFixture.h"

#include "CentralVar.h"
#include "RaisedReport.h"
#include "DocxFixture.h"
#include "clsModule.h"

#include <QDir>
#include <QFile>

namespace kelmirad::test {
namespace {

const QString Marker = QStringLiteral("0001-01-01-00.00.00.020000");

using PrintEngineFill = PrintEngineTest;

// The adviser and clerk of the default letter row, with the data the placeholders print.
void describePeople(Database &db)
{
    // Ber_E_Mail2 has no "@" and, further down, GST_Strasse is empty, so both print nothing.
    // Ber_E_Mail is a full address that can be split.
    db.exec(QStringLiteral("UPDATE Berater SET Ber_Titel = 'Dr.', Ber_Anrede = 'Herr', Ber_Telefon = '0561 100', "
                           "Ber_E_Mail = 'j.krueger@spk.example', Ber_E_Mail2 = 'ohne-at', Ber_Funktion = 'Firmenkundenberater' "
                           "WHERE Beraternr = 1010101"));
    db.exec(QStringLiteral("UPDATE Berater SET Ber_Telefon = '0561 200', Ber_E_Mail = 'ohne-at' WHERE Beraternr = 1010001"));
    db.exec(QStringLiteral("UPDATE GST SET GST_Ort = 'Kassel', GST_Strasse = '' WHERE EMPF_GST = 101"));
}

// Each p() is a paragraph of its own: {Zusatzinfo} and {Variable1} are empty here and vanish as
// whole lines, while "Ende" keeps the {Memo} paragraph. The empty {Titel} takes its space along,
// so that line reads "Jürgen Krüger" without a leading blank.
const QString VocabularyBody = p(QStringLiteral("{GST_Ort}, {Brief_Datum}"))
                             + p(QStringLiteral("{Anrede}")) + p(QStringLiteral("{Titel} {Empf_Vorname} {Name}"))
                             + p(QStringLiteral("{Adresse}")) + p(QStringLiteral("{Zusatzinfo}"))
                             + p(QStringLiteral("{Briefanrede_1}")) + p(QStringLiteral("{Variable1}"))
                             + p(QStringLiteral("Nr. {EMPF_PERSONEN_NR} bei {Ber_Titel} {Beratername} ({Ber_OE}, {Empf_GST})"))
                             + p(QStringLiteral("Mail {Ber_E_Mail} {Ber_E_Mail2} / {GST_Strasse} {GST_Bezeichnung_lang}"))
                             + p(QStringLiteral("SB {Sachbearbeitername}: {SB_Name} {SB_VTel} {SB_Telefon} {SB_E_Mail} {SB_OE}"))
                             + p(QStringLiteral("{Memo}Ende"));

TEST_P(PrintEngineFill, EveryPlaceholderOfTheVocabularyGetsItsValueByItsRule)
{
    // Clerk 1010001 prints as "101 00 01" for {SB_OE}. A suppressed clerk empties the five SB_
    // placeholders together with the four spaces between them, leaving "SB Sabine Hoffmann: " with
    // its last blank, since {Sachbearbeitername} still prints. A number without a Berater row
    // empties the name as well and gives "SB : ".
    const struct {
        const char *name;
        bool clerkModule;
        const char *clerkChange;
        const char *expectedClerkLine;
    } cases[] = {
        {"module off: clerk placeholders stay", false, "", "SB {Sachbearbeitername}: {SB_Name} {SB_VTel} {SB_Telefon} {SB_E_Mail} {SB_OE}"},
        // An address without "@" prints nothing, as the adviser's does.
        {"clerk found", true, "", "SB Sabine Hoffmann: Hoffmann Tel.: 0561 200 101 00 01"},
        {"clerk with an address", true, "UPDATE Berater SET Ber_E_Mail = 's.hoffmann@spk.example' WHERE Beraternr = 1010001",
         "SB Sabine Hoffmann: Hoffmann Tel.: 0561 200 s.hoffmann@<br>spk.example 101 00 01"},
        {"clerk suppressed by itself", true, "UPDATE Berater SET Ber_SuppressSachbearbeiter = TRUE WHERE Beraternr = 1010001",
         "SB Sabine Hoffmann: "},
        {"clerk suppressed for the adviser", true, "UPDATE Berater SET Ber_SuppressSachbearbeiterForBerater = TRUE WHERE Beraternr = 1010101",
         "SB Sabine Hoffmann: "},
        {"clerk missing", true, "UPDATE Dokument SET Sachbearbeiternr = 7777777", "SB : "},
    };
    describePeople(db());
    // Splitting puts a line break after the "@", which the part text shows as "<br>".
    ASSERT_EQ(ini->xBaseSettings.xSplitEMail->Write(true), 1);
    LetterRow letter;
    buildLetters({letter});
    dropCustomers();
    writeTemplate(QStringLiteral("KREDIT"), VocabularyBody, p(QStringLiteral("{Spk_Name}")) + p(QStringLiteral("{Name}")));
    const int dokumentID = letterIds().value(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The changes of the previous case are still in the database, so the clerk, the address
        // and both suppress flags go back to their starting values before this case applies its
        // own.
        db().exec(QStringLiteral("UPDATE Berater SET Ber_SuppressSachbearbeiter = FALSE, Ber_SuppressSachbearbeiterForBerater = FALSE"));
        db().exec(QStringLiteral("UPDATE Dokument SET Sachbearbeiternr = 1010001"));
        db().exec(QStringLiteral("UPDATE Berater SET Ber_E_Mail = 'ohne-at' WHERE Beraternr = 1010001"));
        if (*c.clerkChange)
            db().exec(QLatin1String(c.clerkChange));
        ASSERT_EQ(ini->xSBModulSettings.xModulActive->Write(c.clerkModule), 1);
        // The rows were changed by plain SQL, past these objects. Without the requery and the
        // emptied caches a job could print the adviser and clerk of the case before.
        berater->Requery();
        Sachbearbeiter->Requery();
        cBerater->GetBeraterCache().ClearCache();
        Sachbearbeiter->GetBeraterCache().ClearCache();
        ASSERT_EQ(startJob(), 1) << memoText().toStdString();
        EXPECT_EQ(partText(dokumentID),
                  QStringList({QStringLiteral("Kassel, 03.06.2024"), QStringLiteral("Herrn"), QStringLiteral("Jürgen Krüger"),
                               QStringLiteral("Jürgen Krüger<br>Hauptstraße 1<br>34117 Kassel"), QStringLiteral("Sehr geehrter Herr Krüger,"),
                               QStringLiteral("Nr. 4711 bei Dr. Jürgen Krüger (101 01 01, 101)"),
                               QStringLiteral("Mail j.krueger@<br>spk.example / Geschäftsstelle Königsplatz"),
                               QLatin1String(c.expectedClerkLine), QStringLiteral("Ende")})
                      .join(QLatin1Char('|')));
        // {Spk_Name} comes from the setting written in SetUp, {Name} from the recipient; the
        // header is filled in the same job as the body.
        EXPECT_EQ(partText(dokumentID, QStringLiteral("word/header1.xml")), QStringLiteral("Sparkasse Nordhafen|Krüger"));
    }
}

// A template of three sections, each with its own first-page and default header: every header of
// every section is filled, not only the first section's.
TEST_P(PrintEngineFill, TheHeadersOfEverySectionAreFilled)
{
    LetterRow letter;
    buildLetters({letter});
    dropCustomers();
    DocxFixture fixture;
    const QString headerType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml");
    const QString headerRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/header");
    QString body;
    // Sections 1 and 2 end in a paragraph's section properties, section 3 in the body's own.
    for (int section = 1; section <= 2; ++section) {
        // The fixture's header() serves the body's own section, so the parts, relationships and
        // references of sections 1 and 2 are made by hand. Names and ids carry both section and
        // type, such as section1first.xml and rIdS1first, to keep the four apart.
        QString references;
        for (const QString &type : {QStringLiteral("first"), QStringLiteral("default")}) {
            const QString name = QStringLiteral("section%1%2.xml").arg(section).arg(type);
            const QString id = QStringLiteral("rIdS%1%2").arg(section).arg(type);
            fixture.part(QStringLiteral("word/") + name,
                         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:hdr %1>%2</w:hdr>")
                             .arg(QLatin1String(DocxFixture::namespaces()), p(QStringLiteral("%1 %2: {Name} {Beratername}").arg(section).arg(type)))
                             .toUtf8(),
                         headerType);
            fixture.relationship(id, headerRel, name);
            // Both values go in with a single arg call; chained calls would search text already
            // inserted for further place markers.
            references += QStringLiteral("<w:headerReference w:type=\"%1\" r:id=\"%2\"/>").arg(type, id);
        }
        body += p(QStringLiteral("Abschnitt %1").arg(section)) + QStringLiteral("<w:p><w:pPr><w:sectPr>%1<w:titlePg/></w:sectPr></w:pPr></w:p>").arg(references);
    }
    // Adding "first" before "default" makes them header1.xml and header2.xml, the names the table
    // below expects.
    fixture.body(body + p(QStringLiteral("Abschnitt 3 {Name}")))
        .sectionProperties(QStringLiteral("<w:titlePg/>"))
        .header(QStringLiteral("first"), p(QStringLiteral("3 first: {Name} {Beratername}")))
        .header(QStringLiteral("default"), p(QStringLiteral("3 default: {Name} {Beratername}")));
    const QString path = QDir(templateFolder()).filePath(QStringLiteral("KREDIT.docx"));
    fixture.save(path);
    const int nr = vorlage->PutVorlage(QStringLiteral("KREDIT"));
    ASSERT_GT(nr, 0);
    // {Beratername} stands only in headers. The smart cache is on and fills only names in the
    // inventory, so the test also needs the inventory to read headers.
    ASSERT_EQ(vorlage->Inventar(nr, path), 1);

    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    const int dokumentID = letterIds().value(0);
    const struct {
        QString part;
        QString text;
    } headers[] = {
        {"word/section1first.xml", "1 first: Krüger Jürgen Krüger"},   {"word/section1default.xml", "1 default: Krüger Jürgen Krüger"},
        {"word/section2first.xml", "2 first: Krüger Jürgen Krüger"},   {"word/section2default.xml", "2 default: Krüger Jürgen Krüger"},
        {"word/header1.xml", "3 first: Krüger Jürgen Krüger"},         {"word/header2.xml", "3 default: Krüger Jürgen Krüger"},
    };
    for (const auto &h : headers)
        EXPECT_EQ(partText(dokumentID, h.part), h.text) << h.part.toStdString();
    // The paragraphs that carry section properties have no text and appear as the empty entries
    // between two bars. They have to survive the filling, because the end of a section hangs on
    // them.
    EXPECT_EQ(partText(dokumentID), QStringLiteral("Abschnitt 1||Abschnitt 2||Abschnitt 3 Krüger"));
}

TEST_P(PrintEngineFill, SettingsDecideSalutationVariableOneAndMailSplitting)
{
    // Two rules apply to "Firma" alone: xBlockFirma empties the salutation, and {Variable1} prints
    // "Gewerbe" if xIsVariable1 is on. In the last case both are on for "Frau", yet the salutation
    // stays and the {Variable1} line drops out.
    const struct {
        const char *name;
        QString anrede;
        bool suppressFirma;
        bool variable1Set;
        bool splitMail;
        QString expected;
    } cases[] = {
        {"company, both on", QStringLiteral("Firma"), true, true, false, QStringLiteral("[]|Gewerbe|j.krueger@spk.example")},
        {"company, salutation kept", QStringLiteral("Firma"), false, true, false, QStringLiteral("[Firma]|Gewerbe|j.krueger@spk.example")},
        {"company, variable off", QStringLiteral("Firma"), true, false, false, QStringLiteral("[]|j.krueger@spk.example")},
        {"person, variable on", QStringLiteral("Frau"), true, true, true, QStringLiteral("[Frau]|j.krueger@<br>spk.example")},
    };
    describePeople(db());
    ASSERT_EQ(ini->xBaseSettings.xVariable1->Write(QStringLiteral("Gewerbe")), 1);
    LetterRow letter;
    buildLetters({letter});
    dropCustomers();
    // The brackets keep the first paragraph alive when the salutation is empty, so suppression
    // shows as "[]" and not as a missing line.
    writeTemplate(QStringLiteral("KREDIT"), p(QStringLiteral("[{Anrede}]")) + p(QStringLiteral("{Variable1}")) + p(QStringLiteral("{Ber_E_Mail}")));
    const int dokumentID = letterIds().value(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("UPDATE Empfaenger SET Anrede = ?"), {c.anrede});
        ASSERT_EQ(ini->xBaseSettings.xBlockFirma->Write(c.suppressFirma), 1);
        ASSERT_EQ(ini->xBaseSettings.xIsVariable1->Write(c.variable1Set), 1);
        ASSERT_EQ(ini->xBaseSettings.xSplitEMail->Write(c.splitMail), 1);
        ASSERT_EQ(startJob(), 1) << memoText().toStdString();
        EXPECT_EQ(partText(dokumentID), c.expected);
    }
}

TEST_P(PrintEngineFill, TheRunDatesFollowTheDateFormatAndAnEmptyOneGivesDayMonthYear)
{
    // The format uses German letters: a single T gives the day without a leading zero, MMMM the
    // month's name and JJJJ the four-digit year. 7 May is therefore "7. Mai 2024", but
    // "07.05.2024" with the empty format.
    const struct {
        const char *format;
        const char *expected;
    } cases[] = {
        {"", "30.04.2024|07.05.2024|14.05.2024"},
        {"T. MMMM JJJJ", "30. April 2024|7. Mai 2024|14. Mai 2024"},
    };
    // The run dates are taken from the shared myExecute, not from the letter's row, so they are
    // set before the job starts.
    TExecute &dates = CentralVar().myExecute;
    dates.Datum1 = QDateTime(QDate(2024, 4, 30), QTime(0, 0));
    dates.Datum2 = QDateTime(QDate(2024, 5, 7), QTime(0, 0));
    dates.Datum3 = QDateTime(QDate(2024, 5, 14), QTime(0, 0));
    LetterRow letter;
    buildLetters({letter});
    dropCustomers();
    writeTemplate(QStringLiteral("KREDIT"), p(QStringLiteral("{Datum1}")) + p(QStringLiteral("{Datum2}")) + p(QStringLiteral("{Datum3}")));
    const int dokumentID = letterIds().value(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_EQ(ini->xBaseSettings.xDateFmt->Write(QString::fromUtf8(c.format)), 1);
        ASSERT_EQ(startJob(), 1) << memoText().toStdString();
        EXPECT_EQ(partText(dokumentID), QString::fromUtf8(c.expected));
    }
}

TEST_P(PrintEngineFill, SmartCacheDebugSwitchAndHostTextsThatLookLikePlaceholders)
{
    LetterRow letter;
    // The salutation from the host is itself the text "{Name}". It must come out as it is:
    // "{Anrede} {Name}" becomes "{Name} Krüger", not "Krüger Krüger".
    letter.anrede = QStringLiteral("{Name}");
    buildLetters({letter});
    dropCustomers();
    // This takes the inventory, so the row for {Empf_Vorname} can only be deleted afterwards.
    writeTemplate(QStringLiteral("KREDIT"), p(QStringLiteral("{Anrede} {Name}")) + p(QStringLiteral("{Empf_Vorname}")));
    const int dokumentID = letterIds().value(0);
    // The inventory forgets {Empf_Vorname}: the smart cache then leaves it alone.
    db().exec(QStringLiteral("DELETE FROM VorlageFeld WHERE FeldName = 'Empf_Vorname'"));
    // Without the smart cache {Empf_Vorname} is filled although the inventory lacks it. Create
    // only leaves the whole template text as typed, even with the cache off.
    const struct {
        const char *name;
        bool smartCache;
        bool createOnly;
        QString expected;
    } cases[] = {
        {"smart cache", true, false, QStringLiteral("{Name} Krüger|{Empf_Vorname}")},
        {"no smart cache", false, false, QStringLiteral("{Name} Krüger|Jürgen")},
        {"create only", false, true, QStringLiteral("{Anrede} {Name}|{Empf_Vorname}")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CentralVar().SmartCache = c.smartCache;
        CentralVar().DebugCreateOnly = c.createOnly;
        ASSERT_EQ(startJob(), 1) << memoText().toStdString();
        EXPECT_EQ(partText(dokumentID), c.expected);
    }
}

TEST_P(PrintEngineFill, CustomerBlocksPileUpAboveTheMarkerInCustomerOrder)
{
    LetterRow letter;
    buildLetters({letter});
    // The inserts below name DokumentID 1 outright, so the test stops here if the letter got
    // another number.
    ASSERT_EQ(letterIds(), QList<int>{1});
    // Two further customers of the letter, as a collective letter has them.
    for (int lnr : {2, 3}) {
        // arg replaces both %1 at once: 2 gives "1972-05-06-07.08.09.000002", a distinct key for
        // each customer.
        const QString key = QStringLiteral("197%1-05-06-07.08.09.00000%1").arg(lnr);
        db().exec(QStringLiteral("INSERT INTO Kunde (KundePersnr, KundePersonennr, Vorname, Nachname) VALUES (?, ?, 'Käthe', ?)"),
                  {key, QStringLiteral("900%1").arg(lnr), QStringLiteral("Kunde 0%1").arg(lnr)});
        db().exec(QStringLiteral("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr, KundePersnr) VALUES (1, ?, ?)"), {lnr, key});
    }
    // Papers from the build are cleared so that each customer has exactly one row, numbered like
    // the customer, which makes a mixed-up block visible.
    db().exec(QStringLiteral("DELETE FROM DokumentKundeUnterlagen"));
    for (int lnr : {1, 2, 3})
        db().exec(QStringLiteral("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, Stichtag, ErsetztManuell, "
                                 "Mahnstufe) VALUES (1, ?, 1, ?, '31.12.2023', FALSE, '1')"),
                  {lnr, QStringLiteral("Bilanz 0%1").arg(lnr)});
    writeBlockFiles();
    // The marker has two trailing blanks and must still be recognised; "Anfang" and "Schluss" show
    // that the blocks land between their neighbours.
    writeTemplate(QStringLiteral("KREDIT"), p(QStringLiteral("Anfang")) + p(QStringLiteral("@@@UnterlagenEinzel  ")) + p(QStringLiteral("Schluss")));
    ASSERT_EQ(startJob(), 1) << memoText().toStdString();
    // The first customer gets the Empf file, where {§18_KUNDE_NAME} prints nothing and leaves the
    // blank after "Krüger". The other two get the Kunde file with name and number. The marker's
    // own paragraph is gone at the end.
    EXPECT_EQ(partText(letterIds().value(0)),
              QStringLiteral("Anfang|Empfänger: Jürgen Krüger |-|Bilanz 01|31.12.2023|1"
                             "|Kunde: Käthe Kunde 02 (9002)|-|Bilanz 02|31.12.2023|1"
                             "|Kunde: Käthe Kunde 03 (9003)|-|Bilanz 03|31.12.2023|1"
                             "|Schluss"));
}

TEST_P(PrintEngineFill, AMissingBlockFileACustomerOrADamagedTemplateFailsTheLetterAndLeavesNothing)
{
    const QString k2 = QStringLiteral("1970-05-06-07.08.09.000002");
    LetterRow row;
    row.kundePersNr = k2;
    row.kundeName = QStringLiteral("Kunde");
    buildLetters({row});
    writeTemplate(QStringLiteral("KREDIT"), p(QStringLiteral("@@@UnterlagenEinzel")));
    const int dokumentID = letterIds().value(0);
    // The customer has a paper to ask for, so the letter needs the block file and the customer.
    db().exec(QStringLiteral("DELETE FROM DokumentKundeUnterlagen"));
    db().exec(QStringLiteral("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, Stichtag, ErsetztManuell, "
                             "Mahnstufe) VALUES (?, 1, 1, 'Bilanz', '31.12.2023', FALSE, '1')"),
              {dokumentID});
    // The cases build on each other and their order matters. The first needs the block files to be
    // absent, the second writes them and then deletes the customer, and the third runs with the
    // customer still gone but must report the template, with code 106.
    const struct {
        const char *name;
        std::function<void()> damage;
        QString report;
        // Part of the text the job raises once it has cleaned up.
        QString raised;
    } cases[] = {
        {"no block file", [] {}, QStringLiteral("@@@UnterlagenEinzelkunde.docx"), QStringLiteral("Fehlercode 117; ")},
        {"vanished customer", [&] {
             writeBlockFiles();
             db().exec(QStringLiteral("DELETE FROM Kunde"));
         },
         k2, QStringLiteral("; ") + k2},
        {"damaged template", [this] {
             QFile file(QDir(templateFolder()).filePath(QStringLiteral("KREDIT.docx")));
             // An ASSERT in this lambda leaves only the lambda; the loop below goes on.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("kein Word-Dokument");
         },
         QStringLiteral("Fehlercode 106 - "), QStringLiteral("Fehlercode 106; ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The memo keeps its lines between jobs, so it is emptied here; otherwise code 101 from an
        // earlier case would satisfy the check.
        memo.lines.clear();
        c.damage();
        // The job's return value is not used: what counts is the raised text, which must carry the
        // cause from the table, while the memo names the cause and the letter.
        const QString raised = raisedReport([this] { startJob(); });
        EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsPrintEngine: ")) && raised.contains(c.raised)) << raised.toStdString();
        EXPECT_TRUE(memoText().contains(c.report)) << memoText().toStdString();
        EXPECT_TRUE(memoText().contains(QStringLiteral("Fehlercode 101 - Dokument %1").arg(dokumentID))) << memoText().toStdString();
        // The row still supplies the path after a failure, so the test can look where the letter
        // would have been. The folder must hold no files at all, which also catches leftovers
        // under another name.
        EXPECT_FALSE(QFileInfo::exists(letterPath(dokumentID)));
        EXPECT_FALSE(dokumentRow(dokumentID, QStringLiteral("Erzeugt")).value(0).toBool());
        EXPECT_TRUE(QDir(QFileInfo(letterPath(dokumentID)).absolutePath()).entryList(QDir::Files).isEmpty());
    }
}

} // namespace

// GoogleTest runs TEST_P bodies only once their suite is instantiated, so the tests above depend
// on this line.
KELMIRAD_BACKENDS(PrintEngineFill);

} // namespace kelmirad::test
