/*
 * Runs short scripts through TDBUpdate and TdbCorrect and checks rows, messages and the version
 * reached. A script consists of sections headed by a version in brackets; a test sets the starting
 * version with setVersion(), writes its script with script() and looks into the table UpdTest to
 * see which statements took effect. The version is kept in Ini row 9 and in CentralVar(), and
 * setVersion() sets both before the update is made. The later tests build a tree of archived runs
 * on disk and let a procedure called from a script sort it into folders.
 */
#include "CentralVar.h"
#include "clsdbCorrect.h"
#include "DBUpdate.h"
#include "MainDatabaseFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kelmirad;
using namespace kelmirad::test;

namespace {

const QString Rollback = QStringLiteral("\rRollback für Updateprozedur wird versucht.");

QString failed(const QString &version, const QString &text)
{
    return QStringLiteral("Datenbank konnte NICHT auf Version ") + version + QStringLiteral(" aktualisiert werden.\r") + text + Rollback;
}

class DBUpdateTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A skip or a fatal failure in the base class ends just its own SetUp(), so it has to be
        // asked for here before db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec(QStringLiteral("CREATE TABLE UpdTest (x VARCHAR(20))"));
        db().invalidate();
    }

    // Overwrites the script of an earlier call in the same test, so a path returned before now
    // leads to the new text. The bytes go to disk unchanged. EXPECT stands here because ASSERT
    // cannot be used in a function that returns a value.
    QString script(const QByteArray &text)
    {
        const QString path = testDatabase->folder() + QStringLiteral("/DBUpdateScript.sql");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    // Sets the row and the value in memory together, so that a case starts with the two in
    // agreement; the grammar test compares both again afterwards.
    void setVersion(const QString &version)
    {
        db().exec(QStringLiteral("UPDATE Ini SET WertAlpha = ? WHERE IniKey = 9"), {version});
        CentralVar().IniRec.DBVersion = version;
    }

    QString storedVersion() { return scalar(QStringLiteral("SELECT WertAlpha FROM Ini WHERE IniKey = 9")).toString(); }

    QStringList rows()
    {
        QStringList values;
        QSqlQuery q = db().exec(QStringLiteral("SELECT x FROM UpdTest ORDER BY x"));
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
};

struct GrammarCase {
    const char *name;
    const char *script;
    const char *start;
    int result;
    const char *version;   // in Ini and in memory afterwards
    QStringList rows;
};

TEST_P(DBUpdateTest, ScriptGrammarRunsTheNewerSectionsStatementByStatement)
{
    // Two cases traced. SET TERM ^ ; makes ^ the delimiter, so the ';' in 'a;b' no longer ends the
    // statement, and SET TERM ; ^ brings ';' back for the row 'c'. With sections 130621 and
    // 140960, the first is finished and its version stored; the second inserts 'b', fails on the
    // next statement and is undone as a whole, which leaves 130621 and the row 'a'. A section
    // equal to the starting version 130620 is skipped, since just newer ones run.
    const QList<GrammarCase> cases = {
        {"comment lines dropped, // inside a line kept",
         "[140960]\nINSERT INTO UpdTest (x)\n  // a remark inside the statement\nVALUES ('http://a');\n// INSERT INTO UpdTest (x) VALUES ('no');\n",
         "130620", 1, "140960", {"http://a"}},
        {"SET TERM with ';' inside a statement",
         "[140960]\nSET TERM ^ ;\nINSERT INTO UpdTest (x) VALUES ('a;b')^\nSET TERM ; ^\nINSERT INTO UpdTest (x) VALUES ('c');\n",
         "130620", 1, "140960", {"a;b", "c"}},
        {"delimiter ';' again in the next section",
         "[140950]\nSET TERM ^ ;\nINSERT INTO UpdTest (x) VALUES ('a')^\n[140960]\nINSERT INTO UpdTest (x) VALUES ('b');INSERT INTO UpdTest (x) VALUES ('c')\n",
         "130620", 1, "140960", {"a", "b", "c"}},
        {"statement over lines without final delimiter, blank statements",
         "[140960]\n;;\nINSERT INTO UpdTest\n(x)\nVALUES ('d')\n\n",
         "130620", 1, "140960", {"d"}},
        {"text before the first header is never run",
         "INSERT INTO UpdTest (x) VALUES ('before');\nthis is no SQL\n[140960]\nINSERT INTO UpdTest (x) VALUES ('e');",
         "130620", 1, "140960", {"e"}},
        {"a section not newer than the database is skipped",
         "[130620]\nINSERT INTO UpdTest (x) VALUES ('old');\n[140960]\nINSERT INTO UpdTest (x) VALUES ('new');",
         "130620", 1, "140960", {"new"}},
        {"the second of two sections fails: the first stays with its version",
         "[130621]\nINSERT INTO UpdTest (x) VALUES ('a');\n[140960]\nINSERT INTO UpdTest (x) VALUES ('b');\nINSERT INTO Missing (x) VALUES (1);",
         "130620", -1, "130621", {"a"}},
        {"an unknown procedure fails its section",
         "[140960]\nINSERT INTO UpdTest (x) VALUES ('f');\n::UPDATE_PROCEDURE_CALL Nix\n",
         "130620", -1, "130620", {}},
    };
    for (const GrammarCase &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("DELETE FROM UpdTest"));
        setVersion(QString::fromLatin1(c.start));
        ui.clear();
        TDBUpdate update(db(), script(c.script));
        EXPECT_EQ(update.UpgradeDB(), c.result);
        EXPECT_EQ(storedVersion(), QString::fromLatin1(c.version));
        EXPECT_EQ(CentralVar().IniRec.DBVersion, QString::fromLatin1(c.version));
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(ui.texts("error").size(), c.result == 1 ? 0 : 1) << ui.texts().join("|").toStdString();
    }
}

