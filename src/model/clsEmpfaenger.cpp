/*
 * Keeps the recipients of letters, one row per person and address key, with names, address lines,
 * salutations and e-mail addresses. Reading goes through Lookup, which answers from rows held in
 * memory when the person is among them and from the table otherwise. Data to be stored goes
 * through PutEmpfaenger, which merges release entries and blocks into host data and then adds,
 * updates or leaves the row. Both ways depend on one normal form: blanks stand for empty texts in
 * the table and are trimmed off on reading. Successful adds and updates also refresh the preloaded
 * rows, so later lookups see them.
 */
#include "clsEmpfaenger.h"

#include "ArchiveRowImport.h"
#include "CentralVar.h"
#include "Clock.h"
#include "clsEmpfaengerDefault.h"
#include "clsError.h"
#include "clsPerfMon.h"
#include "clsSperrPerson.h"
#include "dtaDaten.h"

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TclsEmpfaenger *cEmpfaenger = nullptr;

namespace {

constexpr int UnitEmpfaenger = 8;
using R = TEmpfaengerFullRec;

const QString Anonym = QStringLiteral("XXXXX");

// Ties a column to its record field. Reading, writing, normalising and comparing all loop over the
// table built from this type, so a text column added there takes part in all four, while one
// handled elsewhere would be missed by the comparison and its changes could go unwritten.
struct TextColumn {
    const char *column;
    QString R::*field;
    bool trimmed;   // the e-mail addresses are stored trimmed
};

// Every text column but the two key columns.
const TextColumn TextColumns[] = {
    {"Briefanrede1", &R::BriefAnrede1, false},
    {"Briefanrede2", &R::BriefAnrede2, false},
    {"Briefanrede1Original", &R::BriefAnrede1Original, false},
    {"Briefanrede2Original", &R::BriefAnrede2Original, false},
    {"Anrede", &R::Anrede, false},
    {"Titel", &R::Titel, false},
    {"Vorname", &R::Vorname, false},
    {"Nachname", &R::Nachname, false},
    {"Namenserw", &R::Namenserw, false},
    {"Adresse", &R::Adresse, false},
    {"AdresseOriginal", &R::AdresseOriginal, false},
    {"VerbundNr", &R::VerbundNr, false},
    {"AdresseChangeVon", &R::AdresseChangeVon, false},
    {"BriefanredeChangeVon", &R::BriefanredeChangeVon, false},
    {"EMailChangeVon", &R::EMailChangeVon, false},
    {"Sortierung1", &R::Sortierung1, false},
    {"Sortierung2", &R::Sortierung2, false},
    {"Sortierung3", &R::Sortierung3, false},
    {"Adresszeile1", &R::Adresszeile1, false},
    {"Adresszeile2", &R::Adresszeile2, false},
    {"Adresszeile3", &R::Adresszeile3, false},
    {"Adresszeile4", &R::Adresszeile4, false},
    {"Adresszeile5", &R::Adresszeile5, false},
    {"Adresszeile6", &R::Adresszeile6, false},
    {"Adresszeile7", &R::Adresszeile7, false},
    {"EMailAn", &R::EMailAn, true},
    {"EMailAnManual", &R::EMailAnManual, true},
    {"EMailCC", &R::EMailCC, true},
    {"EMailCCManual", &R::EMailCCManual, true},
    {"EMailBCC", &R::EmailBCC, true},
    {"EMailBCCManual", &R::EmailBCCManual, true},
};

// The same for the dates. An unset date is held as DateNotSet() in records that were read, never
// as an invalid QDateTime.
struct DateColumn {
    const char *column;
    QDateTime R::*field;
};

const DateColumn DateColumns[] = {
    {"AdresseChangeAm", &R::AdresseChangeAm},
    {"BriefanredeChangeAm", &R::BriefanredeChangeAm},
    {"EMailChangeAm", &R::EMailChangeAm},
};

// The texts that are never stored empty.
QString R::*const CorrectedFields[] = {&R::Persnr, &R::AdressID, &R::BriefAnrede1, &R::BriefAnrede2, &R::Anrede, &R::Vorname,
                                       &R::Nachname, &R::Namenserw, &R::Adresse, &R::AdresseOriginal, &R::Titel};

// The person number is kept as decimal text; empty means 0.
bool parsePersonennummer(const QVariant &value, qint64 &number)
{
    // Examples: " 4711 " gives 4711, an empty text gives 0, and "12a" or a number too large for 64
    // bits makes the result false.
    const QString text = value.toString().trimmed();
    bool ok = true;
    number = text.isEmpty() ? 0 : text.toLongLong(&ok);
    return ok;
}

// The record as a write and a read of it would give it back, so that a comparison with a
// stored row sees only real changes.
R asReadBack(R rec)
{
    // Repeats what WriteColumns and ReadRow do to a record between them. An empty Titel, for
    // example, is stored as one blank and read back as empty; here it ends up empty as well, so it
    // does not count as a change. Whatever is changed in those two methods has to be changed here
    // too, or unchanged recipients would be written again.
    TclsEmpfaenger::CorrectEmpfaenger(rec, true);
    for (const TextColumn &c : TextColumns)
        if (c.trimmed)
            rec.*c.field = (rec.*c.field).trimmed();
    for (const DateColumn &c : DateColumns)
        if (!(rec.*c.field).isValid())
            rec.*c.field = DateNotSet();
    return rec;
}

// Every column but the person key and the anonymisation mark.
bool sameStoredData(const R &a, const R &b)
{
    // The caller must bring both records into the form ReadRow gives. A raw record could differ
    // merely in blanks or in an invalid date against DateNotSet().
    if (a.AdressID != b.AdressID || a.EMailGesperrt != b.EMailGesperrt || a.DoUseAdresseOriginal != b.DoUseAdresseOriginal
        || a.Personennummer != b.Personennummer)
        return false;
    for (const TextColumn &c : TextColumns)
        if (a.*c.field != b.*c.field)
            return false;
    for (const DateColumn &c : DateColumns)
        if (a.*c.field != b.*c.field)
            return false;
    return true;
}

// A blocked person keeps only the keys, numbers, sort keys and stamps of the host's data.
void anonymise(R &rec)
{
    // The first group becomes empty and the second gets a visible filler. The manual e-mail
    // addresses belong to the first group, so GetEmpfaengerEMail falls back to the standard ones,
    // which hold the filler.
    for (QString R::*field : {&R::Anrede, &R::BriefAnrede1, &R::BriefAnrede1Original, &R::BriefAnrede2, &R::BriefAnrede2Original,
                              &R::Namenserw, &R::Titel, &R::EMailAnManual, &R::EMailCCManual, &R::EmailBCCManual})
        (rec.*field).clear();
    for (QString R::*field : {&R::Adresse, &R::AdresseOriginal, &R::Vorname, &R::Nachname, &R::Adresszeile1, &R::Adresszeile2,
                              &R::Adresszeile3, &R::Adresszeile4, &R::Adresszeile5, &R::Adresszeile6, &R::Adresszeile7,
                              &R::EMailAn, &R::EMailCC, &R::EmailBCC})
        rec.*field = Anonym;
    rec.EMailGesperrt = false;
    rec.IstAnonymisiert = true;
}

QString keyText(const QString &persnr, const QString &adressID)
{
    return QStringLiteral("Empfaenger ") + persnr + QLatin1Char('/') + adressID;
}

// The key of a preloaded row: person and address key as they are stored.
QString storedKey(const QString &persnr, const QString &adressID)
{
    // The separator keeps different pairs apart: without it, person 12 with address 3 and person 1
    // with address 23 would both give 123.
    return persnr + QChar(0x1f) + adressID;
}

// Times one operation when the performance monitor exists.
class PerfTimer {
public:
    // Runs from construction to the end of the scope, so every early return of the timed method is
    // measured as well. The ticket from StartName ties the stop to this very start.
    PerfTimer(const QString &name, const QString &text) : m_name(name)
    {
        if (PerfMon)
            m_ticket = PerfMon->StartName(m_name, text, true);
    }
    ~PerfTimer()
    {
        if (PerfMon)
            PerfMon->StopName(m_name, m_ticket);
    }
    // A copy would stop the same ticket a second time when it is destroyed.
    PerfTimer(const PerfTimer &) = delete;
    PerfTimer &operator=(const PerfTimer &) = delete;

private:
    QString m_name;
    int m_ticket = 0;
};

} // namespace

