/*
 * Keeps the letters of the table Dokument: adds them, reads them into TDokumentrec, records their
 * production, printing, sending and blocking, and carries a run's letters to and from XML.
 * Single-letter methods share one record set: LocateDokument places its cursor, then fields are
 * read, or edited and posted. A walk with SetFilter and GetNext uses the same cursor, so no call
 * that moves it may come in between. Updates of several letters send UPDATE statements straight to
 * the database, past that record set. Filters add up until RemoveFilterAll, which is why many
 * methods begin with it.
 */
#include "clsDokument.h"

#include "CentralVar.h"
#include "DokumentTools.h"
#include "clsError.h"
#include "Interaction.h"
#include "clsBerater.h"
#include "clsDokumentKunde.h"
#include "clsEmpfaenger.h"
#include "clsEmpfaengerDefault.h"
#include "clsIni.h"
#include "clsKunde.h"
#include "dtaDaten.h"
#include "tools.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;
using namespace kelmirad::dokument;

TclsDokument *cDokument = nullptr;

namespace {

constexpr int UnitDokument = 14;

// Letter 1234 gives "00001234", and 123456789 stays as it is with nine digits.
QString eightDigits(int dokumentID)
{
    // At least eight digits: a longer number keeps all of its digits, so no two letters share a file.
    return QStringLiteral("%1").arg(dokumentID, 8, 10, QLatin1Char('0'));
}

// The configured value has to bring its own dot, because DokumentFileName appends it directly to
// the number. Without settings the extension is empty.
QString wordExtension()
{
    return SBIni ? SBIni->xSystemSettings.xWordExt->ReadAlpha().trimmed() : QString();
}

QString archiveFolder()
{
    return SBIni ? SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed() : QString();
}

// The three columns of a stamp share a prefix: "Gedruckt" fills GedrucktAm, GedrucktDurch and
// GedrucktComputer. The caller must have called edit() before and has to post the row afterwards.
void stamp(RecordSet &query, const QString &prefix)
{
    const TCentralVar &cv = CentralVar();
    query.setValue(prefix + QStringLiteral("Am"), stampNow());
    query.setValue(prefix + QStringLiteral("Durch"), cv.ActualUser);
    query.setValue(prefix + QStringLiteral("Computer"), cv.ActualComputer);
}

// The host's key of a letter line whose customer is the recipient himself.
const QString NoCustomerMarker = QStringLiteral("0001-01-01-00.00.00.020000");

// The two directions belong together: on the way into the table an empty text becomes a single
// blank, and on the way out trimming turns that blank into an empty text again.
void correct(QString &text, bool trim)
{
    if (trim)
        text = text.trimmed();
    else if (text.isEmpty())
        text = QStringLiteral(" ");
}

// Letters handled in sets go into statements of this many keys.
constexpr qsizetype KeysPerStatement = 500;

// A count of 3 gives "?,?,?". A count of 0 gives an empty text and thus an IN list without
// members, so callers pass at least one key.
QString placeholders(qsizetype count)
{
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

} // namespace

TclsDokument::TclsDokument(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM Dokument"), QStringLiteral("DokumentID"), QStringLiteral("Dokument"))
{
    AddOrder(QStringLiteral("DokumentID"), false);
    BuildSQLidle();
}

QString TclsDokument::DokumentFileName(int dokumentID)
{
    return eightDigits(dokumentID) + wordExtension();
}

QString TclsDokument::DokumentFileNamePDF(int dokumentID)
{
    return eightDigits(dokumentID) + QStringLiteral(".pdf");
}

// Covers the six texts below and the user and computer of each stamp. The two recipient keys are
// left alone here; AppendRow passes them through KeyText instead. AddRow calls this with trim off
// before storing, GetData with trim on after reading.
void TclsDokument::CorrectDokument(TDokumentrec &rec, bool trim)
{
    for (QString *text : {&rec.einzelsammel, &rec.dokumentpfad, &rec.dokumentname, &rec.DokumentNamePDF, &rec.zusatzinfo, &rec.zusatzwert})
        correct(*text, trim);
    for (TZeitStempel &s : rec.stempel) {
        correct(s.Benutzer, trim);
        correct(s.Computer, trim);
    }
}

// Text for error reports, not SQL to be run: for letter 12 it reads "(12/", then the current
// selection, then ")".
QString TclsDokument::Statement(int dokumentID) const
{
    return QStringLiteral("(") + QString::number(dokumentID) + QLatin1Char('/') + xSQLStr + QLatin1Char(')');
}

// Moves the shared cursor to the letter. The callers read or edit whatever row the cursor stands
// on, so nothing that moves it may come between this call and their post().
bool TclsDokument::LocateDokument(int dokumentID)
{
    return FindKey({xKeyField}, {dokumentID});
}

// Passing std::nullopt makes AddRow draw the next free number; the overload with a number stores
// the letter under exactly that one. Both return the number of the new letter.
int TclsDokument::AddDokument(const TDokumentrec &rec)
{
    return AddRow(rec, std::nullopt);
}

int TclsDokument::AddDokument(const TDokumentrec &rec, int dokumentID)
{
    return AddRow(rec, dokumentID);
}

int TclsDokument::AddRow(const TDokumentrec &rec, std::optional<int> dokumentID)
{
    // The correction changes texts, so it works on a copy and the caller's record stays as it was.
    TDokumentrec r = rec;
    {
        PerfScope timer(QStringLiteral("DocPreAdd1"));
        CorrectDokument(r, false);
    }
    {
        // The selection is not read again: the number is drawn from the table itself.
        PerfScope timer(QStringLiteral("DocPreAdd2"));
        // The filters of earlier calls are gone after an add, so a caller in the middle of a
        // filtered walk has to set its selection again.
        RemoveFilterAll();
        if (BuildSQLidle() < 0)
            return -1;
    }
    PerfScope timer(QStringLiteral("DocAdd"));
    try {
        // The row is written inside the helper's callback, because the key and both file names
        // depend on a number that is known only there.
        if (!dokumentID)
            return xDatabaseHelper->InsertWithNextFreeID(QStringLiteral("Dokument"), xKeyField, [&](int id) { AppendRow(r, id); });
        AppendRow(r, *dokumentID);
        return *dokumentID;
    } catch (const DatabaseError &e) {
        // A failure can come between append() and post(); cancelling drops the half-filled row, so
        // that the next call does not meet it in the shared record set.
        xQuery->cancel();
        return ReportFatal(UnitDokument, 101, e.message());
    }
}

// A new letter starts as neither produced nor printed, whatever the record says: its stamps,
// printed flag and file names are not taken over. A DatabaseError passes through to AddRow, which
// cancels the row and reports.
void TclsDokument::AppendRow(const TDokumentrec &r, int dokumentID)
{
    const TCentralVar &cv = CentralVar();
    RecordSet &q = *xQuery;
    q.append();
    q.setValue(QStringLiteral("DokumentID"), dokumentID);
    q.setValue(QStringLiteral("Aktionsnummer"), r.aktionsnummer);
    q.setValue(QStringLiteral("Vorlagenr"), r.vorlagenr);
    q.setValue(QStringLiteral("EinzelSammel"), r.einzelsammel);
    q.setValue(QStringLiteral("Beraternr"), r.beraternr);
    q.setValue(QStringLiteral("Sachbearbeiternr"), r.sachbearbeiternr);
    q.setValue(QStringLiteral("Briefdatum"), r.briefdatum);
    // CorrectDokument has turned an empty text into a blank; trimming takes it out again for these
    // two columns, while EinzelSammel and Dokumentpfad are stored with it.
    q.setValue(QStringLiteral("Zusatzinfo"), r.zusatzinfo.trimmed());
    q.setValue(QStringLiteral("Zusatzwert"), r.zusatzwert.trimmed());
    q.setValue(QStringLiteral("Dokumentpfad"), r.dokumentpfad);
    // Both names come from the number, not from the record: with a Word extension of ".doc",
    // letter 1234 gets 00001234.doc and 00001234.pdf. The files therefore stay unique as long as
    // the numbers are.
    q.setValue(QStringLiteral("Dokumentname"), DokumentFileName(dokumentID));
    q.setValue(QStringLiteral("DokumentnamePDF"), DokumentFileNamePDF(dokumentID));
    q.setValue(QStringLiteral("ErstelltAm"), stampNow());
    q.setValue(QStringLiteral("ErstelltDurch"), cv.ActualUser);
    q.setValue(QStringLiteral("ErstelltComputer"), cv.ActualComputer);
    q.setValue(QStringLiteral("HasChanged"), r.HasChanged);
    q.setValue(QStringLiteral("Erzeugt"), false);
    // Whether the letter has been produced or printed is told by the flags; the dates beside them
    // are filled with the value of DateNotSet() until then.
    q.setValue(QStringLiteral("ErzeugtAm"), DateNotSet());
    q.setValue(QStringLiteral("Gedruckt"), false);
    q.setValue(QStringLiteral("GedrucktAm"), DateNotSet());
    q.setValue(QStringLiteral("EmpfPersnr"), KeyText(r.empf_persnr));
    q.setValue(QStringLiteral("EmpfAdressID"), KeyText(r.empf_adressid));
    q.setValue(QStringLiteral("DokMemo"), r.DokMemo);
    q.setValue(QStringLiteral("BeraternrAlt"), r.beraternralt);
    q.setValue(QStringLiteral("SachbearbeiternrAlt"), r.sachbearbeiternralt);
    q.post();
}

// Writes no row; the number can be handed to the AddDokument overload that takes one. As a side
// effect the filters are cleared, just as when a letter is added.
int TclsDokument::GetNextDokId()
{
    RemoveFilterAll();
    if (BuildSQLidle() < 0)
        return -1;
    try {
        return xDatabaseHelper->GetNextFreeID(QStringLiteral("Dokument"), xKeyField);
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokument, 114, e.message());
    }
}

// Adds its conditions to those already set, so a caller that wants these alone calls
// RemoveFilterAll first. A negative number leaves its column out, but 0 is a value like the
// others: Vorlagenr 0 filters, Vorlagenr -1 does not. The result is that of GetData for the first
// row: 1 with the letter in rec, 0 when nothing matches, negative on failure.
int TclsDokument::SetFilter(int aktionsnummer, int vorlagenr, int beraternr, int sachbearbeiternr, int papierkategorie,
                            const QString &empfPersnr, const QString &empfAdressID, TDokumentrec &rec)
{
    {
        PerfScope timer(QStringLiteral("DocFltr"));
        const std::pair<const char *, int> numbers[] = {{"Aktionsnummer", aktionsnummer},
                                                        {"Vorlagenr", vorlagenr},
                                                        {"Beraternr", beraternr},
                                                        {"Sachbearbeiternr", sachbearbeiternr},
                                                        {"IDPapierkategorie", papierkategorie}};
        for (const auto &[column, value] : numbers)
            if (value >= 0)
                AddFilterInt(QLatin1String(column), value);
        AddFilterStr(QStringLiteral("EmpfPersnr"), empfPersnr);
        AddFilterStr(QStringLiteral("EmpfAdressID"), empfAdressID);
        if (BuildSQL() < 0)
            return -1;
    }
    // Puts the cursor on the first match, from where GetNext goes on.
    xQuery->first();
    return GetData(rec);
}

// Reads the row under the cursor without moving it. At the end of the rows it returns 0 and leaves
// rec untouched; on a database error rec may be partly filled, while xDokumentrec still holds the
// letter read before.
int TclsDokument::GetData(TDokumentrec &rec)
{
    PerfScope timer(QStringLiteral("DocGet"));
    if (!xQuery->hasCurrent())
        return 0;
    try {
        const RecordSet &q = *xQuery;
        rec.dokumentID = intOf(q, QStringLiteral("DokumentID"));
        rec.aktionsnummer = intOf(q, QStringLiteral("Aktionsnummer"));
        rec.vorlagenr = intOf(q, QStringLiteral("Vorlagenr"));
        rec.sachbearbeiternr = intOf(q, QStringLiteral("Sachbearbeiternr"));
        rec.beraternr = intOf(q, QStringLiteral("Beraternr"));
        rec.sachbearbeiternralt = intOf(q, QStringLiteral("SachbearbeiternrAlt"));
        rec.beraternralt = intOf(q, QStringLiteral("BeraternrAlt"));
        rec.einzelsammel = textOf(q, QStringLiteral("EinzelSammel"));
        rec.dokumentpfad = textOf(q, QStringLiteral("Dokumentpfad"));
        rec.dokumentname = textOf(q, QStringLiteral("Dokumentname"));
        rec.DokumentNamePDF = textOf(q, QStringLiteral("DokumentnamePDF"));
        rec.zusatzinfo = textOf(q, QStringLiteral("Zusatzinfo"));
        rec.zusatzwert = textOf(q, QStringLiteral("Zusatzwert"));
        rec.empf_adressid = textOf(q, QStringLiteral("EmpfAdressID"));
        rec.empf_persnr = textOf(q, QStringLiteral("EmpfPersnr"));
        rec.printed = boolOf(q, QStringLiteral("Gedruckt"));
        rec.nichtdruckbar = boolOf(q, QStringLiteral("NichtDruckbar"));
        rec.gesendet = boolOf(q, QStringLiteral("EMailGesendet"));
        rec.gesendetam = dateTimeOf(q, QStringLiteral("EMailGesendetAm"));
        rec.HasChanged = boolOf(q, QStringLiteral("HasChanged"));
        rec.briefdatum = dateTimeOf(q, QStringLiteral("Briefdatum"));
        // The entries follow the order of rec.stempel: 0 created, 1 produced, 2 printed. A stored
        // row has been created in any case, so the first has no flag column and its Done is set to
        // true. The loop runs over rec.stempel, so a further stamp there needs an entry here as
        // well.
        const struct {
            const char *done;
            const char *prefix;
        } stamps[] = {{nullptr, "Erstellt"}, {"Erzeugt", "Erzeugt"}, {"Gedruckt", "Gedruckt"}};
        for (size_t i = 0; i < rec.stempel.size(); ++i) {
            const QString prefix = QLatin1String(stamps[i].prefix);
            TZeitStempel &s = rec.stempel[i];
            s.Done = stamps[i].done ? boolOf(q, QLatin1String(stamps[i].done)) : true;
            s.Am = dateTimeOf(q, prefix + QStringLiteral("Am"));
            s.Benutzer = textOf(q, prefix + QStringLiteral("Durch"));
            s.Computer = textOf(q, prefix + QStringLiteral("Computer"));
        }
        rec.AnzahlSeiten = intOf(q, QStringLiteral("AnzahlSeiten"));
        rec.DokMemo = textOf(q, QStringLiteral("DokMemo"));
        rec.DatumLetzteEMail = dateTimeOf(q, QStringLiteral("DatumLetzteEMail"));
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokument, 102, e.message());
    }
    // Trimming comes before the copy into xDokumentrec, so that the member and the caller's record
    // hold the same texts.
    CorrectDokument(rec, true);
    xDokumentrec = rec;
    return 1;
}