TEST_P(DBUpdateTest, AFailingStatementShowsItsTextAndTheDriversReason)
{
    setVersion(QStringLiteral("130620"));
    TDBUpdate update(db(), script("[140960]\nINSERT INTO UpdTest (x) VALUES ('a');\nINSERT INTO Missing (x) VALUES (1);"));
    EXPECT_EQ(update.UpgradeDB(), -1);
    const QStringList errors = ui.texts("error");
    ASSERT_EQ(errors.size(), 1);
    // The driver's reason stands between the statement and the closing line, so the expected text
    // is built whole by failed() and cut at Rollback: the front is compared with startsWith() and
    // the end with endsWith().
    const QString start = failed(QStringLiteral("140960"), QStringLiteral("Fehler bei SQL : \r\nINSERT INTO Missing (x) VALUES (1) Fehler: "));
    EXPECT_TRUE(errors.first().startsWith(start.left(start.indexOf(Rollback)))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("issing"), Qt::CaseInsensitive));
    EXPECT_TRUE(errors.first().endsWith(Rollback));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_P(DBUpdateTest, AnUnknownProcedureIsNamed)
{
    setVersion(QStringLiteral("130620"));
    TDBUpdate update(db(), script("[140960]\n::UPDATE_PROCEDURE_CALL Nix"));
    EXPECT_EQ(update.UpgradeDB(), -1);
    EXPECT_EQ(ui.texts("error"), QStringList{failed(QStringLiteral("140960"), QStringLiteral("Update Procedure Nix nicht gefunden!"))});
}

TEST_P(DBUpdateTest, TheViewProcedureCalledInLowerCaseCreatesTheViewsAnew)
{
    setVersion(QStringLiteral("130620"));
    // Dropping a view first makes sure that finding it afterwards is the procedure's doing. The
    // call and the procedure's name are written in lower case on purpose, as neither may depend on
    // case.
    TDBUpdate update(db(), script("[140960]\nDROP VIEW vStBListe;\n::update_procedure_call dbupdateprocedure_views\n"));
    EXPECT_EQ(update.UpgradeDB(), 1) << ui.texts().join("|").toStdString();
    EXPECT_TRUE(db().hasView(QStringLiteral("vStBListe")));
    EXPECT_TRUE(db().hasView(QStringLiteral("DokumentEmpfaenger")));
    EXPECT_NO_THROW(db().exec(QStringLiteral("SELECT * FROM vStBListe")));
    EXPECT_EQ(storedVersion(), QStringLiteral("140960"));
}