TclsEmpfaenger::TclsEmpfaenger(TDataModuleDaten &data)
    : TclsEntity(data.QueryEmpfaenger, QStringLiteral("SELECT * FROM Empfaenger"), QStringLiteral("EmpfPersnr"),
                 QStringLiteral("Empfaenger")),
      xData(data),
      xDCEmpfaengerCache(std::make_unique<TDBCache>(data.QueryDCEmpfaenger, QStringLiteral("EmpfPersnr;EmpfAdressID")))
{
    AddOrder(QStringLiteral("EmpfPersnr"), false);
    AddOrder(QStringLiteral("EmpfAdressID"), false);
    BuildSQLidle();
}

// Two separate modes, not a switch for extra trimming. With trim set, as after reading, the texts
// lose their outer blanks; without it, as before writing, an empty text becomes a single blank and
// all others stay as they are. The two undo each other for empty texts.
void TclsEmpfaenger::CorrectEmpfaenger(TEmpfaengerFullRec &rec, bool trim)
{
    for (QString R::*field : CorrectedFields) {
        QString &text = rec.*field;
        if (trim)
            text = text.trimmed();
        else if (text.isEmpty())
            text = QStringLiteral(" ");
    }
}

// Resets the record to its defaults except for the anonymisation mark and the two original
// salutations, which have to be saved first because the assignment overwrites everything.
void TclsEmpfaenger::InitEmpfaenger(TEmpfaengerFullRec &rec)
{
    const bool anonymisiert = rec.IstAnonymisiert;
    const QString original1 = rec.BriefAnrede1Original;
    const QString original2 = rec.BriefAnrede2Original;
    rec = TEmpfaengerFullRec();
    rec.IstAnonymisiert = anonymisiert;
    rec.BriefAnrede1Original = original1;
    rec.BriefAnrede2Original = original2;
}