int TclsDokument::GetNext(TDokumentrec &rec)
{
    // At the end the cursor is not moved any further. Coming from the last row, next() goes past
    // it, GetData finds no current row and returns 0, which ends the callers' loops.
    if (xQuery->eof())
        return 0;
    xQuery->next();
    return GetData(rec);
}

// An unknown number is reported as an error here. GetVorlagenNummer and GetDokumentFilename answer
// the same case quietly, so they suit numbers that may not exist.
int TclsDokument::GetDokument(int dokumentID, TDokumentrec &rec)
{
    try {
        if (!LocateDokument(dokumentID))
            return ReportFatal(UnitDokument, 104, Statement(dokumentID));
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokument, 105, Statement(dokumentID) + QStringLiteral(" OrgMsg: ") + e.message());
    }
    return GetData(rec);
}

// Reads the letters in blocks: 1200 numbers make statements of 500, 500 and 200 keys. A number
// without a row causes no error; it is just missing from rows, so the caller has to look for it
// there. An empty list runs no statement and gives 1.
int TclsDokument::GetDokumente(const QList<int> &dokumentIDs, QHash<int, TDokumentrec> &rows)
{
    try {
        for (qsizetype from = 0; from < dokumentIDs.size(); from += KeysPerStatement) {
            const QList<int> part = dokumentIDs.mid(from, KeysPerStatement);
            QVariantList keys;
            for (int id : part)
                keys << id;
            // The shared record set gets a statement of its own, past the filters. The rows of the
            // last block stay open in it, so a method that wants another selection has to build it
            // again.
            xQuery->setCommandText(QStringLiteral("SELECT * FROM Dokument WHERE DokumentID IN (%1)").arg(placeholders(part.size())), keys);
            xQuery->open();
            TDokumentrec rec;
            for (bool more = xQuery->first(); more; more = xQuery->next())
                if (GetData(rec) == 1)
                    rows.insert(rec.dokumentID, rec);
        }
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokument, 125, e.message());
    }
    return 1;
}

