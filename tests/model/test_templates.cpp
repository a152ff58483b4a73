// Templates, their field inventory and the field catalogue on both databases.
#include "CentralVar.h"
#include "clsFeld.h"
#include "clsIni.h"
#include "clsVorlage.h"
#include "clsVorlageFeld.h"
#include "DocumentConverter.h"
#include "DocxFixture.h"
#include "MainDatabaseFixture.h"
#include "RaisedReport.h"
#include "RefusedWrite.h"
#include "TestFiles.h"
#include "tools.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

using namespace kelmirad;
using kelmirad::test::DocxFixture;
using kelmirad::test::MainDatabaseTest;
using kelmirad::test::raisedReport;
using kelmirad::test::refuseWrite;
using kelmirad::test::writeFile;

namespace {

// The text goes into the XML as it stands, without escaping, so callers must keep & and < out of
// it. With xml:space="preserve" leading and trailing blanks survive.
QString p(const QString &text)
{
    return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(text);
}

// A letter with a letterhead on its first page and its own header and footer on the following ones.
DocxFixture letterWithPage2()
{
    // titlePg is what makes Word use the "first" header and footer on page one; without it those
    // two parts would not be shown. In the inventory they become sections 1 and 2, the "default"
    // pair becomes 3 and 4, and the body 5. "{name}" is lower case on purpose: the inventory is
    // expected to list it in the catalogue's spelling, as "3:Name".
    return DocxFixture()
        .sectionProperties(QStringLiteral("<w:titlePg/>"))
        .header(QStringLiteral("first"), p(QStringLiteral("{Spk_Name}")) + p(QStringLiteral("{Adresse}")))
        .footer(QStringLiteral("first"), p(QStringLiteral("{Ber_Name}")))
        .header(QStringLiteral("default"), p(QStringLiteral("{name}, {Brief_Datum}")))
        .footer(QStringLiteral("default"), p(QStringLiteral("{Ber_Name}")))
        .body(p(QStringLiteral("{Anrede} {Name},")) + p(QStringLiteral("{§18_KUNDE_NAME}")));
}

// There is no titlePg and no "first" part here, so the one header and footer count as sections 1
// and 2 and the inventory gets no rows for 3 and 4. Tests rely on this for Seite2 being false.
DocxFixture plainLetter(const QString &bodyText)
{
    return DocxFixture()
        .header(QStringLiteral("default"), p(QStringLiteral("{Spk_Name}")))
        .footer(QStringLiteral("default"), p(QStringLiteral("{Ber_Name}")))
        .body(p(bodyText));
}

using Rows = QSet<QString>;

// A document session whose conversion to DOCX copies the source, which the tests write as a
// DOCX package under a .doc name; a source named "kaputt" fails.
class CopyingSession : public DocumentConverter {
public:
    // The counter belongs to the test and is merely borrowed. It must outlive the session, because
    // stop() writes through the pointer.
    explicit CopyingSession(int *stops) : m_stops(stops) {}
    bool start() override { return m_started = true; }
    void stop() override
    {
        // Counts the calls, whether or not the session was started, so a test can tell one stop
        // from two.
        ++*m_stops;
        m_started = false;
    }
    bool isStarted() const override { return m_started; }
    QString version() const override { return QStringLiteral("LibreOffice 7.4 Test"); }
    QString errorString() const override { return QString(); }

protected:
    // The result is handed to deliver() before this call returns, so no test has to wait for a
    // conversion.
    void enqueue(JobId id, const ConversionRequest &request) override
    {
        // QFile::copy does not overwrite, so a target that already exists ends in the same failure
        // as a source that cannot be read. The name test ignores case because templates are stored
        // in upper case while their files need not be.
        if (QFileInfo(request.source).baseName().contains(QStringLiteral("kaputt"), Qt::CaseInsensitive) || !QFile::copy(request.source, request.target)) {
            deliver(id, failure(request, QStringLiteral("Die Datei \"%1\" kann nicht umgewandelt werden.").arg(request.source)));
            return;
        }
        deliver(id, {request.source, request.target, true, -1, QString()});
    }

private:
    int *m_stops;
    bool m_started = false;
};

} // namespace

