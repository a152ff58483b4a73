// The checks of the host rows before a run, advisers from the host rows, the row counts and the
// new letter date.
#include "LetterBuildingFixture.h"

#include "DocxFixture.h"
#include "RaisedReport.h"

#include <QDir>

namespace kelmirad::test {
namespace {

// The host schema without one column of one table.
QString withoutColumn(QString schema, const QString &table, const QString &column)
{
    // The block runs from the opening CREATE TABLE up to, but not including, its closing ");", one
    // column per line. That closing text stays in the schema and needs no rebuilding.
    const int start = schema.indexOf(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" ("));
    const int end = schema.indexOf(QStringLiteral(");"), start);
    QStringList lines = schema.mid(start, end - start).split(QLatin1Char('\n'));
    // The blank after the name keeps a longer column with the same beginning from matching, and
    // matching at the line start keeps SB_GST from hitting KD_SB_GST.
    const auto it = std::find_if(lines.begin(), lines.end(), [&column](const QString &line) {
        return line.trimmed().startsWith(column + QLatin1Char(' '));
    });
    // An unknown table or column gives the schema back unchanged, without an error. A name passed
    // in must therefore match the schema exactly, or the caller goes on with the full table.
    if (it == lines.end() || start < 0)
        return schema;
    lines.erase(it);
    QString block = lines.join(QLatin1Char('\n'));
    // Removing the last column leaves a comma at the end of the line before it, which SQL refuses
    // in front of ");". The block is then cut at its last comma and gets its line break back; a
    // column from the middle needs no such repair.
    if (block.trimmed().endsWith(QLatin1Char(',')))
        block = block.left(block.lastIndexOf(QLatin1Char(','))) + QLatin1Char('\n');
    // The positions still fit here because only copies were edited so far: the length replaced is
    // that of the old block, not of the shortened one.
    return schema.replace(start, end - start, block);
}

// Fixture for checks that read the host tables: it opens the host once per test and offers two
// readers, one for the findings in the memo and one for a host column after a change.
class HostChecks : public LetterBuildingTest {
protected:
    void SetUp() override
    {
        LetterBuildingTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked for here before the host is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both kinds of letter are switched on before the host is opened, since the tests work on
        // the single and on the collective table.
        CentralVar().myExecute.doEinzel = true;
        CentralVar().myExecute.doSammel = true;
        ASSERT_TRUE(host->MyOpenAll()) << host->xErrorText.toStdString();
    }

