/*
 * Checks how table rows travel as semicolon-separated text and how such text gets back into a
 * table. The DumpText cases work on strings alone: a value is formatted, split and converted back,
 * and the result is compared with the start. The import cases write a small file into a temporary
 * folder, run ImportQuery2 against a real database and then read the table back as dump text. They
 * also read the error and count fields that the exporter leaves behind after a run. Progress and
 * cancelling go through a recording object handed to the import.
 */
#include "DumpText.h"
#include "Interaction.h"
#include "MainDatabaseFixture.h"
#include "clsExport.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kelmirad;

namespace {

// The ASSERT sits in a void helper, so a failed open ends only this function and the calling test
// goes on with the failure recorded.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Opened without QIODevice::Text, so CR LF, a lone byte such as 0xFC and an embedded NUL reach
    // the disk exactly as given. The file is flushed and closed when the object leaves scope,
    // before the caller reads it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Records what an import shows and stops it on request after the given number of values.
class RecordingProgress : public Progress {
public:
    // The parameter hides the field of the same name, so this-> is needed for the assignment to
    // reach the field.
    void setMaximum(int maximum) override { this->maximum = maximum; }
    void setValue(int value) override
    {
        values << value;
        ++steps;
    }
    void setText(const QString &text) override { texts << text; }
    // Counts calls of setValue, not rows. With cancelAfter = 1 the answer is false until the first
    // setValue and true from then on.
    bool wasCancelled() const override { return cancelAfter >= 0 && steps >= cancelAfter; }

    int maximum = 0;
    int steps = 0;
    // A negative number means never cancelled; 0 would already cancel before the first step.
    int cancelAfter = -1;
    QList<int> values;
    QStringList texts;
};

// The rows of a table as text, ordered by the given columns: one line per row, values as the
// dump writes them.
QStringList rowsOf(Database &db, const QString &table, const QString &columns, const QString &order)
{
    QStringList rows;
    // The same list feeds the SELECT, so result column i belongs to names[i]. The columns must
    // therefore be plain names of this table: an expression or an alias would not be found in the
    // table info.
    const QStringList names = columns.split(QLatin1Char(','));
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, table, order));
    const TableInfo &info = db.tableInfo(table);
    while (q.next()) {
        QString row;
        // Normalising by the declared column type comes before formatting, so that one expected
        // text serves each backend even where the drivers deliver a boolean or a date differently.
        for (int i = 0; i < names.size(); ++i)
            row += DumpText::formatValue(Database::normalise(q.value(i), info.columns.at(info.indexOf(names.at(i).trimmed())).type));
        // Each formatted value brings its own closing semicolon, so nothing is put between them:
        // the row 1, Alt, Altstadt, NULL becomes 1;"Alt";"Altstadt";; with the last semicolon
        // standing for the NULL.
        rows << row;
    }
    return rows;
}

} // namespace

