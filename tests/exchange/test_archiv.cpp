/*
 * Moves a complete run out of the database into an archive folder and back, and checks that rows,
 * files and messages are what they should be after success, refusal and failure. The fixture
 * builds run 1 with awkward values and takes a text snapshot of it; tests then call SendToArchiv()
 * and GetFromArchiv() and compare a new snapshot with the earlier one. The classes under test find
 * each other through global pointers, so the fixture sets these before it builds the run and
 * clears them before the database goes. Failure tests spoil one thing at a time, in the database,
 * the folders or the XML text, and put it right again before the next case.
 */
#include "CentralVar.h"
#include "Clock.h"
#include "Identity.h"
#include "MainDatabaseFixture.h"
#include "RaisedReport.h"
#include "clsAktionCn.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsArchiv.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsEmpfaenger.h"
#include "clsIni.h"
#include "clsKunde.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <sstream>

using namespace kelmirad;

namespace {

// Holds the characters that XML has to escape, a semicolon and umlauts, so a missing or doubled
// escape or a wrong encoding shows in the comparison.
const QString Special = QStringLiteral("Grüße \" ; & < > Äpfel");
// The values are stored as XML attributes, where a parser turns raw line breaks into blanks. These
// texts only come back equal if the breaks are written as references.
const QString ThreeLines = QStringLiteral("Erste Zeile\r\nzweite \"Zeile\"\r\ndritte & letzte");

// Makes the names in the info file predictable. They differ from the user "tester" and the
// computer "pc" of the run itself, so a mix-up between who archived and who made the run would
// show.
class FixedIdentity : public Identity {
public:
    QString userName() const override { return QStringLiteral("archivar"); }
    QString computerName() const override { return QStringLiteral("pc-0815"); }
    QString domainName() const override { return QStringLiteral("sparkasse"); }
};

// Answers the dialog "Archive einlesen" with the item of the given text, and keeps what it listed.
class ChoosingDialog : public IArchivImportDialog {
public:
    // Returns the index of the first item whose text begins with the chosen text, or -1 when none
    // does, which stands for cancelling. The list is kept either way, so a test can check what was
    // offered even after a cancel.
    int Execute(const QList<TArchivListItem> &items) override
    {
        listed = items;
        for (int i = 0; i < items.size(); ++i)
            if (items.at(i).text.startsWith(choose))
                return i;
        return -1;
    }
    QString choose = QStringLiteral("00001");
    QList<TArchivListItem> listed;
};

// A file that cannot be opened gives a marker instead of an empty array, so a missing file never
// passes for an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

// Replaces any earlier contents. The assertion only leaves this helper: after a failure the
// calling test goes on unless it checks for it.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

// Gives 768 bytes, the values 0 to 255 three times over. Zero bytes, line ends and bytes above 127
// are all among them, so a copy made as text would not come back equal.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 3 * 256; ++i)
        bytes.append(char(i % 256));
    return bytes;
}

// Writes down the texts of the progress windows it opens.
class ProgressTexts : public ScriptedInteraction {
public:
    // Appends to the list of the interaction that created it and holds only a reference, so that
    // interaction has to outlive the progress window.
    class Texts : public Progress {
    public:
        explicit Texts(QStringList &texts) : m_texts(texts) {}
        void setMaximum(int maximum) override { m_texts << QStringLiteral("max %1").arg(maximum); }
        // Steps are ignored, so the expected text does not depend on how often the import moves
        // the bar; only the maximum of each section is kept.
        void setValue(int) override {}
        void setText(const QString &text) override { m_texts << text; }
        bool wasCancelled() const override { return false; }

    private:
        QStringList &m_texts;
    };
    std::unique_ptr<Progress> startProgress(const QString &caption, int) override
    {
        // The caption goes in first, so the list reads in the order a user would see the window's
        // texts.
        texts << caption;
        return std::make_unique<Texts>(texts);
    }
    QStringList texts;
};

// Row by row, so that a difference names its row only.
void expectSameRows(const std::string &actual, const std::string &expected)
{
    const QStringList a = QString::fromStdString(actual).split(QLatin1Char('\n'));
    const QStringList e = QString::fromStdString(expected).split(QLatin1Char('\n'));
    // A different row count is reported but does not end the comparison: the rows both sides have
    // are still compared, and the loop stops at the shorter list.
    EXPECT_EQ(a.size(), e.size());
    for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i)
        EXPECT_EQ(a.at(i).toStdString(), e.at(i).toStdString()) << "row " << i;
}