// Searches through the shared record set and returns the first match of the selection, or -1.
// FindDokumentID asks the same question without touching filters or cursor.
int TclsDokument::GetDokumentID(int aktionsnummer, const QString &empfPersnr, int vorlagenr, const QString &empfAdressID)
{
    TDokumentrec rec;
    RemoveFilterAll();
    const int found = SetFilter(aktionsnummer, vorlagenr, -1, -1, -1, empfPersnr, empfAdressID, rec);
    // The search conditions must not stay behind, as later filters would be added to them. The
    // selection then covers the whole table again.
    RemoveFilterAll();
    BuildSQL();
    return found == 1 ? rec.dokumentID : -1;
}

// Leaves the record set and its filters as they are, so it can be called during a walk. When
// several letters match, the lowest number wins. A DatabaseError goes to the caller.
int TclsDokument::FindDokumentID(int aktionsnummer, const QString &empfPersnr, int vorlagenr, const QString &empfAdressID)
{
    QSqlQuery &found = xQuery->database().execPrepared(
        QStringLiteral("SELECT MIN(DokumentID) FROM Dokument WHERE Aktionsnummer=? AND Vorlagenr=? AND EmpfPersnr=? AND EmpfAdressID=?"),
        {aktionsnummer, vorlagenr, KeyText(empfPersnr), KeyText(empfAdressID)});
    // MIN over no rows still delivers one row, which holds NULL. So the null test, not next(),
    // tells that no letter matches; without it toInt() would turn the NULL into letter 0.
    const int dokumentID = found.next() && !found.value(0).isNull() ? found.value(0).toInt() : -1;
    // The statement is held by reference and does not end with this scope, so its result is
    // released by hand.
    found.finish();
    return dokumentID;
}