// The value syntax: every value goes out and comes back as it was.
TEST(DumpText, ValuesComeBackAsTheyWere)
{
    const QString long3000 = QString(3000, QLatin1Char('x'));
    // The type is that of the column the text is read back into, and written is the exact dump
    // text. A null goes out as a bare semicolon and an empty text as a quoted pair, which is what
    // keeps the two apart on the way back. Quotes inside a text are doubled, and line breaks stay
    // as they are inside the quotes.
    const struct {
        const char *what;
        QVariant value;
        QMetaType::Type type;
        QString written;
    } cases[] = {
        {"quote", QStringLiteral("Er sagte \"Ja\""), QMetaType::QString, QStringLiteral("\"Er sagte \"\"Ja\"\"\";")},
        {"semicolon", QStringLiteral("a;b"), QMetaType::QString, QStringLiteral("\"a;b\";")},
        {"blanks only", QStringLiteral("   "), QMetaType::QString, QStringLiteral("\"   \";")},
        {"empty text", QStringLiteral(""), QMetaType::QString, QStringLiteral("\"\";")},
        {"null text", QVariant(QMetaType(QMetaType::QString)), QMetaType::QString, QStringLiteral(";")},
        {"three-line memo", QStringLiteral("eins\r\nzwei \"2\"\r\ndrei"), QMetaType::QString, QStringLiteral("\"eins\r\nzwei \"\"2\"\"\r\ndrei\";")},
        {"3000 characters", long3000, QMetaType::QString, QLatin1Char('"') + long3000 + QStringLiteral("\";")},
        {"outside Windows-1252", QStringLiteral("Łódź – Ωmega"), QMetaType::QString, QStringLiteral("\"Łódź – Ωmega\";")},
        {"date with milliseconds", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)), QMetaType::QDateTime, QStringLiteral("\"29.02.2024 23:59:58.007\";")},
        {"date at midnight", QDateTime(QDate(1999, 12, 31), QTime(0, 0)), QMetaType::QDateTime, QStringLiteral("\"31.12.1999 00:00:00\";")},
        {"null date", QVariant(QMetaType(QMetaType::QDateTime)), QMetaType::QDateTime, QStringLiteral(";")},
        {"true", true, QMetaType::Bool, QStringLiteral("True;")},
        {"false", false, QMetaType::Bool, QStringLiteral("False;")},
        {"negative number", -42, QMetaType::Int, QStringLiteral("-42;")},
        {"decimals", 1234.5678, QMetaType::Double, QStringLiteral("1234.5678;")},
        {"tenth", 0.1, QMetaType::Double, QStringLiteral("0.1;")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString written = DumpText::formatValue(c.value);
        EXPECT_EQ(written.toStdString(), c.written.toStdString());
        QList<DumpText::Value> texts;
        // The semicolon closes a value and does not open another one, so the text of one value
        // must split into exactly one part, also when it holds semicolons, blanks or line breaks
        // inside its quotes.
        ASSERT_TRUE(DumpText::split(written, texts));
        ASSERT_EQ(texts.size(), 1);
        QVariant back;
        ASSERT_TRUE(DumpText::toColumnValue(texts.at(0), c.type, back));
        // Equality alone would not tell a null from an empty text clearly enough, so nullness is
        // compared on its own.
        EXPECT_EQ(back.isNull(), c.value.isNull());
        // The database stores a null string as NULL.
        if (c.type == QMetaType::QString) {
            // A QVariant holding a null QString is not itself null in Qt 6, so the string inside
            // has to be asked as well.
            EXPECT_EQ(back.toString().isNull(), c.value.isNull());
        }
        // toColumnValue gives a date as ISO text, not as QDateTime. Normalising by the column type
        // turns it back into the type of the original value before the two are compared.
        EXPECT_EQ(Database::normalise(back, c.type), c.value);
    }
}