// Owns every object the archive code works with and publishes each as the global pointer through
// which the program's classes reach it. After SetUp() the database holds the full run 1 and the
// empty run 2, "folder" names the files of run 1, and "before" is the state that a successful
// return from the archive must restore.
class ArchivTest : public test::MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(archive.isValid());
        // Clock and identity are replaced before the first run is created, because the run's start
        // time of 09:30:00.125 and the archiving user are compared literally later on.
        setProgramClock(&clock);
        setIdentity(&who);
        ini = std::make_unique<TSBIni>(data->QueryIni);
        SBIni = ini.get();
        // The archive folder is set before any run exists; the run's own folder and the archived
        // runs are both placed below it.
        ASSERT_EQ(ini->xBaseSettings.xFolderArchiv->Write(archive.path()), 1);
        ASSERT_EQ(ini->xBaseSettings.xSpkName->Write(QStringLiteral("Sparkasse Nord")), 1);
        log = std::make_unique<TAktionLog>(data->QueryAktionLog);
        cAktionLog = log.get();
        counts = std::make_unique<TclsAktionCn>(data->QueryAktionCn);
        cAktionCn = counts.get();
        runs = std::make_unique<TAktion>(data->QueryAktion, data->QueryDCAktion);
        cAktion = runs.get();
        letters = std::make_unique<TclsDokument>(data->QueryDokument);
        cDokument = letters.get();
        letterCustomers = std::make_unique<TclsDokumentKunde>(data->QueryDokumentKunde);
        cDokumentKunde = letterCustomers.get();
        papers = std::make_unique<TclsDokumentKundeUnterlage>(data->QueryDokumentKundeUnterlage);
        cDokumentKundeUnterlage = papers.get();
        recipients = std::make_unique<TclsEmpfaenger>(*data);
        cEmpfaenger = recipients.get();
        customers = std::make_unique<TKunde>(*data);
        cKunde = customers.get();
        buildRun();
        // The last run cannot be archived, so a second, newer one is needed before run 1 may go.
        // The expected result 2 also confirms the number that several tests rely on.
        ASSERT_EQ(runs->CreateAktion(QStringLiteral("neuer Lauf"), QStringLiteral("tester"), false, QStringLiteral("pc")), 2);
        // Taken last, when nothing will change run 1 any more before the test starts.
        before = snapshot();
    }
    void TearDown() override
    {
        // The globals are cleared in the reverse order of SetUp() while their objects still exist;
        // the owning members are destroyed later with the fixture. Clock and identity are members
        // too, so they are unregistered here as well.
        cKunde = nullptr;
        cEmpfaenger = nullptr;
        cDokumentKundeUnterlage = nullptr;
        cDokumentKunde = nullptr;
        cDokument = nullptr;
        cAktion = nullptr;
        cAktionCn = nullptr;
        cAktionLog = nullptr;
        SBIni = nullptr;
        setIdentity(nullptr);
        setProgramClock(nullptr);
        MainDatabaseTest::TearDown();
    }

    // Run 1: log lines, two letters with customers and papers, dispatch rows, a recipient with a
    // three-line address, a customer, NULLs, times with milliseconds and binary files.
    void buildRun()
    {
        ASSERT_EQ(runs->CreateAktion(QStringLiteral("Lauf ") + Special, QStringLiteral("tester"), false, QStringLiteral("pc")), 1);
        // Kept for the tests because the files of the run are checked there after its row has left
        // the database.
        folder = runs->GetFolder();
        ASSERT_EQ(runs->UpdatePerformance(1, 2, 3723456), 1);
        ASSERT_EQ(runs->FinishAktion(1), 1);
        ASSERT_EQ(log->SetAktionsnummer(1), 1);
        ASSERT_EQ(log->AddLogLine(0, Special), 1);
        clock.advance(1234);
        ASSERT_EQ(log->AddLogLine(20, ThreeLines), 1);
        // The 345 milliseconds are there to reveal a time cut to whole seconds on its way through
        // the file.
        const QDateTime printed(QDate(2024, 6, 5), QTime(10, 11, 12, 345));
        // Letter 11 fills nearly everything: escapes, line breaks, and a value with blanks at both
        // ends that must not be trimmed.
        db().exec("INSERT INTO Dokument (DokumentID, Aktionsnummer, Vorlagenr, Zusatzinfo, Zusatzwert, DokMemo, EmpfPersnr, "
                  "EmpfAdressID, Gedruckt, GedrucktAm, Dokumentname) VALUES (?, 1, 3, ?, ?, ?, 'P1', 'A1', ?, ?, ?)",
                  {11, Special, QStringLiteral("  Blanks  "), ThreeLines, true, printed, "00000011.docx"});
        // Letter 12 is the sparse one. Its Zusatzwert is an empty string while the columns not
        // named here are left to their defaults, so the archive has to keep empty and NULL apart.
        db().exec("INSERT INTO Dokument (DokumentID, Aktionsnummer, Vorlagenr, Zusatzwert, EmpfPersnr, EmpfAdressID) "
                  "VALUES (12, 1, 4, '', 'P2', 'A2')");
        // Customer K1 belongs to both letters. That makes three link rows but only two customers,
        // which is also the number the import later counts.
        db().exec("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr, KundePersnr) VALUES (11, 1, 'K1'), (11, 2, 'K2'), (12, 1, 'K1')");
        // Three papers: one with awkward text, one with a NULL memo and one with an empty memo.
        db().exec("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, MemoUnterlage) "
                  "VALUES (11, 1, 1, ?, ?), (11, 1, 2, 'Bilanz', NULL), (11, 2, 1, 'Vollmacht', '')",
                  {Special, ThreeLines});
        db().exec("INSERT INTO AktionBerater (Aktionsnummer, Beraternummer, DatumLetzteEMail, AnzahlUnterlagen, BeraterlisteGedruckt) "
                  "VALUES (1, 9990101, ?, 3, ?), (1, 9990102, NULL, NULL, ?)",
                  {printed, true, false});
        db().exec("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Nachname, Adresse) VALUES ('P1', 'A1', ?, ?), ('P2', 'A2', 'Zwei', NULL)",
                  {Special, QStringLiteral("Herrn\r\nMax Müller\r\nHauptstraße 1")});
        db().exec("INSERT INTO Kunde (KundePersnr, Nachname) VALUES ('K1', ?), ('K2', NULL)", {Special});
        writeFile(folder + "/00000011.docx", everyByte());
        // 2 << 20 is 2,097,152 bytes, so one file is much larger than the 768 bytes of the letter.
        writeFile(folder + "/Beraterliste.pdf", QByteArray(2 << 20, 'p'));
    }

    // Every row the run owns and the shared tables, column by column, times to the millisecond.
    std::string snapshot()
    {
        // Letters are found through their run. The tables below them carry no run number, so they
        // are limited by this subselect.
        const QString letters = QStringLiteral("(SELECT DokumentID FROM Dokument WHERE Aktionsnummer = 1)");
        // Each query that can return several rows is sorted by its key, so equal contents give
        // equal text. The dispatch table lists its columns instead of using *, because its own row
        // number does not travel with the run and may differ after the import.
        const QStringList selects = {
            QStringLiteral("SELECT * FROM Aktion WHERE Aktionsnummer = 1"),
            QStringLiteral("SELECT * FROM AktionLog WHERE Aktionsnummer = 1 ORDER BY Lnr"),
            QStringLiteral("SELECT * FROM Dokument WHERE Aktionsnummer = 1 ORDER BY DokumentID"),
            QStringLiteral("SELECT * FROM DokumentKunde WHERE DokumentID IN ") + letters + QStringLiteral(" ORDER BY DokumentID, DokumentKundeLnr"),
            QStringLiteral("SELECT * FROM DokumentKundeUnterlagen WHERE DokumentID IN ") + letters
                + QStringLiteral(" ORDER BY DokumentID, DokumentKundeLnr, Lnr"),
            QStringLiteral("SELECT Aktionsnummer, Beraternummer, DatumLetzteEMail, DatumMitarbeiterlisteVersand, DatumDokumenteVersand, "
                           "AnzahlUnterlagen, BeraterlisteGedruckt FROM AktionBerater WHERE Aktionsnummer = 1 ORDER BY Beraternummer"),
            QStringLiteral("SELECT * FROM Empfaenger ORDER BY EmpfPersnr"),
            QStringLiteral("SELECT * FROM Kunde ORDER BY KundePersnr"),
        };
        QStringList rows;
        for (const QString &sql : selects) {
            RecordSet query(db(), QStringLiteral("Snapshot"), sql);
            query.open();
            for (bool ok = query.first(); ok; ok = query.next()) {
                QStringList values;
                for (int i = 0; i < query.fieldCount(); ++i) {
                    // Every value is written with its column name, NULL gets a mark of its own and
                    // times are written with milliseconds. A difference thus names the column and
                    // cannot hide behind a shorter format.
                    const QVariant v = query.value(i);
                    values << query.fieldName(i) + QLatin1Char('=')
                                  + (v.isNull() ? QStringLiteral("<NULL>")
                                     : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                                                                          : v.toString());
                }
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows.join(QLatin1Char('\n')).toStdString();
    }

    // Adds up the rows of run 1 in six tables, 13 as built. Customers and papers are counted by
    // the fixed letter numbers 11 and 12, not through Dokument, so rows left behind without their
    // letter would still be counted.
    int rowsOfRun1()
    {
        return scalar("SELECT (SELECT COUNT(*) FROM Aktion WHERE Aktionsnummer = 1) + (SELECT COUNT(*) FROM AktionLog WHERE Aktionsnummer = 1) "
                      "+ (SELECT COUNT(*) FROM Dokument WHERE Aktionsnummer = 1) + (SELECT COUNT(*) FROM DokumentKunde WHERE DokumentID IN (11, 12)) "
                      "+ (SELECT COUNT(*) FROM DokumentKundeUnterlagen WHERE DokumentID IN (11, 12)) "
                      "+ (SELECT COUNT(*) FROM AktionBerater WHERE Aktionsnummer = 1)")
            .toInt();
    }

    // What message boxes told the user; progress windows and questions aside.
    QStringList told() const { return ui.texts("information") + ui.texts("warning") + ui.texts("error"); }

    bool memoHas(const QString &text) const
    {
        for (const QString &line : memo.lines)
            if (line.contains(text))
                return true;
        return false;
    }

    // The folder name consists of the day on the test clock and the run number with five digits. A
    // test that archives run 1 on another day would need another path.
    QString runArchive() const { return archive.path() + "/Archivierte Aktionen/2024-06-05_00001"; }

    // The Data element of an archive file as text.
    static QString dataOf(const QString &xmlFile)
    {
        // The parser takes a byte path, so the name is encoded the way Qt encodes file names. If
        // loading fails, the test is marked as failed and the result is an empty text.
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(QFile::encodeName(xmlFile).constData()));
        std::ostringstream out;
        // Only Data is printed; BasicInfos stays out, so two exports can be compared by the rows
        // they carry.
        doc.child("RootNode").child("Data").print(out);
        return QString::fromStdString(out.str());
    }

    // The archive of run 1, edited by `change` (the XML text).
    void archiveRun1(const std::function<void(QByteArray &)> &change = {})
    {
        // A failed assertion here returns from this helper only. On success run 1 is gone from the
        // database and exists in the archive alone.
        ASSERT_EQ(archiv.SendToArchiv({"1"}), 1) << ui.texts().join('\n').toStdString();
        // Without an argument the function object is empty and the file stays as the export wrote
        // it.
        if (change) {
            QByteArray xml = readFile(runArchive() + "/00001.xml");
            change(xml);
            writeFile(runArchive() + "/00001.xml", xml);
        }
        // Messages of the export are dropped, so the tests that follow see only what the import
        // tells.
        ui.clear();
    }

    QStringList archiveFiles() const
    {
        QStringList names;
        QDir dir(runArchive());
        // The System filter also lists links whose target is missing, so such leftovers would show
        // up in the comparison. Files in the subfolder get its name as a prefix, which keeps the
        // two levels apart.
        for (const QString &name : dir.entryList(QDir::Files | QDir::System, QDir::Name))
            names << name;
        for (const QString &name : QDir(runArchive() + "/Aktionsdateien").entryList(QDir::Files | QDir::System, QDir::Name))
            names << "Aktionsdateien/" + name;
        return names;
    }

    ManualClock clock{QDateTime(QDate(2024, 6, 5), QTime(9, 30, 0, 125))};
    FixedIdentity who;
    QTemporaryDir archive;
    std::unique_ptr<TSBIni> ini;
    std::unique_ptr<TAktionLog> log;
    std::unique_ptr<TclsAktionCn> counts;
    std::unique_ptr<TAktion> runs;
    std::unique_ptr<TclsDokument> letters;
    std::unique_ptr<TclsDokumentKunde> letterCustomers;
    std::unique_ptr<TclsDokumentKundeUnterlage> papers;
    std::unique_ptr<TclsEmpfaenger> recipients;
    std::unique_ptr<TKunde> customers;
    TclsArchiv archiv;
    ChoosingDialog dialog;
    QString folder;
    std::string before;
};