// Fixture that puts the template classes on the test database, with a temporary folder as template
// folder. It owns the objects; the globals SBIni, Feld, VorlageFeld and cVorlage are set to them
// and must not outlive them. A test usually inserts rows directly, saves the matching files and
// then calls makeClasses() before it asks the classes anything.
class TemplateTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp() leaves that function alone and not this one.
        // Without the check the lines below would go on with a database that was never set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        ini = std::make_unique<TSBIni>(data->QueryIni);
        // The global is set before makeClasses() runs, so that the settings are in place when the
        // template classes are built.
        SBIni = ini.get();
        // Write() answers 1 on success. Folder and extension together decide which file belongs to
        // a template name: "BRIEF" is looked for as BRIEF.docx in the temporary folder.
        ASSERT_EQ(ini->xBaseSettings.xFolderVorlage->Write(folder.path()), 1);
        ASSERT_EQ(ini->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
        // A catalogue of its own in place of the shipped one, in an order the inventory keeps.
        db().exec(QStringLiteral("DELETE FROM Feld"));
        // The names are narrow literals and have to be decoded with fromUtf8, or the "§" of the
        // last but one would not match the placeholder in the letters. Placeholders used in the
        // fixtures need an entry here, since the expected rows carry the spelling of this list.
        for (const char *name : {"Brief_Datum", "Anrede", "Name", "Adresse", "Spk_Name", "Ber_Name", "§18_KUNDE_NAME", "Datum1"})
            db().exec(QStringLiteral("INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES (?, ?, 1)"),
                      {QString::fromUtf8(name), QStringLiteral("Beschreibung von ") + QString::fromUtf8(name)});
        makeClasses();
    }
    void TearDown() override
    {
        // The globals are cleared before the objects behind them go. The objects then fall in the
        // reverse order of their construction: TVorlage was built on TVorlageFeld, and that on
        // TFeld. The settings go after them, and the base class, which provides the database,
        // comes last.
        cVorlage = nullptr;
        VorlageFeld = nullptr;
        Feld = nullptr;
        vorlage.reset();
        vorlageFeld.reset();
        feld.reset();
        SBIni = nullptr;
        ini.reset();
        MainDatabaseTest::TearDown();
    }

    // The classes as the start-up creates them; again after rows were written behind their back.
    void makeClasses()
    {
        // The old objects are released from the top down and the new ones built from the bottom
        // up, since each constructor takes the object before it by reference. The globals are set
        // again at the end, once all three exist.
        cVorlage = nullptr;
        vorlage.reset();
        vorlageFeld.reset();
        feld.reset();
        feld = std::make_unique<TFeld>(data->QueryFeld);
        vorlageFeld = std::make_unique<TVorlageFeld>(data->QueryVorlagefeld, *feld);
        vorlage = std::make_unique<TVorlage>(data->QueryVorlage, data->QueryDCVorlage, *vorlageFeld);
        Feld = feld.get();
        VorlageFeld = vorlageFeld.get();
        cVorlage = vorlage.get();
    }

    // Builds the path without looking at the disk, so it also serves for files that are meant to
    // be missing.
    QString file(const QString &name) const { return QDir(folder.path()).filePath(name); }

    // A failed assertion leaves this helper and not the calling test, which runs on with the
    // failure recorded.
    void saveTemplate(const QString &name, const DocxFixture &fixture) { ASSERT_NO_THROW(fixture.save(file(name))); }

    // Call this after the content is written, because writing sets the modification time anew. The
    // file has to be open for setFileTime() to work, and ReadWrite keeps the content as it is.
    static void setFileDate(const QString &path, const QDateTime &date)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
    }

    // Bypasses TVorlage, so the name is stored exactly as given, even one PutVorlage() would
    // refuse or turn into upper case. Seite2 and Datum are left out, which makes the template one
    // that was never inventoried.
    void insertTemplate(int nr, const QString &name, bool aktiv = true)
    {
        db().exec(QStringLiteral("INSERT INTO Vorlage (Vorlagenr, Vorlagename, Aktiv, Brieftyp) VALUES (?, ?, ?, 'E')"), {nr, name, aktiv});
    }

    // The template's inventory rows as "section:name".
    Rows rowsOf(int nr)
    {
        // A set compares without regard to order, so tests state which fields are listed and not
        // in which sequence they were written. Two equal rows would count as one.
        Rows rows;
        QSqlQuery q = db().exec(QStringLiteral("SELECT AbschnittNr, FeldName FROM VorlageFeld WHERE Vorlagenr=?"), {nr});
        while (q.next())
            rows.insert(QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toString()));
        return rows;
    }

    // A column of a template row as the program reads it.
    QVariant stored(int nr, const QString &column)
    {
        // Reading through a RecordSet and not a plain query gives the value in the form the
        // classes get on either database. An unknown number gives an invalid QVariant, which reads
        // as an empty string, false or an invalid date.
        RecordSet rs(db(), QStringLiteral("check"));
        rs.setCommandText(QStringLiteral("SELECT * FROM Vorlage WHERE Vorlagenr=?"), {nr});
        rs.open();
        return rs.first() ? rs.value(column) : QVariant();
    }

    // Looks for a part of a line, so a text given without its "FEHLER: " prefix or its error
    // number is still found. The negative checks gain from this too: a short text rules out more
    // lines.
    bool memoHas(const QString &text) const
    {
        for (const QString &line : memo.lines)
            if (line.contains(text))
                return true;
        return false;
    }

    // Sorted because the order of a QSet is arbitrary; otherwise the same failure would print
    // differently from run to run.
    static std::string show(const Rows &rows)
    {
        QStringList list(rows.begin(), rows.end());
        list.sort();
        return list.join(QStringLiteral(", ")).toStdString();
    }

    // Deletes the directory with its content when the fixture is destroyed. That is after
    // TearDown(), so the files exist as long as the classes that read them.
    QTemporaryDir folder;
    std::unique_ptr<TSBIni> ini;
    std::unique_ptr<TFeld> feld;
    std::unique_ptr<TVorlageFeld> vorlageFeld;
    std::unique_ptr<TVorlage> vorlage;
};

