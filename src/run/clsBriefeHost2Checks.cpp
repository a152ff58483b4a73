/*
 * Checks the host tables before a run and prepares what the letters need from them: templates,
 * branches, advisers and clerks. Plausi drives the sequence from missing columns through row
 * values, addresses and templates to the units, stopping early where later steps would rest on
 * something broken. Findings go through CheckError into xCnError and let a check carry on, while a
 * result of -1 means the check itself could not be done. HostTable leaves the current table name
 * in xTable, and several checks share the one scratch query QueryTemp, so each opens it anew
 * before reading. InventoryTemplates, GetRecCount and SetBriefDatum stand apart from that sequence
 * and work on both tables.
 */
#include "clsBriefeHost2.h"

#include "FileLookup.h"
#include "Interaction.h"
#include "clsBerater.h"
#include "clsError.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsModule.h"
#include "clsVorlage.h"
#include "dtaHost.h"
#include "tools.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

using kelmirad::DatabaseError;

namespace {

// Takes the question as a pointer to a member function, so the checks can ask for different
// modules in one way. Without a module object the answer is no, and the columns and checks tied to
// that module are dropped.
bool hasModule(bool (TQVModule::*has)() const)
{
    return QVModule && (QVModule->*has)();
}

// Reads a yes/no base setting through a pointer to its field. When no settings are loaded it
// counts as switched off.
bool setting(TSBSingleIni *TBaseSettings::*field)
{
    return SBIni && (SBIni->xBaseSettings.*field)->ReadBoole();
}

// PlausiFelder, GetBerater and StoreHostUnits all ask this same question. They have to agree: a
// clerk is read only from columns that were required and selected under the same condition.
bool clerksFromHost()
{
    return SBIni && SBIni->xBeraterSettings.xHasSBData->ReadBoole();
}

// Singular for a table's name in an error text, plural for the heading of a list: "Einzelbrief"
// and "Einzelbriefe".
QString tableWord(TModeDruck kind, bool plural)
{
    const QString word = kind == mEinzeldruck ? QStringLiteral("Einzelbrief") : QStringLiteral("Sammelbrief");
    return plural ? word + QLatin1Char('e') : word;
}

// The value of an optional column of a host row: NULL when the statement has no such column.
QVariant valueOf(const QSqlQuery &q, const QSqlRecord &record, const QString &column)
{
    // The record compares field names without regard to case, so a column written "Empf_Vorname"
    // in the table is found as "EMPF_VORNAME".
    const int at = record.indexOf(column);
    return at < 0 ? QVariant() : q.value(at);
}

// A host value read as a whole number, as the host writes units.
std::optional<int> wholeNumber(const QVariant &value)
{
    // NULL is no number here, not 0: a 0 would pass as a unit number that the host never gave.
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    // Blanks around the digits are accepted and the number is read as decimal: " 0042 " gives 42.
    // Text such as "12a", an empty value or a number too large for an int gives nothing.
    const int number = value.toString().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

// The text spells out for the user what FileLookup::isPlainName demands, so the two have to be
// changed together.
QString TclsBriefeHost2::InvalidTemplateNameText(const QString &name)
{
    return QStringLiteral("Ungültiger Vorlagenname \"%1\" in den Hostdaten: ein Vorlagenname darf kein \"/\" und kein \"\\\" "
                          "enthalten und nicht \".\" oder \"..\" lauten.")
        .arg(name);
}

// Besides returning the name it stores it in xTable, which later messages and the statement in
// GetBerater use. Both tables are read in turn, so a method that relies on xTable must have called
// this for its own kind first.
QString TclsBriefeHost2::HostTable(TModeDruck kind)
{
    const TCentralVar &cv = CentralVar();
    xTable = xHost.CheckedTable(kind == mEinzeldruck ? cv.TableNameEinzel : cv.TableNameSammel);
    return xTable;
}

// Use this for findings that must stop the run but not the check: the count makes Plausi fail at
// the end, and the remaining rows are still examined. Plain Fail leaves xCnError alone, which is
// why warnings and notes go there.
void TclsBriefeHost2::CheckError(int number, const QString &text)
{
    ++xCnError;
    Fail(number, text, TSBError::sevError);
}

int TclsBriefeHost2::OpenColumns(TModeDruck kind, int number)
{
    try {
        const QString table = HostTable(kind);
        // The scratch query may still hold the statement of an earlier check. It is closed first,
        // and it stays open afterwards because FieldExists reads its columns.
        xHost.QueryTemp.close();
        xHost.QueryTemp.setCommandText(QStringLiteral("SELECT * FROM ") + table);
        xHost.QueryTemp.openStructure();
        return 1;
    } catch (const DatabaseError &e) {
        return Fail(number, e.message());
    }
}

bool TclsBriefeHost2::FieldExists(const QString &name)
{
    // Needs OpenColumns before it. Without an open query the answer is no, after a report naming
    // the column.
    if (!xHost.QueryTemp.isOpen()) {
        Fail(114, name);
        return false;
    }
    return xHost.QueryTemp.fieldIndex(name) >= 0;
}

// Both error counts start at zero here and grow over all checks. The result depends on xCnError
// alone; units without an adviser are handed back in missing for the caller to judge.
int TclsBriefeHost2::Plausi(int &missing)
{
    const TExecute &run = CentralVar().myExecute;
    xCnError = 0;
    // The count runs on through all kinds and units, because every PlausiBerater call below gets
    // the same variable.
    missing = 0;
    // Each check is a statement over all host rows; the window turns between them.
    const auto done = [this](int result) {
        // Wraps the result of each check, so the progress window is served after every statement
        // without a separate call at each place.
        if (xProgressBar)
            xProgressBar->keepAlive();
        return result;
    };
    QList<TModeDruck> kinds;
    if (run.doEinzel)
        kinds << mEinzeldruck;
    if (run.doSammel)
        kinds << mSammeldruck;

    // The columns of all wanted tables are checked first, so that one pass names everything
    // lacking in both.
    for (const TModeDruck kind : kinds)
        if (done(PlausiFelder(kind)) != 1)
            return -1;
    // The checks below name these columns in their statements. With a required column lacking they
    // would fail with database errors that hide the real finding, so the sequence ends here.
    if (xCnError != 0)
        return -1;
    for (const TModeDruck kind : kinds)
        if (done(PlausiZeilen(kind)) != 1)
            return -1;
    // The paper table has no kind, so it is checked once for the run, and not at all when neither
    // kind is to be printed.
    if (!kinds.isEmpty() && done(PlausiZeilenUnterlagen()) != 1)
        return -1;
    for (const TModeDruck kind : kinds)
        if (done(PlausiAnschrift(kind)) != 1)
            return -1;
    for (const TModeDruck kind : kinds)
        if (done(PlausiVorlagen(kind)) != 1)
            return -1;
    // Has to come before the units are looked up: it empties the customer units of rows that have
    // no customer, which PlausiBerater would otherwise search for.
    if (done(CorrectKD()) != 1)
        return -1;

    // Units delivered by the host must be stored before PlausiBerater looks for them, or a new
    // adviser would be taken as missing in the very run that brings it.
    if (setting(&TBaseSettings::xBeraterVomHost)) {
        for (const TModeDruck kind : kinds)
            if (done(GetBerater(kind)) != 1)
                return -1;
        // GetBerater cleared both caches, so queries and caches are read again as stored before
        // the unit checks use them.
        cGST->Requery();
        cGST->GetGSTCache().FillCache();
        cBerater->Requery();
        cBerater->GetBeraterCache().FillCache();
    }

    // Values 0 and 1 report a missing unit, any other value redirects it to the default unit.
    // Without loaded settings the value is 0, so missing units are reported.
    const int setting70 = SBIni ? SBIni->xBaseSettings.xMissingAdv->ReadNum() : 0;
    const TOEMissing mode = setting70 == 0 || setting70 == 1 ? mOEReport : mOERedirect;
    for (const TModeDruck kind : kinds) {
        if (done(PlausiBerater(kind, mOEEmpf, mode, mOEFieldsMandatory, missing)) != 1)
            return -1;
        if (hasModule(&TQVModule::HasSachbearbeiter) && done(PlausiBerater(kind, mOESB, mode, mOEFieldsMandatory, missing)) != 1)
            return -1;
        // The customer's units may be missing from the table altogether; the letter's own adviser
        // and clerk above may not.
        if (done(PlausiBerater(kind, mOEKD, mode, mOEFieldsOptional, missing)) != 1)
            return -1;
        if (done(PlausiBerater(kind, mOEKDSB, mode, mOEFieldsOptional, missing)) != 1)
            return -1;
        // The call for mOEKD above accepts a table without the customer adviser's columns. With
        // this module the collective table must have them, so their presence is asked for
        // separately.
        if (kind == mSammeldruck && hasModule(&TQVModule::HasSteuerberater) && done(PlausiBeraterExistKD()) != 1)
            return -1;
    }
    // Row, paper and template findings did not stop the sequence on their own; they take effect
    // here.
    return xCnError == 0 ? 1 : -1;
}

// Builds the list of expected columns from the modules and settings in force, then looks each one
// up in the opened structure. A lacking column is only counted, so one run names them all; -1 is
// kept for a table that cannot be opened.
int TclsBriefeHost2::PlausiFelder(TModeDruck kind)
{
    if (OpenColumns(kind, 116) != 1)
        return -1;
    const QString p = CentralVar().KundePrefix;
    const bool collective = kind == mSammeldruck;
    const bool clerkModule = hasModule(&TQVModule::HasSachbearbeiter);
    const bool advisersFromHost = setting(&TBaseSettings::xBeraterVomHost);
    const bool clerkData = clerksFromHost();
    // Only the collective table can be obliged to carry the customer's adviser, either by the
    // module or by the list printed for that adviser. For the other table these columns stay
    // optional.
    const bool kdRequired = collective && (hasModule(&TQVModule::HasSteuerberater) || setting(&TBaseSettings::xPrintBeraterlisteKD));
    const bool kdSbRequired = collective && SBIni && SBIni->xSBModulSettings.xSBListenKD->ReadBoole();

    // Two separate conditions: required tells whether a lack is an error, lookedFor whether the
    // column matters at all under the current modules and settings.
    struct Column {
        QString name;
        bool required;
        bool lookedFor;
    };
    QList<Column> columns;
    const auto add = [&columns](const QString &name, bool required = true, bool lookedFor = true) {
        columns.append({name, required, lookedFor});
    };
    for (const char *name : {"BRIEF_NAME", "BRIEF_DATUM"})
        add(QLatin1String(name));
    for (const char *name : {"ZUSATZINFO", "ZUSATZWERT"})
        add(QLatin1String(name), false);
    for (const char *name : {"EMPF_PERS_NR", "EMPF_PERSONEN_NR", "EMPF_ADRESS_ID", "Anrede", "Titel", "EMPF_Vorname", "NAME", "EMPF_NAMENSERW"})
        add(QLatin1String(name));
    for (int line = 2; line <= 7; ++line)
        add(QStringLiteral("ANSCHRIFT_ZEILE_%1").arg(line));
    for (const char *name : {"Briefanrede_1", "Briefanrede_2"})
        add(QLatin1String(name));
    for (const char *name : {"VERBUNDNR", "SORTIERUNG1", "SORTIERUNG2", "SORTIERUNG3"})
        add(QLatin1String(name), false);
    // The customer columns carry the configurable prefix in front of their names, unlike the KD_
    // columns of the customer's units.
    for (const char *name : {"KUNDE_PERS_NR", "KUNDE_ANREDE", "KUNDE_TITEL", "KUNDE_VORNAME", "KUNDE_NAME", "KUNDE_NAMENSER"})
        add(p + QLatin1String(name));
    for (const char *name : {"KD_GST", "KD_SC", "KD_BP"})
        add(QLatin1String(name), kdRequired);
    for (const char *name : {"KD_SB_GST", "KD_SB_SC", "KD_SB_BP"})
        add(QLatin1String(name), kdSbRequired, clerkModule);
    for (const char *name : {"EMPF_GST", "EMPF_SC", "EMPF_BP"})
        add(QLatin1String(name));
    for (const char *name : {"Ber_Vorname", "Ber_Name", "Ber_Titel", "Ber_Anrede", "Ber_Kopfstelle", "Ber_Servicecenter", "Ber_Telefon",
                             "Ber_Telefax", "Ber_E_Mail", "Ber_Online", "Ber_Funktion"})
        add(QLatin1String(name), true, advisersFromHost);
    for (const char *name : {"SB_GST", "SB_SC", "SB_BP"})
        add(QLatin1String(name), true, clerkModule);
    for (const char *name : {"SB_Vorname", "SB_Name", "SB_Titel", "SB_Anrede", "SB_Kopfstelle", "SB_Servicecenter", "SB_Telefon",
                             "SB_Telefax", "SB_E_Mail", "SB_Online", "SB_Funktion"})
        add(QLatin1String(name), true, clerkData);

    // Only a column that is both looked for and required can lead to a finding. Optional ones
    // stand in the list but are passed over without a lookup.
    for (const Column &column : columns) {
        if (!column.lookedFor || !column.required || FieldExists(column.name))
            continue;
        CheckError(118, QStringLiteral("Fehlendes Feld in Tabelle ") + tableWord(kind, false) + QStringLiteral(": ") + column.name);
    }
    return 1;
}

// The host module returns one finished text per unusable value. Each is counted as an error, so
// Plausi fails at its end although this check returns 1.
int TclsBriefeHost2::PlausiZeilenUnterlagen()
{
    QStringList bad;
    try {
        bad = xHost.CheckBriefeUnterlagen();
    } catch (const DatabaseError &e) {
        return Fail(129, e.message());
    }
    for (const QString &text : bad)
        CheckError(146, text);
    return 1;
}

// A letter without an address is still possible, so these rows give warnings that leave xCnError
// untouched. The statement is built from the columns the table really has, and the texts of
// lacking ones come out empty.
int TclsBriefeHost2::PlausiAnschrift(TModeDruck kind)
{
    const QString p = CentralVar().KundePrefix;
    QSqlQuery q;
    try {
        const QString table = HostTable(kind);
        // Only the columns the warning names; a table lacking one of them reads it as empty.
        QStringList wanted = {QStringLiteral("EMPF_ADRESS_ID"), QStringLiteral("EMPF_PERSONEN_NR"), QStringLiteral("EMPF_VORNAME"),
                              QStringLiteral("NAME"), QStringLiteral("EMPF_NAMENSERW")};
        for (int line = 2; line <= 7; ++line)
            wanted << QStringLiteral("ANSCHRIFT_ZEILE_%1").arg(line);
        for (const char *name : {"KUNDE_PERS_NR", "KUNDE_PERSONEN_NR", "KUNDE_VORNAME", "KUNDE_NAME", "KUNDE_NAMENSER"})
            wanted << p + QLatin1String(name);
        const kelmirad::TableInfo &info = xHost.DataBaseHost.tableInfo(table);
        QStringList columns;
        // The name is taken from the table's own description, so the statement uses the spelling
        // the table has.
        for (const QString &column : wanted)
            if (info.indexOf(column) >= 0)
                columns << info.columns[info.indexOf(column)].name;
        // A SELECT needs at least one column. The constant still gives one result row per table
        // row, so each is still looked at.
        if (columns.isEmpty())
            columns << QStringLiteral("1");
        q = xHost.DataBaseHost.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table);
    } catch (const DatabaseError &e) {
        return Fail(119, e.message());
    }
    try {
        const QSqlRecord record = q.record();
        const auto text = [&q, &record](const QString &column) { return valueOf(q, record, column).toString(); };
        const QString heading = tableWord(kind, true) + QStringLiteral(": PersNr.: ");
        while (q.next()) {
            // A row with the marker as its address ID is no letter and needs no address.
            if (text(QStringLiteral("EMPF_ADRESS_ID")).trimmed() == TDataModuleHost::MarkerValue)
                continue;
            QString address;
            // The lines are joined and trimmed only to see whether anything is left. Six blank
            // lines give an empty text; a single filled line is enough to pass.
            for (int line = 2; line <= 7; ++line)
                address = (address + text(QStringLiteral("ANSCHRIFT_ZEILE_%1").arg(line))).trimmed();
            if (!address.isEmpty())
                continue;
            QString customer;
            // With the marker as customer key the row has no customer of its own, and the warning
            // ends after "Adresse fehlt".
            if (text(p + QStringLiteral("KUNDE_PERS_NR")).trimmed().compare(TDataModuleHost::MarkerValue, Qt::CaseInsensitive) != 0) {
                customer = (QStringLiteral("bei Kunde: ") + text(p + QStringLiteral("KUNDE_PERSONEN_NR"))).trimmed();
                // Trimming after each part keeps empty parts from leaving gaps: number 4711, no
                // first name and the name "Muster" give "bei Kunde: 4711 Muster".
                for (const char *name : {"KUNDE_VORNAME", "KUNDE_NAME", "KUNDE_NAMENSER"})
                    customer = (customer + QLatin1Char(' ') + text(p + QLatin1String(name))).trimmed();
            }
            Fail(123,
                 heading + text(QStringLiteral("EMPF_PERSONEN_NR")) + QStringLiteral("  -  Name: ") + text(QStringLiteral("EMPF_VORNAME"))
                     + QLatin1Char(' ') + text(QStringLiteral("NAME")) + QLatin1Char(' ') + text(QStringLiteral("EMPF_NAMENSERW"))
                     + QStringLiteral(" - Adresse fehlt ") + customer,
                 TSBError::sevWarning);
        }
    } catch (const DatabaseError &e) {
        return Fail(125, e.message());
    }
    return 1;
}

QStringList TclsBriefeHost2::TemplateNames(TModeDruck kind)
{
    QStringList names;
    QSet<QString> seen;
    QSqlQuery q = xHost.DataBaseHost.exec(QStringLiteral("SELECT DISTINCT BRIEF_NAME FROM ") + HostTable(kind));
    // A width of 0 sets no limit; only a positive one rules out names that are too long.
    const int width = TDataModuleHost::MainWidth(QStringLiteral("Vorlage"), QStringLiteral("Vorlagename"));
    // Names differing only in blanks or case are one template.
    while (q.next()) {
        const QString given = q.value(0).toString().trimmed();
        // A missing or over-long name is no template: the row checks name its rows.
        if (given.isEmpty() || (width > 0 && given.size() > width))
            continue;
        // DISTINCT in the statement still returns "Brief1" and "brief1 " as two rows. Here the
        // second is dropped and the first spelling is kept for messages.
        if (!seen.contains(UpperKeepLetters(given))) {
            seen.insert(UpperKeepLetters(given));
            names << given;
        }
    }
    return names;
}

QString TclsBriefeHost2::TemplateFile(const QString &name)
{
    const QString folder = SBIni ? SBIni->xBaseSettings.xFolderVorlage->ReadAlpha() : QString();
    const QString extension = SBIni ? SBIni->xSystemSettings.xWordExt->ReadAlpha().trimmed() : QString();
    // Such a name is never looked up as a file, registered or inventoried.
    if (!kelmirad::FileLookup::isPlainName(name))
        return QString();
    // The extension comes from the settings, so the rows name a template without it.
    return kelmirad::FileLookup::find(folder, name + extension);
}

// A known template returns at once, so InventoryTemplates and the later check can both call this
// without taking the inventory twice.
int TclsBriefeHost2::RegisterTemplate(const QString &name, const QString &file)
{
    if (cVorlage->GetVorlagenr(name) != -1)
        return 1;
    Fail(121, QStringLiteral("Die Vorlage ") + name + QStringLiteral(" wird zum ersten Mal verwendet und inventarisiert."), TSBError::sevInfo);
    // The template has to be stored first, because the inventory is filed under the number it
    // receives here.
    const int vorlagenr = cVorlage->PutVorlage(name);
    if (vorlagenr < 0)
        return Fail(122, name);
    cVorlage->Inventar(vorlagenr, file);
    return 1;
}

int TclsBriefeHost2::PlausiVorlagen(TModeDruck kind)
{
    QStringList names;
    try {
        names = TemplateNames(kind);
    } catch (const DatabaseError &e) {
        return Fail(119, e.message());
    }
    try {
        for (const QString &given : names) {
            const QString name = UpperKeepLetters(given);
            // Tested before the file lookup, which gives an empty result for such a name too. The
            // user thus reads that the name is not allowed and not that the file does not exist.
            if (!kelmirad::FileLookup::isPlainName(name)) {
                CheckError(134, InvalidTemplateNameText(given));
                continue;
            }
            const QString file = TemplateFile(name);
            if (file.isEmpty()) {
                CheckError(120, QStringLiteral("Die Vorlage ") + name + QStringLiteral(" existiert nicht."));
                continue;
            }
            // A template that cannot be registered ends the check, unlike a bad name or an absent
            // file, which are counted while the loop goes on.
            if (RegisterTemplate(name, file) != 1)
                return -1;
        }
    } catch (const std::exception &e) {
        // Registering and taking the inventory may throw more than database errors, so the wider
        // type is caught here.
        return Fail(122, QString::fromUtf8(e.what()));
    }
    return 1;
}

int TclsBriefeHost2::InventoryTemplates()
{
    try {
        for (const TModeDruck kind : {mEinzeldruck, mSammeldruck})
            for (const QString &given : TemplateNames(kind)) {
                const QString name = UpperKeepLetters(given);
                const QString file = TemplateFile(name);
                // Invalid names and absent files both give an empty path and are passed over in
                // silence.
                if (!file.isEmpty() && RegisterTemplate(name, file) != 1)
                    return -1;
            }
    } catch (const std::exception &) {
        // The checks of phase 1 read the same rows and report what failed here.
        return -1;
    }
    return 1;
}

// Reads the distinct units of one kind and passes each to GetOEs, which routes, redirects or
// counts it. A marker row is skipped, as it belongs to no letter.
int TclsBriefeHost2::PlausiBerater(TModeDruck kind, TOEPlausiMode unit, TOEMissing mode, TOEFieldsMandatory fields, int &missing)
{
    // Indexed by TOEPlausiMode, so the order must follow the values of that enum: mOEKD is 2 and
    // gives "KD_".
    static const char *const prefixes[] = {"EMPF_", "SB_", "KD_", "KD_SB_"};
    const QString prefix = QLatin1String(prefixes[unit]);
    kelmirad::RecordSet &q = xHost.QueryTemp;
    try {
        const QString table = HostTable(kind);
        const kelmirad::TableInfo &info = xHost.DataBaseHost.tableInfo(table);
        // The GST column decides whether the table has this kind of unit at all. If it is there,
        // SC and BP must be too, even for an optional kind.
        if (info.indexOf(prefix + QStringLiteral("GST")) < 0)
            return fields == mOEFieldsOptional ? 1 : Fail(127, QStringLiteral("Feldprefix: ") + prefix);
        QStringList columns;
        for (const char *part : {"GST", "SC", "BP"})
            columns << prefix + QLatin1String(part);
        // The address ID is selected only to recognise marker rows. It takes part in DISTINCT, so
        // a unit used with several address IDs comes up once for each.
        columns << QStringLiteral("EMPF_ADRESS_ID");
        for (const QString &column : columns) {
            const QString lacking = xHost.MissingColumn(table, column);
            if (!lacking.isEmpty())
                return Fail(124, lacking);
        }
        q.close();
        q.setCommandText(QStringLiteral("SELECT DISTINCT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table);
        q.open();
    } catch (const DatabaseError &e) {
        return Fail(124, e.message());
    }
    const int rows = q.recordCount();
    // All rows without the unit: nothing to look for.
    if (rows == 1 && q.first() && q.value(0).isNull())
        return 1;
    try {
        if (xProgressBar) {
            xProgressBar->setMaximum(rows);
            xProgressBar->setValue(0);
        }
        const int adressId = q.fieldIndex(QStringLiteral("EMPF_ADRESS_ID"));
        for (bool more = q.first(); more; more = q.next()) {
            // A result other than 1 means the unit could not be processed and ends the check; an
            // unknown unit is expected to show up in missing instead.
            if (q.value(adressId).toString().trimmed() != TDataModuleHost::MarkerValue && GetOEs(unit, mode, missing) != 1) {
                Fail(125, QStringLiteral("Feldprefix: ") + prefix, TSBError::sevError);
                return -1;
            }
            if (xProgressBar)
                xProgressBar->setValue(q.recNo() + 1);
        }
    } catch (const DatabaseError &e) {
        return Fail(126, e.message());
    }
    return 1;
}

int TclsBriefeHost2::PlausiBeraterExistKD()
{
    try {
        const QString table = HostTable(mSammeldruck);
        for (const char *column : {"KD_GST", "KD_SC", "KD_BP"}) {
            const QString lacking = xHost.MissingColumn(table, QLatin1String(column));
            if (!lacking.isEmpty())
                return Fail(123, lacking);
        }
    } catch (const DatabaseError &e) {
        return Fail(123, e.message());
    }
    return 1;
}

// Works on both tables whatever the run prints, and passes over a table it cannot read or change,
// so the result stays 1. Once the units are NULL, the unit checks no longer meet them in rows
// without a customer.
int TclsBriefeHost2::CorrectKD()
{
    const QString marker = TDataModuleHost::MarkerValue;
    const QString customerKey = CentralVar().KundePrefix + QStringLiteral("KUNDE_PERS_NR");
    QList<QStringList> units;
    units << QStringList{QStringLiteral("KD_GST"), QStringLiteral("KD_SC"), QStringLiteral("KD_BP")};
    // The columns of the customer's clerk matter only with the clerk module.
    if (hasModule(&TQVModule::HasSachbearbeiter))
        units << QStringList{QStringLiteral("KD_SB_GST"), QStringLiteral("KD_SB_SC"), QStringLiteral("KD_SB_BP")};
    for (const TModeDruck kind : {mEinzeldruck, mSammeldruck}) {
        for (const QStringList &unit : units) {
            // A table lacking a column is left as it is: the statement would fail, and on the
            // server end whatever unit of work is open.
            try {
                const QString table = HostTable(kind);
                const kelmirad::TableInfo info = xHost.DataBaseHost.tableInfo(table);
                QStringList columns = unit;
                columns << customerKey << QStringLiteral("EMPF_ADRESS_ID");
                QStringList spelled;
                for (const QString &column : columns) {
                    const int at = info.indexOf(column);
                    if (at >= 0)
                        spelled << info.columns[at].name;
                }
                // Five names must be found: the three unit columns, the customer key and the
                // address ID. They fill %2 to %6 in that order, so the three set to NULL come
                // first and the two in the condition last.
                if (spelled.size() != 5)
                    continue;
                // Either marker is enough: one in the customer key means no customer of its own,
                // one in the address ID means the row is no letter.
                xHost.DataBaseHost.exec(QStringLiteral("UPDATE %1 SET %2 = NULL, %3 = NULL, %4 = NULL WHERE TRIM(%5) = ? OR TRIM(%6) = ?")
                                            .arg(table, spelled[0], spelled[1], spelled[2], spelled[3], spelled[4]),
                                        {marker, marker});
            } catch (const DatabaseError &) {
            }
        }
    }
    return 1;
}

int TclsBriefeHost2::GetExistingFields(TModeDruck kind)
{
    try {
        const kelmirad::TableInfo &info = xHost.DataBaseHost.tableInfo(HostTable(kind));
        xFieldsGST.clear();
        xFieldsBerater.clear();
        xFieldsSB.clear();
        for (const kelmirad::ColumnInfo &column : info.columns) {
            // Only the beginning of the name counts. "SB_GST" therefore joins the clerk's columns,
            // while "KD_SB_GST" and "EMPF_GST" go into none of the lists.
            const QString upper = column.name.toUpper();
            if (upper.startsWith(QLatin1String("GST_")))
                xFieldsGST << column.name;
            else if (upper.startsWith(QLatin1String("BER_")))
                xFieldsBerater << column.name;
            else if (upper.startsWith(QLatin1String("SB_")))
                xFieldsSB << column.name;
        }
    } catch (const DatabaseError &e) {
        return Fail(115, e.message());
    }
    return 1;
}

// Reads the distinct units with their data, then stores them in one unit of work on the advisers'
// database. The caches are emptied at the start, and after a success the caller must fill them
// again, as Plausi does once all kinds are through.
int TclsBriefeHost2::GetBerater(TModeDruck kind)
{
    if (!setting(&TBaseSettings::xBeraterVomHost))
        return 1;
    // Also sets xTable to this kind's table, which the statement below reads from.
    if (GetExistingFields(kind) != 1)
        return -1;
    cGST->GetGSTCache().ClearCache();
    cBerater->GetBeraterCache().ClearCache();

    kelmirad::RecordSet &q = xHost.QueryTemp;
    try {
        // One row per unit and its data: the rows of one adviser's letters are read once.
        QStringList columns = {QStringLiteral("EMPF_GST"), QStringLiteral("EMPF_SC"), QStringLiteral("EMPF_BP")};
        columns << xFieldsGST << xFieldsBerater;
        // The clerk's unit numbers need no separate entry: SB_GST, SB_SC and SB_BP begin with
        // "SB_" and are already in this list.
        if (clerksFromHost())
            columns << xFieldsSB;
        columns.removeDuplicates();
        q.close();
        // The test for NULL is needed because comparing NULL with <> is never true in SQL: without
        // it, rows lacking an address ID would be left out together with the marker rows.
        q.setCommandText(QStringLiteral("SELECT DISTINCT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + xTable
                             + QStringLiteral(" WHERE EMPF_ADRESS_ID IS NULL OR TRIM(EMPF_ADRESS_ID) <> ?"),
                         {TDataModuleHost::MarkerValue});
        q.open();
    } catch (const DatabaseError &e) {
        return Fail(115, e.message());
    }
    if (xProgressBar) {
        xProgressBar->setMaximum(q.recordCount());
        xProgressBar->setValue(0);
    }

    // The rows come from the host database but are stored in the database of the advisers, so the
    // unit of work belongs to the latter.
    kelmirad::Database &mainDb = cBerater->Query().database();
    // What the caches took in during a unit that did not last is read again as stored.
    const auto forgetUnsaved = [] {
        cGST->Requery();
        cGST->GetGSTCache().FillCache();
        cBerater->Requery();
        cBerater->GetBeraterCache().FillCache();
    };
    int result = 1;
    try {
        kelmirad::Transaction unit(mainDb);
        // The first failing row ends the loop. The commit below is then skipped, and the units
        // stored from earlier rows do not stay either.
        for (bool more = q.first(); more && result == 1; more = q.next()) {
            result = StoreHostUnits();
            if (xProgressBar)
                xProgressBar->setValue(q.recNo() + 1);
        }
        if (result == 1)
            unit.commit();
    } catch (...) {
        // The transaction object has already been destroyed when this handler runs, so the caches
        // are filled from what is really stored.
        forgetUnsaved();
        throw;
    }
    // Stands outside the block for the same reason: the unit of work must be over before the
    // caches are read again.
    if (result != 1)
        forgetUnsaved();
    return result;
}

// Stores the branch first, then the adviser and, if the host delivers clerks, the clerk. Every
// failure returns before the next step, and GetBerater then gives up the whole unit of work.
int TclsBriefeHost2::StoreHostUnits()
{
    const kelmirad::RecordSet &q = xHost.QueryTemp;
    const bool updateAllowed = setting(&TBaseSettings::xBeraterVomHost);
    const auto value = [&q](const QString &column) {
        // A column that was not selected reads as NULL, so its text comes out empty.
        const int at = q.fieldIndex(column);
        return at < 0 ? QVariant() : q.value(at);
    };
    const auto text = [&value](const QString &column) { return value(column).toString(); };

    const QVariant branchValue = value(QStringLiteral("EMPF_GST"));
    const std::optional<int> branch = wholeNumber(branchValue);
    if (!branch)
        return Fail(102, QStringLiteral("Feld EMPF_GST in Hosttabelle nicht lesbar. ")
                                   + (branchValue.isNull() ? QString() : branchValue.toString()), TSBError::sevError);
    TGSTFullRec gst;
    gst.gst = *branch;
    // The two arrays belong together by position: "GST_Ort" in lower case matches entry 5 and
    // fills gst.Ort. A new column needs an entry at the same place in both and a higher limit in
    // the loop.
    QString *const gstFields[] = {&gst.BezeichnungLang, &gst.Bezeichnungkurz, &gst.Strasse,   &gst.Haus_Nr, &gst.Postleitzahl,
                                  &gst.Ort,             &gst.Telefon,         &gst.Fax,       &gst.EMail,   &gst.Online};
    const char *const gstNames[] = {"gst_bezeichnung_lang", "gst_bezeichnung_kurz", "gst_strasse", "gst_haus_nr", "gst_postleitzahl",
                                    "gst_ort",              "gst_telefon",          "gst_fax",     "gst_e_mail",  "gst_online"};
    for (const QString &column : xFieldsGST) {
        for (int i = 0; i < 10; ++i)
            if (column.toLower() == QLatin1String(gstNames[i]))
                *gstFields[i] = text(column).trimmed();
    }
    bool isNew = false;
    if (cGST->PutGST(updateAllowed, isNew, gst) != 1)
        return Fail(104, QString::number(gst.gst));
    // New units are announced in the log, updated ones are not.
    if (isNew)
        Fail(105, QStringLiteral("  GST ") + QString::number(gst.gst) + QLatin1Char(' ') + gst.BezeichnungLang + QStringLiteral(" wurde aus Host-Daten erzeugt."),
             TSBError::sevInfo);

    // Serves adviser and clerk alike, with the prefix as the only difference: "Ber_E_Mail" becomes
    // "ber_e_mail", matches entry 8 and fills EMail. Columns without an entry, such as SB_GST, are
    // ignored, as the unit numbers are read separately.
    const auto person = [&](const QString &prefix, const QStringList &fields, TBeraterRec &rec) {
        const QString lower = prefix.toLower();
        QString *const targets[] = {&rec.Name,      &rec.Vorname, &rec.Titel, &rec.Anrede, &rec.Kopfstelle, &rec.Servicecenter,
                                    &rec.Telefon,   &rec.Telefax, &rec.EMail, &rec.Online, &rec.Funktion};
        const char *const names[] = {"name", "vorname", "titel", "anrede", "kopfstelle", "servicecenter", "telefon", "telefax", "e_mail", "online", "funktion"};
        for (const QString &column : fields)
            for (int i = 0; i < 11; ++i)
                if (column.toLower() == lower + QLatin1String(names[i]))
                    *targets[i] = text(column).trimmed();
    };

    const std::optional<int> sc = wholeNumber(value(QStringLiteral("EMPF_SC")));
    const std::optional<int> bp = wholeNumber(value(QStringLiteral("EMPF_BP")));
    // Adviser and clerk are identified by all three numbers together, so a single unreadable one
    // makes the row unusable.
    if (!sc || !bp)
        return Fail(106, QStringLiteral("Feld EMPF_GST,SC,BP in Hosttabelle nicht lesbar. ") + QString::number(*branch));
    TBeraterRec adviser;
    adviser.gst = *branch;
    adviser.sc = *sc;
    adviser.bp = *bp;
    person(QStringLiteral("ber_"), xFieldsBerater, adviser);
    const QString adviserKey = BuildBeraterKey(adviser.gst, adviser.sc, adviser.bp);
    if (cBerater->PutBerater(adviser, updateAllowed, isNew, true) < 0)
        return Fail(108, adviserKey);
    if (isNew)
        Fail(109, QStringLiteral("  Berater ") + adviserKey + QLatin1Char(' ') + adviser.Name + QStringLiteral(" wurde aus Host-Daten erzeugt."),
             TSBError::sevInfo);

    if (!clerksFromHost())
        return 1;
    const std::optional<int> sbGst = wholeNumber(value(QStringLiteral("SB_GST")));
    const std::optional<int> sbSc = wholeNumber(value(QStringLiteral("SB_SC")));
    const std::optional<int> sbBp = wholeNumber(value(QStringLiteral("SB_BP")));
    if (!sbGst || !sbSc || !sbBp)
        return Fail(110, QStringLiteral("Feld SB_GST,SC,BP in Hosttabelle nicht lesbar. ") + QString::number(*branch), TSBError::sevError);
    TBeraterRec clerk;
    clerk.gst = *sbGst;
    clerk.sc = *sbSc;
    clerk.bp = *sbBp;
    person(QStringLiteral("sb_"), xFieldsSB, clerk);
    const QString clerkKey = BuildBeraterKey(clerk.gst, clerk.sc, clerk.bp);
    // Clerks are kept in the same store as advisers and under the same kind of key; only the
    // messages tell them apart.
    if (cBerater->PutBerater(clerk, updateAllowed, isNew, true) < 0)
        return Fail(112, clerkKey);
    if (isNew)
        Fail(113, QStringLiteral("  Sachbearbeiter ") + clerkKey + QLatin1Char(' ') + clerk.Name + QStringLiteral(" wurde aus Host-Daten erzeugt."),
             TSBError::sevInfo);
    return 1;
}

void TclsBriefeHost2::GetRecCount(int &einzel, int &sammel)
{
    try {
        einzel = xHost.RecordCount(mEinzeldruck);
        sammel = xHost.RecordCount(mSammeldruck);
    } catch (const DatabaseError &e) {
        // Both are set back even if only the second count failed, so the caller never works with
        // half a result.
        einzel = 0;
        sammel = 0;
        // Otherwise the run would only say that there is nothing to transfer.
        Fail(117, QStringLiteral("Die Hosttabellen können nicht gezählt werden: ") + e.message());
    }
}

// Nothing to update is no failure: the user is told so and the result is 1. A database error in
// either table leaves both without the new date.
int TclsBriefeHost2::SetBriefDatum(const QDate &datum)
{
    int einzel = 0;
    int sammel = 0;
    GetRecCount(einzel, sammel);
    if (einzel == 0 && sammel == 0) {
        kelmirad::interaction().information(QStringLiteral("Es sind keine Datensätze zum Aktualisieren vorhanden."));
        return 1;
    }
    QStringList messages;
    try {
        kelmirad::Database &db = xHost.DataBaseHost;
        kelmirad::Transaction unit(db);
        for (const TModeDruck kind : {mEinzeldruck, mSammeldruck}) {
            // An empty table gets neither a statement nor a message: with 0 and 5 rows only the
            // collective table is updated and reported.
            if ((kind == mEinzeldruck ? einzel : sammel) == 0)
                continue;
            // The date is written as a date and time at midnight.
            QSqlQuery update = db.exec(QStringLiteral("UPDATE ") + HostTable(kind) + QStringLiteral(" SET BRIEF_DATUM = ?"),
                                       {QDateTime(datum, QTime(0, 0))});
            // The texts are only collected here and shown after the commit, so no success is
            // announced for rows that a later error takes back.
            messages << QStringLiteral("Es wurden ") + QString::number(update.numRowsAffected())
                            + (kind == mEinzeldruck ? QStringLiteral(" Datensätze in den Einzelbriefen aktualisiert.")
                                                    : QStringLiteral(" Datensätze in den Sammelbriefen aktualisiert."));
        }
        unit.commit();
    } catch (const DatabaseError &e) {
        return Fail(101, e.message());
    }
    for (const QString &message : messages)
        kelmirad::interaction().information(message);
    return 1;
}