// Returns 1, 0 or -1 for found, missing and database error. Nothing is reported here; the callers
// do that under their own numbers. A hit leaves the shared query on the row, which GetData and
// UpdateEmpfaenger build on.
int TclsEmpfaenger::Find(const QString &empfPersnr, const QString &empfAdressID)
{
    try {
        return FindKey({QStringLiteral("EmpfPersnr"), QStringLiteral("EmpfAdressID")}, {empfPersnr, empfAdressID}) ? 1 : 0;
    } catch (const DatabaseError &) {
        return -1;
    }
}

// Rows passed in by the caller take precedence over the preloaded ones. Returns 1 with rec filled,
// 0 when there is no such recipient, or -1 on a failed read.
int TclsEmpfaenger::Lookup(const QString &empfPersnr, const QString &empfAdressID, TEmpfaengerFullRec &rec, const StoredRows *held)
{
    PerfTimer timer(QStringLiteral("EmpfGet"), keyText(empfPersnr, empfAdressID));
    if (!held && xPreloaded)
        held = &*xPreloaded;
    // For a person whose rows are held, memory has the last word: a missing address key means
    // there is no such row, and the table is not asked. Only persons outside the held set lead to
    // a read.
    if (held && held->persnrs.contains(KeyText(empfPersnr))) {
        const auto stored = held->rows.constFind(storedKey(KeyText(empfPersnr), KeyText(empfAdressID)));
        if (stored == held->rows.constEnd())
            return 0;
        rec = *stored;
        return 1;
    }
    const int found = Find(empfPersnr, empfAdressID);
    if (found != 1)
        return found;
    return GetData(rec) == 1 ? 1 : -1;
}

// The person keys asked for are kept beside the rows, so that a person without any row is known to
// have none. Keys that normalise to the same text are read once.
TclsEmpfaenger::StoredRows TclsEmpfaenger::ReadStored(const QStringList &empfPersnrs)
{
    StoredRows stored;
    for (const QString &persnr : empfPersnrs)
        stored.persnrs.insert(KeyText(persnr));
    ReadRowsWithKeys(Query().database(), QStringLiteral("Empfaenger"), QStringLiteral("EmpfPersnr"), stored.persnrs.values(),
                     [&](const RecordSet &row) {
                         TEmpfaengerFullRec rec;
                         // The key is built from the raw column values and not from rec, because
                         // ReadRow trims the keys in the record.
                         const QString persnr = row.value(QStringLiteral("EmpfPersnr")).toString();
                         const QString adressID = row.value(QStringLiteral("EmpfAdressID")).toString();
                         // Leaving the row out would make Lookup take an existing recipient for a
                         // missing one, so one unreadable row fails the whole read.
                         if (ReadRow(row, rec) != 1)
                             throw DatabaseError(keyText(persnr, adressID) + QStringLiteral(": Lesefehler"));
                         stored.rows.insert(storedKey(persnr, adressID), rec);
                     });
    return stored;
}