TEST_P(TemplateTest, PutVorlageCreatesUpperCaseNamesWithTheNextNumber)
{
    // The numbers leave gaps and are inserted out of order. A new number taken from the row count
    // would be 4 and one taken from the last row 6; the highest number plus one is 8.
    insertTemplate(7, QStringLiteral("ALT"));
    insertTemplate(3, QStringLiteral("Einzel"));
    insertTemplate(5, QStringLiteral("SAMMEL"));
    makeClasses();

    // The blanks around the name are cut and the rest is put in upper case before it is looked up
    // or stored, which is why "Neu" further down meets the same row.
    const int neu = vorlage->PutVorlage(QStringLiteral("  neu  "));
    EXPECT_EQ(neu, 8) << "the highest number plus one";
    EXPECT_EQ(stored(8, QStringLiteral("Vorlagename")).toString(), QStringLiteral("NEU"));
    EXPECT_EQ(stored(8, QStringLiteral("Aktiv")).toBool(), true);
    EXPECT_EQ(stored(8, QStringLiteral("Brieftyp")).toString(), QStringLiteral("E"));
    EXPECT_EQ(vorlage->PutVorlage(QStringLiteral("Neu")), 8);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Vorlage")).toInt(), 4) << "a second call creates nothing";

    // A name stored in another case is found and stored in upper case from then on.
    EXPECT_EQ(vorlage->PutVorlage(QStringLiteral("einzel")), 3);
    EXPECT_EQ(stored(3, QStringLiteral("Vorlagename")).toString(), QStringLiteral("EINZEL"));

    // The name comes back both as return value and through the argument. For an unknown number
    // both are "@FAIL@", so the "SAMMEL" of the call before does not linger in the variable.
    QString name;
    EXPECT_EQ(vorlage->GetVorlagenname(5, name), QStringLiteral("SAMMEL"));
    EXPECT_EQ(name, QStringLiteral("SAMMEL"));
    EXPECT_EQ(vorlage->GetVorlagenname(99, name), QStringLiteral("@FAIL@"));
    EXPECT_EQ(name, QStringLiteral("@FAIL@"));
    EXPECT_EQ(vorlage->GetVorlagenr(QStringLiteral("ALT")), 7);
    EXPECT_EQ(vorlage->GetVorlagenr(QStringLiteral("FEHLT")), -1);
    // Asking for an unknown number or name is answered by the return value alone and leaves no
    // line in the memo.
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TemplateTest, NamesKeepTheirLettersAndFindTheirFiles)
{
    saveTemplate(QStringLiteral("Mahnung_äöüß.docx"), plainLetter(QStringLiteral("{Anrede}")));
    // QString::toUpper() would turn "ß" into "SS". The stored name is expected to keep the "ß"
    // while "äöü" become "ÄÖÜ", since a name with "SS" would lead to a different file.
    const int sharp = vorlage->PutVorlage(QStringLiteral(" Mahnung_äöüß "));
    ASSERT_GT(sharp, 0) << memo.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(sharp, QStringLiteral("Vorlagename")).toString(), QStringLiteral("MAHNUNG_ÄÖÜß"));
    // The same name with the umlauts in the other case must find the row again, whatever the
    // stored spelling; a new number here would mean a duplicate template.
    EXPECT_EQ(vorlage->PutVorlage(QStringLiteral("mahnung_ÄÖÜß")), sharp);
    // "SS" is another name, as it is another file.
    const int doubleS = vorlage->PutVorlage(QStringLiteral("Mahnung_ÄÖÜSS"));
    EXPECT_GT(doubleS, 0);
    EXPECT_NE(doubleS, sharp);
    EXPECT_EQ(stored(doubleS, QStringLiteral("Vorlagename")).toString(), QStringLiteral("MAHNUNG_ÄÖÜSS"));

    // After a restart the stored names are found again, and the check finds the file of "ß".
    makeClasses();
    EXPECT_EQ(vorlage->GetVorlagenr(QStringLiteral("MAHNUNG_ÄÖÜß")), sharp);
    {
        // As the plausibility run checks, collecting every finding.
        const NonInteractiveScope quiet;
        // One missing file is enough for -1, yet the check goes on to the other template: its
        // inventory is asserted below.
        EXPECT_EQ(vorlage->Plausi(false, false), -1) << "the file of MAHNUNG_ÄÖÜSS is missing";
    }
    EXPECT_TRUE(memoHas(QStringLiteral("  Vorlage MAHNUNG_ÄÖÜSS ist in der Vorlagen-Tabelle hinterlegt, aber im Vorlagen-Ordner nicht mehr vorhanden.")))
        << memo.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(memoHas(QStringLiteral("  Vorlage MAHNUNG_ÄÖÜß ist in der Vorlagen-Tabelle hinterlegt")));
    EXPECT_EQ(rowsOf(sharp), Rows({"1:Spk_Name", "2:Ber_Name", "5:Anrede"})) << "inventoried from Mahnung_äöüß.docx";
}

TEST_P(TemplateTest, ANameMustNameAFileInsideTheTemplateFolder)
{
    // The rule is about leaving the folder, not about the characters: two dots are refused as a
    // whole name or as a path step, but accepted between letters.
    const int dotted = vorlage->PutVorlage(QStringLiteral("Kredit..Alt"));
    EXPECT_GT(dotted, 0) << "dots inside a name are allowed";
    EXPECT_EQ(stored(dotted, QStringLiteral("Vorlagename")).toString(), QStringLiteral("KREDIT..ALT"));
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join(QLatin1Char('\n')).toStdString();

    for (const QString &name : {QStringLiteral("../AUSSEN"), QStringLiteral(".."), QStringLiteral("."), QStringLiteral("Briefe/KREDIT"),
                                QStringLiteral("Briefe\\KREDIT"), QStringLiteral("   ")}) {
        // Cleared in each round, so the memo check below cannot be met by the message for the name
        // before.
        memo.lines.clear();
        // The message is built from the trimmed name. The last case, three blanks, is therefore
        // reported as an empty name. The report is raised to the caller and also written to the
        // memo, and both are checked.
        EXPECT_EQ(raisedReport([&] { vorlage->PutVorlage(name); }), "FEHLER - clsVorlage: Fehlercode 102; " + TVorlage::InvalidNameText(name.trimmed()))
            << name.toStdString();
        EXPECT_TRUE(memoHas(TVorlage::InvalidNameText(name.trimmed()))) << memo.lines.join(QLatin1Char('\n')).toStdString();
    }
    // The one row is KREDIT..ALT from above; a refused name must fail before anything is inserted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Vorlage")).toInt(), 1) << "nothing else was stored";
}

