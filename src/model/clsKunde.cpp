/*
 * Stores customers and reads them back, replacing the names of blocked persons before anything
 * reaches the table. PutKunde decides on anonymising first, then compares with the stored row and
 * goes on to AddKunde or UpdateKunde, which both finish by bringing the preloaded rows up to date.
 * Reads go through Lookup, which prefers rows in memory and otherwise moves the shared query to
 * the row. Between Preload and ForgetPreloaded the preloaded rows and blocked persons stand in for
 * the database.
 */
#include "clsKunde.h"

#include "ArchiveRowImport.h"
#include "clsError.h"
#include "clsSperrPerson.h"
#include "dtaDaten.h"

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TKunde *cKunde = nullptr;

namespace {

constexpr int UnitKunde = 7;
using R = TKundeFullRec;

struct TextColumn {
    const char *column;
    QString R::*field;
};

// Every text column but the key.
const TextColumn TextColumns[] = {
    {"KundePersonennr", &R::Personennr}, {"Anrede", &R::Anrede},     {"Titel", &R::Titel},
    {"Vorname", &R::Vorname},            {"Nachname", &R::Nachname}, {"Namenserw", &R::Namenser},
};

QString keyText(const QString &persnr)
{
    return QStringLiteral("Kunde ") + persnr;
}

// The key is left out because both records were found under the same one.
bool sameStoredData(const R &a, const R &b)
{
    for (const TextColumn &c : TextColumns)
        if (a.*c.field != b.*c.field)
            return false;
    return true;
}

} // namespace

TKunde::TKunde(TDataModuleDaten &data)
    : TclsEntity(data.QueryKunde, QStringLiteral("SELECT * FROM Kunde"), QStringLiteral("KundePersnr"), QStringLiteral("Kunde")),
      xData(data)
{
    AddOrder(QStringLiteral("KundePersnr"), false);
    BuildSQLidle();
}

int TKunde::Find(const QString &kundePersnr)
{
    try {
        return FindKey({QStringLiteral("KundePersnr")}, {kundePersnr}) ? 1 : 0;
    } catch (const DatabaseError &) {
        return -1;
    }
}

int TKunde::Lookup(const QString &kundePersnr, TKundeFullRec &rec, const StoredRows *held)
{
    if (!held && xPreloaded)
        held = &*xPreloaded;
    // A key that was read but has no row is known to be missing, so the answer is 0 without a
    // query. With A and B read and a row only for A, B gives 0 from memory while C goes to Find.
    if (held && held->persnrs.contains(KeyText(kundePersnr))) {
        const auto stored = held->rows.constFind(KeyText(kundePersnr));
        if (stored == held->rows.constEnd())
            return 0;
        rec = *stored;
        return 1;
    }
    const int found = Find(kundePersnr);
    if (found != 1)
        return found;
    try {
        // The record is assigned only after the whole row was read, so a failure leaves the
        // caller's record as it was.
        rec = ReadRow(Query());
    } catch (const DatabaseError &) {
        return -1;
    }
    return 1;
}

TKundeFullRec TKunde::ReadRow(const RecordSet &query)
{
    TKundeFullRec read;
    read.Persnr = query.value(QStringLiteral("KundePersnr")).toString();
    for (const TextColumn &c : TextColumns)
        read.*c.field = query.value(QString::fromLatin1(c.column)).toString();
    read.IstAnonymisiert = query.value(QStringLiteral("IstAnonymisiert")).toBool();
    return read;
}

TKunde::StoredRows TKunde::ReadStored(const QStringList &kundePersnrs)
{
    StoredRows stored;
    // The set drops keys that are equal once normalised by KeyText, and remembers the ones that
    // turn out to have no row.
    for (const QString &persnr : kundePersnrs)
        stored.persnrs.insert(KeyText(persnr));
    ReadRowsWithKeys(Query().database(), QStringLiteral("Kunde"), QStringLiteral("KundePersnr"), stored.persnrs.values(),
                     [&](const RecordSet &row) {
                         const TKundeFullRec rec = ReadRow(row);
                         stored.rows.insert(rec.Persnr, rec);
                     });
    return stored;
}

void TKunde::Preload(const QStringList &kundePersnrs)
{
    // The old rows go first and the new ones are moved in only after both reads succeeded. If
    // either throws, nothing is preloaded and lookups ask the database.
    ForgetPreloaded();
    Preloaded preloaded;
    static_cast<StoredRows &>(preloaded) = ReadStored(kundePersnrs);
    preloaded.blocked = TSperrPerson(xData.QuerySperrPerson).GetSperrAktionen();
    xPreloaded = std::move(preloaded);
}

void TKunde::ForgetPreloaded()
{
    xPreloaded.reset();
}

void TKunde::KeepStored(const TKundeFullRec &rec)
{
    // Keys outside the preload are skipped, since Lookup asks the database for them anyway. A
    // customer preloaded as missing gains a row here, so a second PutKunde in the same run finds
    // it instead of appending again.
    if (!xPreloaded || !xPreloaded->persnrs.contains(KeyText(rec.Persnr)))
        return;
    TKundeFullRec stored = rec;
    // The kept row carries the normalised key because Lookup searches the hash with KeyText.
    stored.Persnr = KeyText(rec.Persnr);
    xPreloaded->rows.insert(stored.Persnr, stored);
}