TEST_P(DBUpdateTest, EntryVersions)
{
    const QString missing = testDatabase->folder() + QStringLiteral("/none/DBUpdateScript.sql");
    setVersion(QStringLiteral("140960"));
    EXPECT_EQ(TDBUpdate(db(), missing).UpgradeDB(), 1);
    EXPECT_TRUE(ui.texts().isEmpty());

    setVersion(QStringLiteral("150101"));
    // The section 160000 is newer than the database, yet it must not run, because a database
    // beyond the program's own version is turned away first.
    EXPECT_EQ(TDBUpdate(db(), script("[160000]\nINSERT INTO UpdTest (x) VALUES ('a');")).UpgradeDB(), -1);
    EXPECT_EQ(ui.texts("warning"), QStringList{QStringLiteral("Die Programmversion passt nicht zur Datenbankversion. \r\n"
                                                               "Bitte installieren Sie die aktuelle Programmversion.")});
    EXPECT_EQ(storedVersion(), QStringLiteral("150101"));

    // A missing script used to count as success, and every start offered the update again.
    ui.clear();
    setVersion(QStringLiteral("130620"));
    EXPECT_EQ(TDBUpdate(db(), missing).UpgradeDB(), -1);
    EXPECT_EQ(ui.texts("error"), QStringList{QStringLiteral("Update-Script DBUpdateScript.sql wurde nicht gefunden.")});
    EXPECT_EQ(storedVersion(), QStringLiteral("130620"));
    EXPECT_TRUE(rows().isEmpty());
}

// On SQLite the file is put back from a copy, whose path MyBackupDB() hands over in backup; on a
// server the path stays empty and the outcome must be the same.
TEST_P(DBUpdateTest, AFailedUpdateLeavesTheDatabaseAsBefore)
{
    setVersion(QStringLiteral("130620"));
    db().exec(QStringLiteral("INSERT INTO UpdTest (x) VALUES ('kept')"));
    QString backup;
    if (GetParam() == dbtSqlite) {
        ASSERT_TRUE(data->MyBackupDB(backup));
        ASSERT_TRUE(data->MyOpenDB(nullptr));
    }
    const QString failing = script("[130621]\nINSERT INTO UpdTest (x) VALUES ('a');\n[140960]\nINSERT INTO Missing (x) VALUES (1);");
    EXPECT_EQ(TdbCorrect(db(), failing).Update(backup), -1);
    const QStringList texts = ui.texts();
    ASSERT_EQ(texts.size(), 3) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.at(0).startsWith(QStringLiteral("Datenbank konnte NICHT auf Version 140960 aktualisiert werden.\rFehler bei SQL : ")));
    EXPECT_EQ(texts.at(1), QStringLiteral("Wegen vorhergehender Fehler startet das Datenbank-Rollback."));
    EXPECT_EQ(texts.at(2), QStringLiteral("Datenbankupdate fehlgeschlagen, alte Datenbank korrekt wieder hergestellt, das Programm wird beendet.\r"
                                          "Bitte kontaktieren Sie den Support."));
    if (GetParam() == dbtSqlite) {
        QFile restored(CentralVar().MDBFile);
        QFile saved(backup);
        ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(restored.readAll(), saved.readAll());
        ASSERT_TRUE(data->MyOpenDB(nullptr));
    }
    // The first section had written its version; the whole update is taken back all the same.
    EXPECT_EQ(storedVersion(), QStringLiteral("130620"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("kept")});
}