TEST_P(TemplateTest, InventarRecordsTheFieldsOfEachSection)
{
    // The rows are written as "section:name", the form rowsOf() returns, and seite2 is the
    // expected value of the column of that name.
    struct Case {
        const char *label;
        DocxFixture fixture;
        bool seite2;
        Rows rows;
    };
    const QList<Case> cases = {
        {"different first page", letterWithPage2(), true,
         {"1:Spk_Name", "1:Adresse", "2:Ber_Name", "3:Name", "3:Brief_Datum", "4:Ber_Name", "5:Anrede", "5:Name", "5:§18_KUNDE_NAME"}},
        {"same header and footer on every page", plainLetter(QStringLiteral("{Anrede} {Datum1}")), false,
         {"1:Spk_Name", "2:Ber_Name", "5:Anrede", "5:Datum1"}},
    };
    int nr = 0;
    // Template numbers follow the order of the cases, 1 for the letter with a second page and 2
    // for the plain one. The questions after the loop depend on that order.
    for (const Case &c : cases) {
        ++nr;
        const QString name = QStringLiteral("VORLAGE%1").arg(nr);
        insertTemplate(nr, name);
        saveTemplate(name + QStringLiteral(".docx"), c.fixture);
        // Two days back, the date differs from the moment the file was saved. The 250 ms are there
        // to shift the milliseconds away from those of the current time; the stored date is
        // expected without them, so 10:20:30.750 would be stored as 10:20:30.
        const QDateTime date = QDateTime::currentDateTime().addDays(-2).addMSecs(-250);
        setFileDate(file(name + QStringLiteral(".docx")), date);
        // The row was inserted directly, so the classes are made anew before Inventar() is asked
        // for its number.
        makeClasses();

        ASSERT_EQ(vorlage->Inventar(nr, file(name + QStringLiteral(".docx"))), 1) << c.label;
        EXPECT_EQ(rowsOf(nr), c.rows) << c.label << ": " << show(rowsOf(nr));
        EXPECT_EQ(stored(nr, QStringLiteral("Seite2")).toBool(), c.seite2) << c.label;
        EXPECT_EQ(vorlage->HasPage2(nr), c.seite2) << c.label;
        EXPECT_EQ(stored(nr, QStringLiteral("Datum")).toDateTime(), date.addMSecs(-date.time().msec())) << c.label;
    }
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join(QLatin1Char('\n')).toStdString();

    // What the letter filling asks of the inventory.
    EXPECT_TRUE(vorlageFeld->HasAbschnitt(1, 3));
    EXPECT_FALSE(vorlageFeld->HasAbschnitt(2, 3));
    // Field names are compared without case, but the section has to match: Anrede stands in the
    // body of template 1 and is therefore not used in section 1.
    EXPECT_TRUE(vorlageFeld->IsUsed(1, 5, QStringLiteral("§18_kunde_name")));
    EXPECT_FALSE(vorlageFeld->IsUsed(1, 1, QStringLiteral("Anrede")));
    // Datum1 occurs in template 2 alone. That makes it the probe for the filter: found without
    // one, not found while the rows are limited to template 1, and found again once the filter is
    // cleared.
    EXPECT_TRUE(vorlageFeld->IsUsedAnywhere(QStringLiteral("DATUM1")));
    ASSERT_EQ(vorlageFeld->AddFilter(1), 1);
    EXPECT_FALSE(vorlageFeld->IsUsedAnywhere(QStringLiteral("Datum1"))) << "only the filtered template's rows are read";
    ASSERT_EQ(vorlageFeld->ClearFilter(), 1);
    EXPECT_TRUE(vorlageFeld->IsUsedAnywhere(QStringLiteral("Datum1")));
}

TEST_P(TemplateTest, FillVorlageAddsOnlyWhatIsNotListedAndToleratesAMissingFile)
{
    insertTemplate(1, QStringLiteral("BRIEF"));
    // Two rows to begin with: ANREDE is also in the file but spelt differently, and Alt is in no
    // section of it.
    db().exec(QStringLiteral("INSERT INTO VorlageFeld (Vorlagenr, AbschnittNr, FeldName) VALUES (1, 5, 'ANREDE'), (1, 4, 'Alt')"));
    saveTemplate(QStringLiteral("Brief.docx"), plainLetter(QStringLiteral("{Anrede} {Name}")));
    makeClasses();

    // Starts as true so that the false expected below can come from nowhere but the call.
    bool hasPage2 = true;
    // The path's file name in another case still finds the file.
    ASSERT_EQ(vorlageFeld->FillVorlage(1, file(QStringLiteral("BRIEF.docx")), hasPage2), 1);
    EXPECT_FALSE(hasPage2);
    // Three rows are added to the two. "{Anrede}" finds ANREDE in section 5 and adds no second
    // row, and Alt stays although the file no longer uses it, because FillVorlage() does not
    // delete. Removing stale rows needs ClearVorlage() first.
    EXPECT_EQ(rowsOf(1), Rows({"1:Spk_Name", "2:Ber_Name", "4:Alt", "5:ANREDE", "5:Name"})) << show(rowsOf(1));
    EXPECT_TRUE(vorlageFeld->IsUsed(1, 5, QStringLiteral("Name"))) << "the rows read include the new ones";

    const QString missing = file(QStringLiteral("FEHLT.docx"));
    // A missing file counts as success: the user gets an information message, and the five rows
    // stay as they are.
    EXPECT_EQ(vorlageFeld->FillVorlage(1, missing, hasPage2), 1);
    EXPECT_EQ(ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Vorlage \"%1\" nicht gefunden.").arg(missing)});
    EXPECT_EQ(rowsOf(1).size(), 5);

    // Clears the table and the rows held in memory alike; the last check would still find Name if
    // the latter were forgotten.
    ASSERT_EQ(vorlageFeld->ClearVorlage(1), 1);
    EXPECT_TRUE(rowsOf(1).isEmpty());
    EXPECT_FALSE(vorlageFeld->IsUsed(1, 5, QStringLiteral("Name")));
}

