/*
 * Builds letters from host rows and compares the main database, the memo and the run log with what
 * is expected. writeHost fills the host tables, build runs one kind of letter, single or
 * collective, and letters(), papers() and count() read back what was stored. Rows are read in the
 * order of letter name, recipient, address and customer, which decides document numbers, row
 * numbers in messages and which letters are stored before a failure. Settings, caches and the
 * letter counter outlive a build, so tests with several rounds reset them together with the
 * tables.
 */
#include "LetterBuildingFixture.h"

#include "CentralVar.h"
#include "RaisedReport.h"
#include "QtPrinters.h"
#include "RaisedReport.h"
#include "UtilityErrors.h"

#include <QSet>

namespace kelmirad::test {
namespace {

// The address key that a LetterRow carries unless a test sets another; it is part of most expected
// letters.
const QString Address = QStringLiteral("2001-01-01-00.00.00.000001");

using LetterBuilding = LetterBuildingTest;

TEST_P(LetterBuilding, SingleLettersCarryRecipientCustomerAdviserClerkAndPapers)
{
    ASSERT_EQ(ini->xSBModulSettings.xModulActive->Write(true), 1);
    const int kredit = vorlage->PutVorlage(QStringLiteral("KREDIT"));
    // The reminder text belongs to the template and shows up, without its outer blanks, as the
    // third part of each paper line of its letters.
    ASSERT_EQ(vorlage->SetGroupIdentMahnstufe(kredit, QString(), QStringLiteral(" 1. Erinnerung ")), 1);

    LetterRow own;
    own.unterlagen = {QStringLiteral("Gehaltsnachweise"), QStringLiteral("Selbstauskunft")};
    LetterRow other = customerRow(QStringLiteral("1970-05-06-07.08.09.000002"), {QStringLiteral("Rentenbescheid")});
    other.empfPersNr = QStringLiteral("1961-02-02-00.00.00.000003");
    other.adressID = QStringLiteral("2002-02-02-00.00.00.000003");
    other.gst = 205;
    other.kdGst = 205;
    other.sbBp = 1;
    writeHost({own.toRow(), other.toRow()}, {},
              {paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("Gehaltsnachweise"), QStringLiteral("31.12.2023")),
               // The paper table writes the key with a blank and colons, and pads the letter name.
               paperRow(QStringLiteral("kredit   "), QStringLiteral("1960-01-01 00:00:00.000001 "), QStringLiteral("Selbstauskunft"),
                        QStringLiteral("30.04.2024")),
               paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("Selbstauskunft"), QStringLiteral("31.05.2024"),
                        QStringLiteral("J")),
               paperRow(QStringLiteral("KREDIT"), QStringLiteral("1970-05-06-07.08.09.000002"), QStringLiteral("Rentenbescheid"),
                        QStringLiteral("31.12.2022"))});

    ASSERT_EQ(build(mEinzeldruck), 2) << memoText().toStdString();
    // letters() writes a letter as template/recipient/address followed by its customers. A default
    // row has no customer of its own and therefore shows the marker value in that place.
    EXPECT_EQ(letters(), (QStringList{QStringLiteral("KREDIT/%1/%2: %3").arg(Recipient, Address, Marker),
                                      QStringLiteral("KREDIT/1961-02-02-00.00.00.000003/2002-02-02-00.00.00.000003: 1970-05-06-07.08.09.000002")}));
    EXPECT_EQ(CentralVar().CnDocToCreate, 2);

    const QString runFolder = aktion->Folder();
    // A unit's number joins its three parts, so 205 01 01 becomes 2050101. Documents are numbered
    // in reading order, and the default recipient sorts before the one from 1961.
    const struct {
        int dokumentID;
        int beraternr;
        int sachbearbeiternr;
        QString pfad;
    } expected[] = {{1, 1010101, 1010001, runFolder}, {2, 2050101, 1010001, QStringLiteral("Firmenkunden")}};
    for (const auto &e : expected) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT EinzelSammel, Beraternr, Sachbearbeiternr, BeraternrAlt, Dokumentpfad, Briefdatum, "
                                               "Dokumentname FROM Dokument WHERE DokumentID = ?"),
                                {e.dokumentID});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "E");
        EXPECT_EQ(q.value(1).toInt(), e.beraternr);
        EXPECT_EQ(q.value(2).toInt(), e.sachbearbeiternr);
        // -1 means that no other adviser was replaced; the routing tests show the field filled.
        EXPECT_EQ(q.value(3).toInt(), -1);
        EXPECT_EQ(q.value(4).toString(), e.pfad);
        // The date is normalised first because SQLite has no date type and hands back what was
        // stored, while PostgreSQL returns a timestamp.
        EXPECT_EQ(Database::normalise(q.value(5), QMetaType::QDateTime).toDateTime(), QDateTime(QDate(2024, 6, 3), QTime(0, 0)));
        // The file name is the document number padded to eight digits: 1 gives 00000001.docx.
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("%1.docx").arg(e.dokumentID, 8, 10, QLatin1Char('0')));
    }

    // The customer's adviser and clerk are the letter's own and so not named again.
    QSqlQuery customer = db().exec(QStringLiteral("SELECT KDBeraternr, KDBeraternrAlt, KDSBNr FROM DokumentKunde WHERE DokumentID = 2"));
    ASSERT_TRUE(customer.next());
    EXPECT_EQ(customer.value(0).toInt(), -1);
    EXPECT_EQ(customer.value(1).toInt(), -1);
    EXPECT_EQ(customer.value(2).toInt(), -1);

    // The recipient's own papers are found under his key; "J" marks the paper already listed.
    EXPECT_EQ(papers(1, 1), (QStringList{QStringLiteral("Gehaltsnachweise|31.12.2023|1. Erinnerung"),
                                         QStringLiteral("Selbstauskunft|aktuell|1. Erinnerung")}));
    EXPECT_EQ(papers(2, 1), (QStringList{QStringLiteral("Rentenbescheid|31.12.2022|1. Erinnerung")}));
    // Four paper rows but three different names, since Selbstauskunft was delivered twice. The
    // catalogue stores a name once.
    EXPECT_EQ(count(QStringLiteral("Unterlagentexte")), 3);
    EXPECT_EQ(count(QStringLiteral("Kunde"), QStringLiteral("KundePersnr = ? AND Vorname = ?"), {"1970-05-06-07.08.09.000002", "Käthe"}), 1);
    EXPECT_EQ(count(QStringLiteral("Empfaenger")), 2);
    // The transfer is measured once for the whole build and not once per letter.
    EXPECT_EQ(PerfMon->GetAnzahl(QStringLiteral("DatentransferEinzel")), 1);
    EXPECT_FALSE(memoText().contains(QStringLiteral("Fehlercode"))) << memoText().toStdString();
}