TEST(DumpText, SplitsAtSemicolonsAndBlanksOutsideQuotes)
{
    using V = DumpText::Value;
    // A semicolon ends a value: "1;2;" gives two values, and only the further semicolon in "1;2;;"
    // adds an empty third. Blanks outside quotes separate too, so "Hans Meier;3" gives three
    // values, but blanks next to a semicolon or at the ends add none, so " 1 ; 2 " gives two.
    // Inside quotes both are ordinary characters. An empty line is valid and gives no values.
    const struct {
        QString line;
        QList<V> values;
    } cases[] = {
        {QStringLiteral("1;\"a b\";;\"\";x"), {V(QStringLiteral("1")), V(QStringLiteral("a b")), V(), V(QStringLiteral("")), V(QStringLiteral("x"))}},
        {QStringLiteral("1;2;"), {V(QStringLiteral("1")), V(QStringLiteral("2"))}},
        {QStringLiteral("1;2;;"), {V(QStringLiteral("1")), V(QStringLiteral("2")), V()}},
        {QStringLiteral("Hans Meier;3"), {V(QStringLiteral("Hans")), V(QStringLiteral("Meier")), V(QStringLiteral("3"))}},
        {QStringLiteral(" 1 ; 2 "), {V(QStringLiteral("1")), V(QStringLiteral("2"))}},
        {QStringLiteral("\"a;\"\"b\"\"\";c"), {V(QStringLiteral("a;\"b\"")), V(QStringLiteral("c"))}},
        {QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QList<V> values;
        ASSERT_TRUE(DumpText::split(c.line, values));
        EXPECT_EQ(values, c.values);
    }
    QList<V> values;
    // The quote before offen is never closed, so the following semicolon belongs to the text and
    // the line ends inside it. That is the one input here which split refuses.
    EXPECT_FALSE(DumpText::split(QStringLiteral("1;\"offen;2"), values));
}

TEST(DumpText, OlderFormsAndRefusedTexts)
{
    // Texts a dump does not write itself but the reader still takes: a decimal comma, a date
    // without time (midnight is used), day and month without leading zero, ISO dates, German words
    // for booleans. The day comes first, so 01.02.2003 is the first of February. A number must
    // fill the whole text apart from outer blanks: " 7 " is 7, while "12a" is refused.
    const struct {
        const char *text;
        QMetaType::Type type;
        bool ok;
        QVariant value;
    } cases[] = {
        {"1,5", QMetaType::Double, true, 1.5},
        {"01.02.2003", QMetaType::QDateTime, true, QDateTime(QDate(2003, 2, 1), QTime(0, 0))},
        {"1.2.2003 10:11:12", QMetaType::QDateTime, true, QDateTime(QDate(2003, 2, 1), QTime(10, 11, 12))},
        {"2003-02-01 10:11:12", QMetaType::QDateTime, true, QDateTime(QDate(2003, 2, 1), QTime(10, 11, 12))},
        {"Wahr", QMetaType::Bool, true, true},
        {"0", QMetaType::Bool, true, false},
        {"vielleicht", QMetaType::Bool, false, QVariant()},
        {"12a", QMetaType::Int, false, QVariant()},
        {"32.13.2003", QMetaType::QDateTime, false, QVariant()},
        {" 7 ", QMetaType::Int, true, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QVariant value;
        EXPECT_EQ(DumpText::toColumnValue(QString::fromUtf8(c.text), c.type, value), c.ok);
        // For a refused text only the return value counts; what is left in the output variable is
        // not looked at.
        if (c.ok) {
            EXPECT_EQ(Database::normalise(value, c.type), c.value);
        }
    }
}

// Date-times travel as the day and time written, whatever the local zone makes of them: the
// stored texts of both databases go out in the dump's form, and dump texts come back as the ISO
// text both databases store as written.
TEST(DumpText, DateTimesKeepTheirWallTime)
{
    // On 31 March 2024 the clocks in Central Europe jump from 02:00 to 03:00, so 02:30 does not
    // exist there, and on 27 October 02:30 comes twice. A detour through local time could move
    // these values by an hour. Milliseconds are written only when they are not zero: .25 becomes
    // .250 and .000 disappears. A text that is no date goes out quoted and unchanged.
    const struct {
        const char *stored;
        const char *written;
    } out[] = {
        {"2024-03-31T02:30:00.000", "\"31.03.2024 02:30:00\";"},
        {"2024-03-31 02:30:00.25", "\"31.03.2024 02:30:00.250\";"},
        {"2024-10-27 02:30:00", "\"27.10.2024 02:30:00\";"},
        {"31.3.2024 02:30", "\"31.03.2024 02:30:00\";"},
        {"2024-03-31", "\"31.03.2024 00:00:00\";"},
        {"kein Datum", "\"kein Datum\";"},
    };
    for (const auto &c : out)
        EXPECT_EQ(DumpText::formatStoredTime(QString::fromUtf8(c.stored)), QString::fromUtf8(c.written)) << c.stored;
    EXPECT_EQ(DumpText::formatStoredTime(QVariant(QMetaType(QMetaType::QString))), QStringLiteral(";"));

    // The stored form is always complete: missing seconds are filled with 00 and the milliseconds
    // have three digits, so "27.10.2024 02:30" becomes 2024-10-27T02:30:00.000.
    const struct {
        const char *text;
        const char *stored;
    } back[] = {
        {"31.03.2024 02:30:00", "2024-03-31T02:30:00.000"},
        {"31.03.2024 02:30:00.250", "2024-03-31T02:30:00.250"},
        {"2024-03-31 02:30:00", "2024-03-31T02:30:00.000"},
        {"27.10.2024 02:30", "2024-10-27T02:30:00.000"},
    };
    for (const auto &c : back) {
        QVariant value;
        ASSERT_TRUE(DumpText::toColumnValue(QString::fromUtf8(c.text), QMetaType::QDateTime, value)) << c.text;
        // Compared with a variant holding a string, so the value must be the text itself and not a
        // QDateTime that happens to mean the same time.
        EXPECT_EQ(value, QVariant(QString::fromUtf8(c.stored))) << c.text;
    }
}

// Gives each import test its own temporary folder, an exporter on the test database and one stored
// branch with key 1, which the tests use to tell an update or a rollback from an insert.
class ImportQuery2Test : public test::MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // Skipping or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        exporter = std::make_unique<TExport>(db());
        db().exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang, GST_Ort) VALUES (1, 'Alt', 'Altstadt')"));
    }
    // The name is the same each time and opening for writing truncates, so a second call replaces
    // the first file. Use the returned path before calling again.
    QString file(const QByteArray &contents)
    {
        const QString path = dir.filePath(QStringLiteral("import.txt"));
        writeBytes(path, contents);
        return path;
    }
    QStringList gst() { return rowsOf(db(), QStringLiteral("GST"), QStringLiteral("EMPF_GST,GST_Bezeichnung_lang,GST_Ort,GST_Telefon"), QStringLiteral("EMPF_GST")); }

    QTemporaryDir dir;
    // Created in SetUp and not as a plain member, because it needs the database that the base
    // class prepares first.
    std::unique_ptr<TExport> exporter;
};