TEST_P(TemplateTest, PlausiReinventoriesATemplateWhoseFileDateChangedToTheSecond)
{
    insertTemplate(1, QStringLiteral("BRIEF"));
    const QString path = file(QStringLiteral("brief.docx"));
    saveTemplate(QStringLiteral("brief.docx"), plainLetter(QStringLiteral("{Anrede}")));
    // The 100 ms give room to move within the second: adding 800 ms ends at 30.900, still second
    // 30.
    const QDateTime date = QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 100));
    setFileDate(path, date);
    makeClasses();
    // The first argument allows missing files to be created, the second limits the check to the
    // inventory. A template without a stored date differs from its file in any case, so the first
    // run takes the inventory.
    ASSERT_EQ(vorlage->Plausi(false, false), 1);
    EXPECT_TRUE(memoHas(QStringLiteral("  Vorlage BRIEF wurde geändert und wird neu inventarisiert."))) << "never inventoried";
    EXPECT_EQ(rowsOf(1), Rows({"1:Spk_Name", "2:Ber_Name", "5:Anrede"}));

    // Changed within the same second: the database keeps no more of the date, so nothing happens.
    memo.lines.clear();
    // The content really changes here while the second does not. The unchanged rows afterwards
    // prove that the date alone decides and the content is not compared.
    saveTemplate(QStringLiteral("brief.docx"), letterWithPage2());
    setFileDate(path, date.addMSecs(800));
    makeClasses();
    ASSERT_EQ(vorlage->Plausi(false, false), 1);
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rowsOf(1), Rows({"1:Spk_Name", "2:Ber_Name", "5:Anrede"}));

    // One second later: the old rows are replaced, date and second page follow the file.
    setFileDate(path, date.addSecs(1));
    makeClasses();
    ASSERT_EQ(vorlage->Plausi(false, true), 1);
    EXPECT_EQ(memo.lines, QStringList{QStringLiteral("  Vorlage BRIEF wurde geändert und wird neu inventarisiert.")});
    EXPECT_EQ(rowsOf(1), Rows({"1:Spk_Name", "1:Adresse", "2:Ber_Name", "3:Name", "3:Brief_Datum", "4:Ber_Name", "5:Anrede", "5:Name",
                               "5:§18_KUNDE_NAME"}))
        << show(rowsOf(1));
    // The file's date is 10:20:31.100 and is stored without the 100 ms. If they were compared in
    // full, the template would look changed on each run.
    EXPECT_EQ(stored(1, QStringLiteral("Datum")).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 31)));
    EXPECT_TRUE(stored(1, QStringLiteral("Seite2")).toBool());
    EXPECT_EQ(vorlage->GetVorlageDatum(QStringLiteral("BRIEF")), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 31)));
    // An unknown template has no date to report; the marker DateNotSet() is returned and no error
    // raised.
    EXPECT_EQ(vorlage->GetVorlageDatum(QStringLiteral("FEHLT")), DateNotSet());
}