int TclsEmpfaenger::GetEmpfaenger(const QString &empfPersnr, const QString &empfAdressID, TEmpfaengerFullRec &rec, const StoredRows &held)
{
    return Get(empfPersnr, empfAdressID, rec, &held);
}

// A missing recipient gives -1 without a report; only a failed read is reported.
int TclsEmpfaenger::Get(const QString &empfPersnr, const QString &empfAdressID, TEmpfaengerFullRec &rec, const StoredRows *held)
{
    const int found = Lookup(empfPersnr, empfAdressID, rec, held);
    if (found < 0)
        return ReportFatal(UnitEmpfaenger, 103, keyText(empfPersnr, empfAdressID) + QStringLiteral(": Lesefehler"));
    return found == 1 ? 1 : -1;
}

// The old rows go first and the new ones are put in place last. If one of the reads throws,
// nothing stays preloaded and lookups go back to the table, instead of working with half of the
// data.
void TclsEmpfaenger::Preload(const QStringList &empfPersnrs)
{
    ForgetPreloaded();
    Preloaded preloaded;
    static_cast<StoredRows &>(preloaded) = ReadStored(empfPersnrs);
    preloaded.releases = TEmpfaengerDefault(xData.QueryEmpfaengerDefault).LoadAll();
    preloaded.blocked = TSperrPerson(xData.QuerySperrPerson).GetSperrAktionen();
    xPreloaded = std::move(preloaded);
}

void TclsEmpfaenger::ForgetPreloaded()
{
    xPreloaded.reset();
}

// Call it only after the write has succeeded. The row is kept as a later read would return it,
// which the comparison in PutEmpfaenger needs. Persons outside the preloaded set are ignored,
// since holding one of their rows would say nothing about the others.
void TclsEmpfaenger::KeepStored(const TEmpfaengerFullRec &corrected)
{
    if (xPreloaded && xPreloaded->persnrs.contains(KeyText(corrected.Persnr)))
        xPreloaded->rows.insert(storedKey(KeyText(corrected.Persnr), KeyText(corrected.AdressID)), asReadBack(corrected));
}

int TclsEmpfaenger::GetData(TEmpfaengerFullRec &rec)
{
    return ReadRow(Query(), rec);
}

// Fills a local record and hands it over at the end, so rec is unchanged on failure. A person
// number that is not numeric counts as a failed read.
int TclsEmpfaenger::ReadRow(const RecordSet &query, TEmpfaengerFullRec &rec)
{
    TEmpfaengerFullRec read;
    try {
        read.Persnr = query.value(QStringLiteral("EmpfPersnr")).toString();
        read.AdressID = query.value(QStringLiteral("EmpfAdressID")).toString();
        for (const TextColumn &c : TextColumns)
            read.*c.field = query.value(QString::fromLatin1(c.column)).toString();
        for (const DateColumn &c : DateColumns) {
            const QDateTime date = query.value(QString::fromLatin1(c.column)).toDateTime();
            read.*c.field = date.isValid() ? date : DateNotSet();
        }
        // The column EMailAktiv holds EMailGesperrt as it is, without inversion. WriteColumns and
        // UpdateEmpfaengerEMail store it the same way, so all three must change together.
        read.EMailGesperrt = query.value(QStringLiteral("EMailAktiv")).toBool();
        read.DoUseAdresseOriginal = query.value(QStringLiteral("DoUseAdresseOriginal")).toBool();
        read.IstAnonymisiert = query.value(QStringLiteral("IstAnonymisiert")).toBool();
        if (!parsePersonennummer(query.value(QStringLiteral("Personennummer")), read.Personennummer))
            return ReportFatal(UnitEmpfaenger, 105, keyText(read.Persnr, read.AdressID) + QStringLiteral(": Personennummer ist keine Zahl: ")
                                 + query.value(QStringLiteral("Personennummer")).toString());
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitEmpfaenger, 105, e.message());
    }
    CorrectEmpfaenger(read, true);
    rec = read;
    return 1;
}