TEST_P(DBUpdateTest, ASuccessfulUpdateTellsWhetherTheProgramsVersionWasReached)
{
    setVersion(QStringLiteral("130620"));
    // The script ends at 130700, short of 140960. That still counts as success, with result 1, but
    // a warning names both versions. The second script goes on from 130700, and the rows 'a' and
    // 'b' show that the work of the first stayed.
    EXPECT_EQ(TdbCorrect(db(), script("[130700]\nINSERT INTO UpdTest (x) VALUES ('a');")).Update(QString()), 1);
    EXPECT_EQ(ui.texts("warning"),
              QStringList{QStringLiteral("Datenbank wurde auf die Version 130700 aktualisiert. \r\n"
                                         "Dabei handelt es sich aber nicht um die aktuelle Programmversion (= 140960)! \r\n"
                                         "Bitte das Update-Script prüfen und mit dem Support in Verbindung setzen.")});
    ui.clear();
    EXPECT_EQ(TdbCorrect(db(), script("[140960]\nINSERT INTO UpdTest (x) VALUES ('b');")).Update(QString()), 1);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Datenbank wurde auf Version 140960 aktualisiert.")});
    EXPECT_EQ(storedVersion(), QStringLiteral("140960"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_P(DBUpdateTest, AnOldVersionNoStepHandlesIsNamedAndLeftAsItIs)
{
    setVersion(QStringLiteral("2.7"));
    EXPECT_EQ(TdbCorrect(db(), script("[140960]\nINSERT INTO UpdTest (x) VALUES ('a');")).Update(QString()), -1);
    EXPECT_EQ(ui.texts("error"), QStringList{QStringLiteral("Die Datenbank hat die Version 2.7 und kann von diesem Programm nicht aktualisiert werden.\n"
                                                             "Die Datenbank wurde nicht verändert.")});
    EXPECT_EQ(storedVersion(), QStringLiteral("2.7"));
    EXPECT_TRUE(rows().isEmpty());
}

KELMIRAD_BACKENDS(DBUpdateTest);

// Adds an archive folder with old runs. Each run is an XML file with an info file of the same name
// beside it, and the procedure takes the day and the user from the info file.
class ArchiveProcedureTest : public DBUpdateTest {
protected:
    void SetUp() override
    {
        DBUpdateTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // m_archive ends with a slash so names can be appended; Ini row 7 gets the folder without
        // it.
        m_archive = testDatabase->folder() + QStringLiteral("/Archiv/");
        db().exec(QStringLiteral("DELETE FROM Ini WHERE IniKey = 7"));
        db().exec(QStringLiteral("INSERT INTO Ini (IniKey, Beschreibung, WertAlpha, WertNum, WertBoole) VALUES (7, 'Archiv', ?, 0, FALSE)"),
                  {m_archive.chopped(1)});
        setVersion(QStringLiteral("121201"));
        // Two runs, one with its files in the clerk's day folder, and one whose info has four lines.
        put(QStringLiteral("Archivierte Aktionen/00012.xml"), "<Aktion nr=\"12\"/>");
        put(QStringLiteral("Archivierte Aktionen/00012 Info.txt"), "01.05.2012\nadmin\n12\nSammelbrief\n03.04.2012 10:11:12\n40\nPC1\nmeier\n");
        put(QStringLiteral("meier/2012-04-03/a.docx"), "a");
        put(QStringLiteral("meier/2012-04-03/b.pdf"), "b");
        // The other form the procedure has to cope with: an ending in capitals, a number without
        // leading zeros, which becomes 00007, an ISO date and a ninth line in the info file.
        put(QStringLiteral("Archivierte Aktionen/7.XML"), "<Aktion nr=\"7\"/>");
        put(QStringLiteral("Archivierte Aktionen/7 Info.txt"), "2013-02-01\nadmin\n7\nEinzel\n2013-01-02T08:00:00\n1\nPC2\nhuber\nMit Text\n");
        put(QStringLiteral("Archivierte Aktionen/kurz.xml"), "<Aktion/>");
        put(QStringLiteral("Archivierte Aktionen/kurz Info.txt"), "01.05.2012\nadmin\n3\nKurz\n");
    }

    // Creates the folders on the way and replaces a file that is there already, which some tests
    // use to give a run another info file.
    void put(const QString &name, const QByteArray &content)
    {
        const QString path = m_archive + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    bool exists(const QString &name) const { return QFileInfo::exists(m_archive + name); }

    // Works once for each setVersion(): a successful run stores 130620, and the section is then no
    // longer newer.
    int run() { return TDBUpdate(db(), script("[130620]\n::UPDATE_PROCEDURE_CALL DBUpdateProcedure_130620\n")).UpgradeDB(); }

    QString m_archive;
};

// Each run with a complete info file ends in a folder named after its day and its five-digit
// number, with its files in Aktionsdateien below it. That folder is made for run 7 too, which has
// no files. The run with four info lines stays where it is.
TEST_P(ArchiveProcedureTest, OldArchivedRunsMoveIntoOneFolderEach)
{
    ASSERT_EQ(run(), 1) << ui.texts().join("|").toStdString();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join("|").toStdString();
    for (const char *name : {"Archivierte Aktionen/2012-04-03_00012/00012.xml", "Archivierte Aktionen/2012-04-03_00012/00012 Info.txt",
                             "Archivierte Aktionen/2012-04-03_00012/Aktionsdateien/a.docx",
                             "Archivierte Aktionen/2012-04-03_00012/Aktionsdateien/b.pdf",
                             "Archivierte Aktionen/2013-01-02_00007/00007.xml", "Archivierte Aktionen/2013-01-02_00007/00007 Info.txt",
                             "Archivierte Aktionen/2013-01-02_00007/Aktionsdateien", "Archivierte Aktionen/kurz.xml",
                             "Archivierte Aktionen/kurz Info.txt"})
        EXPECT_TRUE(exists(QString::fromUtf8(name))) << name;
    for (const char *name : {"Archivierte Aktionen/00012.xml", "Archivierte Aktionen/7.XML", "Archivierte Aktionen/7 Info.txt"})
        EXPECT_FALSE(exists(QString::fromUtf8(name))) << name;
    EXPECT_EQ(storedVersion(), QStringLiteral("130620"));
}

TEST_P(ArchiveProcedureTest, ARunWhoseFilesCannotAllBeCopiedStaysWhereItWasAndIsNamed)
{
    // A folder where the second file has to go makes its copy fail, after the first was copied.
    QDir().mkpath(m_archive + QStringLiteral("Archivierte Aktionen/2012-04-03_00012/Aktionsdateien/b.pdf"));
    // One run that cannot be moved is a warning, not a failure of the section, so the result is 1.
    ASSERT_EQ(run(), 1);
    const QStringList warnings = ui.texts("warning");
    ASSERT_EQ(warnings.size(), 1);
    const QString told = QStringLiteral("Die Dateien der archivierten Aktion 00012 konnten nicht vollständig kopiert werden "
                                        "und bleiben in %1meier/2012-04-03:\n").arg(m_archive);
    EXPECT_TRUE(warnings.first().startsWith(told) && warnings.first().contains(QStringLiteral("b.pdf"))) << warnings.first().toStdString();
    EXPECT_TRUE(exists(QStringLiteral("Archivierte Aktionen/00012.xml")));
    EXPECT_TRUE(exists(QStringLiteral("meier/2012-04-03/a.docx")));
    EXPECT_TRUE(exists(QStringLiteral("meier/2012-04-03/b.pdf")));
    EXPECT_FALSE(exists(QStringLiteral("Archivierte Aktionen/2012-04-03_00012/Aktionsdateien/a.docx"))) << "the copy made before the failure is gone";
    EXPECT_TRUE(exists(QStringLiteral("Archivierte Aktionen/2013-01-02_00007/00007.xml")));
}

// The user name of an info file becomes a folder: one that leads out of the archive folder moves
// nothing and copies nothing; the run stays and is named.
TEST_P(ArchiveProcedureTest, AUserNameLeadingOutOfTheArchiveFolderMovesNothing)
{
    const QString outside = testDatabase->folder() + QStringLiteral("/draussen");
    // Seen from the archive folder, the first and third names lead to the same place as outside.
    // The third uses backslashes, which must count as separators on each platform, not just on
    // Windows.
    const struct {
        const char *name;
        QString user;
    } cases[] = {
        {"parent folder", QStringLiteral("../draussen")},
        {"absolute folder", outside},
        {"Windows parent folder", QStringLiteral("meier\\..\\..\\draussen")},
    };
    // The folder outside has the day of the run and a file in it, so a procedure that followed the
    // name would find something to copy.
    QDir().mkpath(outside + QStringLiteral("/2012-04-03"));
    QFile secret(outside + QStringLiteral("/2012-04-03/geheim.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        // The pass before has stored 130620, so the version goes back for the section to run
        // again.
        setVersion(QStringLiteral("121201"));
        put(QStringLiteral("Archivierte Aktionen/00012 Info.txt"),
            "01.05.2012\nadmin\n12\nSammelbrief\n03.04.2012 10:11:12\n40\nPC1\n" + c.user.toUtf8() + "\n");
        ASSERT_EQ(run(), 1);
        EXPECT_EQ(ui.texts("warning"), QStringList{QStringLiteral("Der Benutzer \"%1\" der archivierten Aktion 00012 nennt keinen Ordner im "
                                                                   "Archivordner; die Aktion bleibt, wo sie ist.").arg(c.user)});
        EXPECT_TRUE(exists(QStringLiteral("Archivierte Aktionen/00012.xml")));
        EXPECT_FALSE(exists(QStringLiteral("Archivierte Aktionen/2012-04-03_00012"))) << "no folder and no copy of foreign files";
        EXPECT_TRUE(exists(QStringLiteral("Archivierte Aktionen/2013-01-02_00007/00007.xml"))) << "the other runs move";
    }
}

// Eight lines are needed; seven lines with a closing line end are seven.
TEST_P(ArchiveProcedureTest, SevenLinesWithAFinalLineEndAreTooFew)
{
    // The line end after PC1 must not be counted as an eighth, empty line, which would pass for a
    // user name. The other run has CR LF and no line end after huber, and still has its eight
    // lines.
    put(QStringLiteral("Archivierte Aktionen/00012 Info.txt"), "01.05.2012\nadmin\n12\nSammelbrief\n03.04.2012 10:11:12\n40\nPC1\n");
    put(QStringLiteral("Archivierte Aktionen/7 Info.txt"), "2013-02-01\r\nadmin\r\n7\r\nEinzel\r\n2013-01-02T08:00:00\r\n1\r\nPC2\r\nhuber");
    ASSERT_EQ(run(), 1) << ui.texts().join("|").toStdString();
    EXPECT_TRUE(ui.texts("warning").isEmpty()) << "too short an info file is passed over, not read" << ui.texts().join("|").toStdString();
    EXPECT_TRUE(exists(QStringLiteral("Archivierte Aktionen/00012.xml")));
    EXPECT_FALSE(exists(QStringLiteral("Archivierte Aktionen/2012-04-03_00012")));
    EXPECT_TRUE(exists(QStringLiteral("Archivierte Aktionen/2013-01-02_00007/00007.xml"))) << "eight lines without a final line end are enough";
}

TEST_P(ArchiveProcedureTest, AnUnreadableInfoFileFailsTheSection)
{
    // The XML file stays without its info file. Unlike an info file that is too short, one that
    // cannot be read ends the section, and the version stays at 121201.
    QFile::remove(m_archive + QStringLiteral("Archivierte Aktionen/00012 Info.txt"));
    EXPECT_EQ(run(), -1);
    const QStringList errors = ui.texts("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("Die Info-Datei %1Archivierte Aktionen/00012 Info.txt konnte nicht gelesen werden.").arg(m_archive)))
        << errors.first().toStdString();
    EXPECT_EQ(storedVersion(), QStringLiteral("121201"));
}

KELMIRAD_BACKENDS(ArchiveProcedureTest);


TEST(DBUpdateScriptText, TheEncodingIsTheMarksElseUtf8ElseWindows1252)
{
    // A byte order mark decides first, then valid UTF-8, then Windows-1252: \xfc cannot occur in
    // UTF-8, so the third text is read as Windows-1252, where \x80 is the euro sign. The literals
    // are split before "e" and "b" because a hex escape would take these letters as further
    // digits. The last one needs its length, since it holds zero bytes at which the constructor
    // would stop.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("Stra\xc3\x9f" "e"), QStringLiteral("Straße")},
        {QByteArray("\xef\xbb\xbf" "Gr\xc3\xbc\xc3\x9f" "e"), QStringLiteral("Grüße")},
        {QByteArray("Gr\xfc\xdf" "e \x80 \x84x\x93"), QStringLiteral("Grüße € „x“")},
        {QByteArray("\xff\xfe" "\xe4\x00" "b\x00", 6), QStringLiteral("äb")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDBUpdate::decodeScript(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

} // namespace