TEST_P(LetterBuilding, CollectiveRowsOfOneLetterFollowEachOtherAndNothingElseJoinsThem)
{
    const QString other = QStringLiteral("1962-03-03-00.00.00.000004");
    const QString k1 = QStringLiteral("1980-01-01-00.00.00.000011");
    const QString k2 = QStringLiteral("1980-01-01-00.00.00.000012");
    const QString k3 = QStringLiteral("1980-01-01-00.00.00.000013");
    // One address; the same customer twice; the same address under the next template; another
    // person at the same address; rows that are no letter, one of them before an address of the
    // recipient that sorts after it.
    LetterRow k2Again = customerRow(k2, {QStringLiteral("Grundbuchauszug")});
    // Equal in letter, recipient, address and customer to another row below. It must not add the
    // customer a second time.
    LetterRow zweit = customerRow(k3);
    zweit.briefName = QStringLiteral("ZWEITBRIEF");
    LetterRow otherPerson = customerRow(k3);
    otherPerson.empfPersNr = other;
    LetterRow marker = customerRow(k1);
    marker.adressID = Marker;
    LetterRow lowAddress = customerRow(k3);
    lowAddress.adressID = QStringLiteral("0000-01-01-00.00.00.000001");
    // The rows are deliberately out of order, so that correct letters can come only from the
    // module's sorting and not from the order of delivery.
    writeHost({},
              {zweit.toRow(), marker.toRow(), customerRow(k2, {QStringLiteral("Grundbuchauszug")}).toRow(), customerRow(k1).toRow(),
               k2Again.toRow(), otherPerson.toRow(), lowAddress.toRow()},
              {paperRow(QStringLiteral("KREDIT"), k2, QStringLiteral("Grundbuchauszug"), QStringLiteral("31.12.2023"))});

    ASSERT_EQ(build(mSammeldruck), 4) << memoText().toStdString();
    // Seven rows give four letters. The marker row is dropped, and the two rows for k2 become one
    // customer after k1. The address from year 0000 sorts after the marker because addresses run
    // downwards, and it still becomes a letter of the same recipient. The other person and the
    // other template each start a letter of their own.
    EXPECT_EQ(letters(), (QStringList{QStringLiteral("KREDIT/%1/%2: %3, %4").arg(Recipient, Address, k1, k2),
                                      QStringLiteral("KREDIT/%1/0000-01-01-00.00.00.000001: %2").arg(Recipient, k3),
                                      QStringLiteral("KREDIT/%1/%2: %3").arg(other, Address, k3),
                                      QStringLiteral("ZWEITBRIEF/%1/%2: %3").arg(Recipient, Address, k3)}));
    EXPECT_EQ(count(QStringLiteral("Dokument"), QStringLiteral("EinzelSammel = 'S'")), 4);
    // The second row of the same customer asks for the same papers: the customer has them once.
    EXPECT_EQ(papers(1, 2), (QStringList{QStringLiteral("Grundbuchauszug|31.12.2023|")}));
    EXPECT_EQ(CentralVar().CnDocToCreate, 4);
}

// A row that is no letter is skipped, and the run log names it with its recipient, so that nobody
// takes it for a lost letter.
TEST_P(LetterBuilding, RowsThatAreNoLetterAreSkippedAmongSingleLettersAndNamedInTheRunLog)
{
    LetterRow first;
    LetterRow marker;
    marker.empfPersNr = QStringLiteral("1962-03-03-00.00.00.000004");
    // Trailing blanks must not hide the marker, as the host may pad the column.
    marker.adressID = Marker + QStringLiteral("  ");
    marker.titel = QStringLiteral("Prof. Dr.");
    marker.vorname = QStringLiteral("Torsten");
    marker.name = QStringLiteral("Öztürk");
    LetterRow last;
    last.empfPersNr = QStringLiteral("1963-04-04-00.00.00.000005");
    // Copied from the marker row, so it carries the marker address too. With salutation, title and
    // names cleared, its log line can give only the person key.
    LetterRow unnamed = marker;
    unnamed.empfPersNr = QStringLiteral("1964-05-05-00.00.00.000006");
    unnamed.anrede.clear();
    unnamed.titel.clear();
    unnamed.vorname.clear();
    unnamed.name.clear();
    writeHost({first.toRow(), marker.toRow(), last.toRow(), unnamed.toRow()}, {}, {});

    // The row without letter at the end counts as one more letter group processed.
    ASSERT_EQ(build(mEinzeldruck), 3) << memoText().toStdString();
    // The return value of the build is no count of documents: it is 3 here while two letters are
    // stored.
    EXPECT_EQ(count(QStringLiteral("Dokument")), 2);
    EXPECT_EQ(count(QStringLiteral("Empfaenger"), QStringLiteral("EmpfAdressID = ?"), {Marker}), 0);
    // Rows in the order of their keys: the two letters' recipients, then the two rows without letter.
    const QStringList log = runLog();
    const qsizetype heading = log.indexOf(QStringLiteral("In der Tabelle \"ZOZ18Einzelbrief_T\" ergeben 2 Zeilen keinen Brief, da EMPF_ADRESS_ID den "
                                                         "Wert \"0001-01-01-00.00.00.020000\" trägt:"));
    ASSERT_GE(heading, 0) << log.join('\n').toStdString();
    // The row numbers count the rows as read, letters included: the marker rows come second and
    // fourth because their recipients sort between and after the two letters.
    EXPECT_EQ(log.mid(heading + 1), (QStringList{QStringLiteral("Zeile 2: Herrn Prof. Dr. Torsten Öztürk, PersNr. 1962-03-03-00.00.00.000004"),
                                                 QStringLiteral("Zeile 4: PersNr. 1964-05-05-00.00.00.000006")}));
    // Every row read is kept for the removal, the rows without letter among them.
    EXPECT_EQ(builder->RowsRead().size(), 4);
}