int TclsEmpfaenger::GetEmpfaenger(const QString &empfPersnr, const QString &empfAdressID, TEmpfaengerFullRec &rec)
{
    return Get(empfPersnr, empfAdressID, rec, nullptr);
}

// Needs a query that is already being appended to or edited. The two key columns are left to
// AddEmpfaenger, so an update cannot move a row to another key.
void TclsEmpfaenger::WriteColumns(const TEmpfaengerFullRec &rec)
{
    RecordSet &query = Query();
    for (const TextColumn &c : TextColumns)
        query.setValue(QString::fromLatin1(c.column), c.trimmed ? (rec.*c.field).trimmed() : rec.*c.field);
    for (const DateColumn &c : DateColumns)
        query.setValue(QString::fromLatin1(c.column), rec.*c.field);
    query.setValue(QStringLiteral("DoUseAdresseOriginal"), rec.DoUseAdresseOriginal);
    query.setValue(QStringLiteral("EMailAktiv"), rec.EMailGesperrt);
    query.setValue(QStringLiteral("IstAnonymisiert"), rec.IstAnonymisiert);
    query.setValue(QStringLiteral("Personennummer"), QString::number(rec.Personennummer));
}

int TclsEmpfaenger::AddEmpfaenger(const TEmpfaengerFullRec &rec)
{
    PerfTimer timer(QStringLiteral("EmpfAdd"), keyText(rec.Persnr, rec.AdressID));
    // The corrected copy is what gets written and kept, while the reports name the keys as the
    // caller passed them.
    TEmpfaengerFullRec corrected = rec;
    CorrectEmpfaenger(corrected, false);
    RecordSet &query = Query();
    const auto failed = query.write(RecordSet::Write::Append, [&] {
        query.setValue(QStringLiteral("EmpfPersnr"), KeyText(corrected.Persnr));
        query.setValue(QStringLiteral("EmpfAdressID"), KeyText(corrected.AdressID));
        WriteColumns(corrected);
    });
    if (failed)
        return ReportFatal(UnitEmpfaenger, 102, keyText(rec.Persnr, rec.AdressID) + QStringLiteral(": ") + failed->message());
    KeepStored(corrected);
    return 1;
}

// Turns into an add when the recipient does not exist yet. Asks the table through Find and not
// through Lookup, because an answer from memory would not place the query on the row that is
// edited next.
int TclsEmpfaenger::UpdateEmpfaenger(const TEmpfaengerFullRec &rec)
{
    PerfTimer timer(QStringLiteral("EmpfUpdate"), keyText(rec.Persnr, rec.AdressID));
    TEmpfaengerFullRec corrected = rec;
    CorrectEmpfaenger(corrected, false);
    const int found = Find(corrected.Persnr, corrected.AdressID);
    if (found < 0)
        return ReportFatal(UnitEmpfaenger, 104, keyText(rec.Persnr, rec.AdressID) + QStringLiteral(": Lesefehler"));
    if (found == 0)
        return AddEmpfaenger(rec);
    if (const auto failed = Query().write(RecordSet::Write::Edit, [&] { WriteColumns(corrected); }))
        return ReportFatal(UnitEmpfaenger, 104, keyText(rec.Persnr, rec.AdressID) + QStringLiteral(": ") + failed->message());
    KeepStored(corrected);
    return 1;
}

// Looks up the stored row itself and passes it on; a recipient that is not there arrives as an
// empty optional, which leads to an add.
int TclsEmpfaenger::PutEmpfaenger(const TEmpfaengerFullRec &rec, bool fromHost, bool &anonymisiert)
{
    anonymisiert = false;
    TEmpfaengerFullRec stored;
    const int found = Lookup(rec.Persnr, rec.AdressID, stored, nullptr);
    if (found < 0)
        return ReportFatal(UnitEmpfaenger, 101, keyText(rec.Persnr, rec.AdressID) + QStringLiteral(": Lesefehler"));
    return PutEmpfaenger(rec, fromHost, anonymisiert, found == 1 ? std::optional<TEmpfaengerFullRec>(stored) : std::nullopt);
}