// The full round trip: export, look at what was written, import, compare with the start, then
// export again. The second export has to give the same Data element, which would reveal a change
// that the snapshot does not show.
TEST_P(ArchivTest, ARunGoesIntoTheArchiveAndComesBackEqual)
{
    TCnDruckRec letterCount;
    // The count of letters is read before the export because afterwards the rows it comes from are
    // gone; it is expected in the info file.
    ASSERT_EQ(counts->Requery(), 1);
    counts->GetCn(1, letterCount);
    ASSERT_EQ(archiv.SendToArchiv({"1"}), 1) << ui.texts().join('\n').toStdString();

    EXPECT_EQ(rowsOfRun1(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Aktion WHERE Aktionsnummer = 2").toInt(), 1) << "the newer run stays";
    EXPECT_FALSE(QFileInfo::exists(folder + "/00000011.docx"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Beraterliste.pdf"));
    EXPECT_EQ(archiveFiles().join(", ").toStdString(), "00001 Info.txt, 00001.xml, Aktionsdateien/00000011.docx, Aktionsdateien/Beraterliste.pdf");
    EXPECT_EQ(readFile(runArchive() + "/Aktionsdateien/00000011.docx"), everyByte());
    // The 65 characters are the 38 of the declaration, two line ends of 2 each, the 10 of the root
    // tag and 13 for the indented start of BasicInfos. This fixes encoding, line ends and
    // indentation without depending on what follows.
    EXPECT_EQ(readFile(runArchive() + "/00001.xml").left(65).toStdString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<RootNode>\r\n  <BasicInfos");
    // Ten entries are joined by CRLF and the last is empty, so the file is expected to end with a
    // line end after the second date.
    EXPECT_EQ(QString::fromUtf8(readFile(runArchive() + "/00001 Info.txt")).toStdString(),
              (QStringList{"05.06.2024", "archivar", "1", "Lauf " + Special, "05.06.2024 09:30:00.125", QString::number(letterCount.Anzahl), "pc", "tester", "05.06.2024", ""})
                  .join("\r\n")
                  .toStdString());
    const QString firstData = dataOf(runArchive() + "/00001.xml");
    EXPECT_TRUE(firstData.contains("AktionBerater00001")) << "dispatch rows travel with the run";
    // The blank in front matters: DokumentID=" also ends in ID=" but is a legitimate attribute and
    // must not match.
    EXPECT_FALSE(firstData.contains(" ID=\"")) << "without their row number";

    dialog.choose = "00001";
    ProgressTexts progress;
    // The import reports to this local object for the moment. The fixture's interaction is put
    // back before the result is asserted, since a failing assertion would leave the test with the
    // global pointing to a destroyed object.
    setInteraction(&progress);
    const int imported = archiv.GetFromArchiv(dialog);
    setInteraction(&ui);
    ASSERT_EQ(imported, 1) << progress.texts.join('\n').toStdString();
    // Two recipients, two customers and two letters give "max 2" three times. Customer K1 is
    // counted once although both letters name it.
    EXPECT_EQ(progress.texts.join('|').toStdString(), "Archiv importieren|Archiv wird importiert...|Importiere Empfänger...|max 2|"
                                                      "Importiere Kunden...|max 2|Importiere Dokumente...|max 2")
        << "each section counts its rows";

    ASSERT_EQ(dialog.listed.size(), 1);
    EXPECT_EQ(dialog.listed.at(0).text, "00001 (05.06.2024)");
    EXPECT_EQ(dialog.listed.at(0).info.AktionName, "Lauf " + Special);
    expectSameRows(snapshot(), before);
    EXPECT_EQ(readFile(folder + "/00000011.docx"), everyByte());
    EXPECT_EQ(readFile(folder + "/Beraterliste.pdf"), QByteArray(2 << 20, 'p'));
    // An archive that was imported in full is removed, so the same run cannot be imported from it
    // a second time.
    EXPECT_FALSE(QDir(runArchive()).exists());

    ASSERT_EQ(archiv.SendToArchiv({"1"}), 1);
    EXPECT_EQ(dataOf(runArchive() + "/00001.xml"), firstData) << "a second export writes the same data";
}

// Run 2 is the newest. It is taken out of the selection with a warning, and since nothing else was
// selected the call then ends with an error and -1.
TEST_P(ArchivTest, TheLastRunIsNeverArchived)
{
    EXPECT_EQ(archiv.SendToArchiv({"2"}), -1);
    EXPECT_EQ(ui.texts("warning"), QStringList{"Die letzte Aktion kann nicht archiviert werden."});
    EXPECT_EQ(ui.texts("error"), QStringList{"Es sind keine Aktionen zum Archivieren ausgewählt."});
    expectSameRows(snapshot(), before);
}

TEST_P(ArchivTest, AnsweringNoToTheOverwriteQuestionSkipsTheRun)
{
    ASSERT_TRUE(QDir().mkpath(runArchive()));
    // The short text is no valid archive; it only serves to show that the existing file was not
    // touched.
    writeFile(runArchive() + "/00001.xml", "alt");
    ui.pushConfirm(false);

    // Skipping a run at the user's wish is not a failure, so the result is still 1.
    EXPECT_EQ(archiv.SendToArchiv({"1"}), 1);

    EXPECT_TRUE(ui.hasShown("Die Aktion mit der Nummer 1 existiert im Archiv bereits. \r\nSoll die Aktion überschrieben werden?"));
    EXPECT_EQ(readFile(runArchive() + "/00001.xml"), "alt");
    expectSameRows(snapshot(), before);
}

// Failures of the export: the step's report is what the user sees, the run and its files stay, no
// archive of it is left behind.
TEST_P(ArchivTest, AFailedExportKeepsRunAndFiles)
{
    // The cases fail at different stages: copying the files, creating the archive folder, checking
    // the XML against the database, and writing the info file. The later the stage, the more has
    // to be cleared away again.
    const struct {
        const char *name;
        std::function<void()> spoil;
        QString raised;
    } cases[] = {
        {"unreadable run file", [this] { ASSERT_TRUE(QFile::link(archive.path() + "/gibt-es-nicht", folder + "/kaputt.pdf")); },
         "FEHLER - clsArchiv: Fehlercode 0; Datei konnte nicht kopiert werden: " + folder + "/kaputt.pdf"},
        {"unwritable archive folder",
         [this] {
             // A plain file takes the place of the folder, so no folder for the run can be created
             // below it.
             ASSERT_TRUE(QDir(archive.path() + "/Archivierte Aktionen").removeRecursively());
             writeFile(archive.path() + "/Archivierte Aktionen", "im Weg");
         },
         "FEHLER - clsArchiv: Fehlercode 103; Archivpfad ist ungültig!"},
        // The XML file is written when the check finds a row that it cannot hold.
        {"paper without its customer",
         [this] { db().exec("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext) VALUES (12, 9, 1, 'verwaist')"); },
         "FEHLER - clsArchiv: Fehlercode 114; Die Archivdatei stimmt nicht mit der Datenbank überein: DokumentKundeUnterlagen: 3 in der Datei, 4 in der Datenbank"},
        // The XML file is written and checked already when its info file cannot be.
        {"info file in the way", [this] { ASSERT_TRUE(QDir().mkpath(runArchive() + "/00001 Info.txt/besetzt")); },
         "FEHLER - clsArchiv: Fehlercode 111; Info-Datei konnte nicht gespeichert werden."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        // Taken after the damage, because one case adds a row: the export has to leave exactly
        // this state.
        const std::string spoiled = snapshot();
        const QString raised = test::raisedReport([this] { archiv.SendToArchiv({"1"}); });
        EXPECT_TRUE(raised.startsWith(c.raised)) << raised.toStdString();
        EXPECT_TRUE(told().isEmpty()) << told().join('\n').toStdString();
        expectSameRows(snapshot(), spoiled);
        EXPECT_EQ(readFile(folder + "/00000011.docx"), everyByte());
        EXPECT_FALSE(QFileInfo::exists(runArchive() + "/00001.xml"));
        // Asks for a file, not for mere existence, since the last case itself puts a folder of
        // that name there.
        EXPECT_FALSE(QFileInfo(runArchive() + "/00001 Info.txt").isFile());
        EXPECT_FALSE(QFileInfo::exists(runArchive() + "/Aktionsdateien/00000011.docx"));
        // The clean-up runs after every case, whichever one it was. Removing a file does nothing
        // to a real folder, so the archive folder only goes when it was replaced by a file, and
        // the number 9 occurs only in the orphaned paper.
        QFile::remove(folder + "/kaputt.pdf");
        QFile::remove(archive.path() + "/Archivierte Aktionen");
        QDir(runArchive()).removeRecursively();
        db().exec("DELETE FROM DokumentKundeUnterlagen WHERE DokumentKundeLnr = 9");
    }
    // Shows that the clean-up was complete and no case left a trace in the database.
    expectSameRows(snapshot(), before);
}

// Failures of the import: the database stays as it was, the archive whole, the closing message
// names the failure, also when a step's report raised.
TEST_P(ArchivTest, AFailedImportChangesNothing)
{
    // A case may edit the XML, spoil the surroundings, or leave either out. They range from a file
    // that cannot be parsed to a folder that cannot be created after the rows were read, so early
    // and late failures both have to undo everything.
    const struct {
        const char *name;
        std::function<void(QByteArray &)> editXml;
        std::function<void()> spoil;
        QString message;
        // Only the refused run number is told before the closing message.
        qsizetype errors = 1;
    } cases[] = {
        {"existing run", {},
         [this] { db().exec("INSERT INTO Aktion (Aktionsnummer, Aktionname) VALUES (1, 'anderer')"); },
         "Fehler beim Importieren der Aktion.\r\nOriginal Fehlermeldung: Der Abschnitt Aktion konnte nicht eingelesen werden.", 2},
        {"no Settings",
         [](QByteArray &xml) {
             // Both tags are renamed, so the file remains well-formed and only the section is
             // missing. Renaming one alone would test a parser error instead.
             xml.replace("<Settings>", "<Einstellungen>");
             xml.replace("</Settings>", "</Einstellungen>");
         },
         {}, "Fehler beim Importieren der Aktion.\r\nOriginal Fehlermeldung: Archiv inhaltlich nicht vollständig."},
        {"truncated XML", [](QByteArray &xml) { xml.truncate(xml.size() / 2); }, {},
         "Fehler beim Importieren der Aktion.\r\nOriginal Fehlermeldung: Fehler beim Einlesen des Archivs. Msg: "},
        {"taken letter number", {},
         [this] { db().exec("INSERT INTO Dokument (DokumentID, Aktionsnummer) VALUES (12, 2)"); },
         "Fehler beim Importieren der Aktion.\r\nOriginal Fehlermeldung: Die Briefnummer 12 ist in der Datenbank bereits vergeben."},
        // The letters' import reports the value it cannot store; the rows read before it go again.
        {"letter with an invalid date", [](QByteArray &xml) { xml.replace("<Dokument00001 ", "<Dokument00001 GedrucktAm=\"kein Datum\" "); }, {},
         "Fehler beim Importieren der Aktion.\r\nOriginal Fehlermeldung: FEHLER - clsEntity: Fehlercode 906; "},
        {"unwritable run folder", {},
         [this] {
             // The run folder is replaced by a file of the same name, so the archived files have
             // nowhere to go.
             ASSERT_TRUE(QDir(folder).removeRecursively());
             writeFile(folder, "im Weg");
         },
         "Fehler beim Importieren der Aktion.\r\nOriginal Fehlermeldung: Ordner konnte nicht angelegt werden: "},
    };
    // One archive serves all cases, since each failed import is required to leave it whole. The
    // text read here is the intact original from which every case starts.
    archiveRun1();
    const QStringList archived = archiveFiles();
    const QByteArray xml = readFile(runArchive() + "/00001.xml");
    const std::string emptied = snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        // Editing a copy keeps the changes of one case from adding up with those of the next.
        QByteArray edited = xml;
        if (c.editXml)
            c.editXml(edited);
        writeFile(runArchive() + "/00001.xml", edited);
        if (c.spoil)
            c.spoil();
        // The comparison state is taken after spoiling, because two cases insert rows of their own
        // that the import must leave alone.
        const std::string spoiled = snapshot();

        EXPECT_EQ(archiv.GetFromArchiv(dialog), -1);

        const QStringList errors = ui.texts("error");
        ASSERT_EQ(errors.size(), c.errors) << ui.texts().join('\n').toStdString();
        EXPECT_TRUE(errors.last().startsWith(c.message)) << errors.last().toStdString();
        // Informations and warnings are counted here too, so this rules out a success message next
        // to the error.
        EXPECT_EQ(told().size(), c.errors) << "nothing else is told";
        expectSameRows(snapshot(), spoiled);
        EXPECT_EQ(archiveFiles(), archived);
        EXPECT_EQ(readFile(runArchive() + "/Aktionsdateien/00000011.docx"), everyByte());
        EXPECT_FALSE(QFileInfo::exists(folder + "/00000011.docx"));
        // Removes what a case may have put in the way: the foreign run 1, the letter 12 given to
        // run 2, and the file in place of the run folder. If the run folder is a real folder, the
        // last call leaves it as it is.
        db().exec("DELETE FROM Aktion WHERE Aktionsnummer = 1");
        db().exec("DELETE FROM Dokument WHERE Aktionsnummer = 2");
        QFile::remove(folder);
    }
    ui.clear();
    writeFile(runArchive() + "/00001.xml", xml);
    expectSameRows(snapshot(), emptied);
    // With the original text restored the import has to succeed, which shows that no failed
    // attempt used up or damaged part of the archive.
    ASSERT_EQ(archiv.GetFromArchiv(dialog), 1) << ui.texts().join('\n').toStdString();
    // After every refusal the archive still imports whole.
    expectSameRows(snapshot(), before);
}

// Archives made elsewhere are read only when every name stays inside its folder and every Word
// letter they name is there: otherwise nothing is imported, the archive stays and the names are told.
TEST_P(ArchivTest, AHostileOrIncompleteArchiveIsRefusedWhole)
{
    // This folder lies next to the archive folder in the system's temporary directory, so "../"
    // and its name lead there from the archive folder. It has to stay empty throughout.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString outsideName = QFileInfo(outside.path()).fileName();
    // Through this link a path without any ".." also ends outside, so looking at the text of the
    // path alone is not enough to refuse it.
    ASSERT_TRUE(QFile::link(outside.path(), archive.path() + "/abkuerzung"));
    // Returns an editing function that holds its own copies of both texts, since the arguments are
    // gone by the time a case runs.
    const auto replacing = [](QByteArray from, QByteArray to) { return [=](QByteArray &xml) { xml.replace(from, to); }; };
    const QString refused = "Fehler beim Importieren der Aktion.\r\nOriginal Fehlermeldung: "
                            "Das Archiv nennt Ordner oder Dateien außerhalb des Archivordners: ";
    // The cases cover the run folder, the letter's name and folder, and the PDF name, with both
    // kinds of slashes. For example, "tester\..\..\x" goes down one level and up two, so it leaves
    // the archive folder just like "../x". The last case stays inside but names a letter that is
    // not there.
    const struct {
        const char *name;
        std::function<void(QByteArray &)> editXml;
        QString message;
    } cases[] = {
        {"run folder with ..", replacing("UserFolder=\"tester/_0001\"", "UserFolder=\"../" + outsideName.toUtf8() + "/lauf\""),
         refused + "../" + outsideName + "/lauf"},
        {"run folder with .. written on Windows", replacing("UserFolder=\"tester/_0001\"", "UserFolder=\"tester\\..\\..\\" + outsideName.toUtf8() + "\""),
         refused + "tester\\..\\..\\" + outsideName},
        {"absolute run folder", replacing("UserFolder=\"tester/_0001\"", "UserFolder=\"" + outside.path().toUtf8() + "\""),
         refused + outside.path()},
        {"Windows drive", replacing("UserFolder=\"tester/_0001\"", "UserFolder=\"C:\\Aktionen\""), refused + "C:\\Aktionen"},
        {"run folder through a link", replacing("UserFolder=\"tester/_0001\"", "UserFolder=\"abkuerzung/lauf\""),
         refused + "abkuerzung/lauf"},
        {"letter name with folders", replacing("Dokumentname=\"00000011.docx\"", "Dokumentname=\"../../../../etc/evil.docx\""),
         refused + "../../../../etc/evil.docx"},
        {"letter folder with ..", replacing("Dokumentname=\"00000011.docx\"", "Dokumentpfad=\"../" + outsideName.toUtf8() + "\" Dokumentname=\"00000011.docx\""),
         refused + "../" + outsideName},
        {"PDF name with a folder", replacing("Dokumentname=\"00000011.docx\"", "DokumentnamePDF=\"sub/11.pdf\" Dokumentname=\"00000011.docx\""),
         refused + "sub/11.pdf"},
        {"letter file missing", replacing("Dokumentname=\"00000011.docx\"", "Dokumentname=\"00000013.docx\""),
         "Fehler beim Importieren der Aktion.\r\nOriginal Fehlermeldung: Im Archiv fehlen Dateien, die es nennt: 00000013.docx"},
    };
    archiveRun1();
    const QStringList archived = archiveFiles();
    const QByteArray xml = readFile(runArchive() + "/00001.xml");
    // The edits search for these exact texts. If the export wrote them differently, the
    // replacements would do nothing and the cases would test an intact archive.
    ASSERT_TRUE(xml.contains("UserFolder=\"tester/_0001\"") && xml.contains("Dokumentname=\"00000011.docx\""));
    const std::string emptied = snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        QByteArray edited = xml;
        c.editXml(edited);
        // The same guard for each case: an edit that changed nothing must not pass as a refusal.
        ASSERT_NE(edited, xml);
        writeFile(runArchive() + "/00001.xml", edited);

        EXPECT_EQ(archiv.GetFromArchiv(dialog), -1);

        // The whole list is compared, so there is exactly one error and it names the offending
        // path as the archive wrote it.
        EXPECT_EQ(ui.texts("error"), QStringList{c.message});
        expectSameRows(snapshot(), emptied);
        EXPECT_EQ(archiveFiles(), archived);
        EXPECT_TRUE(QDir(outside.path()).isEmpty()) << "nothing was written outside the archive folder";
        EXPECT_FALSE(QFileInfo::exists(folder + "/00000011.docx"));
    }

    // The Word letter removed from a whole archive: named, and the archive keeps what it has.
    ui.clear();
    writeFile(runArchive() + "/00001.xml", xml);
    ASSERT_TRUE(QFile::remove(runArchive() + "/Aktionsdateien/00000011.docx"));
    EXPECT_EQ(archiv.GetFromArchiv(dialog), -1);
    EXPECT_EQ(ui.texts("error"),
              QStringList{"Fehler beim Importieren der Aktion.\r\nOriginal Fehlermeldung: Im Archiv fehlen Dateien, die es nennt: 00000011.docx"});
    expectSameRows(snapshot(), emptied);
    // The remaining file is still there in full, so a refused import does not clear away the rest
    // of an incomplete archive.
    EXPECT_EQ(readFile(runArchive() + "/Aktionsdateien/Beraterliste.pdf"), QByteArray(2 << 20, 'p'));
    EXPECT_TRUE(QFileInfo::exists(runArchive() + "/00001.xml"));
}

// Texts that look like references travel as they are; only archives of the old Windows program
// (no mark in their BasicInfos) are read with the extra unescaping.
TEST_P(ArchivTest, ReferenceLikeTextsComeBackUnchanged)
{
    // The text holds the characters "&amp;" themselves. Escaped once it is written as "&amp;amp;",
    // and unescaped once it is "&amp;" again; a second unescaping would turn "R&amp;D" into "R&D"
    // and the snapshots would differ.
    const QString memo = QStringLiteral("R&amp;D &lt;x&gt; &quot;y&quot;");
    db().exec("UPDATE Dokument SET DokMemo = ?, Zusatzinfo = ? WHERE DokumentID = 11", {memo, memo});
    db().exec("UPDATE DokumentKundeUnterlagen SET Unterlagentext = ? WHERE DokumentID = 11 AND DokumentKundeLnr = 2", {memo});
    const std::string withReferences = snapshot();

    archiveRun1();
    ASSERT_EQ(archiv.GetFromArchiv(dialog), 1) << ui.texts().join('\n').toStdString();

    expectSameRows(snapshot(), withReferences);
}

TEST_P(ArchivTest, AnArchiveOfTheWindowsProgramImports)
{
    // Folders with "\", every value escaped once more, the info file in Windows-1252.
    archiveRun1([](QByteArray &xml) {
        // Without this mark the import treats the file as one of the old program and unescapes
        // values a second time.
        xml.replace(" ValuesEscapedOnce=\"1\"", "");
        xml.replace("UserFolder=\"tester/_0001\"", "UserFolder=\"tester\\_0001\"");
        // The ampersand has to be replaced first. The other way round, the "&amp;" just put in
        // front of "quot;" would be caught by this replacement and escaped once too often.
        xml.replace("&amp;", "&amp;amp;");
        xml.replace("&quot;", "&amp;quot;");
        xml.replace("&lt;", "&amp;lt;");
    });
    // The bytes FC and C4 are "ü" and "Ä" in Windows-1252 but no valid UTF-8 in these places, so
    // the reader has to recognise the older encoding.
    writeFile(runArchive() + "/00001 Info.txt", "05.06.2024\r\nM\xfcller\r\n1\r\nLauf \xc4\r\n\r\n2\r\npc\r\ntester\r\n05.06.2024\r\n");

    ASSERT_EQ(archiv.GetFromArchiv(dialog), 1) << ui.texts().join('\n').toStdString();

    ASSERT_EQ(dialog.listed.size(), 1);
    EXPECT_EQ(dialog.listed.at(0).info.ArchivVon.toStdString(), "Müller");
    EXPECT_EQ(dialog.listed.at(0).info.AktionName.toStdString(), "Lauf Ä");
    // The info file says "Lauf Ä", yet the run gets its original name back: the database is filled
    // from the XML, and the info file only serves the list.
    EXPECT_EQ(scalar("SELECT Aktionname FROM Aktion WHERE Aktionsnummer = 1").toString().toStdString(), ("Lauf " + Special).toStdString());
    EXPECT_EQ(scalar("SELECT DokMemo FROM Dokument WHERE DokumentID = 11").toString().toStdString(), ThreeLines.toStdString());
    // One run, two log lines, two letters, three customer links, three papers and two dispatch
    // rows, 13 in all.
    EXPECT_EQ(rowsOfRun1(), 1 + 2 + 2 + 3 + 3 + 2);
    EXPECT_EQ(readFile(folder + "/00000011.docx"), everyByte());
    EXPECT_FALSE(QDir(runArchive()).exists());
}

// The export itself succeeds here and only the deletion of the run afterwards fails. The run must
// then stay in the database with its files, and the finished archive has to go again, or the run
// would exist twice.
TEST_P(ArchivTest, AFailedDeleteKeepsRunAndFilesAndLeavesNoArchive)
{
    // A trigger makes the database refuse to delete log lines. SQLite can raise the error in the
    // trigger body, whereas PostgreSQL needs a function for it.
    if (GetParam() == int(dbtSqlite)) {
        db().exec("CREATE TRIGGER keinLoeschen BEFORE DELETE ON AktionLog BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    } else {
        db().exec("CREATE FUNCTION keinLoeschen() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'gesperrt'; END $$ LANGUAGE plpgsql");
        db().exec("CREATE TRIGGER keinLoeschen BEFORE DELETE ON AktionLog FOR EACH ROW EXECUTE FUNCTION keinLoeschen()");
    }

    const QString raised = test::raisedReport([this] { archiv.SendToArchiv({"1"}); });

    // The deletion's own report is the one the user sees; the archive's report after it is not reached.
    EXPECT_TRUE(raised.startsWith("FEHLER - clsAktion: Fehlercode 108; 1 - ")) << raised.toStdString();
    EXPECT_TRUE(raised.contains("gesperrt")) << raised.toStdString();
    EXPECT_TRUE(memoHas("clsAktion: Fehlercode 108 - 1 - ")) << memo.lines.join('\n').toStdString();
    // Only the deletion's report is written to the log; the archive's own report 112 would be a
    // second one for the same cause.
    EXPECT_FALSE(memoHas("Fehlercode 112"));
    EXPECT_TRUE(told().isEmpty()) << told().join('\n').toStdString();
    expectSameRows(snapshot(), before);
    EXPECT_EQ(readFile(folder + "/00000011.docx"), everyByte());
    EXPECT_FALSE(QDir(runArchive()).exists());
}

TEST_P(ArchivTest, ArchivesAreListedHighestFirstAndWindowsInfoFilesRead)
{
    const QString root = archive.path() + "/Archivierte Aktionen";
    // The archives are created in ascending order, so a list that merely followed names or
    // creation would fail the check for highest first. The file name is taken from the last five
    // characters of the folder name.
    for (const char *name : {"2024-01-01_00009", "2024-01-02_00010"}) {
        ASSERT_TRUE(QDir().mkpath(root + "/" + name));
        writeFile(root + "/" + name + "/" + QString(name).right(5) + ".xml", "<RootNode/>");
    }
    // Four lines in Windows-1252, as the Windows program wrote them.
    writeFile(root + "/2024-01-01_00009/00009 Info.txt", "01.02.2024\r\nM\xfcller\r\n9\r\nLauf \xe4\r\n");

    QList<TAktionArchivInfo> list;
    ASSERT_EQ(archiv.GetArchivierteAktionen(list), 1);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).AktionIdent, "00010");
    EXPECT_EQ(list.at(1).AktionIdent, "00009");
    // The folder for the run's files is given with a closing slash, although it does not exist for
    // this archive.
    EXPECT_EQ(list.at(1).AktionFilesFolder, root + "/2024-01-01_00009/Aktionsdateien/");

    TArchivInfo info;
    ASSERT_EQ(archiv.GetArchivInfo(list.at(1).AktionInfoFilename, info), 1);
    EXPECT_EQ(info.ArchivVon, "Müller");
    EXPECT_EQ(info.AktionName, "Lauf ä");
    // The short info file ends after the fourth line, so the fields meant for later lines have to
    // come back empty instead of failing the read.
    EXPECT_EQ(info.AktionCnDok, "");
    EXPECT_EQ(info.InfoText, "");
    const QString missing = "Info-Datei ist nicht vorhanden. Datei: " + list.at(0).AktionInfoFilename;
    // A missing info file gives -1 and one line in the log, but no message box.
    EXPECT_EQ(archiv.GetArchivInfo(list.at(0).AktionInfoFilename, info), -1);
    EXPECT_EQ(memo.lines, QStringList{missing}) << "a warning naming the file";

    // The archive without its info file is passed over with that warning; the dialog offers the other.
    memo.lines.clear();
    // No item begins with this text, so the dialog answers -1. The import then returns 0, which
    // sets a cancel apart from success with 1 and failure with -1.
    dialog.choose = "keins";
    EXPECT_EQ(archiv.GetFromArchiv(dialog), 0) << "cancelled";
    ASSERT_EQ(dialog.listed.size(), 1);
    // The number stands without a date in brackets. The date in the first line of the info file is
    // therefore not the one shown there.
    EXPECT_EQ(dialog.listed.at(0).text, "00009");
    EXPECT_EQ(memo.lines, QStringList{missing});
    EXPECT_TRUE(told().isEmpty());
}

KELMIRAD_BACKENDS(ArchivTest);

} // namespace