TEST_P(LetterBuilding, AGroupTemplateCollectsSingleRowsOfOneRecipientIntoOneLetterPerCustomer)
{
    const QString k1 = QStringLiteral("1980-01-01-00.00.00.000011");
    const QString k2 = QStringLiteral("1980-01-01-00.00.00.000012");
    // The same three rows are built with and without a group template. With one, both rows of k1
    // go into a single GRUPPE letter and k2 gets its own; without one, each row stays a KREDIT
    // letter.
    const struct {
        const char *name;
        bool grouped;
        QStringList expected;
    } cases[] = {
        {"with a group", true,
         {QStringLiteral("GRUPPE/%1/%2: %3").arg(Recipient, Address, k1), QStringLiteral("GRUPPE/%1/%2: %3").arg(Recipient, Address, k2)}},
        {"without a group", false,
         {QStringLiteral("KREDIT/%1/%2: %3").arg(Recipient, Address, k1), QStringLiteral("KREDIT/%1/%2: %3").arg(Recipient, Address, k1),
          QStringLiteral("KREDIT/%1/%2: %3").arg(Recipient, Address, k2)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both databases are emptied, because the host rows and the letters of the first round
        // would otherwise be counted again in the second.
        db().exec(QStringLiteral("DELETE FROM Dokument"));
        db().exec(QStringLiteral("DELETE FROM DokumentKunde"));
        db().exec(QStringLiteral("DELETE FROM DokumentKundeUnterlagen"));
        hostDb().exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T"));
        hostDb().exec(QStringLiteral("DELETE FROM Brief_Unterlagen_T"));
        const int kredit = vorlage->PutVorlage(QStringLiteral("KREDIT"));
        const int gruppe = vorlage->PutVorlage(QStringLiteral("GRUPPE"));
        // The group is entered in small letters and must still lead to the template GRUPPE. An
        // empty name takes the group away again for the second round.
        ASSERT_EQ(vorlage->SetGroupIdentMahnstufe(kredit, c.grouped ? QStringLiteral("gruppe") : QString(), QString()), 1);
        ASSERT_EQ(vorlage->SetBriefTyp(gruppe, QStringLiteral("B")), 1);

        writeHost({customerRow(k1, {QStringLiteral("Selbstauskunft")}).toRow(), customerRow(k1, {QStringLiteral("Selbstauskunft")}).toRow(),
                   customerRow(k2).toRow()},
                  {}, {paperRow(QStringLiteral("KREDIT"), k1, QStringLiteral("Selbstauskunft"), QStringLiteral("31.12.2023"))});
        // The build returns 3 in both rounds, although the grouped one stores two letters.
        ASSERT_EQ(build(mEinzeldruck), 3) << memoText().toStdString();
        EXPECT_EQ(letters(), c.expected);
        // Looked up instead of assumed to be 1, since the second round runs after documents have
        // already been numbered.
        const int first = scalar(QStringLiteral("SELECT MIN(DokumentID) FROM Dokument")).toInt();
        // With the group, the first letter has the paper of both k1 rows, so it is listed twice.
        // That differs from a collective letter, where a repeated customer keeps its papers once.
        EXPECT_EQ(papers(first, 1).size(), 1 + int(c.grouped));
        // A letter of type B names the customer's adviser even when it is the letter's own.
        EXPECT_EQ(scalar(QStringLiteral("SELECT KDBeraternr FROM DokumentKunde WHERE DokumentID = ?"), {first}).toInt(),
                  c.grouped ? 1010101 : -1);
    }
}

TEST_P(LetterBuilding, AddressBlocksAreBuiltForNewAndChangedAddressesOnly)
{
    // This text becomes the second line of a company's address block, without its outer blanks.
    // The expected blocks of the two persons do not contain it.
    ASSERT_EQ(ini->xBaseSettings.xVariable2->Write(QStringLiteral(" z. Hd. Geschäftsführung ")), 1);
    LetterRow person;
    person.titel = QStringLiteral("Dr.");
    LetterRow firma;
    firma.empfPersNr = QStringLiteral("1990-09-09-00.00.00.000009");
    firma.anrede = QStringLiteral("FIRMA");
    firma.vorname.clear();
    firma.name = QStringLiteral("Bäckerei Schäfer");
    firma.namenserw = QStringLiteral("GmbH");
    firma.zeilen = {QStringLiteral("Bäckerei Schäfer GmbH"), QString(), QStringLiteral("Mühlenweg 3"), QStringLiteral("34225 Baunatal")};
    LetterRow nowhere;
    nowhere.empfPersNr = QStringLiteral("1991-10-10-00.00.00.000010");
    nowhere.empfPersonenNr = QStringLiteral("4712");
    // Lines that hold only blanks count as empty, so this row has no address at all.
    nowhere.zeilen = {QStringLiteral("  "), QString(), QString(), QString(), QString(), QString()};
    writeHost({person.toRow(), firma.toRow(), nowhere.toRow()}, {}, {});
    ASSERT_EQ(build(mEinzeldruck), 3) << memoText().toStdString();

    // Reads a recipient back under the default address key, which all three rows share.
    const auto recipient = [&](const QString &persnr) {
        TEmpfaengerFullRec rec;
        EXPECT_EQ(empfaenger->GetEmpfaenger(persnr, Address, rec), 1);
        return rec;
    };
    TEmpfaengerFullRec rec = recipient(Recipient);
    EXPECT_EQ(rec.Adresse, "Dr. Jürgen Krüger\r\nHauptstraße 1\r\n34117 Kassel");
    // The original block holds the host's lines unchanged, while the block used for the letter
    // also gets the title "Dr." in front of the name.
    EXPECT_EQ(rec.AdresseOriginal, "Jürgen Krüger\r\nHauptstraße 1\r\n34117 Kassel");
    EXPECT_EQ(rec.Adresszeile1, "Herrn");
    EXPECT_EQ(rec.AdresseChangeVon, "OSPlus");
    EXPECT_EQ(rec.AdresseChangeAm, clock.now());
    EXPECT_EQ(rec.BriefAnrede1, "Sehr geehrter Herr Krüger,");
    EXPECT_EQ(rec.BriefanredeChangeVon, "OSPlus");
    EXPECT_EQ(rec.Personennummer, 4711);
    EXPECT_EQ(recipient(firma.empfPersNr).Adresse, "Bäckerei Schäfer GmbH\r\nz. Hd. Geschäftsführung\r\nMühlenweg 3\r\n34225 Baunatal");
    // A missing address does not stop the letter. The block gets the name and a line saying so,
    // and the run log names the person so that someone can complete it.
    EXPECT_EQ(recipient(nowhere.empfPersNr).Adresse, "Jürgen Krüger\r\n\r\n--- Empfängeradresse fehlt ---");
    EXPECT_TRUE(runLog().contains(QStringLiteral("----- WARNUNG ----- WARNUNG ----- WARNUNG -----       PersNr.: 4712  -  Name: Jürgen Krüger  - Adresse fehlt")))
        << runLog().join('\n').toStdString();

    // A hand-edited block stays while the host address stays; a changed address is built anew.
    db().exec(QStringLiteral("UPDATE Empfaenger SET Adresse = 'von Hand', DoUseAdresseOriginal = ?, AdresseChangeVon = 'tester'"), {true});
    hostDb().exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T"));
    // Differs from the stored address in upper and lower case only, which has to count as the same
    // address.
    LetterRow moved = person;
    moved.zeilen[2] = QStringLiteral("hauptstraße 1");
    LetterRow movedFirma = firma;
    movedFirma.zeilen[2] = QStringLiteral("Am Weinberg 7");
    writeHost({moved.toRow(), movedFirma.toRow()}, {}, {});
    // One minute later, so that the time stored with the rebuilt block can be told apart from the
    // first build's.
    clock.advance(60 * 1000);
    ASSERT_EQ(build(mEinzeldruck), 2) << memoText().toStdString();
    rec = recipient(Recipient);
    EXPECT_EQ(rec.Adresse, "von Hand") << "a change of case only is no change";
    EXPECT_TRUE(rec.DoUseAdresseOriginal);
    const TEmpfaengerFullRec rebuilt = recipient(firma.empfPersNr);
    EXPECT_EQ(rebuilt.Adresse, "Bäckerei Schäfer GmbH\r\nz. Hd. Geschäftsführung\r\nAm Weinberg 7\r\n34225 Baunatal");
    // A rebuild also clears the choice to use the original block, because that choice was made for
    // the old address. The hand-edited block above keeps it.
    EXPECT_FALSE(rebuilt.DoUseAdresseOriginal);
    EXPECT_EQ(rebuilt.AdresseChangeVon, "OSPlus");
    EXPECT_EQ(rebuilt.AdresseChangeAm, clock.now());
}

TEST_P(LetterBuilding, LetterDatesInTheHostsFormsAreReadAndAnyOtherIsNamedAndReplacedByToday)
{
    // The host schema's own date columns: SQLite keeps the text the host wrote, the server holds
    // dates only, so there the texts no form reads cannot be delivered at all.
    const bool textKept = GetParam() == dbtSqlite;
    // The day that a replaced date has to turn into.
    const QDateTime today(QDate(2024, 6, 5), QTime(0, 0));
    // The first six texts are forms that are read, with or without a time and with one or two
    // digits for day and month. A day that does not exist, plain words and a missing value are
    // replaced by today.
    const struct {
        QString text;
        QDateTime expected;
        bool replaced;
    } cases[] = {
        {QStringLiteral("2024-03-05T10:11:12"), QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)), false},
        {QStringLiteral("2024-03-05"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), false},
        {QStringLiteral(" 05.03.2024 "), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), false},
        {QStringLiteral("5.3.2024"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), false},
        {QStringLiteral("03.06.2024 06:15"), QDateTime(QDate(2024, 6, 3), QTime(6, 15)), false},
        {QStringLiteral("5.3.2024 10:11:12"), QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)), false},
        {QStringLiteral("31.02.2024"), today, true},
        {QStringLiteral("Anfang März"), today, true},
        {QString(), today, true},
    };
    QList<HostRow> rows;
    QList<HostRow> paperRows;
    // Numbers of the cases that were delivered, so that the second loop can pass over the same
    // ones.
    QList<int> written;
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        // A server column for dates cannot hold the two unreadable texts, so those cases are left
        // out there. The missing value can be stored as NULL and stays: nine rows on SQLite, seven
        // on PostgreSQL.
        if (!textKept && c.replaced && !c.text.isNull())
            continue;
        written << n;
        LetterRow row;
        // The case number ends the recipient's key, so the rows are read in the order of the cases
        // and documents can be matched to them by counting.
        row.empfPersNr = QStringLiteral("1960-01-01-00.00.00.%1").arg(n, 6, 10, QLatin1Char('0'));
        if (c.text.isNull())
            row.briefDatum = QVariant(QMetaType::fromType<QDateTime>());
        else
            row.briefDatum = textKept ? QVariant(c.text) : QVariant(c.expected);
        row.unterlagen = {QStringLiteral("Selbstauskunft")};
        rows << row.toRow();
        // The papers of the letter are found under the day the letter date names, the paper
        // table writing its dates in the host's form as well.
        HostRow paper = paperRow(QStringLiteral("KREDIT"), row.empfPersNr, QStringLiteral("Selbstauskunft"), QStringLiteral("31.12.2023"));
        // The paper has the day of the expected letter date but another time, so it is found only
        // if the lookup goes by the day.
        const QDateTime created(c.expected.date(), QTime(7, 0));
        paper.set(QStringLiteral("BRIEF_ERSTELL_DAT"), textKept ? QVariant(created.toString(QStringLiteral("d.M.yyyy hh:mm"))) : QVariant(created));
        paperRows << paper;
    }
    writeHost(rows, {}, paperRows);
    ASSERT_EQ(build(mEinzeldruck), int(written.size())) << memoText().toStdString();

    int dokumentID = 0;
    n = 0;
    for (const auto &c : cases) {
        // n counts all cases and must go up for skipped ones too; dokumentID goes up only for
        // letters that exist.
        if (!written.contains(++n))
            continue;
        SCOPED_TRACE(c.text.toStdString());
        ++dokumentID;
        EXPECT_EQ(Database::normalise(scalar(QStringLiteral("SELECT Briefdatum FROM Dokument WHERE DokumentID = ?"), {dokumentID}),
                                      QMetaType::QDateTime)
                      .toDateTime(),
                  c.expected);
        EXPECT_EQ(runLog().contains(QStringLiteral("Fehlerhaftes Format im Feld Brief_Datum durch Tagesdatum ersetzt. Aktueller Wert: ")
                                    + c.text.trimmed()),
                  c.replaced)
            << runLog().join('\n').toStdString();
        // A replaced date finds no papers although the paper row carries today's day. The lookup
        // therefore does not use the date put in as a replacement.
        EXPECT_EQ(papers(dokumentID, 1).size(), c.replaced ? 0 : 1);
    }
}

