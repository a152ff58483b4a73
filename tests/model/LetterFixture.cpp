/*
 * Puts the letter, customer and paper classes over a test database and makes them reachable
 * through the program's global pointers as well as through the fixture's own. Helpers then fill
 * and read the tables: addLetter goes through TclsDokument, while the insert helpers write rows
 * with numbers the test chose. SetUp installs the clock and the settings before the classes, and
 * TearDown takes all of it away in the opposite order.
 */
#include "LetterFixture.h"

#include "CentralVar.h"

namespace kelmirad::test {

void LetterTest::SetUp()
{
    MainDatabaseTest::SetUp();
    // GoogleTest calls TearDown even after this early return, so everything undone there must cope
    // with pointers that are still null.
    if (IsSkipped() || HasFatalFailure())
        return;
    setProgramClock(&clock);
    ini = std::make_unique<TSBIni>(data->QueryIni);
    SBIni = ini.get();
    ASSERT_EQ(ini->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
    ASSERT_EQ(ini->xBaseSettings.xFolderArchiv->Write(archive.path()), 1);
    dokument = std::make_unique<TclsDokument>(data->QueryDokument);
    kunde = std::make_unique<TclsDokumentKunde>(data->QueryDokumentKunde);
    unterlage = std::make_unique<TclsDokumentKundeUnterlage>(data->QueryDokumentKundeUnterlage);
    cDokument = dokument.get();
    cDokumentKunde = kunde.get();
    cDokumentKundeUnterlage = unterlage.get();
}

void LetterTest::TearDown()
{
    // Each global is cleared before its object is destroyed, so none is left dangling. The base
    // comes last because the classes were built on its query objects.
    cDokument = nullptr;
    cDokumentKunde = nullptr;
    cDokumentKundeUnterlage = nullptr;
    unterlage.reset();
    kunde.reset();
    dokument.reset();
    SBIni = nullptr;
    ini.reset();
    setProgramClock(nullptr);
    MainDatabaseTest::TearDown();
}

int LetterTest::addLetter(int aktion, const QString &empfPersnr, int vorlage, int berater, int sb, const QString &empfAdressID)
{
    TDokumentrec rec;
    rec.aktionsnummer = aktion;
    rec.vorlagenr = vorlage;
    rec.beraternr = berater;
    rec.sachbearbeiternr = sb;
    rec.einzelsammel = QStringLiteral("E");
    rec.empf_persnr = empfPersnr;
    rec.empf_adressid = empfAdressID;
    // The run number is padded to four digits: run 7 gives "tester/2024-03-05_0007". The date is
    // the day of the fixture's clock.
    rec.dokumentpfad = QStringLiteral("tester/2024-03-05_%1").arg(aktion, 4, 10, QLatin1Char('0'));
    rec.briefdatum = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    return dokument->AddDokument(rec);
}

void LetterTest::insertLetterRow(int dokumentID, int aktion)
{
    db().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, EmpfPersnr, EmpfAdressID) VALUES (?, ?, 'P0', 'A0')"),
              {dokumentID, aktion});
}

void LetterTest::insertCustomerRow(int dokumentID, int lnr, const QString &kundePersnr)
{
    db().exec(QStringLiteral("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr, KundePersnr) VALUES (?, ?, ?)"),
              {dokumentID, lnr, kundePersnr});
}

void LetterTest::insertPaperRow(int dokumentID, int kundeLnr, int lnr, const QString &text)
{
    // The key date is stored twice, as text and as a date; both must name the same day.
    db().exec(QStringLiteral("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, Stichtag, StichtagDate) "
                             "VALUES (?, ?, ?, ?, '31.12.2023', ?)"),
              {dokumentID, kundeLnr, lnr, text, QDate(2023, 12, 31)});
}

QVariant LetterTest::letterValue(int dokumentID, const QString &column)
{
    const QVariant raw = scalar(QStringLiteral("SELECT %1 FROM Dokument WHERE DokumentID = ?").arg(column), {dokumentID});
    // The column must exist in Dokument, because its index is used directly to find the declared
    // type by which the raw value is normalised.
    const int index = db().tableInfo(QStringLiteral("Dokument")).indexOf(column);
    return Database::normalise(raw, db().tableInfo(QStringLiteral("Dokument")).columns[index].type);
}

// Matches a complete memo line, not a part of one.
bool LetterTest::memoHas(const QString &text) const
{
    return memo.lines.contains(text);
}

} // namespace kelmirad::test