TEST_P(TemplateTest, PlausiCreatesAMissingTemplateFromEinzelbriefOnlyWhenAllowed)
{
    // The sample is saved in lower case although the messages call it Einzelbrief.docx, so finding
    // it must not depend on case.
    saveTemplate(QStringLiteral("einzelbrief.docx"), plainLetter(QStringLiteral("{Name}")));
    insertTemplate(1, QStringLiteral("NEU"));
    insertTemplate(2, QStringLiteral("INAKTIV"), false);
    // PutVorlage() would refuse this name, so the row is inserted directly. It shows that the
    // check itself also keeps to the template folder.
    insertTemplate(3, QStringLiteral("../AUSSEN"));
    makeClasses();

    {
        // The plausibility run collects every finding.
        const NonInteractiveScope quiet;
        // NEU and ../AUSSEN both lack a file. Inside the quiet scope these errors are collected
        // and the run ends with -1; outside it the first one is raised to the caller, as below.
        ASSERT_EQ(vorlage->Plausi(false, false), -1);
    }
    const QString missingText = QStringLiteral(" ist in der Vorlagen-Tabelle hinterlegt, aber im Vorlagen-Ordner nicht mehr vorhanden.");
    EXPECT_TRUE(memoHas(QStringLiteral("FEHLER:   Vorlage NEU") + missingText)) << memo.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(memoHas(QStringLiteral("INAKTIV"))) << "inactive templates are not checked";
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("NEU.docx"))));

    // Creating is a command of the maintenance: the first error stops the check there.
    memo.lines.clear();
    // NEU is created before the error of ../AUSSEN ends the run. The created file and its
    // inventory remain, as the checks below show.
    EXPECT_EQ(raisedReport([&] { vorlage->Plausi(true, false); }), "FEHLER - clsVorlage: Fehlercode 113;   Vorlage ../AUSSEN" + missingText)
        << "the name leading out of the folder is still missing";
    EXPECT_TRUE(memoHas(QStringLiteral("  Vorlage NEU ist in der Vorlagen-Tabelle hinterlegt, aber im Vorlagen-Ordner nicht vorhanden. -> Vorlage wurde erzeugt.")));
    EXPECT_TRUE(memoHas(QStringLiteral("FEHLER:   Vorlage ../AUSSEN") + missingText));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("NEU.docx"))));
    // The path of the file that would appear if "../" were followed: AUSSEN.docx next to the
    // temporary folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder.path()).dir().filePath(QStringLiteral("AUSSEN.docx"))));
    // The rows are those of the sample, whose body holds {Name}, which shows that NEU.docx is a
    // copy of it.
    EXPECT_EQ(rowsOf(1), Rows({"1:Spk_Name", "2:Ber_Name", "5:Name"})) << "the new file is inventoried at once";

    // Without a sample to copy from, the check stops with an error.
    memo.lines.clear();
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("einzelbrief.docx"))));
    // The name leading out of the folder is taken away: its error would stop the check before.
    db().exec(QStringLiteral("DELETE FROM Vorlage WHERE Vorlagenr = 3"));
    insertTemplate(4, QStringLiteral("NOCHEINE"));
    makeClasses();
    // The beginning alone is compared, because the message goes on after the part given here.
    EXPECT_TRUE(raisedReport([&] { vorlage->Plausi(true, false); })
                    .startsWith("FEHLER - clsVorlage: Fehlercode 106;   Vorlage NOCHEINE kann nicht erzeugt werden: die Vorlage Einzelbrief.docx fehlt"));
    EXPECT_TRUE(memoHas(QStringLiteral("Fehlercode 106 -   Vorlage NOCHEINE kann nicht erzeugt werden: die Vorlage Einzelbrief.docx fehlt")))
        << memo.lines.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TemplateTest, ABadTemplateFileIsNamedAndChangesNothing)
{
    // The cases fail at successive steps: opening the archive, finding the main document in it and
    // parsing its XML. For the last one the reason checked is merely the file name, since the
    // parser's own wording is not pinned down.
    struct Case {
        const char *label;
        QByteArray content;
        const char *reason;
    };
    const QList<Case> cases = {
        {"no ZIP archive", "Das ist kein Word-Dokument.", "ist kein Word-Dokument im DOCX-Format"},
        {"no main document", DocxFixture::zip({{QStringLiteral("[Content_Types].xml"), "<Types/>"}}), "enthält kein Word-Hauptdokument"},
        {"malformed body", DocxFixture().body(QStringLiteral("<w:p><w:r><w:t>{Name}</w:p>")).bytes(), "BRIEF.docx"},
    };
    insertTemplate(1, QStringLiteral("BRIEF"));
    const QString path = file(QStringLiteral("BRIEF.docx"));
    saveTemplate(QStringLiteral("BRIEF.docx"), plainLetter(QStringLiteral("{Anrede}")));
    setFileDate(path, QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
    makeClasses();
    // A good inventory comes first, so that "changes nothing" can be checked against real rows and
    // a real date.
    ASSERT_EQ(vorlage->Inventar(1, path), 1);
    const Rows before = rowsOf(1);

    for (const Case &c : cases) {
        memo.lines.clear();
        ASSERT_TRUE(writeFile(path, c.content));
        // Differs from the stored 2 January, so the later Plausi() run has a reason to read the
        // broken file instead of passing it over as unchanged.
        setFileDate(path, QDateTime(QDate(2024, 6, 7), QTime(9, 0)));
        makeClasses();
        const QString raised = raisedReport([&] { vorlage->Inventar(1, path); });
        // The number before "Fehler" is the template's number and not a count; for template 2 the
        // message begins with "2 Fehler".
        EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsVorlageFeld: Fehlercode 103; 1 Fehler: "))) << raised.toStdString();
        EXPECT_TRUE(raised.contains(QString::fromUtf8(c.reason))) << c.label << ": " << raised.toStdString();
        // The error comes from clsVorlageFeld, and Inventar(), which passes it on, adds no second
        // line of its own.
        ASSERT_EQ(memo.lines.size(), 1) << c.label << ": " << memo.lines.join(QLatin1Char('\n')).toStdString();
        const QString line = memo.lines.first();
        EXPECT_TRUE(line.startsWith(QStringLiteral("clsVorlageFeld: Fehlercode 103 - 1 Fehler: "))) << line.toStdString();
        EXPECT_TRUE(line.contains(path)) << c.label << ": " << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.reason))) << c.label << ": " << line.toStdString();
        // The date has to stay with the rows: if the new one were stored in spite of the failure,
        // the template would count as inventoried and the next check would skip it.
        EXPECT_EQ(rowsOf(1), before) << c.label;
        EXPECT_EQ(stored(1, QStringLiteral("Datum")).toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(8, 0))) << c.label;

        // The plausibility run reports the template, and again next time, as its date still differs.
        memo.lines.clear();
        // The scope ends with the round, so the Inventar() call of the next case runs outside it
        // and raises its error again.
        const NonInteractiveScope quiet;
        EXPECT_EQ(vorlage->Plausi(false, false), -1) << c.label;
        EXPECT_TRUE(memoHas(QStringLiteral("clsVorlage: Fehlercode 105 - 1"))) << memo.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rowsOf(1), before) << c.label;
    }
}