TEST_P(LetterBuilding, APaperCountThatDiffersFromTheRowIsAWarningAndEveryLineIsAdded)
{
    LetterRow row;
    row.empfPersonenNr = QStringLiteral("4711");
    // Seven fields but five papers, because the empty field and the blank one do not count. The
    // paper table has three lines for this letter day: A and B twice with different key dates. C
    // was delivered for 4 June and belongs to another key. Hence "alt: 5 - neu: 3" in the message.
    row.unterlagen = {QStringLiteral("A"), QStringLiteral("B"), QString(), QStringLiteral("  "), QStringLiteral("C"), QStringLiteral("D"),
                      QStringLiteral("E")};
    writeHost({row.toRow()}, {},
              {paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("A"), QStringLiteral("31.12.2023")),
               paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("B"), QStringLiteral("31.12.2023")),
               paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("B"), QStringLiteral("31.12.2022")),
               paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("C"), QStringLiteral("31.12.2023"), QStringLiteral("J"),
                        QDateTime(QDate(2024, 6, 4), QTime(6, 0)))});
    ASSERT_EQ(build(mEinzeldruck), 1);
    EXPECT_TRUE(memoHas(QStringLiteral("PersNr: %1 / Personennr: 4711 / BriefName: KREDIT / alt: 5 - neu: 3 - Schlüssel: KREDIT_%1_03062024")
                            .arg(Recipient)))
        << memoText().toStdString();
    EXPECT_EQ(papers(1, 1), (QStringList{"A|31.12.2023|", "B|31.12.2023|", "B|31.12.2022|"}));
    // The difference is a warning and the letter is still built, with the lines of the paper table
    // and not the names in the row.
    EXPECT_EQ(error->CnWarning(), 1);
    EXPECT_EQ(error->CnFatal(), 0);
}

TEST_P(LetterBuilding, ATableWithoutARequiredColumnIsRefusedBeforeAnythingIsWritten)
{
    // Takes the column's line out of the schema text. The text has to match exactly, spaces
    // included, otherwise nothing is removed and the table keeps the column.
    recreateHostTables([](QString schema) { return schema.remove(QStringLiteral("    NAME                  VARCHAR(100),\n")); });
    const HostRow full = LetterRow().toRow();
    HostRow withoutName;
    // The row is copied without NAME, since an INSERT that names a missing column would fail
    // before the build is even reached.
    for (int i = 0; i < full.columns().size(); ++i)
        if (full.columns()[i] != QLatin1String("NAME"))
            withoutName.set(full.columns()[i], full.values()[i]);
    writeHost({withoutName}, {}, {});
    EXPECT_EQ(raisedReport([this] { build(mEinzeldruck); }),
              QStringLiteral("FEHLER - clsBriefeHost: Fehlercode 129; In der Tabelle \"ZOZ18Einzelbrief_T\" fehlt die Pflichtspalte \"NAME\"."));
    EXPECT_TRUE(memoHas(QStringLiteral("FEHLER: In der Tabelle \"ZOZ18Einzelbrief_T\" fehlt die Pflichtspalte \"NAME\".")))
        << memoText().toStdString();
    // Even the template table must be empty, so the check has to come before the first row is
    // handled and not when NAME is first needed.
    for (const char *table : {"Dokument", "DokumentKunde", "Empfaenger", "Kunde", "Vorlage"})
        EXPECT_EQ(count(QLatin1String(table)), 0) << table;
}

TEST_P(LetterBuilding, CustomerColumnsCarryThePrefixOfTheSettings)
{
    // Table, setting and rows have to use the same prefix. The schema is changed first because the
    // rows are written into the new columns.
    recreateHostTables([](QString schema) { return schema.replace(QStringLiteral("§18_"), QStringLiteral("K18_")); });
    CentralVar().KundePrefix = QStringLiteral("K18_");
    const QString k1 = QStringLiteral("1980-01-01-00.00.00.000011");
    const QString k2 = QStringLiteral("1980-01-01-00.00.00.000012");
    writeHost({customerRow(k1).toRow(QStringLiteral("K18_"))},
              {customerRow(k2).toRow(QStringLiteral("K18_")), customerRow(k1).toRow(QStringLiteral("K18_"))}, {});
    ASSERT_EQ(build(mEinzeldruck), 1) << memoText().toStdString();
    ASSERT_EQ(build(mSammeldruck), 1) << memoText().toStdString();
    // The single letter comes first as it was built first. The customers of the collective letter
    // are in key order, k1 before k2, although k2 was written first.
    EXPECT_EQ(letters(), (QStringList{QStringLiteral("KREDIT/%1/%2: %3").arg(Recipient, Address, k1),
                                      QStringLiteral("KREDIT/%1/%2: %3, %4").arg(Recipient, Address, k1, k2)}));
    EXPECT_EQ(count(QStringLiteral("Kunde"), QStringLiteral("KundePersonennr = ?"), {"9011"}), 1);
}

TEST_P(LetterBuilding, ATemplateNameThatLeadsOutOfTheTemplateFolderIsRefused)
{
    // A template name becomes part of a file path. Both kinds of slash are covered, and ".."
    // separately, because it leads out of the folder without containing a slash.
    for (const QString &name : {QStringLiteral("../KREDIT"), QStringLiteral("Briefe/KREDIT"), QStringLiteral("..\\KREDIT"), QStringLiteral("..")}) {
        SCOPED_TRACE(name.toStdString());
        hostDb().exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T"));
        LetterRow row;
        row.briefName = name;
        writeHost({row.toRow()}, {}, {});
        EXPECT_EQ(raisedReport([this] { build(mEinzeldruck); }),
                  QStringLiteral("FEHLER - clsBriefeHost: Fehlercode 134; ") + TclsBriefeHost2::InvalidTemplateNameText(name));
        EXPECT_TRUE(memoHas(QStringLiteral("FEHLER: Ungültiger Vorlagenname \"%1\" in den Hostdaten: ein Vorlagenname darf kein \"/\" und "
                                           "kein \"\\\" enthalten und nicht \".\" oder \"..\" lauten.")
                                .arg(name)))
            << memoText().toStdString();
        // The name is refused before the template is entered, so no row with such a name stays
        // behind for later runs.
        EXPECT_EQ(count(QStringLiteral("Vorlage")), 0);
        EXPECT_EQ(count(QStringLiteral("Dokument")), 0);
    }
}

// A customer that the database refuses, in the middle of a collective letter.
void refuseCustomer(Database &db, const QString &kundePersnr)
{
    refuseInsert(db, QStringLiteral("DokumentKunde"), QStringLiteral("KundePersnr"), kundePersnr);
}