// Collects the numbers of a recipient's letters in the run, whatever their template, adviser or
// clerk. Any result other than 1 ends the loop, so an empty list can mean no letters or a failed
// selection.
kelmirad::IWGListPtr<int> TclsDokument::GetAdressDocuments(int aktionsnummer, const QString &empfPersnr, const QString &empfAdressID)
{
    kelmirad::IWGListPtr<int> list = kelmirad::TWGList<int>::Create();
    TDokumentrec rec;
    RemoveFilterAll();
    for (int result = SetFilter(aktionsnummer, -1, -1, -1, -1, empfPersnr, empfAdressID, rec); result == 1; result = GetNext(rec))
        list->Add(rec.dokumentID);
    RemoveFilterAll();
    return list;
}

// Unknown letter and database error both give -1, and neither is reported here.
int TclsDokument::GetVorlagenNummer(int dokumentID)
{
    try {
        return LocateDokument(dokumentID) ? intOf(*xQuery, QStringLiteral("Vorlagenr")) : -1;
    } catch (const DatabaseError &) {
        return -1;
    }
}

QString TclsDokument::GetDokumentBezeichnung(int dokumentID) const
{
    return QStringLiteral("Dokument ") + QString::number(dokumentID);
}

QString TclsDokument::GetDokumentEmpfBez(int dokumentID)
{
    TDokumentrec rec;
    if (!cEmpfaenger || GetDokument(dokumentID, rec) != 1)
        return QString();
    return cEmpfaenger->GetEmpfaengerBez(rec.empf_persnr, rec.empf_adressid);
}

