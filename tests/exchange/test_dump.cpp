/*
 * Checks that a database written to a text file of 2,048-byte blocks can be read back unchanged,
 * on SQLite and PostgreSQL. The usual path is to fill the fixture's database, have one TExport
 * write it to a temporary folder, have a second TExport read that folder into a fresh database,
 * and compare values, whole tables or raw bytes. The two exporters share nothing but the file, so
 * the export must succeed before the import starts. Other tests put a file together from single
 * tables or by hand, to pin down the block layout, the older form and the error for a misplaced
 * block.
 */
#include "DumpBlocks.h"
#include "DumpText.h"
#include "MainDatabaseFixture.h"
#include "SchemaSource.h"
#include "clsExport.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstring>
#include <ctime>

using namespace kelmirad;

namespace {

// A table the fixed list of the dump does not name: it travels by its primary key.
const QString ProbeTable = QStringLiteral(
    "CREATE TABLE DumpProbe (Nr INTEGER NOT NULL, Txt VARCHAR(4000), Memo TEXT, Zeit TIMESTAMP, Tag DATE, Ja BOOLEAN, "
    "Betrag DOUBLE PRECISION, PRIMARY KEY (Nr))");

// Every row of every table of the database as the dump writes its values, table by table, each
// in the order of its primary key (or of all its columns).
void addProbeTable(Database &db)
{
    // The same statement creates the table and registers its spellings, so a new column is added
    // in ProbeTable alone. Its column order matters too: ValuesComeBackWhole finds the column
    // types by position, and the byte tests expect the values in that order.
    db.exec(ProbeTable);
    db.addSpellings(ProbeTable);
    db.invalidate();
}

// Works on either backend, so two results can be compared directly. Keys are lower-cased because
// PostgreSQL folds unquoted table names while SQLite keeps them as declared.
QMap<QString, QStringList> contentsOf(Database &db)
{
    QMap<QString, QStringList> contents;
    for (const QString &name : db.handle().tables(QSql::Tables)) {
        // SQLite's own bookkeeping tables have no counterpart in PostgreSQL and would make the key
        // sets differ.
        if (name.startsWith(QLatin1String("sqlite_")))
            continue;
        const TableInfo &info = db.tableInfo(name);
        QStringList columns;
        for (const ColumnInfo &c : info.columns)
            columns << c.name;
        // Sorting by all columns leaves a tie only between identical rows, and their order cannot
        // show in the result.
        const QStringList order = info.primaryKey.isEmpty() ? columns : info.primaryKey;
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns.join(QLatin1Char(',')), name, order.join(QLatin1Char(','))));
        // Taking the reference creates the entry even when the table has no rows, so an empty
        // table still counts in a comparison of keys.
        QStringList &rows = contents[name.toLower()];
        while (q.next()) {
            QString row;
            // Values are brought to the column's type before formatting: SQLite has no date or
            // boolean type of its own, so the raw variants of the two drivers would differ for
            // equal contents.
            for (int i = 0; i < columns.size(); ++i)
                row += DumpText::formatValue(Database::normalise(q.value(i), info.columns.at(i).type));
            rows << row;
        }
    }
    return contents;
}

// The block at the byte offset, without its filling blanks.
QString blockText(const QByteArray &bytes, qsizetype at)
{
    // 1,024 UTF-16 units are the 2,048 bytes of one block. The caller must make sure that a whole
    // block follows the offset, as the copy does not check. Trimming works on both ends and also
    // removes the CR LF of a field list.
    QString text(1024, Qt::Uninitialized);
    std::memcpy(text.data(), bytes.constData() + at, 2048);
    return text.trimmed();
}

// oldTable() joins the results with nothing between them, so it relies on encode() to fill each
// text up to the block boundary.
QByteArray utf16(const QString &text)
{
    return DumpBlocks::encode(text);
}

// A table as a dump of the older form writes it: a count without block count, one block a row.
QByteArray oldTable(const QString &title, const QString &fieldList, const QStringList &rows)
{
    // The count stands alone here: two rows give "2", where the present form would write "2 3" for
    // two rows in three blocks. A table without rows still gets its title, "0" and the field list.
    QByteArray bytes = utf16(title) + utf16(QString::number(rows.size())) + utf16(fieldList + QStringLiteral("\r\n"));
    for (const QString &row : rows)
        bytes += utf16(row);
    return bytes;
}