    // Keeps the memo's order and drops its progress lines, so that tests can compare the complete
    // list of findings exactly. An error must begin with "FEHLER: ", while a missing address is
    // recognised anywhere in the line.
    QStringList errorsAndWarnings() const
    {
        QStringList found;
        for (const QString &line : memo.lines)
            if (line.startsWith(QStringLiteral("FEHLER: ")) || line.contains(QStringLiteral("Adresse fehlt")))
                found << line;
        return found;
    }
    // Gives the first column of the result as text. NULL becomes the word NULL, because toString()
    // would make it an empty string that looks like an empty field.
    QStringList hostColumn(const QString &sql)
    {
        QStringList values;
        QSqlQuery q = hostDb().exec(sql);
        while (q.next())
            values << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
        return values;
    }
};

// Each case takes one column away, switches on the settings that may make it mandatory and
// compares the findings. The cases come mostly in pairs, so that the same missing column is seen
// once as an error and once as acceptable.
TEST_P(HostChecks, RequiredColumnsDependOnModulesAndSettings)
{
    const QString einzel = QStringLiteral("ZOZ18Einzelbrief_T");
    const QString sammel = QStringLiteral("ZOZ18Sammelbrief_T");
    const struct {
        const char *name;
        QString table;
        QString column;
        // Runs after the switches have been reset, so a case names only the settings it needs; an
        // empty function means that they stay off.
        std::function<void()> configure;
        TModeDruck kind;
        // The one error line expected; an empty string means that the missing column must not be
        // reported.
        QString report;
    } cases[] = {
        {"collective without KD_GST, tax advisers", sammel, QStringLiteral("KD_GST"),
         [&] { setSetting(ini->xStBModulSettings.xModulActive, true); }, mSammeldruck,
         QStringLiteral("FEHLER: Fehlendes Feld in Tabelle Sammelbrief: KD_GST")},
        {"single without KD_GST, tax advisers", einzel, QStringLiteral("KD_GST"),
         [&] { setSetting(ini->xStBModulSettings.xModulActive, true); }, mEinzeldruck, QString()},
        {"collective without KD_SC, setting 75", sammel, QStringLiteral("KD_SC"),
         [&] { setSetting(ini->xBaseSettings.xPrintBeraterlisteKD, true); }, mSammeldruck,
         QStringLiteral("FEHLER: Fehlendes Feld in Tabelle Sammelbrief: KD_SC")},
        {"without Ber_Name, advisers not from host", einzel, QStringLiteral("Ber_Name"), [] {}, mEinzeldruck, QString()},
        {"without Ber_Name, advisers from host", einzel, QStringLiteral("Ber_Name"),
         [&] { setSetting(ini->xBaseSettings.xBeraterVomHost, true); }, mEinzeldruck,
         QStringLiteral("FEHLER: Fehlendes Feld in Tabelle Einzelbrief: Ber_Name")},
        {"without SB_GST, no clerk module", einzel, QStringLiteral("SB_GST"), [] {}, mEinzeldruck, QString()},
        {"without SB_GST, clerk module", einzel, QStringLiteral("SB_GST"),
         [&] { setSetting(ini->xSBModulSettings.xModulActive, true); }, mEinzeldruck,
         QStringLiteral("FEHLER: Fehlendes Feld in Tabelle Einzelbrief: SB_GST")},
        {"without KD_SB_BP, setting 74 and clerk module", sammel, QStringLiteral("KD_SB_BP"),
         [&] {
             // KD_SB_BP becomes mandatory only with both settings together; the next case sets the
             // second one alone and expects no report.
             setSetting(ini->xSBModulSettings.xModulActive, true);
             setSetting(ini->xSBModulSettings.xSBListenKD, true);
         },
         mSammeldruck, QStringLiteral("FEHLER: Fehlendes Feld in Tabelle Sammelbrief: KD_SB_BP")},
        {"without KD_SB_BP, setting 74 only", sammel, QStringLiteral("KD_SB_BP"),
         [&] { setSetting(ini->xSBModulSettings.xSBListenKD, true); }, mSammeldruck, QString()},
        {"without SB_Funktion, clerk data from host", einzel, QStringLiteral("SB_Funktion"),
         [&] { setSetting(ini->xBeraterSettings.xHasSBData, true); }, mEinzeldruck,
         QStringLiteral("FEHLER: Fehlendes Feld in Tabelle Einzelbrief: SB_Funktion")},
        {"without EMPF_PERSONEN_NR", einzel, QStringLiteral("EMPF_PERSONEN_NR"), [] {}, mEinzeldruck,
         QStringLiteral("FEHLER: Fehlendes Feld in Tabelle Einzelbrief: EMPF_PERSONEN_NR")},
        {"without ZUSATZINFO (optional)", einzel, QStringLiteral("ZUSATZINFO"), [] {}, mEinzeldruck, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings outlive a case, so the six switches go off first. Otherwise the clerk
        // module set by one case would make columns mandatory in the next. A new case that uses
        // another switch has to add it to this list.
        for (TSBSingleIni *off : {ini->xStBModulSettings.xModulActive, ini->xSBModulSettings.xModulActive, ini->xSBModulSettings.xSBListenKD,
                                  ini->xBaseSettings.xPrintBeraterlisteKD, ini->xBaseSettings.xBeraterVomHost, ini->xBeraterSettings.xHasSBData})
            setSetting(off, false);
        c.configure();
        recreateHostTables([&c](QString schema) { return withoutColumn(schema, c.table, c.column); });
        // Both database objects, the fixture's and the host's own, are invalidated after the
        // tables were replaced and before the columns are looked up.
        hostDb().invalidate();
        host->DataBaseHost.invalidate();
        // Memo and error counter add up over calls, and the expectations below are exact, so both
        // start empty for each case.
        memo.lines.clear();
        builder->xCnError = 0;

        // As in the plausibility run: every finding is counted, none raises.
        const NonInteractiveScope plausibilityRun;
        // The result is 1 even when a column is missing; the finding shows only in the memo and in
        // xCnError. A caller cannot tell from the result that something was reported.
        EXPECT_EQ(builder->PlausiFelder(c.kind), 1);
        EXPECT_EQ(errorsAndWarnings(), c.report.isEmpty() ? QStringList() : QStringList{c.report});
        EXPECT_EQ(builder->xCnError, c.report.isEmpty() ? 0 : 1);
    }
}

// The same missing column is judged by three calls: the customer adviser check fails, the optional
// unit check passes and the mandatory one fails.
TEST_P(HostChecks, MissingCustomerAdviserColumnFailsTheTaxAdviserCheck)
{
    recreateHostTables([](QString schema) { return withoutColumn(schema, QStringLiteral("ZOZ18Sammelbrief_T"), QStringLiteral("KD_GST")); });
    host->DataBaseHost.invalidate();
    // As in the plausibility run: every finding is counted, none raises.
    const NonInteractiveScope plausibilityRun;
    // Unlike PlausiFelder, which counts a missing column and still gives 1, this check answers -1
    // when it cannot read the customer units.
    EXPECT_EQ(builder->PlausiBeraterExistKD(), -1);
    EXPECT_TRUE(memoText().contains(QStringLiteral("KD_GST"))) << memoText().toStdString();
    // Without the column the customer units count as missing altogether: nothing to check.
    int missing = 0;
    EXPECT_EQ(builder->PlausiBerater(mSammeldruck, mOEKD, mOEReport, mOEFieldsOptional, missing), 1);
    // Only the last argument before the counter differs from the call above: as mandatory fields
    // the absent units turn the result from 1 into -1.
    EXPECT_EQ(builder->PlausiBerater(mSammeldruck, mOEKD, mOEReport, mOEFieldsMandatory, missing), -1);
}

// Five single rows and one collective row go in and four warnings come out: the row that is no
// letter and the row with its address intact stay silent.
TEST_P(HostChecks, RowsWithoutAddressAreNamed)
{
    LetterRow noAddress;
    // The first address line holds only blanks, which must count as empty just like the null
    // strings after it.
    noAddress.zeilen = {QStringLiteral("  "), QString(), QString(), QString(), QString(), QString()};
    noAddress.namenserw = QStringLiteral("jun.");
    LetterRow withCustomer = noAddress;
    withCustomer.empfPersNr = QStringLiteral("1961-02-02-00.00.00.000003");
    withCustomer.kundePersNr = QStringLiteral("1970-05-06-07.08.09.000002");
    withCustomer.kundePersonenNr = QStringLiteral("9002");
    withCustomer.kundeVorname = QStringLiteral("Käthe");
    withCustomer.kundeName = QStringLiteral("Schön");
    LetterRow noLetter = noAddress;
    // The marker in the address ID says that the row is no letter. It is padded in front, so the
    // check has to trim before it compares, or this row would add a fifth warning.
    noLetter.adressID = QStringLiteral("  ") + Marker;
    // The host pads the marker of a recipient who is the customer: still no customer to name.
    LetterRow paddedMarker = noAddress;
    paddedMarker.empfPersNr = QStringLiteral("1961-02-02-00.00.00.000005");
    paddedMarker.kundePersNr = Marker + QStringLiteral("   ");
    LetterRow fine;
    fine.empfPersNr = QStringLiteral("1962-03-03-00.00.00.000004");
    writeHost({noAddress.toRow(), withCustomer.toRow(), noLetter.toRow(), paddedMarker.toRow(), fine.toRow()}, {withCustomer.toRow()}, {});

    // A missing address is a warning and does not stop the run, so both kinds give 1.
    EXPECT_EQ(builder->PlausiAnschrift(mEinzeldruck), 1);
    EXPECT_EQ(builder->PlausiAnschrift(mSammeldruck), 1);
    // The blank at the end belongs to the text: the customer part is appended directly to it, and
    // without a customer it simply stays.
    const QString name = QStringLiteral("PersNr.: 4711  -  Name: Jürgen Krüger jun. - Adresse fehlt ");
    // In order: the row without a customer, the one with customer 9002, the one with the padded
    // marker, and then the collective row. The third ends like the first because the padded marker
    // names no customer.
    EXPECT_EQ(errorsAndWarnings(), (QStringList{QStringLiteral("Einzelbriefe: ") + name,
                                                QStringLiteral("Einzelbriefe: ") + name + QStringLiteral("bei Kunde: 9002 Käthe Schön"),
                                                QStringLiteral("Einzelbriefe: ") + name,
                                                QStringLiteral("Sammelbriefe: ") + name + QStringLiteral("bei Kunde: 9002 Käthe Schön")}));
    EXPECT_EQ(error->CnWarning(), 4);
}

// Five rows ask for templates: two spellings of one existing file, one file that is missing and
// two names that lead out of the folder.
TEST_P(HostChecks, TemplatesAreFoundInAnyCaseRegisteredOnceAndNeverOutsideTheirFolder)
{
    const QString templates = folders.filePath(QStringLiteral("Vorlagen"));
    ASSERT_TRUE(QDir().mkpath(templates));
    // The file name is in lower case while the rows say "Kredit " and "KREDIT", so finding it
    // depends neither on case nor on the blank at the end.
    ASSERT_NO_THROW(DocxFixture().save(QDir(templates).filePath(QStringLiteral("kredit.docx"))));
    // A file outside the template folder that "../X" would reach.
    ASSERT_NO_THROW(DocxFixture().save(folders.filePath(QStringLiteral("AUSSEN.docx"))));
    QList<HostRow> rows;
    for (const char *name : {"Kredit ", "KREDIT", "mahnung", "../Aussen", ".."}) {
        LetterRow row;
        row.briefName = QLatin1String(name);
        // The running number completes the six digits at the end of the key: the first row gets
        // 000000, the fifth 000004.
        row.empfPersNr = QStringLiteral("1960-01-01-00.00.00.00000") + QString::number(rows.size());
        rows << row.toRow();
    }
    writeHost(rows, {}, {});

    // As in the plausibility run: every finding is counted, none raises.
    const NonInteractiveScope plausibilityRun;
    EXPECT_EQ(builder->PlausiVorlagen(mEinzeldruck), 1);
    // MAHNUNG, "../Aussen" and ".." count as errors; the first use of KREDIT is a message and not
    // an error. The result above is still 1.
    EXPECT_EQ(builder->xCnError, 3);
    QStringList reported;
    for (const QString &line : memo.lines)
        if (line.contains(QStringLiteral("Vorlage")))
            reported << line;
    // Both lists are sorted before they are compared, so the order in which the names are checked
    // is no part of the expectation.
    reported.sort();
    // A missing template is named in capitals, whereas an invalid name is reported as the row
    // holds it.
    QStringList expected = {QStringLiteral("Die Vorlage KREDIT wird zum ersten Mal verwendet und inventarisiert."),
                            QStringLiteral("FEHLER: Die Vorlage MAHNUNG existiert nicht."),
                            QStringLiteral("FEHLER: ") + TclsBriefeHost2::InvalidTemplateNameText(QStringLiteral("../Aussen")),
                            QStringLiteral("FEHLER: ") + TclsBriefeHost2::InvalidTemplateNameText(QStringLiteral(".."))};
    expected.sort();
    EXPECT_EQ(reported, expected);
    // Registered once with its inventory date; nothing else became a template.
    EXPECT_EQ(count(QStringLiteral("Vorlage")), 1);
    EXPECT_EQ(count(QStringLiteral("Vorlage"), QStringLiteral("Vorlagename = 'KREDIT' AND Datum IS NOT NULL")), 1);

    // The second call relies on the registration left by the first one, so the memo must be
    // emptied or the old message would be found again.
    memo.lines.clear();
    builder->xCnError = 0;
    EXPECT_EQ(builder->PlausiVorlagen(mEinzeldruck), 1);
    EXPECT_FALSE(memoText().contains(QStringLiteral("zum ersten Mal"))) << "a known template is not inventoried again";
}

// One unknown unit, 777, is looked at in three ways: through the empty customer columns,
// redirected, and reported. Only the last way makes it a finding.
TEST_P(HostChecks, UnitsAreReportedOrRedirectedAndASingleEmptyUnitIsNoFinding)
{
    setSetting(ini->xStBModulSettings.xModulActive, true);
    LetterRow known;
    LetterRow unknown;
    unknown.empfPersNr = QStringLiteral("1961-02-02-00.00.00.000003");
    unknown.gst = 777;
    LetterRow noLetter = unknown;
    noLetter.empfPersNr = QStringLiteral("1962-02-02-00.00.00.000003");
    noLetter.adressID = Marker;
    noLetter.gst = 778;
    // Sets the three customer unit columns to NULL, which the LetterRow defaults would otherwise
    // fill.
    const auto withoutCustomerUnit = [](const LetterRow &row) {
        HostRow r = row.toRow();
        for (const char *column : {"KD_GST", "KD_SC", "KD_BP"})
            r.set(QLatin1String(column), QVariant());
        return r;
    };
    writeHost({withoutCustomerUnit(known), withoutCustomerUnit(unknown)}, {}, {});

    // As in the plausibility run: every finding is counted, none raises.
    const NonInteractiveScope plausibilityRun;
    int missing = 0;
    // The customer units are asked for here, not those of the recipient, so 777 plays no part yet;
    // the NULL units are no finding as the fields are optional.
    EXPECT_EQ(builder->PlausiBerater(mEinzeldruck, mOEKD, mOEReport, mOEFieldsOptional, missing), 1);
    EXPECT_EQ(missing, 0) << memoText().toStdString();
    // Rows are added to those already in the table: the call with mOEReport below still finds 777
    // from the first delivery.
    writeHost({withoutCustomerUnit(noLetter)}, {}, {});
    // With mOERedirect the unknown unit 777 is neither counted nor reported as an error. The host
    // row keeps its unit, as the next call finds it again.
    EXPECT_EQ(builder->PlausiBerater(mEinzeldruck, mOEEmpf, mOERedirect, mOEFieldsMandatory, missing), 1);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(error->CnError(), 0) << memoText().toStdString();
    EXPECT_EQ(builder->PlausiBerater(mEinzeldruck, mOEEmpf, mOEReport, mOEFieldsMandatory, missing), 1);
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(memo.lines.contains(QStringLiteral("FEHLER: Fehlende OE (EMPF) 777 01 01"))) << memoText().toStdString();
    EXPECT_FALSE(memoText().contains(QStringLiteral("778"))) << "a row that is no letter is not checked";
}

// Four rows differ in who the customer is and whether the row is a letter. Only the second, a
// letter with a customer of its own, may keep its customer units.
TEST_P(HostChecks, CustomerUnitsOfRowsWithoutOwnCustomerAreCleared)
{
    setSetting(ini->xSBModulSettings.xModulActive, true);
    LetterRow own;
    LetterRow customer;
    customer.empfPersNr = QStringLiteral("1961-02-02-00.00.00.000003");
    customer.kundePersNr = QStringLiteral("1970-05-06-07.08.09.000002");
    LetterRow padded = customer;
    padded.empfPersNr = QStringLiteral("1962-02-02-00.00.00.000003");
    // This row does have its own customer; it loses the units solely because the padded marker in
    // the address ID makes it no letter.
    padded.adressID = QStringLiteral(" ") + Marker + QStringLiteral("  ");
    LetterRow paddedCustomer = customer;
    paddedCustomer.empfPersNr = QStringLiteral("1963-02-02-00.00.00.000003");
    paddedCustomer.kundePersNr = Marker + QStringLiteral("   ");
    QList<HostRow> rows;
    for (const LetterRow &row : {own, customer, padded, paddedCustomer}) {
        HostRow r = row.toRow();
        // The clerk's customer columns are filled by hand in each row, so that a NULL found
        // afterwards must come from CorrectKD.
        r.set(QStringLiteral("KD_SB_GST"), 101);
        r.set(QStringLiteral("KD_SB_SC"), 0);
        r.set(QStringLiteral("KD_SB_BP"), 1);
        rows << r;
    }
    writeHost(rows, rows, {});

    EXPECT_EQ(builder->CorrectKD(), 1);
    for (const char *table : {"ZOZ18Einzelbrief_T", "ZOZ18Sammelbrief_T"}) {
        SCOPED_TRACE(table);
        // The result has to follow the order of the rows above, which the recipient keys give:
        // after the first row come 1961, 1962 and 1963.
        const QString order = QStringLiteral(" FROM %1 ORDER BY EMPF_PERS_NR").arg(QLatin1String(table));
        // The second row keeps 101; the other three are cleared. The same list serves KD_GST and
        // KD_SB_GST because both start with 101.
        const QStringList cleared = {QStringLiteral("NULL"), QStringLiteral("101"), QStringLiteral("NULL"), QStringLiteral("NULL")};
        EXPECT_EQ(hostColumn(QStringLiteral("SELECT KD_GST") + order), cleared);
        EXPECT_EQ(hostColumn(QStringLiteral("SELECT KD_BP") + order),
                  (QStringList{QStringLiteral("NULL"), QStringLiteral("1"), QStringLiteral("NULL"), QStringLiteral("NULL")}));
        EXPECT_EQ(hostColumn(QStringLiteral("SELECT KD_SB_GST") + order), cleared);
    }
}

// First a good delivery creates and refreshes advisers, then one with an unreadable unit must
// leave nothing behind, neither in the database nor in the cache.
TEST_P(HostChecks, AdvisersFromHostAreStoredTogetherOrNotAtAll)
{
    setSetting(ini->xBaseSettings.xBeraterVomHost, true);
    setSetting(ini->xBeraterSettings.xHasSBData, true);
    // The adviser number joins the unit's parts with two digits each for the last two: 101, 1 and
    // 1 give 1010101, and 205, 1 and 1 give 2050101.
    db().exec(QStringLiteral("UPDATE Berater SET Ber_DoNotRefreshOnImport = ? WHERE Beraternr = 1010101"), {true});
    // The flag was changed by SQL past the adviser object, which therefore has to read its data
    // again before the import.
    berater->Requery();

    // The last number fills the six digits at the end of the recipient key, so 1 becomes 000001.
    // The names of branch and clerk are derived from the adviser's name.
    const auto row = [](int gst, int sc, int bp, const QString &name, int persNr, int sbGst = 101) {
        LetterRow letter;
        letter.sbGst = sbGst;
        letter.empfPersNr = QStringLiteral("1960-01-01-00.00.00.%1").arg(persNr, 6, 10, QLatin1Char('0'));
        letter.gst = gst;
        letter.sc = sc;
        letter.bp = bp;
        HostRow r = letter.toRow();
        r.set(QStringLiteral("Ber_Name"), name);
        r.set(QStringLiteral("GST_Bezeichnung_lang"), QStringLiteral("Filiale ") + name);
        r.set(QStringLiteral("SB_Name"), QStringLiteral("Sachbearbeiter ") + name);
        return r;
    };
    HostRow noLetter = row(888, 1, 1, QStringLiteral("Niemand"), 9);
    noLetter.set(QStringLiteral("EMPF_ADRESS_ID"), Marker);
    // Unit 310 02 03 comes twice to show that it is created once. 101 is the adviser marked above,
    // 205 one that may be refreshed, and 888 stands in a row that is no letter.
    writeHost({row(310, 2, 3, QStringLiteral("Neumann"), 1, 310), row(310, 2, 3, QStringLiteral("Neumann"), 2, 310),
               row(101, 1, 1, QStringLiteral("Geändert"), 3), row(205, 1, 1, QStringLiteral("Weißer"), 4), noLetter},
              {}, {});

    ASSERT_EQ(builder->GetBerater(mEinzeldruck), 1) << memoText().toStdString();
    EXPECT_TRUE(memo.lines.contains(QStringLiteral("  GST 310 Filiale Neumann wurde aus Host-Daten erzeugt."))) << memoText().toStdString();
    EXPECT_TRUE(memo.lines.contains(QStringLiteral("  Berater 310 02 03 Neumann wurde aus Host-Daten erzeugt.")));
    EXPECT_TRUE(memo.lines.contains(QStringLiteral("  Sachbearbeiter 310 00 01 Sachbearbeiter Neumann wurde aus Host-Daten erzeugt.")));
    // One line each for the branch, the adviser and the clerk of 310. The refresh of 205 writes no
    // such line, and neither does 101.
    EXPECT_EQ(memoText().count(QStringLiteral("wurde aus Host-Daten erzeugt.")), 3) << memoText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Ber_Name FROM Berater WHERE Beraternr = 1010101")).toString(), QStringLiteral("Krüger"))
        << "marked not to be refreshed";
    EXPECT_EQ(scalar(QStringLiteral("SELECT Ber_Name FROM Berater WHERE Beraternr = 2050101")).toString(), QStringLiteral("Weißer"));
    EXPECT_EQ(count(QStringLiteral("Berater"), QStringLiteral("EMPF_GST = 310 AND EMPF_SC = 2")), 1);
    EXPECT_EQ(count(QStringLiteral("Berater"), QStringLiteral("EMPF_GST = 888")), 0) << "a row that is no letter";
    EXPECT_EQ(memoText().count(QStringLiteral("  Berater 310 02 03")), 1);

    // An unreadable unit stops the kind: error 102, and nothing of the other rows is stored.
    hostDb().exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T"));
    HostRow unreadable = row(311, 1, 1, QStringLiteral("Ohne"), 5);
    unreadable.set(QStringLiteral("EMPF_GST"), QVariant());
    // The readable row 320 is written before the unreadable one, so a unit stored as soon as it
    // was read would show up in the checks below.
    writeHost({row(320, 1, 1, QStringLiteral("Neu"), 6), unreadable}, {}, {});
    // The plausibility run reads them quietly; the run's preparation reads them again, where the
    // report raises and ends the run.
    for (const bool plausibilityRun : {true, false}) {
        SCOPED_TRACE(plausibilityRun ? "plausibility run" : "run preparation");
        memo.lines.clear();
        if (plausibilityRun) {
            // The scope ends with this block, so the second pass runs without it and the same
            // finding raises.
            const NonInteractiveScope quiet;
            EXPECT_EQ(builder->GetBerater(mEinzeldruck), -1);
        } else {
            EXPECT_EQ(raisedReport([&] { builder->GetBerater(mEinzeldruck); }),
                      QStringLiteral("FEHLER - clsBriefeHost: Fehlercode 102; Feld EMPF_GST in Hosttabelle nicht lesbar. "));
        }
        EXPECT_TRUE(memo.lines.contains(QStringLiteral("FEHLER: Feld EMPF_GST in Hosttabelle nicht lesbar. "))) << memoText().toStdString();
        EXPECT_EQ(count(QStringLiteral("Berater"), QStringLiteral("EMPF_GST = 320")), 0);
        EXPECT_EQ(count(QStringLiteral("GST"), QStringLiteral("EMPF_GST = 320")), 0);
        // The cache is asked separately because it could have taken up 320 while the rows were
        // being read, before the failure was known.
        EXPECT_FALSE(berater->Existberater(320, 1, 1)) << "the cache holds no adviser the database lacks";
    }

    // The row with the unreadable unit is still in the table, so a result of 1 shows that it was
    // not evaluated.
    setSetting(ini->xBaseSettings.xBeraterVomHost, false);
    EXPECT_EQ(builder->GetBerater(mEinzeldruck), 1) << "without advisers from the host nothing is read";
}

TEST_P(HostChecks, LetterDateIsSetInBothTablesOrNotAtAll)
{
    const QDate datum(2024, 7, 1);
    // With both tables empty the call still succeeds and says so in a single message.
    EXPECT_EQ(builder->SetBriefDatum(datum), 1);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Es sind keine Datensätze zum Aktualisieren vorhanden.")});

    LetterRow row;
    QList<HostRow> rows;
    for (int i = 0; i < 3; ++i) {
        row.empfPersNr = QStringLiteral("1960-01-01-00.00.00.00000") + QString::number(i);
        rows << row.toRow();
    }
    writeHost(rows, {}, {});
    // The message about the empty tables has to go first, as the list is compared as a whole.
    ui.clear();
    EXPECT_EQ(builder->SetBriefDatum(datum), 1);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Es wurden 3 Datensätze in den Einzelbriefen aktualisiert.")});
    QSqlQuery dates = hostDb().exec(QStringLiteral("SELECT BRIEF_DATUM FROM ZOZ18Einzelbrief_T"));
    int seen = 0;
    while (dates.next()) {
        // The backends may hand a date back in different types, so it is normalised before the
        // comparison; the letter date is stored as midnight of the day.
        EXPECT_EQ(Database::normalise(dates.value(0), QMetaType::QDateTime).toDateTime(), QDateTime(datum, QTime(0, 0)));
        ++seen;
    }
    // Without this count the loop above would also pass on an empty result.
    EXPECT_EQ(seen, 3);

    // Starting at -1 shows that both numbers are really written, the 0 for the empty collective
    // table included.
    int einzel = -1;
    int sammel = -1;
    builder->GetRecCount(einzel, sammel);
    EXPECT_EQ(einzel, 3);
    EXPECT_EQ(sammel, 0);
    // A table that cannot be counted is reported, not taken for an empty one; the run's preparation
    // and the letter date command count interactively, so the report raises.
    CentralVar().TableNameSammel = QStringLiteral("Fehlt_T");
    EXPECT_EQ(raisedReport([&] { builder->GetRecCount(einzel, sammel); }),
              QStringLiteral("FEHLER - clsBriefeHost: Fehlercode 117; Die Hosttabellen können nicht gezählt werden: ")
                  + QStringLiteral("Die Tabelle \"Fehlt_T\" gibt es in der Hostdatenbank nicht."));
    // The earlier 3 is gone although the call raised: both counts are set to 0, so a caller that
    // catches the report does not go on with an old number.
    EXPECT_EQ(einzel, 0);
    EXPECT_EQ(sammel, 0);
    EXPECT_EQ(error->CnFatal(), 1);
    EXPECT_TRUE(memoText().contains(QStringLiteral("Fehlt_T"))) << memoText().toStdString();
}

KELMIRAD_BACKENDS(HostChecks);

} // namespace
} // namespace kelmirad::test
