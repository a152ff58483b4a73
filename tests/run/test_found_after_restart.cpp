/*
 * Checks that rows stored by one run of the program are found by key in the next. Set-up starts
 * the program's objects and stores a letter with its recipient, customer and paper. The tests then
 * call restart(), which throws away the data module and all objects but keeps the database, and
 * call the operations through the program's global pointers. The keys and numbers needed for this
 * live in the fixture, because nothing held by the program's objects outlasts a restart.
 */
#include "CentralVar.h"
#include "MainDatabaseFixture.h"
#include "RaisedReport.h"
#include "SchemaSource.h"
#include "clsAktionen.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsEmpfaenger.h"
#include "clsIni.h"
#include "clsKunde.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "dtaHost.h"
#include "uProgramClasses.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace kelmirad::test {
namespace {

// Rows stored by one program run and looked up by their keys in the next: the program's objects
// are made as the start-up makes them, over a data module that has read no letter yet.
class FoundAfterRestart : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        startProgram();
        // Written before the run is stored, so that the letter and the later look-ups work with
        // the same archive folder and extension.
        ASSERT_EQ(SBIni->xBaseSettings.xFolderArchiv->Write(folders.filePath(QStringLiteral("Archiv"))), 1);
        ASSERT_EQ(SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
        // An ASSERT failing in there returns only from that function, but GoogleTest then skips
        // the test body.
        storeEarlierRun();
    }
    void TearDown() override
    {
        endProgram();
        MainDatabaseTest::TearDown();
    }

    void startProgram()
    {
        // The order matters: modules and settings come first, then the host is made and published
        // in its global, and the classes are created last, when all of these can be reached.
        classes = std::make_unique<TProgramClasses>();
        classes->CreateModules();
        classes->CreateSettings();
        host = std::make_unique<TDataModuleHost>();
        DataModuleHost = host.get();
        classes->CreateClasses(folders.path());
    }
    void endProgram()
    {
        // The reverse of the start: the classes go while the host still exists, and the global is
        // cleared before the host is destroyed. A second call does nothing, so tear-down may also
        // run after a skipped set-up.
        classes.reset();
        DataModuleHost = nullptr;
        host.reset();
    }
    // A new program start over the same database: a new data module, new objects.
    void restart()
    {
        // The program's objects must go before the data module they work on.
        endProgram();
        DataModuleDaten = nullptr;
        // Released before the new one is made. A plain assignment would build the new module while
        // the old one still existed.
        data.reset();
        data = std::make_unique<TDataModuleDaten>();
        SchemaSource::registerMainSpellings(data->DatabaseDaten);
        // On failure the function ends without starting the program, leaving the global pointers
        // unfit for use; callers have to test HasFatalFailure().
        ASSERT_TRUE(data->MyOpenAll()) << data->DatabaseDaten.lastError().toStdString();
        DataModuleDaten = data.get();
        startProgram();
    }