// The process's local zone for the life of the scope.
class LocalZone {
public:
    // The old value is taken in the initialisers, before the body overwrites it. The change
    // affects the whole process, not just the current thread.
    explicit LocalZone(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; until then local times may still be worked out in the
        // previous zone.
        tzset();
    }
    // Also runs when a failed ASSERT leaves the test early, so later tests do not inherit the
    // zone.
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back at the end of its own life, while the original scope
    // still needs the new one.
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    // Keeps an unset TZ apart from an empty one, which qgetenv() alone does not do reliably.
    bool m_had;
    QByteArray m_old;
};

// Each test runs once per backend with a new fixture object, and so with a new, empty folder that
// QTemporaryDir deletes at the end.
class DumpTest : public test::MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A skip or fatal failure in the base class only returns from its own SetUp(), so it has
        // to be asked for here before db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        exporter = std::make_unique<TExport>(db());
    }
    // A fresh main database of the backend, with the probe table.
    std::unique_ptr<test::TestDatabase> freshDatabase(int backend)
    {
        // When the backend cannot be reached, the object comes back without a schema; available()
        // tells the two outcomes apart.
        auto fresh = std::make_unique<test::TestDatabase>(backend, QStringLiteral("fresh"));
        if (!fresh->available())
            return fresh;
        SchemaSource::registerMainSpellings(fresh->db());
        SchemaSource::createMainDatabase(fresh->db());
        // Gives the copy the same set of tables as a source that called addProbeTable(), which the
        // comparison of table names depends on.
        addProbeTable(fresh->db());
        return fresh;
    }
    QString dumpFile() const { return dir.filePath(QStringLiteral("daten.txt")); }
    QByteArray dumpBytes() const
    {
        QFile file(dumpFile());
        // A file that cannot be opened reads as empty, with no failure reported here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Returns void because ASSERT_TRUE requires it. A failure ends this function only, not the
    // test that called it.
    void writeDump(const QByteArray &bytes)
    {
        QFile file(dumpFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The line is cut to 200 characters, since a row of the dump can run to several thousand.
    std::string errors(const TExport &e) const
    {
        return (e.xErrBlock + QStringLiteral(": ") + e.xErrReason + QStringLiteral(" | ") + e.xErrLine.left(200) + QStringLiteral(" | ") + e.xErrToken)
            .toStdString();
    }

    QTemporaryDir dir;
    std::unique_ptr<TExport> exporter;
};

// The values of the probe table go out and come back as they were, into a fresh database of
// either backend.
TEST_P(DumpTest, ValuesComeBackWhole)
{
    addProbeTable(db());
    // Fits VARCHAR(4000) but not one block. The quotes and the semicolon come at about character
    // 3,000 of the row, in its third block, so escaping is tested well past the first boundary.
    const QString long3000 = QString(2990, QLatin1Char('y')) + QStringLiteral("Ende \"x\";");
    // Each case aims at one way of losing data: doubled quotes, trimmed blanks, NULL turned into
    // an empty text, line breaks inside a value, and rows longer than a block. The NULLs carry a
    // type, so they are bound as NULL of the column's kind. -0.1 and 1e-7 come back equal only if
    // enough digits are written.
    const struct {
        const char *what;
        QVariant txt;
        QVariant memo;
        QVariant zeit;
        QVariant tag;
        QVariant ja;
        QVariant betrag;
    } cases[] = {
        {"quote and semicolon", QStringLiteral("Er sagte \"Ja; gern\""), QStringLiteral("a;b"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)),
         QDate(2024, 2, 29), true, 1234.5678},
        {"blanks only", QStringLiteral("   "), QStringLiteral("  eingerückt  "), QDateTime(QDate(1999, 12, 31), QTime(0, 0)), QDate(1899, 12, 30),
         false, -0.1},
        {"empty against NULL", QStringLiteral(""), QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QDateTime)),
         QVariant(QMetaType(QMetaType::QDate)), QVariant(QMetaType(QMetaType::Bool)), QVariant(QMetaType(QMetaType::Double))},
        {"three-line memo", QStringLiteral("Łódź – Ωmega €"), QStringLiteral("Erste Zeile\r\nzweite \"Zeile\"\r\ndritte; letzte"),
         QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QDate(2026, 1, 2), true, 0.0},
        {"3,000 characters", long3000, long3000, QDateTime(QDate(2000, 6, 15), QTime(12, 0, 0, 999)), QDate(2000, 6, 15), false, 1e-7},
    };
    int nr = 0;
    // Numbering starts at 1 in the order of the cases, so ORDER BY Nr later returns the rows in
    // step with the same array.
    for (const auto &c : cases)
        db().exec(QStringLiteral("INSERT INTO DumpProbe (Nr, Txt, Memo, Zeit, Tag, Ja, Betrag) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {++nr, c.txt, c.memo, c.zeit, c.tag, c.ja, c.betrag});
    // The folder is passed with a closing slash here and without one to the import; both must lead
    // to the same file.
    ASSERT_EQ(exporter->ExportDaten(dir.path() + QLatin1Char('/'), true, QStringLiteral("Export"), QStringLiteral("Export der Daten")), 1) << errors(*exporter);

    // Both targets are tried whatever GetParam() is, so over the whole suite each backend is read
    // into itself and into the other.
    for (const int backend : {int(dbtSqlite), int(dbtPostgres)}) {
        SCOPED_TRACE(backend);
        auto fresh = freshDatabase(backend);
        ASSERT_TRUE(fresh->available());
        TExport importer(fresh->db());
        ASSERT_EQ(importer.ImportDaten(dir.path(), true, QStringLiteral("Import"), QStringLiteral("Import der Daten")), 1) << errors(importer);
        QSqlQuery q = fresh->db().exec(QStringLiteral("SELECT Txt, Memo, Zeit, Tag, Ja, Betrag FROM DumpProbe ORDER BY Nr"));
        const TableInfo &info = fresh->db().tableInfo(QStringLiteral("DumpProbe"));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(q.next());
            const QVariant expected[] = {c.txt, c.memo, c.zeit, c.tag, c.ja, c.betrag};
            for (int i = 0; i < 6; ++i) {
                // The query leaves out Nr, which is column 0 of the table, so result column i
                // belongs to table column i + 1.
                const QVariant actual = Database::normalise(q.value(i), info.columns.at(i + 1).type);
                // Nullness needs its own check: a null QString equals an empty one, so the
                // comparison of values below would accept "" in place of NULL.
                EXPECT_EQ(actual.isNull(), expected[i].isNull()) << i;
                // For texts the QString inside the variant must be null as well, since code that
                // calls toString() sees only that.
                if (info.columns.at(i + 1).type == QMetaType::QString) {
                    EXPECT_EQ(actual.toString().isNull(), expected[i].isNull()) << i;
                }
                EXPECT_EQ(actual, expected[i]) << i;
            }
        }
    }
}