// Joins the two parts with a single slash and ends in one, so that a file name can be appended
// directly: archive "/arch//" and path "a/b" give "/arch/a/b/", and an empty path gives "/arch/".
QString TclsDokument::DokumentFolder(const QString &dokumentpfad)
{
    QString folder = archiveFolder();
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    folder += QLatin1Char('/') + dokumentpfad;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Returns a path only for a file that exists. With usePdf the PDF comes first, and fallBackToWord
// lets the Word file take its place when the PDF is missing. An empty text covers an unknown
// letter, a failed read and a missing file alike.
QString TclsDokument::GetDokumentFilename(int dokumentID, bool usePdf, bool fallBackToWord)
{
    TDokumentrec rec;
    try {
        if (!LocateDokument(dokumentID) || GetData(rec) != 1)
            return QString();
    } catch (const DatabaseError &) {
        return QString();
    }
    const QString folder = DokumentFolder(rec.dokumentpfad);
    const QString word = folder + rec.dokumentname;
    QString name = usePdf ? folder + rec.DokumentNamePDF : word;
    if (usePdf && fallBackToWord && !QFileInfo(name).isFile())
        name = word;
    return QFileInfo(name).isFile() ? name : QString();
}

// Counts the whole table, whatever filters are set, and leaves the shared cursor where it is.
int TclsDokument::GetRecordCount()
{
    try {
        QSqlQuery count = xQuery->database().exec(QStringLiteral("SELECT COUNT(*) FROM Dokument"));
        return count.next() ? count.value(0).toInt() : 0;
    } catch (const DatabaseError &) {
        return -1;
    }
}

// A list of one, so that a single letter follows the same statement and the same resets as a set.
int TclsDokument::UpdateCreation(int dokumentID, int anzahlSeiten, int papierkategorie)
{
    return UpdateCreation(QList<TDokumentCreation>{{dokumentID, anzahlSeiten, papierkategorie}});
}

// Letters 1 and 2 with 2 sheets in category 3 and letter 5 with 4 sheets in category 3 make two
// groups and so two statements: one for 1 and 2, one for 5. No transaction is opened here, so a
// caller that needs all letters or none has to hold one.
int TclsDokument::UpdateCreation(const QList<TDokumentCreation> &letters)
{
    // Few pairs of sheets and category occur in a run: a statement each, not one per letter.
    QMap<std::pair<int, int>, QList<int>> byResult;
    for (const TDokumentCreation &letter : letters)
        byResult[{letter.anzahlSeiten, letter.papierkategorie}] << letter.dokumentID;
    const TCentralVar &cv = CentralVar();
    // Taken once before the loops, so the letters of one call carry the same time, user and
    // computer.
    const QVariantList stampValues{true, stampNow(), cv.ActualUser, cv.ActualComputer};
    kelmirad::Database &db = xQuery->database();
    for (auto group = byResult.cbegin(); group != byResult.cend(); ++group) {
        for (qsizetype from = 0; from < group->size(); from += KeysPerStatement) {
            const QList<int> part = group->mid(from, KeysPerStatement);
            // A printed letter produced anew has to be printed anew; the columns read their old values.
            QVariantList values = stampValues;
            // The order follows the question marks: after the four stamp values come sheets and
            // category, then true for the three CASE tests on the print stamp, true and false for
            // the test and new value of Gedruckt, and false for EMailGesendet. The keys come last.
            // A change to the statement has to be matched here.
            values << group.key().first << group.key().second << true << true << true << true << false << false;
            for (int id : part)
                values << id;
            int changed = 0;
            try {
                // The print stamp is cleared just for letters marked as printed. An unprinted
                // letter keeps it, and with it the user and time that UpdateBlock writes into the
                // same columns. The sent mark is reset in either case.
                changed = db.exec(QStringLiteral("UPDATE Dokument SET Erzeugt = ?, ErzeugtAm = ?, ErzeugtDurch = ?, ErzeugtComputer = ?, "
                                                 "AnzahlSeiten = ?, IDPapierkategorie = ?, "
                                                 "GedrucktAm = CASE WHEN Gedruckt = ? THEN NULL ELSE GedrucktAm END, "
                                                 "GedrucktDurch = CASE WHEN Gedruckt = ? THEN NULL ELSE GedrucktDurch END, "
                                                 "GedrucktComputer = CASE WHEN Gedruckt = ? THEN NULL ELSE GedrucktComputer END, "
                                                 "Gedruckt = CASE WHEN Gedruckt = ? THEN ? ELSE Gedruckt END, "
                                                 "EMailGesendet = ?, EMailGesendetAm = NULL WHERE DokumentID IN (%1)")
                                      .arg(placeholders(part.size())),
                                  values)
                              .numRowsAffected();
            } catch (const DatabaseError &e) {
                return ReportFatal(UnitDokument, 108, QString::number(part.first()) + QLatin1Char(' ') + e.message());
            }
            // Fewer rows than keys means that a letter is missing. A number given twice within a
            // block shortens the count as well, so the numbers have to be distinct.
            if (changed != part.size())
                return ReportFatal(UnitDokument, 107, QString::number(MissingOf(part)));
        }
    }
    return 1;
}

// Names the twelve columns that the statement in UpdateCreation writes; a column added there
// belongs in this list too.
const QStringList &TclsDokument::CreationColumns()
{
    static const QStringList columns{QStringLiteral("Erzeugt"),          QStringLiteral("ErzeugtAm"),        QStringLiteral("ErzeugtDurch"),
                                     QStringLiteral("ErzeugtComputer"),  QStringLiteral("AnzahlSeiten"),     QStringLiteral("IDPapierkategorie"),
                                     QStringLiteral("Gedruckt"),         QStringLiteral("GedrucktAm"),       QStringLiteral("GedrucktDurch"),
                                     QStringLiteral("GedrucktComputer"), QStringLiteral("EMailGesendet"),    QStringLiteral("EMailGesendetAm")};
    return columns;
}

// Finds the number that UpdateCreation names in its report. When the query fails, or when no
// number is missing, it falls back on the first one, so the list must not be empty.
int TclsDokument::MissingOf(const QList<int> &dokumentIDs)
{
    QVariantList keys;
    for (int id : dokumentIDs)
        keys << id;
    QSet<int> present;
    try {
        QSqlQuery rows = xQuery->database().exec(
            QStringLiteral("SELECT DokumentID FROM Dokument WHERE DokumentID IN (%1)").arg(placeholders(dokumentIDs.size())), keys);
        while (rows.next())
            present.insert(rows.value(0).toInt());
    } catch (const DatabaseError &) {
        return dokumentIDs.first();
    }
    for (int id : dokumentIDs)
        if (!present.contains(id))
            return id;
    return dokumentIDs.first();
}

// Returns 1 for the first print and 0 for a repeated one; the stamp is renewed in both cases. A
// failure is reported, and its result is passed on.
int TclsDokument::UpdatePrint(int dokumentID)
{
    try {
        if (!LocateDokument(dokumentID))
            return ReportFatal(UnitDokument, 109, QString::number(dokumentID));
        RecordSet &q = *xQuery;
        // Has to be read before the flag is set below, or the result could not tell a first print
        // from a repeat.
        const bool printedBefore = boolOf(q, QStringLiteral("Gedruckt"));
        q.edit();
        q.setValue(QStringLiteral("Gedruckt"), true);
        stamp(q, QStringLiteral("Gedruckt"));
        q.post();
        return printedBefore ? 0 : 1;
    } catch (const DatabaseError &e) {
        // Ends an edit that was begun but not posted, so that the row is not left in edit mode for
        // the next caller.
        xQuery->cancel();
        return ReportFatal(UnitDokument, 110, QString::number(dokumentID) + QLatin1Char(' ') + e.message());
    }
}

// Returns the number of rows written. Letters printed before count too, unlike in the form for one
// letter, which gives 0 for them. Numbers without a row are not reported; they just lower the
// count.
int TclsDokument::UpdatePrint(const QList<int> &dokumentIDs)
{
    if (dokumentIDs.isEmpty())
        return 0;
    const TCentralVar &cv = CentralVar();
    const QVariantList stampValues{true, stampNow(), cv.ActualUser, cv.ActualComputer};
    int changed = 0;
    try {
        kelmirad::Database &db = xQuery->database();
        // One transaction spans all blocks: with 1200 letters, a failure in the third statement
        // leaves none of them marked.
        kelmirad::Transaction unit(db);
        for (qsizetype from = 0; from < dokumentIDs.size(); from += KeysPerStatement) {
            const QList<int> part = dokumentIDs.mid(from, KeysPerStatement);
            QVariantList values = stampValues;
            for (int id : part)
                values << id;
            QSqlQuery update = db.exec(QStringLiteral("UPDATE Dokument SET Gedruckt = ?, GedrucktAm = ?, GedrucktDurch = ?, GedrucktComputer = ? "
                                                      "WHERE DokumentID IN (%1)")
                                           .arg(placeholders(part.size())),
                                       values);
            changed += update.numRowsAffected();
        }
        unit.commit();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokument, 126, QString::number(dokumentIDs.size()) + QLatin1Char(' ') + e.message());
    }
    return changed;
}