    // One letter of a run with a recipient, a customer and a paper, as letter building stores them.
    void storeEarlierRun()
    {
        const TCentralVar &cv = CentralVar();
        // The rows build on each other: the letter needs the run and template numbers, and the
        // customer and paper need the letter's number.
        run = cAktion->CreateAktion(QStringLiteral("Lauf vom Vortag"), cv.ActualUser, false, cv.ActualComputer);
        ASSERT_GT(run, 0);
        vorlagenr = cVorlage->PutVorlage(QStringLiteral("KREDIT"));
        ASSERT_GT(vorlagenr, 0);
        ASSERT_EQ(cUnterlage->PutUnterlage(QStringLiteral("Gehaltsnachweise")), 1);

        TEmpfaengerFullRec empfaenger;
        empfaenger.Persnr = Persnr;
        empfaenger.AdressID = AdressID;
        empfaenger.Nachname = QStringLiteral("Krüger");
        // GetPersnr is later expected to return this number for the same key.
        empfaenger.Personennummer = 4711;
        bool anonymisiert = false;
        ASSERT_EQ(cEmpfaenger->PutEmpfaenger(empfaenger, true, anonymisiert), 1);
        TKundeFullRec kunde;
        kunde.Persnr = KundePersnr;
        kunde.Personennr = QStringLiteral("4712");
        kunde.Nachname = QStringLiteral("Weiß");
        ASSERT_EQ(cKunde->PutKunde(kunde, anonymisiert), 1);

        TDokumentrec letter;
        letter.aktionsnummer = run;
        letter.vorlagenr = vorlagenr;
        letter.einzelsammel = QStringLiteral("E");
        letter.dokumentpfad = cAktion->Folder();
        letter.empf_persnr = Persnr;
        letter.empf_adressid = AdressID;
        dokumentID = cDokument->AddDokument(letter);
        ASSERT_GT(dokumentID, 0);
        // Returns the line number of the customer within the letter, the second part of the key
        // for its papers.
        kundeLnr = cDokumentKunde->AddKunde(dokumentID, KundePersnr, 1010101, -1, 1010001, -1);
        ASSERT_GT(kundeLnr, 0);
        // Selects letter and customer for the papers that follow. AddDokumentUnterlage is not
        // given either of them, so this call has to come first.
        cDokumentKundeUnterlage->NewKunde(dokumentID, kundeLnr);
        ASSERT_EQ(cDokumentKundeUnterlage->AddDokumentUnterlage(QStringLiteral("Gehaltsnachweise"), QStringLiteral("31.12.2023"), QStringLiteral("1")), 1);

        // Creates an empty file where the letter is expected. The later comparison uses QFileInfo,
        // so it asks for the same file and not for the same spelling of the path.
        letterFile = cAktion->GetFolder() + QLatin1Char('/') + TclsDokument::DokumentFileName(dokumentID);
        QFile file(letterFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QVariant letterColumn(const QString &column)
    {
        // A column name cannot be bound as a parameter, so it goes into the SQL text; the tests
        // pass fixed names only.
        return scalar(QStringLiteral("SELECT %1 FROM Dokument WHERE DokumentID = ?").arg(column), {dokumentID});
    }
    QVariant paperColumn(const QString &column)
    {
        // The paper is the first and only one of this customer, hence the fixed Lnr of 1 in the
        // query.
        return scalar(QStringLiteral("SELECT %1 FROM DokumentKundeUnterlagen WHERE DokumentID = ? AND DokumentKundeLnr = ? AND Lnr = 1").arg(column),
                      {dokumentID, kundeLnr});
    }

    const QString Persnr = QStringLiteral("1960-01-01-00.00.00.000001");
    const QString AdressID = QStringLiteral("2001-01-01-00.00.00.000001");
    const QString KundePersnr = QStringLiteral("1970-05-06-07.08.09.000002");
    // Belongs to the fixture and not to the program's objects, so the archive and the letter's
    // file outlast each restart.
    QTemporaryDir folders;
    std::unique_ptr<TDataModuleHost> host;
    std::unique_ptr<TProgramClasses> classes;
    int run = 0;
    int vorlagenr = 0;
    int dokumentID = 0;
    int kundeLnr = 0;
    QString letterFile;
};

TEST_P(FoundAfterRestart, EveryOperationByKeyFindsTheRowOfTheEarlierRun)
{
    // Each operation is the first one after a new start, and must change or read the stored row.
    const struct {
        const char *operation;
        // The lambdas read the program's global pointers when they are called, not when the table
        // is built, so they reach the objects made by the restart just before.
        std::function<bool()> done;
    } cases[] = {
        {"GetDokument",
         [&] {
             TDokumentrec rec;
             return cDokument->GetDokument(dokumentID, rec) == 1 && rec.vorlagenr == vorlagenr && rec.empf_persnr == Persnr;
         }},
        {"GetVorlagenNummer", [&] { return cDokument->GetVorlagenNummer(dokumentID) == vorlagenr; }},
        {"GetDokumentFilename", [&] { return QFileInfo(cDokument->GetDokumentFilename(dokumentID, false, false)) == QFileInfo(letterFile); }},
        {"UpdatePrint", [&] { return cDokument->UpdatePrint(dokumentID) == 1 && letterColumn(QStringLiteral("Gedruckt")).toBool(); }},
        {"UpdateBlock", [&] { return cDokument->UpdateBlock(dokumentID, true) == 1 && letterColumn(QStringLiteral("NichtDruckbar")).toBool(); }},
        {"UpdateMemo",
         [&] { return cDokument->UpdateMemo(dokumentID, QStringLiteral("Rückruf")) == 1 && letterColumn(QStringLiteral("DokMemo")) == QStringLiteral("Rückruf"); }},
        {"UpdateBerater",
         [&] { return cDokument->UpdateBerater(dokumentID, 2050101) == 1 && letterColumn(QStringLiteral("Beraternr")).toInt() == 2050101; }},
        {"GetDokumentKunde",
         [&] {
             TDokKunderec rec;
             return cDokumentKunde->GetDokumentKunde(dokumentID, kundeLnr, rec) == 1 && rec.KundePersnr == KundePersnr;
         }},
        {"DokumentKunde UpdateBlock",
         [&] {
             // The query needs only the letter number, as the letter has a single customer.
             return cDokumentKunde->UpdateBlock(dokumentID, kundeLnr, true) == 1
                    && scalar(QStringLiteral("SELECT NichtDruckbar FROM DokumentKunde WHERE DokumentID = ?"), {dokumentID}).toBool();
         }},
        {"GetDokumentKundeUnterlage",
         [&] {
             TDokKundeUnterRec rec;
             return cDokumentKundeUnterlage->GetDokumentKundeUnterlage(dokumentID, kundeLnr, 1, rec) == 1
                    && rec.Unterlagentext == QStringLiteral("Gehaltsnachweise");
         }},
        {"SetErsetztManuell",
         [&] {
             return cDokumentKundeUnterlage->SetErsetztManuell(dokumentID, kundeLnr, 1, true) == 1
                    && paperColumn(QStringLiteral("ErsetztManuell")).toBool();
         }},
        {"SetMemo",
         [&] {
             // Leaves the memo stored for the GetMemo case that follows, so these two cases must
             // keep their order.
             return cDokumentKundeUnterlage->SetMemo(dokumentID, kundeLnr, 1, QStringLiteral("liegt vor")) == 1
                    && paperColumn(QStringLiteral("MemoUnterlage")) == QStringLiteral("liegt vor");
         }},
        {"GetMemo", [&] { return cDokumentKundeUnterlage->GetMemo(dokumentID, kundeLnr, 1) == QStringLiteral("liegt vor"); }},
        {"GetEmpfaenger",
         [&] {
             TEmpfaengerFullRec rec;
             return cEmpfaenger->GetEmpfaenger(Persnr, AdressID, rec) == 1 && rec.Nachname == QStringLiteral("Krüger");
         }},
        {"GetPersnr", [&] { return cEmpfaenger->GetPersnr(Persnr) == 4711; }},
        {"GetKunde",
         [&] {
             TKundeFullRec rec;
             return cKunde->GetKunde(KundePersnr, rec) == 1 && rec.Nachname == QStringLiteral("Weiß");
         }},
        {"SetAktion", [&] { return cAktion->SetAktion(run) == 1 && cAktion->AktionName() == QStringLiteral("Lauf vom Vortag"); }},
        {"GetVorlagenname",
         [&] {
             QString name;
             return cVorlage->GetVorlagenname(vorlagenr, name) == QStringLiteral("KREDIT");
         }},
        {"PutVorlage", [&] { return cVorlage->PutVorlage(QStringLiteral("KREDIT")) == vorlagenr; }},
        {"PutUnterlage",
         [&] {
             // The text must be recognised as known: the call succeeds, and the table still holds
             // one row instead of a duplicate.
             return cUnterlage->PutUnterlage(QStringLiteral("Gehaltsnachweise")) == 1
                    && scalar(QStringLiteral("SELECT COUNT(*) FROM Unterlagentexte")).toInt() == 1;
         }},
    };
    for (const auto &c : cases) {
        // A new start for each case, so that no operation can profit from rows an earlier one has
        // loaded.
        restart();
        // An ASSERT inside restart() leaves only that function, so the loop has to stop here
        // itself.
        ASSERT_FALSE(HasFatalFailure());
        // Emptied after the restart, so the lines checked below come from the operation alone.
        memo.lines.clear();
        EXPECT_TRUE(c.done()) << c.operation << ": " << memo.lines.join(QLatin1Char('\n')).toStdString();
        // A right result is not enough: an operation that reports an error on its way also fails.
        EXPECT_TRUE(memo.lines.isEmpty()) << c.operation << ": " << memo.lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(FoundAfterRestart, ALetterLookedUpByNumberLeavesTheOthersFoundToo)
{
    // Looking one letter up must not hide the others from the operations that follow.
    TDokumentrec second;
    second.aktionsnummer = run;
    second.vorlagenr = vorlagenr;
    second.empf_persnr = Persnr;
    // Differs from the first letter's address in its last digit, so the two letters do not share a
    // recipient key.
    second.empf_adressid = QStringLiteral("2001-01-01-00.00.00.000002");
    const int other = cDokument->AddDokument(second);
    // The new number must be the higher one, as other + 1 is used below as a number that has no
    // letter.
    ASSERT_GT(other, dokumentID);
    restart();
    // The first letter is looked up again after the second, to see that it is still found once
    // another has been loaded.
    for (const int id : {dokumentID, other, dokumentID}) {
        TDokumentrec rec;
        ASSERT_EQ(cDokument->GetDokument(id, rec), 1) << id;
        EXPECT_EQ(rec.dokumentID, id);
        // Marking a letter as printed returns 1 the first time and 0 when it already was. The
        // record is read before the call, so the first two passes expect 1 and the third expects
        // 0.
        EXPECT_EQ(cDokument->UpdatePrint(id), rec.printed ? 0 : 1) << id;
    }
    // The third pass repeats a letter, so two rows are printed, not three.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Dokument WHERE Gedruckt = ?"), {true}).toInt(), 2);

    TDokumentrec rec;
    EXPECT_TRUE(raisedReport([&] { cDokument->GetDokument(other + 1, rec); }).startsWith(QStringLiteral("FEHLER - clsDokument: Fehlercode 104; ")));
    // The unknown number is reported exactly once. As the memo is not cleared in this test, this
    // also shows that the look-ups above reported nothing.
    ASSERT_EQ(memo.lines.size(), 1);
    EXPECT_TRUE(memo.lines.first().startsWith(QStringLiteral("clsDokument: Fehlercode 104 - "))) << memo.lines.first().toStdString();
}

KELMIRAD_BACKENDS(FoundAfterRestart);

} // namespace
} // namespace kelmirad::test