// The caller supplies the stored row, and an empty optional means there is none. For host data the
// release entry is applied first and the block afterwards. In the other case the record keeps the
// addresses it came with, and its anonymisation mark is cleared.
int TclsEmpfaenger::PutEmpfaenger(const TEmpfaengerFullRec &rec, bool fromHost, bool &anonymisiert,
                                  const std::optional<TEmpfaengerFullRec> &stored)
{
    TEmpfaengerFullRec copy = rec;
    copy.IstAnonymisiert = false;
    anonymisiert = false;
    if (fromHost) {
        try {
            IEmpfaengerDefaultDataPtr entry;
            TSperrAktion action = saDoNothing;
            if (xPreloaded) {
                // A person without an entry gets a null pointer here and saDoNothing on the next
                // line, so the record stays as the host sent it. Both maps were loaded by Preload
                // and are used as they stood then.
                entry = xPreloaded->releases.value(copy.Personennummer);
                action = xPreloaded->blocked.value(copy.Personennummer, saDoNothing);
            } else {
                entry = TEmpfaengerDefault(xData.QueryEmpfaengerDefault).LoadByPersonennummer(copy.Personennummer);
                action = TSperrPerson(xData.QuerySperrPerson).GetSperrAktion(copy.Personennummer);
            }
            // The release entry's addresses and flag replace the manual ones, empty addresses too.
            if (entry) {
                copy.EMailAnManual = entry->GetEMailAn();
                copy.EMailCCManual = entry->GetEMailCC();
                copy.EmailBCCManual = entry->GetEMailBCC();
                copy.EMailGesperrt = entry->GetGesperrt();
            }
            // Has to follow the release entry, whose addresses would otherwise come back into a
            // record that was just emptied.
            if (action == saDoAnonymize)
                anonymise(copy);
        } catch (const DatabaseError &e) {
            return ReportFatal(UnitEmpfaenger, 101, keyText(rec.Persnr, rec.AdressID) + QStringLiteral(": ") + e.message());
        }
    }
    // Set before the write, so the caller learns of the anonymisation even if storing fails.
    anonymisiert = copy.IstAnonymisiert;

    if (!stored)
        return AddEmpfaenger(copy);
    // Only the new record needs converting, as the stored one already comes from a read. An
    // unchanged recipient costs no write and counts as success.
    if (sameStoredData(asReadBack(copy), *stored))
        return 1;
    return UpdateEmpfaenger(copy);
}

// Joined with fixed blanks, so empty parts leave theirs behind: an anonymised recipient gives
// "XXXXX XXXXX " with one at the end. Empty when the recipient cannot be read.
QString TclsEmpfaenger::GetEmpfaengerBez(const QString &empfPersnr, const QString &empfAdressID)
{
    TEmpfaengerFullRec rec;
    if (GetEmpfaenger(empfPersnr, empfAdressID, rec) != 1)
        return QString();
    return rec.Vorname + QLatin1Char(' ') + rec.Nachname + QLatin1Char(' ') + rec.Namenserw;
}

int TclsEmpfaenger::GetEmpfaengerBriefanrede(const QString &empfPersnr, const QString &empfAdressID, QString &anrede1,
                                             QString &anrede2)
{
    TEmpfaengerFullRec rec;
    if (GetEmpfaenger(empfPersnr, empfAdressID, rec) != 1)
        return -1;
    // Reading has trimmed the salutation, so one stored as a single blank is empty here and gives
    // way to the original. The two lines are decided separately.
    anrede1 = rec.BriefAnrede1.isEmpty() ? rec.BriefAnrede1Original : rec.BriefAnrede1;
    anrede2 = rec.BriefAnrede2.isEmpty() ? rec.BriefAnrede2Original : rec.BriefAnrede2;
    return 1;
}