TEST_P(ImportQuery2Test, LinesAreInsertedOrUpdateTheirKey)
{
    // Line 2 in Windows-1252 ("\xFC" is "ü"), the others UTF-8; key 1 is stored and is updated,
    // 7 comes twice.
    const QByteArray contents = QByteArray("\xEF\xBB\xBF" "EMPF_GST;GST_Bezeichnung_lang;\"GST_Ort\";GST_Telefon;Unbekannt\r\n")
                                + "1;\"Filiale M\xFC" "hle\";\"Bad Oeynhausen\";;egal\r\n"
                                + utf8(QStringLiteral("2;\"Łódź \"\"Zentrum\"\"; Süd\";\"\";\"  0521 \";x\n"))
                                + "\n"
                                + "7;\"Erst\";Ort;;x\r\n"
                                + "7;\"Dann\";Ort;123;x";
    // What the file covers besides the encodings: a byte order mark, a quoted field name, a field
    // the table does not have, an empty line and a last line without line end.
    RecordingProgress progress;
    ASSERT_EQ(exporter->ImportQuery2(file(contents), QStringLiteral("GST"), QStringLiteral("EMPF_GST"), QStringLiteral("GST"), &progress), 1)
        << exporter->xErrReason.toStdString() << " " << exporter->xErrToken.toStdString() << " " << exporter->xErrLine.toStdString();
    EXPECT_EQ(gst(), (QStringList{QStringLiteral("1;\"Filiale Mühle\";\"Bad Oeynhausen\";;"),
                                  QStringLiteral("2;\"Łódź \"\"Zentrum\"\"; Süd\";\"\";\"  0521 \";"),
                                  QStringLiteral("7;\"Dann\";\"Ort\";\"123\";")}));
    // Key 1 and the second 7 update, 2 and the first 7 add.
    EXPECT_EQ(exporter->xAdded, 2);
    EXPECT_EQ(exporter->xUpdated, 2);
    EXPECT_EQ(progress.texts, QStringList{QStringLiteral("Import von GST")});
    // The scale is 0 to 100 and not the number of lines, of which there are only four here.
    EXPECT_EQ(progress.maximum, 100);
    ASSERT_FALSE(progress.values.isEmpty());
    EXPECT_EQ(progress.values.last(), 100);
    EXPECT_TRUE(exporter->xErrReason.isEmpty());
}