TEST_P(TemplateTest, ARefusedInventoryRowLeavesTheLastInventoryInTheTableAndInTheRowsRead)
{
    insertTemplate(1, QStringLiteral("BRIEF"));
    const QString path = file(QStringLiteral("BRIEF.docx"));
    saveTemplate(QStringLiteral("BRIEF.docx"), plainLetter(QStringLiteral("{Anrede}")));
    setFileDate(path, QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
    makeClasses();
    ASSERT_EQ(vorlage->Inventar(1, path), 1);
    const Rows before = rowsOf(1);

    // The template gains a field whose row the database refuses.
    saveTemplate(QStringLiteral("BRIEF.docx"), plainLetter(QStringLiteral("{Anrede} {Name}")));
    setFileDate(path, QDateTime(QDate(2024, 6, 7), QTime(9, 0)));
    // The condition hits the new field alone. The other rows of the letter can be written, so the
    // failure comes in the middle of the work and there is something to take back.
    refuseWrite(db(), QStringLiteral("VorlageFeld"), QStringLiteral("INSERT"), QStringLiteral("NEW.FeldName = 'Name'"));
    makeClasses();
    // Makes sure the rows are in memory before the failure. Without this read the checks at the
    // end could pass just because the rows were loaded for the first time afterwards.
    ASSERT_TRUE(vorlageFeld->IsUsed(1, 5, QStringLiteral("Anrede")));

    EXPECT_EQ(raisedReport([&] { vorlage->Inventar(1, path); }), "FEHLER - clsVorlageFeld: Fehlercode 102; Fehler beim Erstellen von Name");
    EXPECT_EQ(memo.lines, QStringList{QStringLiteral("clsVorlageFeld: Fehlercode 102 - Fehler beim Erstellen von Name")});
    // The old rows had to make way for the new inventory, and their return shows that deleting and
    // inserting are one unit. The date belongs to that unit as well and is still that of January.
    EXPECT_EQ(rowsOf(1), before) << show(rowsOf(1));
    EXPECT_EQ(stored(1, QStringLiteral("Datum")).toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
    // The rows the letter filling asks are read again after the unit was taken back.
    EXPECT_TRUE(vorlageFeld->IsUsed(1, 5, QStringLiteral("Anrede")));
    EXPECT_FALSE(vorlageFeld->IsUsed(1, 5, QStringLiteral("Name")));
}

TEST_P(TemplateTest, ADocTemplateIsReadThroughTheDocumentSession)
{
    // The extension from the settings decides which files belong to the templates, so it is
    // switched before the classes are made.
    ASSERT_EQ(ini->xSystemSettings.xWordExt->Write(QStringLiteral(".doc")), 1);
    int stops = 0;
    int made = 0;
    // The lambda holds references to both counters. It runs when a session is needed, so made
    // tells how many were created and stops how often one was ended.
    documentSession().factory().setStandIn([&] {
        ++made;
        return std::make_unique<CopyingSession>(&stops);
    });
    insertTemplate(1, QStringLiteral("ALTBRIEF"));
    insertTemplate(2, QStringLiteral("KAPUTT"));
    ASSERT_TRUE(writeFile(file(QStringLiteral("AltBrief.doc")), letterWithPage2().bytes()));
    ASSERT_TRUE(writeFile(file(QStringLiteral("kaputt.doc")), plainLetter(QStringLiteral("{Name}")).bytes()));
    makeClasses();

    ASSERT_EQ(vorlage->Inventar(1, file(QStringLiteral("AltBrief.doc"))), 1);
    // The same nine rows the letter gives as a .docx: the way through the conversion must not
    // change the inventory.
    EXPECT_EQ(rowsOf(1).size(), 9) << show(rowsOf(1));
    EXPECT_TRUE(vorlage->HasPage2(1));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(stops, 1) << "the session started for the conversion is stopped again";
    EXPECT_FALSE(documentSession().isRunning());

    // The converter's own message reaches the caller, preceded by the number of the template, here
    // 2.
    EXPECT_EQ(raisedReport([&] { vorlage->Inventar(2, file(QStringLiteral("kaputt.doc"))); }),
              QStringLiteral("FEHLER - clsVorlageFeld: Fehlercode 103; 2 Fehler: Die Datei \"%1\" kann nicht umgewandelt werden.")
                  .arg(file(QStringLiteral("kaputt.doc"))));
    EXPECT_FALSE(documentSession().isRunning()) << "the session is stopped on the way out of the failure as well";
    EXPECT_TRUE(memoHas(QStringLiteral("Die Datei \"%1\" kann nicht umgewandelt werden.").arg(file(QStringLiteral("kaputt.doc")))))
        << memo.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rowsOf(2).isEmpty());

    // A session that was running already, as in a letter run, keeps running.
    ASSERT_EQ(documentSession().start(), 1);
    // Taken as a baseline because the two runs before have already raised the counter. Whoever
    // starts the session ends it: Inventar() stops one it started itself and leaves alone one it
    // found running.
    const int stopsBefore = stops;
    ASSERT_EQ(vorlage->Inventar(1, file(QStringLiteral("AltBrief.doc"))), 1);
    EXPECT_TRUE(documentSession().isRunning());
    EXPECT_EQ(stops, stopsBefore);
    // Ended here, while the count its stand-in reports to still exists.
    documentSession().stop();
}

TEST_P(TemplateTest, TemplateColumnsAndAttachmentDocuments)
{
    insertTemplate(1, QStringLiteral("BRIEF"));
    insertTemplate(2, QStringLiteral("MAHNUNG"));
    saveTemplate(QStringLiteral("BRIEF.docx"), plainLetter(QStringLiteral("{Name}")));
    saveTemplate(QStringLiteral("MAHNUNG.docx"), plainLetter(QStringLiteral("{Name}")));
    // Attachments without a folder of their own are looked for in Dokumentanhang below the
    // template folder.
    const QString attachments = file(QStringLiteral("Dokumentanhang"));
    ASSERT_TRUE(QDir().mkpath(attachments));
    ASSERT_TRUE(writeFile(QDir(attachments).filePath(QStringLiteral("Merkblatt.pdf")), "%PDF-1.4"));
    // Letter 10 uses template 1, which gets an attachment below, and letter 11 uses template 2,
    // which does not.
    db().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Vorlagenr) VALUES (10, 1), (11, 2)"));
    makeClasses();

    QString typ;
    EXPECT_EQ(vorlage->SetBriefTyp(1, QStringLiteral("B")), 1);
    EXPECT_EQ(vorlage->GetBriefTyp(1, typ), QStringLiteral("B"));
    // Template 9 does not exist. Writing and reading its type fail with different numbers, 107 and
    // 109, each with the template number as detail.
    EXPECT_EQ(raisedReport([&] { vorlage->SetBriefTyp(9, QStringLiteral("B")); }), "FEHLER - clsVorlage: Fehlercode 107; 9");
    EXPECT_EQ(raisedReport([&] { vorlage->GetBriefTyp(9, typ); }), "FEHLER - clsVorlage: Fehlercode 109; 9");
    // The argument is set to the failure marker although the call ended by raising, so the "B"
    // from before cannot be taken for the answer.
    EXPECT_EQ(typ, QStringLiteral("@FAIL@"));
    EXPECT_TRUE(memoHas(QStringLiteral("clsVorlage: Fehlercode 107 - 9")));
    EXPECT_TRUE(memoHas(QStringLiteral("clsVorlage: Fehlercode 109 - 9")));

    EXPECT_EQ(vorlage->SetGroupIdentMahnstufe(2, QStringLiteral("BRIEF"), QStringLiteral("2")), 1);
    // The preset text tells "set to the value" from "left alone". GetGroupIdent() does the first
    // for template 2 and the second for the unknown 9, unlike GetBriefTyp().
    QString groupIdent = QStringLiteral("unverändert");
    QString mahnstufe;
    vorlage->GetGroupIdent(2, groupIdent);
    vorlage->GetMahnstufe(2, mahnstufe);
    EXPECT_EQ(groupIdent, QStringLiteral("BRIEF"));
    EXPECT_EQ(mahnstufe, QStringLiteral("2"));
    groupIdent = QStringLiteral("unverändert");
    vorlage->GetGroupIdent(9, groupIdent);
    EXPECT_EQ(groupIdent, QStringLiteral("unverändert"));

    // The name is matched without case. An unknown name gives -1 and raises nothing.
    EXPECT_EQ(vorlage->SwitchVorlage(QStringLiteral("mahnung"), false), 1);
    EXPECT_FALSE(stored(2, QStringLiteral("Aktiv")).toBool());
    EXPECT_EQ(vorlage->SwitchVorlage(QStringLiteral("FEHLT"), false), -1);

    // The attachment document: stored, found without regard to case, checked by the template check.
    EXPECT_EQ(vorlage->SetVorlagenDokument(1, QStringLiteral("merkblatt.PDF"), QString(), 2, true), 1);
    QString name, pfad;
    // The presets are the opposite of what is expected, so a value that was not written would
    // show.
    int seiten = -1;
    bool drucken = false;
    EXPECT_EQ(vorlage->GetVorlagenDokument(1, name, pfad, seiten, drucken), 1);
    EXPECT_EQ(name, QStringLiteral("merkblatt.PDF"));
    EXPECT_EQ(pfad, QString());
    EXPECT_EQ(seiten, 2);
    EXPECT_TRUE(drucken);
    drucken = true;
    // Not found is 0 here and no error. The page count is reset to 0, which is why the print flag
    // was set to true before: it has to come through unchanged.
    EXPECT_EQ(vorlage->GetVorlagenDokument(9, name, pfad, seiten, drucken), 0);
    EXPECT_EQ(seiten, 0);
    EXPECT_TRUE(drucken) << "the caller's print flag stays";

    QString anhang;
    EXPECT_TRUE(vorlage->GetDokumentVorlagenAnhang(10, anhang));
    // The stored name is "merkblatt.PDF", yet the path carries the spelling of the file on disk,
    // so it can be opened on a file system that tells case apart.
    EXPECT_EQ(anhang, QDir(attachments).filePath(QStringLiteral("Merkblatt.pdf")));
    EXPECT_FALSE(vorlage->GetDokumentVorlagenAnhang(11, anhang)) << "the template has no attachment document";
    EXPECT_FALSE(vorlage->GetDokumentVorlagenAnhang(99, anhang)) << "no such letter";

    memo.lines.clear();
    EXPECT_EQ(vorlage->Plausi(false, false), 1);
    // Setting a name does not look for the file; the missing attachment is noticed by the next
    // Plausi().
    EXPECT_EQ(vorlage->SetVorlagenDokument(1, QStringLiteral("Fehlt.pdf"), QString(), 1, false), 1);
    EXPECT_EQ(vorlage->Plausi(false, false), -1);
    EXPECT_TRUE(memoHas(QStringLiteral("  Bei Vorlage BRIEF ist das Anhangsdokument ") + attachments
                        + QStringLiteral("/Fehlt.pdf in der Vorlagen-Tabelle hinterlegt, aber nicht vorhanden.")))
        << memo.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(vorlage->Plausi(false, true), 1) << "only the inventory is checked";

    // An unknown template gives -1 and an error message to the user, unlike SetBriefTyp(), which
    // raises a report.
    EXPECT_EQ(vorlage->SetVorlagenDokument(9, QStringLiteral("x.pdf"), QString(), 1, false), -1);
    EXPECT_EQ(ui.texts(QStringLiteral("error")),
              QStringList{QStringLiteral("Dokumente zur Vorlage konnte nicht gesspeichert werden, da die Vorlage nicht gefunden wurde.")});

    // The catalogue's descriptions.
    QString text = QStringLiteral("leer");
    // Looked up without case. An unknown field leaves the argument as it was, so callers can
    // preset a default.
    feld->GetDescr(QStringLiteral("spk_name"), text);
    EXPECT_EQ(text, QStringLiteral("Beschreibung von Spk_Name"));
    text = QStringLiteral("leer");
    feld->GetDescr(QStringLiteral("Unbekannt"), text);
    EXPECT_EQ(text, QStringLiteral("leer"));
}

