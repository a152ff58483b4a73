/*
 * Moves test data between a TTestdatenValues and the demo rows of two tables, one row for a single
 * letter and three for a collective letter, and lists the templates, papers and employees to
 * choose from. Read and Write pair fields with columns through the same RecipientColumns and
 * CustomerColumns, so a changed order there affects both directions. Rows are told apart only by
 * their position in ID order. Write changes all four rows in one transaction and turns a
 * DatabaseError into a message and -1, while Read leaves such an error to its caller.
 */
#include "uTestdaten.h"

#include "CentralVar.h"
#include "Database.h"
#include "DatabaseError.h"
#include "HostMarker.h"
#include "Interaction.h"
#include "RecordSet.h"
#include "clsBerater.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "tools.h"

#include <memory>
#include <tuple>

using kelmirad::Database;
using kelmirad::DatabaseError;
using kelmirad::RecordSet;

const QString TTestdaten::EinzelTable = QStringLiteral("ZOZ18EinzelbriefDemo");
const QString TTestdaten::SammelTable = QStringLiteral("ZOZ18SammelbriefDemo");
const QString TTestdaten::CustomerPrefix = QStringLiteral("K18_");
// Written as KUNDE_PERS_NR of the single letter's customer and of the two collective ones. They
// must differ from hostMarkerValue(), because Read recognises a separate customer by that
// difference.
const QString TTestdaten::KundeEinzel = QStringLiteral("0001-01-01-00.00.00.900001");
const QString TTestdaten::Kunde1 = QStringLiteral("0001-01-01-00.00.00.900002");
const QString TTestdaten::Kunde2 = QStringLiteral("0001-01-01-00.00.00.900003");