int TKunde::GetKunde(const QString &kundePersnr, TKundeFullRec &rec)
{
    return Get(kundePersnr, rec, nullptr);
}

int TKunde::GetKunde(const QString &kundePersnr, TKundeFullRec &rec, const StoredRows &held)
{
    return Get(kundePersnr, rec, &held);
}

// Not found and failed both end as -1, but only the failure is reported.
int TKunde::Get(const QString &kundePersnr, TKundeFullRec &rec, const StoredRows *held)
{
    const int found = Lookup(kundePersnr, rec, held);
    if (found < 0)
        return ReportFatal(UnitKunde, 103, keyText(kundePersnr) + QStringLiteral(": Lesefehler"));
    return found == 1 ? 1 : -1;
}

// Leaves the key alone, so an edit cannot move a row to another customer; AddKunde sets the key
// itself. Must run inside a write of the query.
void TKunde::WriteColumns(const TKundeFullRec &rec)
{
    RecordSet &query = Query();
    for (const TextColumn &c : TextColumns)
        query.setValue(QString::fromLatin1(c.column), rec.*c.field);
    query.setValue(QStringLiteral("IstAnonymisiert"), rec.IstAnonymisiert);
}

int TKunde::AddKunde(const TKundeFullRec &rec)
{
    RecordSet &query = Query();
    const auto failed = query.write(RecordSet::Write::Append, [&] {
        query.setValue(QStringLiteral("KundePersnr"), KeyText(rec.Persnr));
        WriteColumns(rec);
    });
    if (failed)
        return ReportFatal(UnitKunde, 102, keyText(rec.Persnr) + QStringLiteral(": ") + failed->message());
    KeepStored(rec);
    return 1;
}

int TKunde::UpdateKunde(const TKundeFullRec &rec)
{
    // Besides testing for the row, this makes it current, and the edit below applies to the
    // current row. Nothing may move the query in between.
    const int found = Find(rec.Persnr);
    if (found < 0)
        return ReportFatal(UnitKunde, 104, keyText(rec.Persnr) + QStringLiteral(": Lesefehler"));
    if (found == 0)
        return AddKunde(rec);
    if (const auto failed = Query().write(RecordSet::Write::Edit, [&] { WriteColumns(rec); }))
        return ReportFatal(UnitKunde, 104, keyText(rec.Persnr) + QStringLiteral(": ") + failed->message());
    KeepStored(rec);
    return 1;
}

int TKunde::PutKunde(const TKundeFullRec &rec, bool &anonymisiert)
{
    TKundeFullRec copy = rec;
    // The caller's flag is ignored; the state is decided anew from the blocked persons.
    copy.IstAnonymisiert = false;
    anonymisiert = false;
    // A person number that is no number is looked up as 0.
    bool numeric = false;
    qint64 personennummer = copy.Personennr.trimmed().toLongLong(&numeric);
    if (!numeric)
        personennummer = 0;
    try {
        // Both ways give saDoNothing for a person who is not listed, so a preload changes the
        // number of statements and not the outcome.
        const TSperrAktion action = xPreloaded ? xPreloaded->blocked.value(personennummer, saDoNothing)
                                               : TSperrPerson(xData.QuerySperrPerson).GetSperrAktion(personennummer);
        // saDoLog falls through like saDoNothing: the data is stored unchanged.
        if (action == saDoAnonymize) {
            copy.Anrede.clear();
            copy.Titel.clear();
            copy.Namenser.clear();
            copy.Vorname = QStringLiteral("XXXXX");
            copy.Nachname = QStringLiteral("XXXXX");
            copy.IstAnonymisiert = true;
        }
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitKunde, 101, keyText(rec.Persnr) + QStringLiteral(": ") + e.message());
    }
    anonymisiert = copy.IstAnonymisiert;

    // The comparison uses the anonymised copy. A blocked person already stored as XXXXX XXXXX with
    // empty titles therefore counts as unchanged and is not written again.
    TKundeFullRec stored;
    const int found = Lookup(copy.Persnr, stored, nullptr);
    if (found < 0)
        return ReportFatal(UnitKunde, 101, keyText(rec.Persnr) + QStringLiteral(": Lesefehler"));
    if (found == 0)
        return AddKunde(copy);
    if (sameStoredData(copy, stored))
        return 1;
    // UpdateKunde searches for the row once more because Lookup may have answered from memory
    // without moving the query.
    return UpdateKunde(copy);
}

int TKunde::XMLImport(pugi::xml_document &doc, pugi::xml_node parent, const QString &elementName, kelmirad::Progress *progress)
{
    // The import learns through Find whether an archived key is already stored.
    ArchiveRowImport import(*this, {QStringLiteral("KundePersnr")}, [this](const QStringList &keys) { return Find(keys.at(0)); });
    switch (import.run(doc, parent, elementName, QStringLiteral("Importiere Kunden..."), progress)) {
    case ArchiveRowImport::Result::Imported:
        return 1;
    // A missing element gives -1 without a report; only a failed row is reported, below.
    case ArchiveRowImport::Result::ElementMissing:
        return -1;
    case ArchiveRowImport::Result::RowFailed:
        break;
    }
    return ReportFatal(UnitKunde, 107, xName + QStringLiteral(": Import von ") + elementName + QStringLiteral(" abgebrochen"));
}