TEST_P(TemplateTest, AttachmentPaths)
{
    struct Case {
        QString folder;
        QString name;
        QString path;
    };
    // The expected path for an empty folder: Dokumentanhang below the template folder from the
    // settings. None of these files exists, so the path is put together without looking at the
    // disk and keeps the given spelling.
    const QString attachments = QDir(folder.path()).filePath(QStringLiteral("Dokumentanhang/"));
    const QList<Case> cases = {
        {QString(), QStringLiteral("Merkblatt.pdf"), attachments + QStringLiteral("Merkblatt.pdf")},
        {QStringLiteral("/daten/anhang"), QStringLiteral("a.pdf"), QStringLiteral("/daten/anhang/a.pdf")},
        {QStringLiteral("/daten/anhang/"), QStringLiteral("a.pdf"), QStringLiteral("/daten/anhang/a.pdf")},
        {QStringLiteral("/daten/anhang"), QStringLiteral("   "), QString()},
    };
    // A folder with or without its final slash gives the same path with one slash. A name of
    // blanks gives an empty path and not the bare folder.
    for (const Case &c : cases)
        EXPECT_EQ(TVorlage::CreateDokumentFilePath(c.folder, c.name), c.path) << c.folder.toStdString() << " + " << c.name.toStdString();
}

// A TEST_P does not run until its suite is instantiated with parameters; this line does so for the
// databases.
KELMIRAD_BACKENDS(TemplateTest);