int TclsEmpfaenger::GetEmpfaengerEMail(const QString &empfPersnr, const QString &empfAdressID, QString &to, QString &cc,
                                       QString &bcc, bool &gesperrt, qint64 &personennummer)
{
    TEmpfaengerFullRec rec;
    if (GetEmpfaenger(empfPersnr, empfAdressID, rec) != 1)
        return -1;
    // Decided for each address on its own: a manual recipient can go together with a standard copy
    // address. A manual value of blanks only counts as none.
    const auto chosen = [](const QString &manual, const QString &standard) { return manual.trimmed().isEmpty() ? standard : manual; };
    to = chosen(rec.EMailAnManual, rec.EMailAn);
    cc = chosen(rec.EMailCCManual, rec.EMailCC);
    bcc = chosen(rec.EmailBCCManual, rec.EmailBCC);
    gesperrt = rec.EMailGesperrt;
    personennummer = rec.Personennummer;
    return 1;
}

// Searches by person alone, so any address row of that person may supply the number. Returns -1
// when there is none or the read fails, the latter with a report; 0 stands for an empty or zero
// number.
qint64 TclsEmpfaenger::GetPersnr(const QString &empfPersnr)
{
    try {
        if (!FindKey({QStringLiteral("EmpfPersnr")}, {empfPersnr}))
            return -1;
        const QVariant value = Query().value(QStringLiteral("Personennummer"));
        qint64 number = 0;
        if (!parsePersonennummer(value, number))
            return ReportFatal(UnitEmpfaenger, 106, keyText(empfPersnr, QString()) + QStringLiteral(": Personennummer ist keine Zahl: ") + value.toString());
        return number;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitEmpfaenger, 106, e.message());
    }
}

// Filters the shared query anew, so a selection made before is lost. Unlike the other writers it
// raises errors instead of returning a code.
void TclsEmpfaenger::UpdateEmpfaengerEMail(qint64 personennummer, const QString &to, const QString &cc, const QString &bcc,
                                           bool gesperrt)
{
    RemoveFilterAll();
    AddFilterStr(QStringLiteral("Personennummer"), QString::number(personennummer));
    if (BuildSQL() < 0)
        throw DatabaseError(xName + QStringLiteral(": Die Empfänger der Personennummer ") + QString::number(personennummer)
                            + QStringLiteral(" konnten nicht gelesen werden."));
    RecordSet &query = Query();
    // Taken once before the loop so that all rows of the person carry the same stamp.
    const QDateTime now = kelmirad::programClock().now();
    const QString user = CentralVar().ActualUser;
    // Every address row of the person, or none.
    kelmirad::Transaction transaction(query.database());
    try {
        for (bool ok = query.first(); ok; ok = query.next()) {
            query.edit();
            query.setValue(QStringLiteral("EMailAnManual"), to.trimmed());
            query.setValue(QStringLiteral("EMailCCManual"), cc.trimmed());
            query.setValue(QStringLiteral("EMailBCCManual"), bcc.trimmed());
            query.setValue(QStringLiteral("EMailChangeAm"), now);
            query.setValue(QStringLiteral("EMailChangeVon"), user);
            query.setValue(QStringLiteral("EMailAktiv"), gesperrt);
            query.post();
        }
        transaction.commit();
    } catch (...) {
        // Drops the row being edited and passes the error on. The commit is not reached then, so
        // rows posted earlier in the loop do not stay either.
        query.cancel();
        throw;
    }
}

// Rows are matched to existing recipients by person and address key through Find. Returns -1
// without a report when the element is missing, while a row that fails is reported as 107.
int TclsEmpfaenger::XMLImport(pugi::xml_document &doc, pugi::xml_node parent, const QString &elementName, kelmirad::Progress *progress)
{
    ArchiveRowImport import(*this, {QStringLiteral("EmpfPersnr"), QStringLiteral("EmpfAdressID")},
                            [this](const QStringList &keys) { return Find(keys.at(0), keys.at(1)); });
    switch (import.run(doc, parent, elementName, QStringLiteral("Importiere Empfänger..."), progress)) {
    case ArchiveRowImport::Result::Imported:
        return 1;
    case ArchiveRowImport::Result::ElementMissing:
        return -1;
    case ArchiveRowImport::Result::RowFailed:
        break;
    }
    return ReportFatal(UnitEmpfaenger, 107, xName + QStringLiteral(": Import von ") + elementName + QStringLiteral(" abgebrochen"));
}