TEST_P(LetterBuilding, ALetterThatFailsHalfWayLeavesNothingOfItself)
{
    const QString k1 = QStringLiteral("1980-01-01-00.00.00.000011");
    const QString k2 = QStringLiteral("1980-01-01-00.00.00.000012");
    const QString bad = QStringLiteral("1980-01-01-00.00.00.000013");
    const QString second = QStringLiteral("1962-03-03-00.00.00.000004");
    refuseCustomer(db(), bad);
    // The earlier birth date in the recipient's key puts this row first, so one letter is complete
    // before the failing one begins.
    LetterRow complete = customerRow(k1, {QStringLiteral("Selbstauskunft")});
    complete.empfPersNr = QStringLiteral("1950-01-01-00.00.00.000001");
    // Three rows of one recipient and address, thus one letter. The refused customer sorts last,
    // so the recipient, two customers and a new paper name have been handled when the failure
    // comes.
    LetterRow failing[3] = {customerRow(k1, {QStringLiteral("Selbstauskunft")}), customerRow(k2, {QStringLiteral("Neues Papier")}),
                            customerRow(bad)};
    for (LetterRow &row : failing)
        row.empfPersNr = second;
    const QList<HostRow> papers = {paperRow(QStringLiteral("KREDIT"), k1, QStringLiteral("Selbstauskunft"), QStringLiteral("31.12.2023")),
                                   paperRow(QStringLiteral("KREDIT"), k2, QStringLiteral("Neues Papier"), QStringLiteral("31.12.2023"))};
    writeHost({}, {complete.toRow(), failing[0].toRow(), failing[1].toRow(), failing[2].toRow()}, papers);

    // The same failure with both settings of the collector: when it only reports, the build
    // returns -1; when interactive, it throws ProgramError. What is stored afterwards must not
    // depend on that.
    for (const bool interactive : {false, true}) {
        SCOPED_TRACE(interactive ? "the collector raises" : "the collector reports");
        db().exec(QStringLiteral("DELETE FROM Dokument"));
        db().exec(QStringLiteral("DELETE FROM DokumentKunde"));
        db().exec(QStringLiteral("DELETE FROM DokumentKundeUnterlagen"));
        db().exec(QStringLiteral("DELETE FROM Unterlagentexte"));
        db().exec(QStringLiteral("DELETE FROM Empfaenger"));
        db().exec(QStringLiteral("DELETE FROM EMemory"));
        // The tables were emptied behind the back of the catalogue. Without a reset, a paper name
        // from the first round would be taken for stored and not written in the second.
        ASSERT_EQ(unterlage->BuildSQL(), 0);
        unterlage->GetUnterlagenCache().ClearCache();
        CentralVar().CnDocToCreate = 0;
        error->SetInteractive(interactive);
        if (interactive)
            EXPECT_THROW(build(mSammeldruck), ProgramError);
        else
            EXPECT_EQ(build(mSammeldruck), -1);
        error->SetInteractive(false);

        EXPECT_EQ(letters(), (QStringList{QStringLiteral("KREDIT/%1/%2: %3").arg(complete.empfPersNr, Address, k1)}));
        EXPECT_EQ(count(QStringLiteral("DokumentKundeUnterlagen")), 1);
        // The recipient is written with the letter and has to go with it; a recipient left over
        // would have no letter.
        EXPECT_EQ(count(QStringLiteral("Empfaenger"), QStringLiteral("EmpfPersnr = ?"), {second}), 0);
        EXPECT_EQ(count(QStringLiteral("Unterlagentexte"), QStringLiteral("Unterlagentext = ?"), {"Neues Papier"}), 0);
        // Only the complete letter counts. If the failed one were counted too, the number would
        // not match the documents stored.
        EXPECT_EQ(CentralVar().CnDocToCreate, 1);
        // A catalogue row that went with the letter is not taken for stored later.
        EXPECT_FALSE(unterlage->LocateInCache(QStringLiteral("Neues Papier"), false));
        EXPECT_TRUE(unterlage->LocateInCache(QStringLiteral("Selbstauskunft"), false));
        // The reports of the failure outlive the letter they were made in.
        EXPECT_GE(count(QStringLiteral("EMemory"), QStringLiteral("Severity >= ?"), {50}), 1);
    }
}

TEST_P(LetterBuilding, AStatementThatFailsBeforeTheRecipientTakesBackItsLetterAlone)
{
    // The new template of the second letter is refused: the letter before it stays, on the
    // server as well, where a failed statement spoils the unit of work it runs in.
    refuseInsert(db(), QStringLiteral("Vorlage"), QStringLiteral("Vorlagename"), QStringLiteral("LEASING"));
    // The names put the rows in this order.
    LetterRow first;
    // The letter names KREDIT, LEASING and MAHNUNG sort in this order, which puts the refused row
    // between two good ones.
    LetterRow refused;
    refused.briefName = QStringLiteral("LEASING");
    refused.empfPersNr = QStringLiteral("1962-03-03-00.00.00.000004");
    LetterRow after;
    after.briefName = QStringLiteral("MAHNUNG");
    after.empfPersNr = QStringLiteral("1963-04-04-00.00.00.000005");
    writeHost({first.toRow(), refused.toRow(), after.toRow()}, {}, {});

    for (const bool interactive : {false, true}) {
        SCOPED_TRACE(interactive ? "the collector raises" : "the collector reports");
        for (const char *table : {"Dokument", "DokumentKunde", "Empfaenger", "Kunde", "Vorlage"})
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        ASSERT_EQ(vorlage->BuildSQL(), 0);
        // The rows were deleted directly, so the cached templates must be dropped as well, or
        // KREDIT would be taken for stored in the second round.
        vorlage->VorlagenCache->ClearCache();
        CentralVar().CnDocToCreate = 0;
        error->SetInteractive(interactive);
        if (interactive)
            EXPECT_THROW(build(mEinzeldruck), ProgramError);
        else
            EXPECT_EQ(build(mEinzeldruck), -1);
        error->SetInteractive(false);

        // The failure ends this kind of letter: MAHNUNG is not built although nothing is wrong
        // with its row.
        EXPECT_EQ(letters(), (QStringList{QStringLiteral("KREDIT/%1/%2: %3").arg(Recipient, Address, Marker)}));
        EXPECT_EQ(count(QStringLiteral("Empfaenger")), 1);
        EXPECT_EQ(count(QStringLiteral("Vorlage")), 1);
        EXPECT_EQ(CentralVar().CnDocToCreate, 1);
        // The template that went with the letter is not taken for stored later.
        EXPECT_EQ(vorlage->GetVorlagenr(QStringLiteral("LEASING")), -1);
    }
}