// Returns 0 without writing when the letter already is in the wanted state, so blocking twice
// keeps the stamp of the first time. A real change gives 1.
int TclsDokument::UpdateBlock(int dokumentID, bool block)
{
    try {
        if (!LocateDokument(dokumentID))
            return ReportFatal(UnitDokument, 111, QString::number(dokumentID));
        RecordSet &q = *xQuery;
        if (boolOf(q, QStringLiteral("NichtDruckbar")) == block)
            return 0;
        q.edit();
        q.setValue(QStringLiteral("NichtDruckbar"), block);
        // Blocking and releasing both take back the printed and sent marks, so a released letter
        // counts as not yet printed.
        q.setValue(QStringLiteral("Gedruckt"), false);
        q.setValue(QStringLiteral("EMailGesendet"), false);
        q.setValue(QStringLiteral("EMailGesendetAm"), QVariant());
        // The print stamp serves the block as well: with NichtDruckbar set and Gedruckt false, it
        // names who blocked the letter and when. A release empties user and computer, while the
        // time is written in both cases.
        q.setValue(QStringLiteral("GedrucktAm"), stampNow());
        const TCentralVar &cv = CentralVar();
        q.setValue(QStringLiteral("GedrucktDurch"), block ? cv.ActualUser : QString());
        q.setValue(QStringLiteral("GedrucktComputer"), block ? cv.ActualComputer : QString());
        q.post();
    } catch (const DatabaseError &e) {
        xQuery->cancel();
        return ReportFatal(UnitDokument, 112, QString::number(dokumentID) + QLatin1Char(' ') + e.message());
    }
    return 1;
}

// Sets or lifts the block for a whole run, or a part of it, in one statement and returns the
// number of rows. Here 0 leaves a condition out just as a negative number does, while SetFilter
// would filter by 0. The stamp columns are not touched.
int TclsDokument::UpdateBlockExt(int aktionsnummer, int vorlagenr, int beraternr, int sachbearbeiternr,
                                 const QString &empfPersnr, bool block)
{
    // A run is required, as its condition is the one that is put into the statement in every case.
    if (aktionsnummer == 0)
        return -1;
    QString condition = QStringLiteral("Aktionsnummer=?");
    // The first three values belong to the SET part, so the conditions below append theirs behind
    // the run in the order of their question marks. Run 7 with adviser 12 gives block, false,
    // false, 7, 12.
    QVariantList parameters = {block, false, false, aktionsnummer};
    const std::pair<const char *, int> numbers[] = {{"Beraternr", beraternr}, {"Sachbearbeiternr", sachbearbeiternr}, {"Vorlagenr", vorlagenr}};
    for (const auto &[column, value] : numbers) {
        if (value > 0) {
            condition += QStringLiteral(" AND ") + QLatin1String(column) + QStringLiteral("=?");
            parameters << value;
        }
    }
    if (!empfPersnr.trimmed().isEmpty()) {
        condition += QStringLiteral(" AND EmpfPersnr=?");
        parameters << empfPersnr.trimmed();
    }
    const QString sql = QStringLiteral("UPDATE Dokument SET NichtDruckbar=?, Gedruckt=?, EMailGesendet=? WHERE ") + condition;
    try {
        const int changed = xQuery->database().exec(sql, parameters).numRowsAffected();
        // The statement went past the record set; opening it again makes the open rows show the
        // new flags. The cursor loses its place by this.
        xQuery->open();
        return changed;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokument, 113, sql + QLatin1Char(' ') + e.message());
    }
}

// A DatabaseError is not caught here but goes to the caller, unlike in UpdateMemo or UpdateSent.
// The result is 1 even if the flag had that value before.
int TclsDokument::SetHasChanged(int dokumentID, bool changed)
{
    if (!LocateDokument(dokumentID))
        return ReportFatal(UnitDokument, 111, QString::number(dokumentID));
    xQuery->edit();
    xQuery->setValue(QStringLiteral("HasChanged"), changed);
    xQuery->post();
    return 1;
}

// Stores just the date of the latest mail; the sent mark and its time belong to UpdateSent. An
// unknown letter is passed over without a report.
void TclsDokument::SetVersandParameter(int dokumentID, const QDateTime &datum)
{
    if (!LocateDokument(dokumentID))
        return;
    xQuery->edit();
    xQuery->setValue(QStringLiteral("DatumLetzteEMail"), datum);
    xQuery->post();
}

// Shared by UpdateBerater and UpdateSB, which name the column pair and the error numbers for a
// letter not found and for a failed write. A letter of adviser 12 with -1 in the second column,
// moved to 15 and then to 20, ends with 20 and keeps 12 as its old number.
int TclsDokument::MoveTo(int dokumentID, const QString &column, const QString &columnAlt, int number, int notFound, int failed)
{
    try {
        if (!LocateDokument(dokumentID))
            return ReportFatal(UnitDokument, notFound, Statement(dokumentID));
        RecordSet &q = *xQuery;
        q.edit();
        // Only the first move keeps the number the letter had before.
        if (intOf(q, columnAlt) < 0)
            q.setValue(columnAlt, intOf(q, column));
        // Must follow the step above, which still reads the old number from this column.
        q.setValue(column, number);
        q.post();
    } catch (const DatabaseError &e) {
        xQuery->cancel();
        return ReportFatal(UnitDokument, failed, Statement(dokumentID) + QLatin1Char(' ') + e.message());
    }
    return 1;
}

int TclsDokument::UpdateBerater(int dokumentID, int beraternr)
{
    return MoveTo(dokumentID, QStringLiteral("Beraternr"), QStringLiteral("BeraternrAlt"), beraternr, 115, 116);
}

int TclsDokument::UpdateSB(int dokumentID, int sachbearbeiternr)
{
    return MoveTo(dokumentID, QStringLiteral("Sachbearbeiternr"), QStringLiteral("SachbearbeiternrAlt"), sachbearbeiternr, 117, 118);
}