namespace {

const QString PersNr = QStringLiteral("KUNDE_PERS_NR");

// The demo rows in the order of their ID: the tables' own queries have no order.
std::unique_ptr<RecordSet> openDemo(Database &db, const QString &table)
{
    // A table name cannot be bound as a parameter, so it goes into the SQL text; the callers pass
    // only the two table constants.
    auto rows = std::make_unique<RecordSet>(db, QStringLiteral("Testdaten") + table,
                                            QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
    rows->open();
    return rows;
}

QString text(const RecordSet &rows, const QString &column)
{
    return rows.value(column).toString();
}

// The prefix selects the unit, "EMPF_" for the adviser or "SB_" for the clerk. Reading the parts
// as numbers makes "01" and "1" equal, so both ways in which Units writes them give the same key.
QString unitKey(const RecordSet &rows, const QString &prefix)
{
    return BuildBeraterKey(rows.value(prefix + QStringLiteral("GST")).toInt(), rows.value(prefix + QStringLiteral("SC")).toInt(),
                           rows.value(prefix + QStringLiteral("BP")).toInt());
}

QString paperColumn(const char *name, int paper)
{
    // Papers count from 0 in the code and from 1 in the columns: index 0 belongs to
    // "UNTERLAGE_01", index 3 to "UNTERLAGE_04".
    return QString::fromLatin1(name) + FillZero(paper + 1, 2);
}

// Reads only the columns under CustomerPrefix; writeKunde fills these in any case where they
// exist, whatever other prefix is set.
TTestdatenKunde readKunde(const RecordSet &rows)
{
    TTestdatenKunde kunde;
    for (int i = 0; i < kunde.fields.size(); ++i)
        kunde.fields[i] = text(rows, TTestdaten::CustomerPrefix + TTestdaten::CustomerColumns().at(i));
    for (int i = 0; i < 4; ++i) {
        kunde.unterlagen[i] = text(rows, paperColumn("UNTERLAGE_", i));
        kunde.stichtage[i] = text(rows, paperColumn("STICHTAG_", i));
    }
    return kunde;
}

// The adviser and clerk units of the keys, as the rows take them.
class Units {
public:
    Units(const TTestdatenValues &values, bool withClerk) : m_withClerk(withClerk)
    {
        SplitBeraterKey(values.berOe, m_ber[0], m_ber[1], m_ber[2]);
        // Without a clerk m_sb stays at zero and write() skips the SB_ columns, so the rows keep
        // the clerk they had.
        if (withClerk)
            SplitBeraterKey(values.sbOe, m_sb[0], m_sb[1], m_sb[2]);
    }
    void write(RecordSet &rows, bool zeroFilled) const
    {
        static const char *const parts[] = {"GST", "SC", "BP"};
        static const int widths[] = {3, 2, 2};
        for (int i = 0; i < 3; ++i) {
            // Zero-filled, the unit 995, 1, 2 is written as "995", "01", "02", otherwise as "995",
            // "1", "2".
            const auto unit = [&](int value) { return zeroFilled ? FillZero(value, widths[i]) : QString::number(value); };
            rows.setValue(QStringLiteral("EMPF_") + QLatin1String(parts[i]), unit(m_ber[i]));
            if (m_withClerk)
                rows.setValue(QStringLiteral("SB_") + QLatin1String(parts[i]), unit(m_sb[i]));
        }
    }

private:
    bool m_withClerk;
    int m_ber[3] = {0, 0, 0};
    int m_sb[3] = {0, 0, 0};
};

void writeKunde(RecordSet &rows, const TTestdatenKunde &kunde, const QString &persNr)
{
    QStringList prefixes{TTestdaten::CustomerPrefix};
    // The configured prefix is added only when it differs, ignoring case; otherwise the same
    // columns would be written twice.
    if (CentralVar().KundePrefix.compare(TTestdaten::CustomerPrefix, Qt::CaseInsensitive) != 0)
        prefixes << CentralVar().KundePrefix;
    for (const QString &prefix : prefixes) {
        // A demo table without the prefix's columns cannot give them to the host anyway.
        if (rows.fieldIndex(prefix + PersNr) < 0)
            continue;
        rows.setValue(prefix + PersNr, persNr);
        for (int i = 0; i < kunde.fields.size(); ++i)
            rows.setValue(prefix + TTestdaten::CustomerColumns().at(i), kunde.fields.at(i));
    }
    for (int i = 0; i < 4; ++i) {
        rows.setValue(paperColumn("UNTERLAGE_", i), kunde.unterlagen.at(i));
        rows.setValue(paperColumn("STICHTAG_", i), kunde.stichtage.at(i));
    }
}

void writeEmpfaenger(RecordSet &rows, const TTestdatenValues &values)
{
    for (int i = 0; i < values.empfaenger.size(); ++i)
        rows.setValue(TTestdaten::RecipientColumns().at(i), values.empfaenger.at(i));
}

// A collective customer whose surname is "Institut" is the recipient himself.
QString sammelKey(const TTestdatenKunde &kunde, const QString &key)
{
    // Field 3 is KUNDE_NAME in CustomerColumns(), so a change of order there has to be followed
    // here.
    return kunde.fields.at(3).trimmed() == QLatin1String("Institut") ? hostMarkerValue() : key;
}

} // namespace

const QStringList &TTestdaten::RecipientColumns()
{
    static const QStringList columns{QStringLiteral("ANREDE"),         QStringLiteral("TITEL"),         QStringLiteral("EMPF_VORNAME"),
                                     QStringLiteral("NAME"),           QStringLiteral("EMPF_NAMENSERW"), QStringLiteral("EMPF_STRASSE"),
                                     QStringLiteral("EMPF_HAUS_NR"),   QStringLiteral("EMPF_PLZ"),      QStringLiteral("EMPF_ORT"),
                                     QStringLiteral("EMPF_LAND"),      QStringLiteral("EMPF_POST_ERG_1"), QStringLiteral("BRIEFANREDE_1"),
                                     QStringLiteral("BRIEFANREDE_2")};
    return columns;
}

const QStringList &TTestdaten::CustomerColumns()
{
    static const QStringList columns{QStringLiteral("KUNDE_ANREDE"), QStringLiteral("KUNDE_TITEL"),    QStringLiteral("KUNDE_VORNAME"),
                                     QStringLiteral("KUNDE_NAME"),   QStringLiteral("KUNDE_NAMENSER"), QStringLiteral("KUNDE_PERSONEN_NR")};
    return columns;
}

TTestdaten::TTestdaten(Database &db) : m_db(db) {}

TTestdatenValues TTestdaten::Read() const
{
    // An empty table is no error: its part of the values keeps the defaults, and with a single
    // collective row kunde2 does.
    TTestdatenValues values;
    const auto einzel = openDemo(m_db, EinzelTable);
    if (einzel->first()) {
        values.berOe = unitKey(*einzel, QStringLiteral("EMPF_"));
        values.sbOe = unitKey(*einzel, QStringLiteral("SB_"));
        for (int i = 0; i < values.empfaenger.size(); ++i)
            values.empfaenger[i] = text(*einzel, RecipientColumns().at(i));
        // The counterpart of Write, which stores the host marker when the customer is the
        // recipient and KundeEinzel when not.
        values.abweichenderKunde = text(*einzel, CustomerPrefix + PersNr) != hostMarkerValue();
        values.vorlageEinzel = text(*einzel, QStringLiteral("BRIEF_NAME"));
        values.einzel = readKunde(*einzel);
    }
    const auto sammel = openDemo(m_db, SammelTable);
    if (sammel->first()) {
        values.vorlageSammel = text(*sammel, QStringLiteral("BRIEF_NAME"));
        values.kunde1 = readKunde(*sammel);
        if (sammel->next())
            values.kunde2 = readKunde(*sammel);
    }
    return values;
}

int TTestdaten::Write(const TTestdatenValues &values, bool withClerk)
{
    try {
        const auto einzel = openDemo(m_db, EinzelTable);
        const auto sammel = openDemo(m_db, SammelTable);
        // Checked before the first edit, so a table with too few rows leaves both untouched. The
        // collective letter needs three rows: two for the customers and one that gets only units
        // and template.
        for (const auto &[rows, table, needed] : {std::tuple{einzel.get(), EinzelTable, 1}, std::tuple{sammel.get(), SammelTable, 3}})
            if (rows->recordCount() < needed) {
                kelmirad::interaction().error(QStringLiteral("Die Tabelle %1 enthält weniger als %2 Demodatensätze.\n"
                                                             "Die Testdaten wurden nicht gespeichert.")
                                                  .arg(table)
                                                  .arg(needed));
                return -1;
            }
        const Units units(values, withClerk);
        // Opened after the checks and committed after the last post(), so an error at any row
        // leaves no half-written set of test data.
        kelmirad::Transaction unit(m_db);
        einzel->first();
        einzel->edit();
        writeEmpfaenger(*einzel, values);
        units.write(*einzel, true);
        writeKunde(*einzel, values.einzel, values.abweichenderKunde ? KundeEinzel : hostMarkerValue());
        einzel->setValue(QStringLiteral("BRIEF_NAME"), values.vorlageEinzel);
        einzel->post();

        // The members are references into `values` and to the static keys, which outlive the loop.
        // The two customers differ on purpose in how their units are written: kunde1 zero-filled,
        // kunde2 plain.
        const struct {
            const TTestdatenKunde &kunde;
            const QString &key;
            bool zeroFilled;
        } cases[] = {{values.kunde1, Kunde1, true}, {values.kunde2, Kunde2, false}};
        sammel->first();
        for (const auto &c : cases) {
            sammel->edit();
            writeEmpfaenger(*sammel, values);
            units.write(*sammel, c.zeroFilled);
            writeKunde(*sammel, c.kunde, sammelKey(c.kunde, c.key));
            sammel->setValue(QStringLiteral("BRIEF_NAME"), values.vorlageSammel);
            sammel->post();
            // Moves on after each customer, so the cursor stands on the third row when the loop
            // ends.
            sammel->next();
        }
        // The third row keeps its recipient and customer; only the units and the template name are
        // replaced.
        sammel->edit();
        units.write(*sammel, false);
        sammel->setValue(QStringLiteral("BRIEF_NAME"), values.vorlageSammel);
        sammel->post();
        unit.commit();
    } catch (const DatabaseError &e) {
        kelmirad::interaction().error(QStringLiteral("Die Testdaten konnten nicht gespeichert werden:\n") + e.message());
        return -1;
    }
    return 1;
}

QStringList TTestdaten::Vorlagen()
{
    QStringList names;
    if (!cVorlage)
        return names;
    TDBCache &cache = *cVorlage->VorlagenCache;
    // The cache is emptied and filled again on each call, so the list shows the templates as they
    // are stored now. BuildSQL has to come before FillCache, which loads by that query.
    cache.ClearCache();
    cVorlage->BuildSQL();
    cache.FillCache();
    // GetFirst and GetNext return 1 as long as there is a row. Templates not marked "Aktiv" are
    // left out.
    for (int row = cache.GetFirst(); row == 1; row = cache.GetNext())
        if (cache.FieldValue(QStringLiteral("Aktiv")).toBool())
            names << cache.FieldValue(QStringLiteral("Vorlagename")).toString();
    return names;
}

QStringList TTestdaten::Unterlagen()
{
    QStringList texts;
    if (!cUnterlage)
        return texts;
    // Same reload as in Vorlagen(), but without a filter: each paper text is listed.
    TDBCache &cache = cUnterlage->GetUnterlagenCache();
    cache.ClearCache();
    cUnterlage->BuildSQL();
    cache.FillCache();
    for (int row = cache.GetFirst(); row == 1; row = cache.GetNext())
        texts << cache.FieldValue(QStringLiteral("Unterlagentext")).toString();
    return texts;
}

QStringList TTestdaten::Berater()
{
    QStringList entries;
    if (!cBerater)
        return entries;
    // Requery comes before the walk so that it starts on fresh data. Each step fills the five
    // variables, from which an entry of the form "key name, first name" is built.
    cBerater->Requery();
    int gst = 0, sc = 0, bp = 0;
    QString name, vorname;
    for (int row = cBerater->GetFirstberater(gst, sc, bp, name, vorname); row == 1;
         row = cBerater->GetNextberater(gst, sc, bp, name, vorname))
        entries << BuildBeraterKey(gst, sc, bp) + QLatin1Char(' ') + name + QStringLiteral(", ") + vorname;
    return entries;
}

// True when the adviser's key starts with 995. The clerk's key counts only with `withClerk`: an
// adviser in 100 and a clerk in 995 give true with it and false without.
bool TTestdaten::NeedsTestdaten(const QString &berOe, const QString &sbOe, bool withClerk)
{
    const QString demo = QStringLiteral("995");
    return berOe.startsWith(demo) || (withClerk && sbOe.startsWith(demo));
}