// Berlin has no 02:30 on 31 March 2024 and two on 27 October: stored wall times of those hours
// go out and come back as they were written, into either backend.
TEST_P(DumpTest, WallTimesTheLocalZoneSkipsOrRepeatsComeBackAsWritten)
{
    // Declared first, so the zone holds until everything below has been destroyed.
    const LocalZone berlin("Europe/Berlin");
    // One minute before the gap the offset is one hour, and at 03:00 it is two. If the zone data
    // were missing, the process would fall back to another zone and the rest would pass without
    // testing anything.
    ASSERT_EQ(QDateTime(QDate(2024, 3, 31), QTime(1, 59)).offsetFromUtc(), 3600) << "the zone is there";
    ASSERT_EQ(QDateTime(QDate(2024, 3, 31), QTime(3, 0)).offsetFromUtc(), 7200);
    addProbeTable(db());
    const bool sqlite = GetParam() == int(dbtSqlite);
    // Written as the databases store them: the program's own statements could not make these.
    db().exec(sqlite ? QStringLiteral("INSERT INTO DumpProbe (Nr, Zeit) VALUES (1, '2024-03-31T02:30:00.250'), (2, '2024-10-27T02:30:00.000'), "
                                      "(3, '2024-03-31T03:30:00.000')")
                     : QStringLiteral("INSERT INTO DumpProbe (Nr, Zeit) VALUES (1, '2024-03-31 02:30:00.25'), (2, '2024-10-27 02:30:00'), "
                                      "(3, '2024-03-31 03:30:00')"));
    ASSERT_EQ(exporter->ExportDaten(dir.path(), true, QStringLiteral("Export"), QStringLiteral("Export der Daten")), 1) << errors(*exporter);
    const QByteArray bytes = dumpBytes();
    // Takes the bytes as UTF-16 units in the host's byte order, which matches the little-endian
    // file only on a little-endian machine.
    const QString text(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    // Nr, no Txt, no Memo, Zeit.
    for (const char *written : {"1;;;\"31.03.2024 02:30:00.250\";", "2;;;\"27.10.2024 02:30:00\";", "3;;;\"31.03.2024 03:30:00\";"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(written))) << written;

    for (const int backend : {int(dbtSqlite), int(dbtPostgres)}) {
        SCOPED_TRACE(backend);
        auto fresh = freshDatabase(backend);
        ASSERT_TRUE(fresh->available());
        TExport importer(fresh->db());
        ASSERT_EQ(importer.ImportDaten(dir.path(), true, QStringLiteral("Import"), QStringLiteral("Import der Daten")), 1) << errors(importer);
        // The cast fetches the stored text itself. Read as QDateTime, the values would pass
        // through the local zone again, and a shift could be hidden or introduced there.
        QSqlQuery q = fresh->db().exec(QStringLiteral("SELECT CAST(Zeit AS TEXT) FROM DumpProbe ORDER BY Nr"));
        QStringList stored;
        while (q.next())
            stored << q.value(0).toString();
        // The same instant has two spellings: SQLite holds the ISO text with three decimals, while
        // PostgreSQL prints a blank for the T and drops trailing zeros, so .250 becomes .25.
        EXPECT_EQ(stored, backend == int(dbtSqlite)
                              ? QStringList({"2024-03-31T02:30:00.250", "2024-10-27T02:30:00.000", "2024-03-31T03:30:00.000"})
                              : QStringList({"2024-03-31 02:30:00.25", "2024-10-27 02:30:00", "2024-03-31 03:30:00"}));
    }
}

// A generated database read into a fresh one of the other backend holds the same rows, table by
// table; a dump of the copy is byte for byte the first, and the copy's counters go on past the
// highest key.
TEST_P(DumpTest, AGeneratedDatabaseReadsIntoAFreshOneOfTheOtherBackend)
{
    SchemaSource::load(db(), SchemaSource::mainSample());
    addProbeTable(db());
    {
        // About 770 inserts share one transaction, which spares a commit for each; the braces end
        // it before the export begins.
        Transaction unit(db());
        for (int run = 1; run <= 3; ++run) {
            // 250 * run gives 250, 500 and 750 milliseconds. A fourth run would reach 1000, which
            // is no valid QTime.
            db().exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, Benutzer, TestAktion, CnDok, Dauer) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {run, QStringLiteral("Lauf %1 \"Müller\"").arg(run), QDateTime(QDate(2026, 3, run), QTime(8, 15, 30, 250 * run)),
                       QStringLiteral("tester"), run == 2, 40, QDateTime(QDate(1899, 12, 30), QTime(0, 1, 2, 345))});
            // ID is left to the database's counter, which the last check of this test builds on.
            db().exec(QStringLiteral("INSERT INTO AktionBerater (Aktionsnummer, Beraternummer, DatumLetzteEMail) VALUES (?, ?, ?)"),
                      {run, 1010101, run == 1 ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(QDateTime(QDate(2026, 3, 9), QTime(9, 0)))});
            for (int line = 1; line <= 5; ++line)
                db().exec(QStringLiteral("INSERT INTO AktionLog (Aktionsnummer, Lnr, Datum, Severity, Text) VALUES (?, ?, ?, ?, ?)"),
                          {run, line, QDateTime(QDate(2026, 3, run), QTime(8, line, 0, line)), line * 10, QStringLiteral("Zeile %1\r\n; \"zwei\"").arg(line)});
            for (int letter = 1; letter <= 40; ++letter) {
                // Gives 1001 to 1040, 2001 to 2040 and 3001 to 3040, unique as long as there are
                // fewer than 1,000 letters a run. All have four digits, so text keys such as P1001
                // sort alike on both backends.
                const int id = run * 1000 + letter;
                // NULL and empty texts fall at different intervals: letter 3 has no DokMemo,
                // letter 5 an empty Zusatzinfo, and letter 15 both.
                db().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Vorlagenr, EinzelSammel, Beraternr, Briefdatum, EmpfPersnr, "
                                         "EmpfAdressID, Gedruckt, DokMemo, Zusatzinfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {id, run, 1, QStringLiteral("E"), 1010101, QDateTime(QDate(2026, 3, 10), QTime(0, 0)), QStringLiteral("P%1").arg(id),
                           QStringLiteral("A 1"), letter % 2 == 0, letter % 3 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("Memo %1\r\nmit Ä & <>").arg(id)),
                           letter % 5 == 0 ? QVariant(QStringLiteral("")) : QVariant(QStringLiteral(" frei ; text "))});
                db().exec(QStringLiteral("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr, KundePersnr) VALUES (?, 1, ?)"), {id, QStringLiteral("K%1").arg(id)});
                db().exec(QStringLiteral("INSERT INTO Kunde (KundePersnr, Nachname) VALUES (?, ?)"), {QStringLiteral("K%1").arg(id), QStringLiteral("Müller-%1").arg(id)});
                // Every fourth person has a second address: the two rows differ only in the address key.
                for (int address = 1; address <= (letter % 4 == 0 ? 2 : 1); ++address)
                    db().exec(QStringLiteral("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Nachname, Adresszeile1, Ergänzung) VALUES (?, ?, ?, ?, ?)"),
                              {QStringLiteral("P%1").arg(id), QStringLiteral("A %1").arg(address), QStringLiteral("Schmidt"),
                               QStringLiteral("Weg %1\r\n2. Etage").arg(address), QStringLiteral("Hinterhaus")});
                db().exec(QStringLiteral("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, Stichtag, StichtagDate) "
                                         "VALUES (?, 1, 1, ?, ?, ?)"),
                          {id, QStringLiteral("Gehaltsnachweise"), QStringLiteral("31.12.2025"), QDate(2025, 12, 31)});
                // 1,500 euro signs force the row over a block boundary, the emoji takes two UTF-16
                // units, and sevenths have mostly endless decimals, so Betrag survives only with
                // full precision.
                db().exec(QStringLiteral("INSERT INTO DumpProbe (Nr, Txt, Memo, Betrag) VALUES (?, ?, ?, ?)"),
                          {id, QString(1500, QChar(0x20AC)), QStringLiteral("😀 außerhalb"), id / 7.0});
            }
        }
        unit.commit();
    }
    ASSERT_EQ(exporter->ExportDaten(dir.path(), true, QStringLiteral("Export"), QStringLiteral("Export der Daten")), 1) << errors(*exporter);
    // Kept in memory because the file is deleted and written anew further down.
    const QByteArray first = dumpBytes();

    const int other = GetParam() == int(dbtSqlite) ? int(dbtPostgres) : int(dbtSqlite);
    auto fresh = freshDatabase(other);
    ASSERT_TRUE(fresh->available());
    TExport importer(fresh->db());
    ASSERT_EQ(importer.ImportDaten(dir.path(), true, QStringLiteral("Import"), QStringLiteral("Import der Daten")), 1) << errors(importer);

    const QMap<QString, QStringList> expected = contentsOf(db());
    const QMap<QString, QStringList> actual = contentsOf(fresh->db());
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // The count is compared on its own so that a missing row shows as a plain number before
        // the long lists are printed.
        EXPECT_EQ(actual.value(it.key()).size(), it.value().size());
        EXPECT_EQ(actual.value(it.key()), it.value());
    }
    // Three runs of 40 letters. The sample must bring no Dokument rows of its own for this to
    // hold.
    EXPECT_EQ(actual.value(QStringLiteral("dokument")).size(), 120);
    // In each run 10 of the 40 letters are divisible by four and have a second address: 3 * (40 +
    // 10) = 150.
    EXPECT_EQ(actual.value(QStringLiteral("empfaenger")).size(), 150);

    // With the first file gone, the bytes read next can only come from the second export.
    QFile::remove(dumpFile());
    ASSERT_EQ(importer.ExportDaten(dir.path(), true, QStringLiteral("Export"), QStringLiteral("Export der Daten")), 1) << errors(importer);
    const QByteArray second = dumpBytes();
    EXPECT_EQ(second.size(), first.size());
    // Goes block by block over the common length and stops at the first difference, as one extra
    // block would shift all that follow. A surplus at the end is caught by the size check.
    for (qsizetype at = 0; at < qMin(first.size(), second.size()); at += 2048)
        if (first.mid(at, 2048) != second.mid(at, 2048)) {
            ADD_FAILURE() << "block " << at / 2048 << " differs:\n" << blockText(first, at).toStdString() << "\n" << blockText(second, at).toStdString();
            break;
        }

    // The import brought in rows with IDs 1 to 3. Inserting explicit keys does not move a
    // PostgreSQL sequence, so without an adjustment this row would collide with an existing key
    // instead of getting 4.
    fresh->db().exec(QStringLiteral("INSERT INTO AktionBerater (Aktionsnummer, Beraternummer) VALUES (4, 1)"));
    QSqlQuery q = fresh->db().exec(QStringLiteral("SELECT ID FROM AktionBerater WHERE Aktionsnummer = 4"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
}

// The layout of a table: title, count ("rows blocks"), field list with CR LF, one block a row
// or more for a long one; UTF-16 little-endian without byte-order mark.
TEST_P(DumpTest, TheBytesOfATable)
{
    addProbeTable(db());
    // The five values fill Txt, Zeit and Ja of row 1, then Txt and Memo of row 2. Tag is not named
    // and stays NULL in both.
    db().exec(QStringLiteral("INSERT INTO DumpProbe (Nr, Txt, Memo, Zeit, Ja, Betrag) VALUES (1, ?, NULL, ?, ?, 1.5), (2, ?, ?, NULL, NULL, NULL)"),
              {QStringLiteral("Mühle \"A\""), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)), true, QString(1100, QLatin1Char('z')),
               QStringLiteral("")});
    const QString file = dir.filePath(QStringLiteral("probe.txt"));
    ASSERT_EQ(exporter->ExportQuery(file, QStringLiteral("Probe"), QStringLiteral("DumpProbe")), 1) << errors(*exporter);
    // Goes to the same path and is added after the first table. The title in the file is the
    // second argument, independent of the table being read.
    ASSERT_EQ(exporter->ExportQuery(file, QStringLiteral("Leer"), QStringLiteral("GSTDemo")), 1) << errors(*exporter);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Probe takes six blocks: title, count, field list, one for row 1 and two for row 2. The empty
    // table takes its three heading blocks.
    ASSERT_EQ(bytes.size(), 9 * 2048);
    // The length is given because the literal contains zero bytes. Low byte first, and the text
    // starts at once, where a byte-order mark would otherwise stand.
    EXPECT_EQ(bytes.left(8), QByteArray("P\0r\0o\0b\0", 8));
    // Unlike blockText() this keeps the filling, so the comparison also proves that it consists of
    // blanks up to the full 1,024 characters.
    const auto block = [&](int n) {
        QString text(1024, Qt::Uninitialized);
        std::memcpy(text.data(), bytes.constData() + n * 2048, 2048);
        return text;
    };
    // 3 + 1,100 + 9 = 1,112 characters: the first block is full and 88 go into the next. Each
    // value is closed by a semicolon, so the empty Memo is "" and the four NULLs after it are bare
    // semicolons.
    const QString second = QStringLiteral("2;\"") + QString(1100, QLatin1Char('z')) + QStringLiteral("\";\"\";;;;;");
    const QString expected[] = {
        QStringLiteral("Probe").leftJustified(1024),
        QStringLiteral("2 3").leftJustified(1024),
        QStringLiteral("Nr;Txt;Memo;Zeit;Tag;Ja;Betrag\r\n").leftJustified(1024),
        QStringLiteral("1;\"Mühle \"\"A\"\"\";;\"29.02.2024 23:59:58.007\";;True;1.5;").leftJustified(1024),
        second.left(1024),
        second.mid(1024).leftJustified(1024),
        QStringLiteral("Leer").leftJustified(1024),
        QStringLiteral("0 0").leftJustified(1024),
        QStringLiteral("EMPF_GST;GST_Bezeichnung_lang;GST_Bezeichnung_kurz;GST_Strasse;GST_Haus_Nr;GST_Postleitzahl;GST_Ort;GST_Telefon;GST_Fax;"
                       "GST_E_Mail;GST_Online\r\n")
            .leftJustified(1024),
    };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(block(i).toStdString(), expected[i].toStdString()) << "block " << i;

    // Read back in place of the rows held: the same rows, NULL and empty apart.
    db().exec(QStringLiteral("DELETE FROM DumpProbe"));
    // Reading starts at byte 0 and the result is 12,288, exactly where the title block "Leer"
    // begins.
    EXPECT_EQ(exporter->ImportQuery(file, QStringLiteral("Probe"), QStringLiteral("Nr"), QStringLiteral("DumpProbe"), 0), 6 * 2048) << errors(*exporter);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Txt FROM DumpProbe WHERE Nr = 2")).toString(), QString(1100, QLatin1Char('z')));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Memo FROM DumpProbe WHERE Nr = 1")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Memo FROM DumpProbe WHERE Nr = 2")).toString().toStdString(), "");
    // The check above would also pass for NULL, whose toString() is empty; this one decides
    // between the two.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT Memo FROM DumpProbe WHERE Nr = 2")).isNull());
}