int TclsDokument::UpdateMemo(int dokumentID, const QString &memo)
{
    try {
        if (!LocateDokument(dokumentID))
            return ReportFatal(UnitDokument, 119, Statement(dokumentID));
        xQuery->edit();
        xQuery->setValue(QStringLiteral("DokMemo"), memo);
        xQuery->post();
    } catch (const DatabaseError &e) {
        xQuery->cancel();
        return ReportFatal(UnitDokument, 120, Statement(dokumentID) + QLatin1Char(' ') + e.message());
    }
    return 1;
}

// Returns 1 for the first sending and 0 for a repeated one, and renews the time in both cases. No
// user is recorded, and DatumLetzteEMail is left to SetVersandParameter.
int TclsDokument::UpdateSent(int dokumentID)
{
    try {
        if (!LocateDokument(dokumentID))
            return ReportFatal(UnitDokument, 109, QString::number(dokumentID));
        RecordSet &q = *xQuery;
        const bool sentBefore = boolOf(q, QStringLiteral("EMailGesendet"));
        q.edit();
        q.setValue(QStringLiteral("EMailGesendet"), true);
        q.setValue(QStringLiteral("EMailGesendetAm"), stampNow());
        q.post();
        return sentBefore ? 0 : 1;
    } catch (const DatabaseError &e) {
        xQuery->cancel();
        return ReportFatal(UnitDokument, 110, QString::number(dokumentID) + QLatin1Char(' ') + e.message());
    }
}

// Writes the name derived from the number over whatever the row held and returns it. An empty
// result means that nothing was stored: an unknown letter gives it quietly, a database error is
// reported first.
QString TclsDokument::UpdateDokumentNamePdf(int dokumentID)
{
    const QString name = DokumentFileNamePDF(dokumentID);
    try {
        if (!LocateDokument(dokumentID))
            return QString();
        xQuery->edit();
        xQuery->setValue(QStringLiteral("DokumentnamePDF"), name);
        xQuery->post();
    } catch (const DatabaseError &e) {
        xQuery->cancel();
        ReportFatal(UnitDokument, 120, Statement(dokumentID) + QLatin1Char(' ') + e.message());
        return QString();
    }
    return name;
}

// Removes the Word and PDF files of the run's letters; the rows themselves stay. The paths are
// read from these rows, so this has to run before they are deleted.
int TclsDokument::DeleteDokumente(int aktionsnummer)
{
    TDokumentrec rec;
    // Only the run narrows the selection: a filter left over must not spare letters of the run.
    RemoveFilterAll();
    int result = SetFilter(aktionsnummer, -1, -1, -1, -1, QString(), QString(), rec);
    for (; result == 1; result = GetNext(rec)) {
        const QString folder = DokumentFolder(rec.dokumentpfad);
        for (const QString &name : {rec.dokumentname, rec.DokumentNamePDF}) {
            const QFileInfo file(folder + name);
            // With an empty name the path would be the folder itself. A file that is not there is
            // passed over, so a second call for the same run does no harm.
            if (!name.isEmpty() && file.isFile())
                QFile::remove(file.filePath());
        }
    }
    // The loop ends with 0 after the last row or with a negative result on failure; a run without
    // letters therefore counts as success.
    return result < 0 ? -1 : 1;
}

// Tests the signatures of the advisers and clerks named in the run's letters. Two letters with
// adviser 12 and clerks 30 and 31 lead to three tests: 12, 30 and 31. The result is 1 when all
// pass, also for a run without letters, and -1 as soon as one fails.
int TclsDokument::Plausi(int aktionsnummer)
{
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("Aktionsnummer"), aktionsnummer);
    if (BuildSQL() < 0)
        return -1;
    // Each adviser and clerk is checked once, however many letters of the run name him.
    QList<int> numbers;
    for (bool ok = xQuery->first(); ok; ok = xQuery->next()) {
        for (const char *column : {"Beraternr", "Sachbearbeiternr"}) {
            const int number = intOf(*xQuery, QLatin1String(column));
            // Negative numbers stand for nobody and are left out, while 0 is tested like any
            // other.
            if (number >= 0 && !numbers.contains(number))
                numbers << number;
        }
    }
    int failed = 0;
    for (const int number : numbers) {
        int gst = 0;
        int sc = 0;
        int bp = 0;
        // The test wants the number in its three parts, which are filled here. The loop goes on
        // after a failure, so the remaining people are tested as well.
        SplitBeraterKey2(number, gst, sc, bp);
        if (!cBerater || cBerater->PlausiUnterschriften(gst, sc, bp) != 1)
            ++failed;
    }
    return failed == 0 ? 1 : -1;
}