TEST_P(ImportQuery2Test, AMarkedAdviserKeepsItsValuesAndKeysAreNotRewritten)
{
    // Advisers 3 and 4 differ in the mark: 3 is not to be refreshed, 4 is. The flags are bound as
    // parameters, so the statement needs no boolean literal that both databases would have to
    // accept.
    db().exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Ber_Name, Ber_DoNotRefreshOnImport) VALUES "
                             "(1, 2, 3, 'Gepflegt', ?), (1, 2, 4, 'Alt', ?)"),
              {true, false});
    // The first field name is in lower case and must still find its column. The last line ends
    // with two semicolons: the first closes "Dazu", the second an empty first name, which makes
    // the five values the header asks for.
    const QByteArray contents = "empf_gst;EMPF_SC;EMPF_BP;Ber_Name;Ber_Vorname\n"
                                "1;2;3;\"Vom Host\";Hans\n"
                                "1;2;4;\"Neu\";Eva\n"
                                "1;2;5;\"Dazu\";;\n";
    // The three keys identify a row only together. The lines share the first two, so matching by
    // fewer columns would mix up the advisers.
    ASSERT_EQ(exporter->ImportQuery2(file(contents), QStringLiteral("Berater"), QStringLiteral("EMPF_GST;EMPF_SC;EMPF_BP"), QStringLiteral("Berater")), 1)
        << exporter->xErrReason.toStdString() << " " << exporter->xErrToken.toStdString();
    // Adviser 3 keeps its name and also its empty first name, although the file offers Hans: the
    // mark protects the whole row and does not merely keep filled columns. Adviser 5 is new and
    // comes in unmarked.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("Berater"), QStringLiteral("EMPF_BP,Ber_Name,Ber_Vorname,Ber_DoNotRefreshOnImport"), QStringLiteral("EMPF_BP")),
              (QStringList{QStringLiteral("3;\"Gepflegt\";;True;"), QStringLiteral("4;\"Neu\";\"Eva\";False;"),
                           QStringLiteral("5;\"Dazu\";;False;")}));
}