// A batch sends its letters' rows together; when the database refuses one of them, the batch is
// built again letter by letter: the refused letter is reported once and stops its kind, the
// letters before it are stored whole.
TEST_P(LetterBuilding, ARowTheDatabaseRefusesInABatchTakesBackItsLetterAloneAndIsReportedOnce)
{
    QStringList recipients;
    QList<HostRow> rows;
    QList<HostRow> papers;
    // Four letters, each with its own recipient, customer and paper. A refusal can thus be aimed
    // at the third letter through any of the tables, with two letters before it and one after.
    for (int i = 1; i <= 4; ++i) {
        const QString customer = QStringLiteral("1980-01-01-00.00.00.00001%1").arg(i);
        const QString paper = QStringLiteral("Papier %1").arg(i);
        LetterRow row = customerRow(customer, {paper});
        row.empfPersNr = QStringLiteral("1960-01-01-00.00.00.00000%1").arg(i);
        recipients << row.empfPersNr;
        rows << row.toRow();
        papers << paperRow(QStringLiteral("KREDIT"), customer, paper, QStringLiteral("31.12.2023"));
    }
    // Written once for all cases; only the tables of the main database are emptied between them.
    writeHost(rows, {}, papers);
    // Each case refuses the third letter's row in another table. Since a batch writes its rows a
    // table at a time, the failure comes with a different part of the batch already sent.
    const struct {
        const char *table;
        const char *column;
        QString value;
    } cases[] = {
        {"Empfaenger", "EmpfPersnr", recipients[2]},
        {"Dokument", "EmpfPersnr", recipients[2]},
        {"Kunde", "KundePersnr", QStringLiteral("1980-01-01-00.00.00.000013")},
        {"DokumentKundeUnterlagen", "Unterlagentext", QStringLiteral("Papier 3")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        for (const char *table : {"Dokument", "DokumentKunde", "DokumentKundeUnterlagen", "Empfaenger", "Kunde", "EMemory"})
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        refuseInsert(db(), QString::fromLatin1(c.table), QString::fromLatin1(c.column), c.value);
        memo.lines.clear();
        CentralVar().CnDocToCreate = 0;

        const QString raised = raisedReport([this] { build(mEinzeldruck); });
        EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - ")) && raised.contains(QStringLiteral("abgewiesen"))) << raised.toStdString();
        // The batch fails first and the single letter again when it is repeated. The person at the
        // screen may see only one of the two failures.
        EXPECT_EQ(raised.count(QStringLiteral("FEHLER")), 1) << raised.toStdString();
        // The trigger goes before the next case sets up its own under the same name. PostgreSQL
        // needs the table to find a trigger, and its function can be dropped only after the
        // trigger that uses it.
        db().exec(QStringLiteral("DROP TRIGGER refuse") + (GetParam() == dbtPostgres ? QStringLiteral(" ON ") + QLatin1String(c.table) : QString()));
        if (GetParam() == dbtPostgres)
            db().exec(QStringLiteral("DROP FUNCTION refuse()"));

        // Letters one and two are stored, three is taken back and four is not tried. The counts
        // below show that no recipient, customer or paper of the last two remains.
        EXPECT_EQ(letters(), (QStringList{QStringLiteral("KREDIT/%1/%2: 1980-01-01-00.00.00.000011").arg(recipients[0], Address),
                                          QStringLiteral("KREDIT/%1/%2: 1980-01-01-00.00.00.000012").arg(recipients[1], Address)}));
        EXPECT_EQ(count(QStringLiteral("Empfaenger")), 2);
        EXPECT_EQ(count(QStringLiteral("Kunde")), 2);
        EXPECT_EQ(count(QStringLiteral("DokumentKundeUnterlagen")), 2);
        EXPECT_EQ(CentralVar().CnDocToCreate, 2);
        EXPECT_EQ(memoText().count(QStringLiteral("abgewiesen")), 1) << memoText().toStdString();
    }
}

TEST_P(LetterBuilding, BadHostValuesAreNamedAndStopTheirKindWithNothingOfTheirLetterWritten)
{
    const bool sqlite = GetParam() == dbtSqlite;
    const QVariant null = QVariant(QMetaType::fromType<QString>());
    // Each case spoils one column of a row that is otherwise good. The message names table, row,
    // column and value. Of the 101 characters in the last case it quotes the first 60 and an
    // ellipsis, so that a long value does not fill the report.
    const struct {
        const char *column;
        QVariant value;
        // SQLite keeps what the server refuses to store in the host's own schema.
        bool sqliteOnly;
        QString message;
        // Rows are read in the order of their keys: a missing letter name or person key comes
        // before the good row, and nothing is built then.
        bool readFirst = false;
    } cases[] = {
        {"BRIEF_NAME", null, false, QStringLiteral("Spalte \"BRIEF_NAME\", Wert NULL: Der Wert fehlt."), true},
        {"BRIEF_NAME", QStringLiteral("  "), false, QStringLiteral("Spalte \"BRIEF_NAME\", Wert \"  \": Der Wert fehlt."), true},
        {"EMPF_PERS_NR", QStringLiteral(""), false, QStringLiteral("Spalte \"EMPF_PERS_NR\", Wert \"\": Der Wert fehlt."), true},
        {"EMPF_ADRESS_ID", null, false, QStringLiteral("Spalte \"EMPF_ADRESS_ID\", Wert NULL: Der Wert fehlt.")},
        {"§18_KUNDE_PERS_NR", QStringLiteral(" "), false, QStringLiteral("Spalte \"§18_KUNDE_PERS_NR\", Wert \" \": Der Wert fehlt.")},
        {"EMPF_PERSONEN_NR", QStringLiteral("47-11"), false,
         QStringLiteral("Spalte \"EMPF_PERSONEN_NR\", Wert \"47-11\": Der Wert ist keine gültige Personennummer.")},
        {"EMPF_GST", QVariant(QMetaType::fromType<int>()), false, QStringLiteral("Spalte \"EMPF_GST\", Wert NULL: Fehlende OE (EMPF)")},
        {"EMPF_SC", QStringLiteral("1a"), true, QStringLiteral("Spalte \"EMPF_SC\", Wert \"1a\": Fehlende OE (EMPF)")},
        {"NAME", QString(101, QLatin1Char('x')), true,
         QStringLiteral("Spalte \"NAME\", Wert \"%1…\": Der Wert ist länger als die erlaubten 100 Zeichen.").arg(QString(60, QLatin1Char('x')))},
    };
    LetterRow good;
    LetterRow bad;
    // Sorts after the good row's recipient, so a fault in any column outside the leading sort keys
    // is met in row 2, when the good letter has been read.
    bad.empfPersNr = QStringLiteral("1962-03-03-00.00.00.000004");
    for (const auto &c : cases) {
        if (c.sqliteOnly && !sqlite)
            continue;
        SCOPED_TRACE(c.column);
        for (const char *table : {"Dokument", "DokumentKunde", "Empfaenger", "Kunde", "Vorlage", "EMemory"})
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        hostDb().exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T"));
        ASSERT_EQ(vorlage->BuildSQL(), 0);
        vorlage->VorlagenCache->ClearCache();
        memo.lines.clear();
        CentralVar().CnDocToCreate = 0;
        HostRow row = bad.toRow();
        // The column name is read as UTF-8 because one of them begins with a paragraph sign.
        row.set(QString::fromUtf8(c.column), c.value);
        writeHost({good.toRow(), row}, {}, {});

        // A NULL or blank letter name sorts before KREDIT, and an empty person key before any
        // other. The bad row is then row 1 and no letter comes before it.
        const QString named = QStringLiteral("Fehlerhafte Hostdaten in Tabelle \"ZOZ18Einzelbrief_T\", Zeile %1, ").arg(c.readFirst ? 1 : 2) + c.message;
        const QString raised = raisedReport([this] { build(mEinzeldruck); });
        EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsBriefeHost: Fehlercode ")) && raised.endsWith(QStringLiteral("; ") + named))
            << raised.toStdString();
        EXPECT_TRUE(memoHas(QStringLiteral("FEHLER: ") + named)) << memoText().toStdString();
        // The row is named once, without a second report that says nothing.
        EXPECT_FALSE(memoText().contains(QStringLiteral("Fehlercode 130"))) << memoText().toStdString();
        // One letter if the good row was read first, otherwise none. The same number holds for
        // recipients, templates and the counter, since the bad row may add to none of them.
        const int goodLetters = c.readFirst ? 0 : 1;
        EXPECT_EQ(letters(), goodLetters ? QStringList{QStringLiteral("KREDIT/%1/%2: %3").arg(Recipient, Address, Marker)} : QStringList());
        EXPECT_EQ(count(QStringLiteral("Empfaenger")), goodLetters);
        EXPECT_EQ(count(QStringLiteral("Vorlage")), goodLetters);
        EXPECT_EQ(CentralVar().CnDocToCreate, goodLetters);
    }
}

// A paper row that makes no paper line would be missing from its letter: no letter is built, and
// the row is named as the checks name it (the report the running program shows ends the run).
TEST_P(LetterBuilding, APaperRowThatMakesNoPaperLineStopsLetterBuildingWithItsName)
{
    LetterRow row;
    row.unterlagen = {QStringLiteral("Selbstauskunft")};
    // The first paper row is good and would satisfy the letter by itself. The blank one must still
    // stop the build, since nobody can tell from it which paper is missing.
    writeHost({row.toRow()}, {},
              {paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("Selbstauskunft"), QStringLiteral("31.12.2023")),
               paperRow(QStringLiteral("KREDIT"), Recipient, QStringLiteral("   "), QStringLiteral("31.12.2023"))});

    EXPECT_EQ(raisedReport([this] { build(mEinzeldruck); }),
              QStringLiteral("FEHLER - clsBriefeHost: Fehlercode 146; ")
                  + TDataModuleHost::BadValueText(QStringLiteral("Brief_Unterlagen_T"), 2, QStringLiteral("UTLG_NAME"), QStringLiteral("   "),
                                                  QStringLiteral("Der Wert fehlt.")))
        << memoText().toStdString();
    EXPECT_EQ(count(QStringLiteral("Dokument")), 0);
    // No host row counts as read, so the papers are loaded and judged before the letter rows.
    EXPECT_TRUE(builder->RowsRead().isEmpty());
}