// Asks the release list for the recipient and for the customers of the letter; one refusal is
// enough for false. The test goes on after a refusal, so that the protocol shows the state of the
// others too. When letter or recipient cannot be read, the result is false and the protocol stays
// empty.
bool TclsDokument::ValidateDokumentCanSendEMail(int dokumentID, QString &protocol)
{
    protocol.clear();
    TDokumentrec rec;
    TEmpfaengerFullRec empfaenger;
    if (GetDokument(dokumentID, rec) != 1 || !cEmpfaenger || cEmpfaenger->GetEmpfaenger(rec.empf_persnr, rec.empf_adressid, empfaenger) != 1)
        return false;

    bool result = true;
    TEmpfaengerDefault release(DataModuleDaten->QueryEmpfaengerDefault);
    bool blocked = false;
    protocol = QStringLiteral("Dokument ") + QString::number(dokumentID) + QStringLiteral(" // Empfänger: ")
               + QString::number(empfaenger.Personennummer) + QStringLiteral(" - ")
               + (empfaenger.Vorname + QLatin1Char(' ') + empfaenger.Nachname).trimmed();
    // On a refusal, blocked tells an entry that is locked from one that merely has no release; it
    // changes the wording, not the result.
    if (release.CanSendEMail(empfaenger.Personennummer, blocked)) {
        protocol += QStringLiteral(" (E-Mail-Versand OK)");
    } else {
        result = false;
        protocol += blocked ? QStringLiteral(" (E-Mail-Versand nicht freigegeben - gesperrt!)") : QStringLiteral(" (E-Mail-Versand nicht freigegeben)");
    }

    // Blocked customers are left out of the letter, and so out of the test.
    QStringList customers;
    // The keys are collected first, so the walk through cDokumentKunde has ended before the
    // look-ups for each customer begin.
    TDokKunderec kundeRec;
    for (int r = cDokumentKunde ? cDokumentKunde->SetFilter(dokumentID, kundeRec, true) : 0; r == 1; r = cDokumentKunde->GetNext(kundeRec))
        customers << kundeRec.KundePersnr;
    for (const QString &kundePersnr : customers) {
        TKundeFullRec kunde;
        // A line with the marker stands for the recipient, who has been tested above.
        if (kundePersnr.compare(NoCustomerMarker, Qt::CaseInsensitive) == 0 || !cKunde || cKunde->GetKunde(kundePersnr, kunde) != 1)
            continue;
        const QString name = (kunde.Vorname + QLatin1Char(' ') + kunde.Nachname).trimmed();
        bool isNumber = false;
        // The release list goes by number, but the customer's person number is a text, so it has
        // to be converted first. Lines of customers that stop the mail start with [X].
        const qint64 personennummer = kunde.Personennr.trimmed().toLongLong(&isNumber);
        protocol += QStringLiteral("\r\n");
        if (!isNumber) {
            // A person number that is no number has no entry in the release list.
            result = false;
            protocol += QStringLiteral("   [X] Kunde ") + kunde.Personennr + QStringLiteral(" // ") + name
                        + QStringLiteral(" : E-Mail-Versand nicht freigegeben - Personennummer ungültig!");
        } else if (release.CanSendEMail(personennummer, blocked)) {
            protocol += QStringLiteral("       Kunde ") + QString::number(personennummer) + QStringLiteral(" // ") + name
                        + QStringLiteral(" : E-Mail-Versand OK");
        } else {
            result = false;
            protocol += QStringLiteral("   [X] Kunde ") + QString::number(personennummer) + QStringLiteral(" // ") + name
                        + (blocked ? QStringLiteral(" : E-Mail-Versand nicht freigegeben - gesperrt!")
                                   : QStringLiteral(" : E-Mail-Versand nicht freigegeben"));
        }
    }
    return result;
}

// Writes each letter as an element whose name ends in a five-digit index: with the name "Dokument"
// they are Dokument00000, Dokument00001 and so on, each with a DokKunde child. XMLImport reads
// this layout back.
int TclsDokument::XMLExport(int aktionsnummer, pugi::xml_document &doc, const QString &name, pugi::xml_node parent,
                            kelmirad::Progress *progress)
{
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("Aktionsnummer"), aktionsnummer);
    if (BuildSQL() < 0)
        return -1;
    try {
        if (progress) {
            progress->setMaximum(xQuery->recordCount());
            progress->setValue(0);
        }
        if (!cDokumentKunde)
            return ReportFatal(UnitDokument, 122, QStringLiteral("DokumentKunde"));
        pugi::xml_node element = parent.append_child(name.toUtf8().constData());
        const QString customersName = QStringLiteral("DokKunde");
        // Each letter's customer element, filled from one read of the run's customers below.
        QHash<int, pugi::xml_node> customers;
        int index = 0;
        for (bool ok = xQuery->first(); ok; ok = xQuery->next()) {
            const QString rowName = name + QStringLiteral("%1").arg(index, 5, 10, QLatin1Char('0'));
            pugi::xml_node row = XMLExportRec(doc, element, rowName);
            if (!row)
                return ReportFatal(UnitDokument, 121, rowName);
            // A pugi::xml_node is a handle into the document, so the copy in the hash lets the
            // customer export fill this very element later. The key is the letter's number, and a
            // letter without customers gets its child as well.
            customers.insert(intOf(*xQuery, QStringLiteral("DokumentID")), row.append_child(customersName.toUtf8().constData()));
            ++index;
            if (progress)
                progress->setValue(index);
        }
        // The customer export reports its own failure.
        if (cDokumentKunde->XMLExport(aktionsnummer, customers, customersName) != 1)
            return -1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokument, 122, e.message());
    }
    // Takes the run's condition out again, so that it does not narrow the selection of a later
    // method.
    RemoveFilterAll();
    BuildSQLidle();
    return 1;
}

// Takes the letters in the order of the document and does not look at the index in their names. A
// missing parent element gives -1 without a report, while an element without letters counts as
// success.
int TclsDokument::XMLImport(pugi::xml_document &doc, pugi::xml_node parent, const QString &name, kelmirad::Progress *progress)
{
    const pugi::xml_node letters = parent.child(name.toUtf8().constData());
    if (!letters)
        return -1;
    // Text and comment nodes among the letters are skipped here as in the loop below; counted
    // along, they would keep the progress from reaching its maximum.
    int count = 0;
    for (pugi::xml_node child = letters.first_child(); child; child = child.next_sibling())
        count += child.type() == pugi::node_element ? 1 : 0;
    if (progress) {
        progress->setText(QStringLiteral("Importiere Dokumente..."));
        progress->setMaximum(count);
        progress->setValue(0);
    }
    int done = 0;
    for (pugi::xml_node child = letters.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // A letter comes in whole with its customers and papers, or not at all.
        kelmirad::Transaction unit(xQuery->database());
        if (XMLImportRec(doc, child, mShowError) != 1)
            return ReportFatal(UnitDokument, 123, QString::fromUtf8(child.name()));
        // The letter's row is written before its customers, which belong to it. A failure here
        // returns before the commit, so the row just written does not stay.
        if (!cDokumentKunde || cDokumentKunde->XMLImport(doc, child, QStringLiteral("DokKunde")) != 1)
            return ReportFatal(UnitDokument, 124, QString::fromUtf8(child.name()));
        // Each letter has its own transaction, so a failure at the third one leaves the first two
        // imported.
        unit.commit();
        if (progress)
            progress->setValue(++done);
    }
    return 1;
}