// Any refused line leaves the table as it was and names block, reason, line and token.
TEST_P(ImportQuery2Test, ARefusedLineChangesNothing)
{
    const QByteArray header = "EMPF_GST;GST_Bezeichnung_lang;GST_Ort\n";
    // One line that would update the stored row and one that would add a row. Both come before the
    // bad line, so a rollback that forgets either kind shows up.
    const QByteArray good = "1;\"Neu\";Ort\n2;\"Zwei\";Ort\n";
    const struct {
        const char *what;
        QByteArray contents;
        QString keys;
        QString table;
        QString reason;
        QString line;
        QString token;
    } cases[] = {
        {"blank in an unquoted value", header + good + "3;Filiale Nord;Ort\n", QStringLiteral("EMPF_GST"), QStringLiteral("GST"),
         QStringLiteral("Anzahl der Werte passt nicht zur Kopfzeile."), QStringLiteral("Zeile 4: 3;Filiale Nord;Ort"), QStringLiteral("4 Werte, 3 Felder")},
        {"value missing", header + good + "3;\"Drei\"\n", QStringLiteral("EMPF_GST"), QStringLiteral("GST"),
         QStringLiteral("Anzahl der Werte passt nicht zur Kopfzeile."), QStringLiteral("Zeile 4: 3;\"Drei\""), QStringLiteral("2 Werte, 3 Felder")},
        {"key not in the field list", header + good, QStringLiteral("EMPF_GST;GST_Fax"), QStringLiteral("GST"),
         QStringLiteral("Fehler beim Auswerten der Schlüsselwerte"), QString::fromUtf8(header).trimmed(), QStringLiteral("GST_Fax")},
        {"no number", header + good + "3x;\"Drei\";Ort\n", QStringLiteral("EMPF_GST"), QStringLiteral("GST"),
         QStringLiteral("Spalte EMPF_GST: kein Zahlwert"), QStringLiteral("Zeile 4: 3x;\"Drei\";Ort"), QStringLiteral("3x")},
        // SQLite would take both; the server refuses them, so the import refuses them on either.
        {"text beyond its column", header + good + "3;\"" + QByteArray(101, 'n') + "\";Ort\n", QStringLiteral("EMPF_GST"),
         QStringLiteral("GST"), QStringLiteral("Spalte GST_Bezeichnung_lang: Wert länger als 100 Zeichen"),
         QStringLiteral("Zeile 4: 3;\"") + QString(101, QLatin1Char('n')) + QStringLiteral("\";Ort"), QString(60, QLatin1Char('n'))},
        {"NUL byte", header + good + QByteArray("3;\"a\0b\";Ort\n", 12), QStringLiteral("EMPF_GST"), QStringLiteral("GST"),
         QStringLiteral("Spalte GST_Bezeichnung_lang: Nullzeichen im Wert"), QStringLiteral("Zeile 4: 3;\"a") + QChar(0) + QStringLiteral("b\";Ort"),
         QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"quote left open", header + good + "3;\"Drei;Ort\n", QStringLiteral("EMPF_GST"), QStringLiteral("GST"),
         QStringLiteral("Anführungszeichen nicht geschlossen."), QStringLiteral("Zeile 4: 3;\"Drei;Ort"), QString()},
        {"same field twice", "EMPF_GST;GST_Ort;gst_ort\n1;a;b\n", QStringLiteral("EMPF_GST"), QStringLiteral("GST"),
         QStringLiteral("Fehler beim Lesen der Kopfzeile."), QStringLiteral("EMPF_GST;GST_Ort;gst_ort"), QStringLiteral("gst_ort")},
        {"empty file", "\r\n", QStringLiteral("EMPF_GST"), QStringLiteral("GST"), QStringLiteral("Fehler beim Lesen der Kopfzeile."), QString(), QString()},
        {"unknown table", header + good, QStringLiteral("EMPF_GST"), QStringLiteral("Filialen"), QStringLiteral("Query nicht offen."), QString(),
         QStringLiteral("Filialen")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is the name used in messages, the fourth the table written to. Here
        // they differ in nearly all cases, so the block checked below cannot come from the table
        // name.
        ASSERT_EQ(exporter->ImportQuery2(file(c.contents), QStringLiteral("Filialen"), c.keys, c.table), -1);
        EXPECT_EQ(exporter->xErrBlock.toStdString(), "Filialen");
        EXPECT_EQ(exporter->xErrReason.toStdString(), c.reason.toStdString());
        EXPECT_EQ(exporter->xErrLine.toStdString(), c.line.toStdString());
        EXPECT_EQ(exporter->xErrToken.toStdString(), c.token.toStdString());
        // A single row with the old texts proves both things at once: the update of key 1 was
        // undone and key 2 was not kept. It also gives the next case the same start.
        EXPECT_EQ(gst(), QStringList{QStringLiteral("1;\"Alt\";\"Altstadt\";;")});
    }
    EXPECT_EQ(exporter->ImportQuery2(dir.filePath(QStringLiteral("fehlt.txt")), QStringLiteral("GST"), QStringLiteral("EMPF_GST"), QStringLiteral("GST")), -1);
    EXPECT_EQ(exporter->xErrReason.toStdString(), "Datei nicht lesbar.");
}

// Many new rows go in together; a row the database refuses among them is still named.
TEST_P(ImportQuery2Test, ARefusedRowAmongManyIsNamed)
{
    QByteArray contents = "EMPF_GST;GST_Bezeichnung_lang\n";
    // The loop adds keys 2 to 400, that is 399 rows; with the stored key 1 the table then holds
    // 400.
    for (int i = 2; i <= 400; ++i)
        contents += QByteArray::number(i) + ";\"Filiale " + QByteArray::number(i) + "\"\n";
    ASSERT_EQ(exporter->ImportQuery2(file(contents), QStringLiteral("GST"), QStringLiteral("EMPF_GST"), QStringLiteral("GST")), 1)
        << exporter->xErrReason.toStdString() << " " << exporter->xErrToken.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GST")).toInt(), 400);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GST_Bezeichnung_lang FROM GST WHERE EMPF_GST = 399")).toString().toStdString(), "Filiale 399");

    // Back to the single row, so that the second run again has only new keys apart from the
    // planted duplicate.
    db().exec(QStringLiteral("DELETE FROM GST WHERE EMPF_GST > 1"));
    contents = "EMPF_GST;GST_Bezeichnung_lang\n";
    for (int i = 2; i <= 400; ++i)
        contents += QByteArray::number(i == 250 ? 2 : i) + ";\"Filiale " + QByteArray::number(i) + "\"\n";
    // Without key fields no line is matched to a stored row, so the repeated 2 is inserted and the
    // database refuses it. With EMPF_GST as key it would simply update the earlier row.
    ASSERT_EQ(exporter->ImportQuery2(file(contents), QStringLiteral("GST"), QString(), QStringLiteral("GST")), -1);
    EXPECT_EQ(exporter->xErrReason.toStdString(), "Fehler beim Schreiben des Datensatzes.");
    EXPECT_EQ(exporter->xErrLine.toStdString(), "Zeile 250: 2;\"Filiale 250\"");
    // Only the beginning is fixed: the values of the refused row and the note that it was a new
    // record. What follows is not pinned down, as the two databases word their refusal
    // differently.
    EXPECT_TRUE(exporter->xErrToken.startsWith(QStringLiteral("EMPF_GST: 2; GST_Bezeichnung_lang: Filiale 250; Neuer Datensatz: ")))
        << exporter->xErrToken.toStdString();
    // The rows ahead of the refused one are gone as well, whether or not they had already been
    // sent.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GST")).toInt(), 1);
}

TEST_P(ImportQuery2Test, ACancelledImportStoresNothing)
{
    QByteArray contents = "EMPF_GST;GST_Bezeichnung_lang\n";
    for (int i = 2; i <= 50; ++i)
        contents += QByteArray::number(i) + ";\"Filiale\"\n";
    RecordingProgress progress;
    // The import is told to stop after its first progress value, so it must ask at some point
    // between that value and the commit.
    progress.cancelAfter = 1;
    // Cancelling returns -1 just as an error does; only the reason text tells them apart.
    EXPECT_EQ(exporter->ImportQuery2(file(contents), QStringLiteral("GST"), QStringLiteral("EMPF_GST"), QStringLiteral("GST"), &progress), -1);
    EXPECT_EQ(exporter->xErrReason.toStdString(), "Import abgebrochen.");
    EXPECT_EQ(gst(), QStringList{QStringLiteral("1;\"Alt\";\"Altstadt\";;")});
}

// TEST_P bodies run only when their suite is instantiated with parameters, so this line has to
// stay for the import tests to run at all.
KELMIRAD_BACKENDS(ImportQuery2Test);