TEST_P(LetterBuilding, GeneratedDeliveryGivesALetterPerLetterGroupWithEveryPaper)
{
    HostDataOptions options;
    options.seed = 7;
    options.rows = 240;
    // Adviser 101 01 01 and clerk 101 00 01, both stored in the main database.
    options.advisers = {options.advisers.first()};
    // One adviser and one clerk are enough here; units unknown to the main database would be
    // reported as missing and end the build.
    options.clerks = {options.clerks.first()};
    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    generator.write(hostDb(), delivery);

    const auto isLetter = [](const HostRow &row) { return row.text(QStringLiteral("EMPF_ADRESS_ID")) != Marker; };
    // Counts the filled fields UNTERLAGE_01 to UNTERLAGE_19. The condition on the loop gives rows
    // without a letter a count of 0, as their papers belong to no letter.
    const auto namedPapers = [&](const QList<HostRow> &rows) {
        int n = 0;
        for (const HostRow &row : rows)
            for (int i = 1; i <= 19 && isLetter(row); ++i)
                n += row.text(QStringLiteral("UNTERLAGE_%1").arg(i, 2, 10, QLatin1Char('0'))).isEmpty() ? 0 : 1;
        return n;
    };
    int singleLetters = 0;
    for (const HostRow &row : delivery.einzel)
        singleLetters += isLetter(row) ? 1 : 0;
    // A collective letter is identified here by recipient and address alone. That holds as long as
    // the generator gives such a pair one letter name; with two names there would be more letters
    // than groups.
    QSet<QString> groups;
    int collectiveCustomers = 0;
    for (const HostRow &row : delivery.sammel) {
        if (!isLetter(row))
            continue;
        groups.insert(row.text(QStringLiteral("EMPF_PERS_NR")) + row.text(QStringLiteral("EMPF_ADRESS_ID")));
        // Each letter row is expected to become a customer of its own, so the delivery may not
        // repeat a customer within one letter.
        ++collectiveCustomers;
    }

    ASSERT_EQ(build(mEinzeldruck), singleLetters) << memoText().toStdString();
    ASSERT_EQ(build(mSammeldruck), int(groups.size())) << memoText().toStdString();
    EXPECT_EQ(count(QStringLiteral("Dokument")), singleLetters + int(groups.size()));
    EXPECT_EQ(count(QStringLiteral("DokumentKunde")), singleLetters + collectiveCustomers);
    EXPECT_EQ(count(QStringLiteral("DokumentKundeUnterlagen")), namedPapers(delivery.einzel) + namedPapers(delivery.sammel));
    // The generated papers have to match the rows exactly, since a count that differs would
    // already give a warning.
    EXPECT_EQ(error->CnWarning() + error->CnError() + error->CnFatal(), 0) << memoText().toStdString();
    EXPECT_EQ(CentralVar().CnDocToCreate, singleLetters + int(groups.size()));
}

// The stored persons, the release list, the blocked persons and the templates are read in sets,
// letter and line numbers counted in memory, and the batch's rows written a table at a time: a
// letter costs a fraction of a statement, not a lookup or a write per row. A delivery whose persons
// are stored already writes fewer still.
TEST_P(LetterBuilding, GeneratedDeliveryCostsAFewStatementsPerLetter)
{
    HostDataOptions options;
    options.seed = 5;
    options.rows = 400;
    options.advisers = {options.advisers.first()};
    options.clerks = {options.clerks.first()};
    const HostDataGenerator generator(options);
    generator.write(hostDb(), generator.generate());
    ASSERT_TRUE(host->MyOpenAll()) << host->xErrorText.toStdString();

    // Only the connection to the main database is counted. Reading the host tables goes over
    // another one and does not enter the figure.
    Database &main = dokument->Query().database();
    // The same delivery twice, into two runs: a person stored by the first is not written again.
    const struct {
        const char *pass;
        double bound;
    } passes[] = {{"persons new", 1.0}, {"persons stored", 0.5}};
    for (const auto &p : passes) {
        SCOPED_TRACE(p.pass);
        CentralVar().CnDocToCreate = 0;
        // The counter runs on over both passes, so each pass measures the difference from its own
        // start.
        const qint64 before = main.statementsSent();
        ASSERT_GT(build(mEinzeldruck), 0) << memoText().toStdString();
        ASSERT_GT(build(mSammeldruck), 0) << memoText().toStdString();
        const int letters = CentralVar().CnDocToCreate;
        // The fixed cost of a build is spread over its letters. With only a few letters it would
        // dominate the average: 40 statements are 4 per letter for 10 letters, but 0.4 for 100.
        ASSERT_GT(letters, 100);
        const double perLetter = double(main.statementsSent() - before) / letters;
        EXPECT_LE(perLetter, p.bound);
        // The next pass builds into a new run. It is created after the measurement, so its own
        // statements are not charged to the letters.
        run = aktion->CreateAktion(QStringLiteral("Zweiter Lauf"), CentralVar().ActualUser, false, CentralVar().ActualComputer);
        ASSERT_GT(run, 0);
    }
}