// The error memory for the analysis package: folder + "/errmsg.txt", one table of the dump
// under the block "EMemory", replacing the file of an earlier package.
TEST_P(DumpTest, TheErrorMemoryIsOneTableOfTheDump)
{
    db().exec(QStringLiteral("INSERT INTO EMemory (Lnr, Zeit, Severity, Modul, Zusatztext) VALUES (1, ?, 90, 'clsArchiv', ?), (2, NULL, 50, NULL, '')"),
              {QDateTime(QDate(2026, 12, 14), QTime(7, 30, 0, 12)), QStringLiteral("Pfad \"C:\\Daten\"; nicht lesbar")});
    // The three bytes put here first make the size check below fail if the export appended to the
    // file instead of replacing it.
    const QString file = dir.filePath(QStringLiteral("errmsg.txt"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    ASSERT_EQ(exporter->ExportEMemory(dir.path() + QLatin1Char('/')), 1) << errors(*exporter);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    ASSERT_EQ(bytes.size(), 5 * 2048);
    EXPECT_EQ(blockText(bytes, 0).toStdString(), "EMemory");
    EXPECT_EQ(blockText(bytes, 2048).toStdString(), "2 2");
    // Only quotes are doubled; the backslashes of the path go out unchanged. The bare semicolons
    // are the columns the INSERT did not name.
    EXPECT_EQ(blockText(bytes, 3 * 2048).toStdString(), "1;\"14.12.2026 07:30:00.012\";90;;;;;;\"clsArchiv\";;\"Pfad \"\"C:\\Daten\"\"; nicht lesbar\";");
    EXPECT_EQ(blockText(bytes, 4 * 2048).toStdString(), "2;;50;;;;;;;;\"\";");
}

// A block other than the one expected ends the import: "Vorlage" where "Feld" belongs.
TEST_P(DumpTest, ABlockOutOfPlaceIsWrongData)
{
    const QString file = dumpFile();
    // Both exports go into one file, so "Vorlage" directly follows "Ini", while the import expects
    // "Feld" after "Ini".
    ASSERT_EQ(exporter->ExportQuery(file, QStringLiteral("Ini"), QStringLiteral("Ini")), 1);
    ASSERT_EQ(exporter->ExportQuery(file, QStringLiteral("Vorlage"), QStringLiteral("Vorlage")), 1);
    auto fresh = freshDatabase(GetParam());
    TExport importer(fresh->db());
    EXPECT_EQ(importer.ImportDaten(dir.path(), false, QStringLiteral("Import"), QStringLiteral("Import der Daten")), -1);
    EXPECT_EQ(importer.xErrReason.toStdString(), "Falsche Daten.");
    // xErrBlock names the block that was expected, xErrToken the one that was found.
    EXPECT_EQ(importer.xErrBlock.toStdString(), "Feld");
    EXPECT_EQ(importer.xErrToken.toStdString(), "Vorlage");
}

// A dump of the older form: one block a row (a longer row was cut), texts trimmed with
// apostrophes for quotes, decimal commas, and the per-adviser counts of a view, passed over.
TEST_P(DumpTest, ADumpOfTheOlderFormReads)
{
    QByteArray bytes;
    // The rows list only some of the table's columns, so values must be assigned by the names in
    // this line and not by position in the table.
    const QString ini = QStringLiteral("IniKey;Beschreibung;WertAlpha;WertNum;WertBoole;WertMemo");
    bytes += oldTable(QStringLiteral("Ini"), ini, {QStringLiteral("9001;\"Alt 'zitiert'\";\"Wert\";12;True;;"), QStringLiteral("9002;\"B\";\"\";;False;\"erste Zeile\";")});
    // Empty tables cannot be left out: the import expects the titles in a fixed sequence, and a
    // missing one would end it with "Falsche Daten."
    for (const auto &[title, fields] : std::initializer_list<std::pair<QString, QString>>{
             {QStringLiteral("Feld"), QStringLiteral("FeldName")},
             {QStringLiteral("Vorlage"), QStringLiteral("Vorlagenr")},
             {QStringLiteral("VorlageFeld"), QStringLiteral("VorlageNr;AbschnittNr;FeldName")},
             {QStringLiteral("Unterlagentexte"), QStringLiteral("Unterlagentext")},
             {QStringLiteral("GST"), QStringLiteral("EMPF_GST")},
             {QStringLiteral("Berater"), QStringLiteral("EMPF_GST;EMPF_SC;EMPF_BP")},
             {QStringLiteral("DCProfilKopf"), QStringLiteral("Profilnummer")},
             {QStringLiteral("DCProfilPos"), QStringLiteral("Profilnummer;LfdNr")},
             {QStringLiteral("Kunde"), QStringLiteral("KundePersnr")},
             {QStringLiteral("Empfaenger"), QStringLiteral("EmpfPersnr;EmpfAdressID")}})
        bytes += oldTable(title, fields, {});
    bytes += oldTable(QStringLiteral("Aktion"), QStringLiteral("Aktionsnummer;Aktionname;Datum;TestAktion;Dauer"),
                      {QStringLiteral("7;\"Alter Lauf\";\"01.02.2003 10:11:12\";True;\"30.12.1899 00:01:02\";")});
    // Must stand between Aktion and Dokument although none of its rows is stored.
    bytes += oldTable(QStringLiteral("AktionBeraterliste"), QStringLiteral("Aktionsnummer;Beraternr;Anzahl"), {QStringLiteral("7;1010101;3;")});
    bytes += oldTable(QStringLiteral("Dokument"), QStringLiteral("DokumentID;Aktionsnummer;DokMemo"), {QStringLiteral("1;7;\"nur die erste Zeile\";")});
    bytes += oldTable(QStringLiteral("DokumentKunde"), QStringLiteral("DokumentID;DokumentKundeLnr"), {});
    // The title in the file is singular, while the table is called DokumentKundeUnterlagen.
    bytes += oldTable(QStringLiteral("DokumentKundeUnterlage"), QStringLiteral("DokumentID;DokumentKundeLnr;Lnr"), {});
    writeDump(bytes);

    // Reads into the fixture's own database, as this file was built by hand and no export came
    // before.
    ASSERT_EQ(exporter->ImportDaten(dir.path(), false, QStringLiteral("Import"), QStringLiteral("Import der Daten")), 1) << errors(*exporter);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Beschreibung FROM Ini WHERE IniKey = 9001")).toString().toStdString(), "Alt 'zitiert'");
    EXPECT_EQ(scalar(QStringLiteral("SELECT WertNum FROM Ini WHERE IniKey = 9001")).toInt(), 12);
    EXPECT_EQ(scalar(QStringLiteral("SELECT WertMemo FROM Ini WHERE IniKey = 9002")).toString().toStdString(), "erste Zeile");
    // The day comes first in the file: "01.02.2003" is 1 February, not 2 January.
    EXPECT_EQ(Database::normalise(scalar(QStringLiteral("SELECT Datum FROM Aktion WHERE Aktionsnummer = 7")), QMetaType::QDateTime).toDateTime(),
              QDateTime(QDate(2003, 2, 1), QTime(10, 11, 12)));
    EXPECT_TRUE(Database::normalise(scalar(QStringLiteral("SELECT TestAktion FROM Aktion WHERE Aktionsnummer = 7")), QMetaType::Bool).toBool());
    // The row with Anzahl 3 has not been turned into adviser rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AktionBerater")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DokMemo FROM Dokument WHERE DokumentID = 1")).toString().toStdString(), "nur die erste Zeile");
}

} // namespace

// Supplies the backends that GetParam() returns; the TEST_P bodies run only once the suite is
// instantiated with them.
KELMIRAD_BACKENDS(DumpTest);