TEST_P(LetterBuilding, RoutingRulesSendUnitsToAnotherAdviserAndTheLetterKeepsTheHostUnit)
{
    ASSERT_EQ(ini->xImportModulSettings.xModulActive->Write(true), 1);
    // "*" matches any value of that part. Unit 101 01 01 fits both rules and goes to 2050101, the
    // target of the rule that names 101. Unit 205 01 01 fits only the rule with the open first
    // part and goes to 1010001.
    ASSERT_EQ(routing->Append({QStringLiteral("*"), QStringLiteral("01"), QStringLiteral("01"), 1010001}), 1);
    ASSERT_EQ(routing->Append({QStringLiteral("101"), QStringLiteral("*"), QStringLiteral("*"), 2050101}), 1);
    const QString k1 = QStringLiteral("1980-01-01-00.00.00.000011");
    const QString k2 = QStringLiteral("1980-01-01-00.00.00.000012");
    LetterRow routed = customerRow(k1);
    LetterRow kept = customerRow(k2);
    kept.kdGst = 205;
    writeHost({}, {routed.toRow(), kept.toRow()}, {});

    ASSERT_EQ(build(mSammeldruck), 1) << memoText().toStdString();
    QSqlQuery letter = db().exec(QStringLiteral("SELECT Beraternr, BeraternrAlt FROM Dokument"));
    ASSERT_TRUE(letter.next());
    EXPECT_EQ(letter.value(0).toInt(), 2050101);
    // The unit from the host is kept beside the new adviser, so that the letter still shows where
    // it came from.
    EXPECT_EQ(letter.value(1).toInt(), 1010101);
    QSqlQuery customers = db().exec(QStringLiteral("SELECT KDBeraternr, KDBeraternrAlt FROM DokumentKunde ORDER BY DokumentKundeLnr"));
    ASSERT_TRUE(customers.next());
    EXPECT_EQ(customers.value(0).toInt(), 2050101) << "routed like the letter, the customer still names its adviser";
    EXPECT_EQ(customers.value(1).toInt(), 1010101);
    ASSERT_TRUE(customers.next());
    EXPECT_EQ(customers.value(0).toInt(), 1010001) << "205 01 01 matches the second rule only";
    EXPECT_EQ(customers.value(1).toInt(), 2050101);

    // Without the routing module the host's units stand.
    ASSERT_EQ(ini->xImportModulSettings.xModulActive->Write(false), 1);
    // The host rows are still there, so the second build makes document 2 from the same data. With
    // routing off the host's unit is the adviser again and no earlier one is noted.
    ASSERT_EQ(build(mSammeldruck), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Beraternr FROM Dokument WHERE DokumentID = 2")).toInt(), 1010101);
    EXPECT_EQ(scalar(QStringLiteral("SELECT BeraternrAlt FROM Dokument WHERE DokumentID = 2")).toInt(), -1);
}

TEST_P(LetterBuilding, AUnitWithoutAdviserIsReportedOrRedirectedToTheDefault)
{
    LetterRow row;
    // No adviser is stored for unit 301 01 01.
    row.gst = 301;
    writeHost({row.toRow()}, {}, {});

    // The run builds its letters interactively: the first missing unit raises and ends the kind.
    EXPECT_EQ(raisedReport([this] { build(mEinzeldruck); }), QStringLiteral("FEHLER - clsBriefeHost: Fehlercode 128; Fehlende OE (EMPF) 301 01 01"));
    EXPECT_TRUE(memoHas(QStringLiteral("FEHLER: Fehlende OE (EMPF) 301 01 01"))) << memoText().toStdString();
    EXPECT_EQ(count(QStringLiteral("Dokument")), 0);
    // The recipient is not kept either: the missing unit takes back all of the letter.
    EXPECT_EQ(count(QStringLiteral("Empfaenger")), 0);

    // With this setting the same row goes to the default adviser 9999999, and the unit that was
    // not found stays readable as 3010101 in BeraternrAlt.
    ASSERT_EQ(ini->xBaseSettings.xMissingAdv->Write(1), 1);
    ASSERT_EQ(build(mEinzeldruck), 1) << memoText().toStdString();
    QSqlQuery letter = db().exec(QStringLiteral("SELECT Beraternr, BeraternrAlt FROM Dokument"));
    ASSERT_TRUE(letter.next());
    EXPECT_EQ(letter.value(0).toInt(), 9999999);
    EXPECT_EQ(letter.value(1).toInt(), 3010101);
}

TEST_P(LetterBuilding, ACustomerWithoutUnitsOfItsOwnIsLookedAfterByTheLettersAdviserAndClerk)
{
    // With the customer lists on, the customer's units matter; the clerk module reads clerks.
    setSetting(ini->xBaseSettings.xPrintBeraterlisteKD, true);
    setSetting(ini->xSBModulSettings.xModulActive, true);
    setSetting(ini->xSBModulSettings.xSBListenKD, true);
    // A null that keeps its integer type, for unit columns without a value.
    const QVariant none = QVariant(QMetaType::fromType<int>());
    // The recipient is the customer: the host checks have cleared the customer's units.
    HostRow recipient = LetterRow().toRow();
    // All six unit columns of the customer are cleared, adviser and clerk. Such a row must not be
    // reported as a missing unit, as the recipient's units stand in for them.
    for (const char *column : {"KD_GST", "KD_SC", "KD_BP", "KD_SB_GST", "KD_SB_SC", "KD_SB_BP"})
        recipient.set(QLatin1String(column), none);
    // A customer of its own whose adviser the bank does not know.
    LetterRow unknown = customerRow(QStringLiteral("1980-01-01-00.00.00.000011"));
    unknown.empfPersNr = QStringLiteral("1962-03-03-00.00.00.000004");
    // The recipient's own unit stays known, so only the customer's side can fail; the message
    // therefore says (KD) and not (EMPF).
    unknown.kdGst = 301;
    HostRow unknownRow = unknown.toRow();
    for (const auto &[column, value] : {std::pair{"KD_SB_GST", 101}, {"KD_SB_SC", 0}, {"KD_SB_BP", 1}})
        unknownRow.set(QLatin1String(column), value);

    // Cleared units give -1 without any report. An unknown unit of the customer raises with
    // setting 0, which leaves only the first letter, and goes to 9999999 with setting 2. built is
    // not compared when raised is filled, because the build then ends with an exception.
    const struct {
        int missingAdvisers;
        QList<HostRow> rows;
        // GetData's count of letters.
        int built;
        // KDBeraternr of the customers in letter order.
        QList<int> customerAdvisers;
        QStringList missing;
        // What the run sees raised; the letters before it stay.
        QString raised;
    } cases[] = {
        {0, {recipient}, 1, {-1}, {}, {}},
        {0, {recipient, unknownRow}, -1, {-1}, {QStringLiteral("FEHLER: Fehlende OE (KD) 301 01 01")},
         QStringLiteral("FEHLER - clsBriefeHost: Fehlercode 128; Fehlende OE (KD) 301 01 01")},
        {2, {recipient, unknownRow}, 2, {-1, 9999999}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.missingAdvisers << " " << c.rows.size());
        for (const char *table : {"Dokument", "DokumentKunde", "DokumentKundeUnterlagen", "Empfaenger", "Kunde"})
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        hostDb().exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T"));
        memo.lines.clear();
        setSetting(ini->xBaseSettings.xMissingAdv, c.missingAdvisers);
        writeHost(c.rows, {}, {});

        if (c.raised.isEmpty())
            EXPECT_EQ(build(mEinzeldruck), c.built) << memoText().toStdString();
        else
            EXPECT_EQ(raisedReport([this] { build(mEinzeldruck); }), c.raised);
        // Filtered to the lines about missing units, so that other messages of the build do not
        // matter.
        EXPECT_EQ(memo.lines.filter(QStringLiteral("Fehlende OE")), c.missing) << memoText().toStdString();
        QList<int> advisers;
        QSqlQuery customers = db().exec(QStringLiteral("SELECT KDBeraternr, KDSBNr FROM DokumentKunde ORDER BY DokumentID"));
        while (customers.next()) {
            advisers << customers.value(0).toInt();
            // Only the first letter has a customer without a clerk; -1 says that the letter's
            // clerk looks after it.
            if (advisers.size() == 1) {
                EXPECT_EQ(customers.value(1).toInt(), -1) << "the letter's clerk";
            }
        }
        EXPECT_EQ(advisers, c.customerAdvisers);
    }
}

TEST_P(LetterBuilding, BlockedPersonsAreAnonymisedAndTheRunLogSaysSo)
{
    const QString k1 = QStringLiteral("1980-01-01-00.00.00.000011");
    // 4711 is the recipient's person number and 9011 the customer's, so both sides of one letter
    // are blocked.
    db().exec(QStringLiteral("INSERT INTO SperrPerson (Personennummer, SperrAktion) VALUES (4711, 1), (9011, 1)"));
    writeHost({customerRow(k1).toRow()}, {}, {});
    ASSERT_EQ(build(mEinzeldruck), 1) << memoText().toStdString();
    // The whole log is compared: one line for each blocked person, the recipient first, and
    // nothing else.
    EXPECT_EQ(runLog(), (QStringList{QStringLiteral("DATENSCHUTZ! Gesperrte Person wurde anonymisiert. Personennummer: 4711"),
                                     QStringLiteral("DATENSCHUTZ! Gesperrte Person wurde anonymisiert. Personennummer: 9011")}));
    // The name is replaced in the stored rows themselves, so no later use of these tables can
    // bring it back.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nachname FROM Empfaenger")).toString(), "XXXXX");
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nachname FROM Kunde")).toString(), "XXXXX");
}

TEST_P(LetterBuilding, WithTheClerkModuleARowWithoutClerkIsRefused)
{
    ASSERT_EQ(ini->xSBModulSettings.xModulActive->Write(true), 1);
    HostRow hostRow = LetterRow().toRow();
    // The three parts of the clerk's unit are cleared together. The message names SB_GST, the
    // first of them, and not each missing part.
    for (const char *column : {"SB_GST", "SB_SC", "SB_BP"})
        hostRow.set(QLatin1String(column), QVariant(QMetaType::fromType<int>()));
    writeHost({hostRow}, {}, {});
    EXPECT_EQ(raisedReport([this] { build(mEinzeldruck); }),
              QStringLiteral("FEHLER - clsBriefeHost: Fehlercode 128; Fehlerhafte Hostdaten in Tabelle \"ZOZ18Einzelbrief_T\", Zeile 1, Spalte \"SB_GST\", "
                             "Wert NULL: Fehlende OE (SB)"));
    // The user also gets a message of a general kind, while the report and the memo give the row
    // and the column.
    EXPECT_TRUE(ui.hasShown(QStringLiteral("Es sind Datensätze ohne SB-Nummer vorhanden.")));
    EXPECT_TRUE(memoHas(QStringLiteral("FEHLER: Fehlerhafte Hostdaten in Tabelle \"ZOZ18Einzelbrief_T\", Zeile 1, Spalte \"SB_GST\", Wert NULL: "
                                       "Fehlende OE (SB)")))
        << memoText().toStdString();
    EXPECT_EQ(count(QStringLiteral("Dokument")), 0);
}

KELMIRAD_BACKENDS(LetterBuilding);

} // namespace
} // namespace kelmirad::test
