/*
 * Looks up, stores and checks advisers in the Berater table through one shared query, xQuery, and
 * a row cache keyed by adviser number. Lookups by number go through GetBerater, which tries the
 * cache first, then the query, and leaves the cache on the row its callers read from. Imports
 * enter through PutBerater, which skips cached advisers, updates known ones and appends new ones.
 * Locating, walking and writing move the same query, so the current row is valid only until the
 * next such call. WriteBeraterRow and DeleteBerater clear both caches, so later lookups see the
 * changed table.
 */
#include "clsBerater.h"

#include "CentralVar.h"
#include "FileLookup.h"
#include "clsError.h"
#include "clsGST.h"
#include "clsPerfMon.h"
#include "tools.h"

#include <QFileInfo>
#include <QScopeGuard>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

// Both stay null until start-up code assigns them. Each instance owns its caches, so clearing them
// in one leaves the other's cached rows in place.
TBerater *cBerater = nullptr;
TBerater *Sachbearbeiter = nullptr;

namespace {

// Passed with each report from this unit; the code beside it tells the failing operation apart,
// for example 104 for an update and 105 for PutBerater.
constexpr int UnitBerater = 2;
// The order matters: lookups pass their values as {gst, sc, bp}, matched to these columns by
// position.
const QStringList KeyFields = {QStringLiteral("EMPF_GST"), QStringLiteral("EMPF_SC"), QStringLiteral("EMPF_BP")};
// A text no lookup result should equal. GetBeraterFolder needs it because an empty folder is a
// valid answer, so callers must compare with this text and not test for empty.
const QString Fail = QStringLiteral("@FAIL@");

// Without an error object the warning is dropped silently, so the checks can also run before
// cError is set.
void warning(int code, const QString &text)
{
    if (cError)
        cError->AddLogLineStd(TSBError::sevWarning, UnitBerater, code, text, true);
}

QString fileNameOnly(const QString &path)
{
    // Stored paths may use backslashes, which QFileInfo takes as separators only on Windows. After
    // the replacement "C:\sig\a.bmp" gives "a.bmp" on other platforms too.
    return QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

} // namespace

// Both caches use the computed number as key, while the table itself is keyed by the three parts.
// BeraterCache sits on the same query this entity moves, which is why cacheCurrentRow can take
// over whatever row the query stands on.
TBerater::TBerater(RecordSet &query, RecordSet &dcQuery)
    : TclsEntity(query, QStringLiteral("SELECT * FROM Berater"), QStringLiteral("EMPF_GST;EMPF_SC;EMPF_BP"), QStringLiteral("Berater"))
{
    AddOrder(QStringLiteral("EMPF_GST"), false);
    AddOrder(QStringLiteral("EMPF_SC"), false);
    AddOrder(QStringLiteral("EMPF_BP"), false);
    BuildSQL();
    BeraterCache = std::make_unique<TDBCache>(query, QStringLiteral("Beraternr"));
    DCBeraterCache = std::make_unique<TDBCache>(dcQuery, QStringLiteral("Beraternr"));
}

// The parts become digit groups: 123, 45, 67 gives 1230000 + 4500 + 67 = 1234567. This is unique
// only while sc and bp stay below 100; sc 1 with bp 100 would give the same number as sc 2 with bp
// 0. There is no upper check here.
int TBerater::CalcBeraterNr(int gst, int sc, int bp)
{
    if (gst < 0 || sc < 0 || bp < 0)
        return -1;
    return gst * 10000 + sc * 100 + bp;
}

// Takes the digit groups apart again: 1234567 gives bp 67, sc 45 and gst 123. Only three branch
// digits are kept, so a branch of 1000 or more does not come back. The result is 1 for any number,
// a negative one included.
int TBerater::DeCalcBeraterNr(int number, int &gst, int &sc, int &bp)
{
    bp = number % 100;
    sc = (number / 100) % 100;
    gst = (number / 10000) % 1000;
    return 1;
}

void TBerater::cacheCurrentRow()
{
    // Update, not Write: the row as it stands now, also when it was cached before it changed.
    BeraterCache->Update();
}

// The cache acts as the list of advisers already handled, the table as the second source, and
// appending comes last. A DatabaseError thrown on by AppendBerater is reported here under code
// 105.
int TBerater::PutBerater(TBeraterRec &rec, bool updateAllowed, bool &isNew, bool fromHost)
{
    isNew = false;
    rec.beraternummer = CalcBeraterNr(rec.gst, rec.sc, rec.bp);
    // An adviser met before is not written again, even if `rec` now holds other data; isNew stays
    // false. This is what keeps repeated import rows for one adviser cheap.
    if (BeraterCache->KeyExist(rec.beraternummer))
        return rec.beraternummer;
    try {
        // From the table: another workstation may have stored the adviser since the rows were read.
        if (FindKey(KeyFields, {rec.gst, rec.sc, rec.bp})) {
            // The mark protects a row against host data only. With fromHost false it is ignored
            // and the row is updated.
            const bool keep = fromHost && xQuery->value(QStringLiteral("Ber_DoNotRefreshOnImport")).toBool();
            if (updateAllowed && !keep)
                UpdateBerater(rec);
            // Cached after the update, so that the run goes on with the data just written.
            cacheCurrentRow();
            return rec.beraternummer;
        }
        // Set before the permission is looked at, so a caller that gets -1 with updates not
        // allowed can still see that the adviser is unknown.
        isNew = true;
        return updateAllowed ? AppendBerater(rec) : -1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitBerater, 105, BuildBeraterKey(rec.gst, rec.sc, rec.bp) + QStringLiteral(" - ") + e.message());
    }
}

int TBerater::AppendBerater(const TBeraterRec &rec)
{
    // Works on a copy because `rec` is const and some fields are replaced before writing. The
    // caller's record therefore does not show the user name and the emptied signatures that are
    // stored.
    TBeraterRec row = rec;
    row.beraternummer = CalcBeraterNr(rec.gst, rec.sc, rec.bp);
    // A negative part makes the number -1. Leaving before AddDb means no new row has been started
    // that would have to be cancelled.
    if (row.beraternummer < 0)
        return -1;
    row.Username = BuildBeraterKey(rec.gst, rec.sc, rec.bp);
    row.Unterschrift1.clear();
    row.Unterschrift2.clear();
    row.UGrafik1.clear();
    row.UGrafik2.clear();
    if (AddDb() != 1)
        return -1;
    // No cancel is needed here: WriteBerater has already cancelled the new row when it fails.
    if (WriteBerater(row, false) != 1)
        return -1;
    try {
        xQuery->post();
    } catch (const DatabaseError &) {
        // The unfinished row must go before the error travels on, or the shared query would still
        // be in append mode for the next user.
        xQuery->cancel();
        throw;
    }
    // Only after the post does the row exist with its final values. From here on PutBerater finds
    // the number in the cache and returns at once.
    cacheCurrentRow();
    return row.beraternummer;
}

// Precondition: the query already stands on the adviser's row, as it does after FindKey in
// PutBerater. This method does not search, so on another row it would overwrite that person, key
// columns included.
int TBerater::UpdateBerater(const TBeraterRec &rec)
{
    try {
        xQuery->edit();
        if (WriteBerater(rec, true) != 1)
            return -1;
        xQuery->post();
        return 1;
    } catch (const DatabaseError &e) {
        xQuery->cancel();
        return ReportFatal(UnitBerater, 104, BuildBeraterKey(rec.gst, rec.sc, rec.bp) + QStringLiteral(" - ") + e.message());
    }
}

// Only sets column values; the caller starts the row with edit or append beforehand and posts it
// afterwards. `update` false also writes the columns kept back from imports, for new rows and for
// the full write in WriteBeraterRow.
int TBerater::WriteBerater(const TBeraterRec &rec, bool update)
{
    try {
        RecordSet &q = *xQuery;
        q.setValue(QStringLiteral("EMPF_GST"), rec.gst);
        q.setValue(QStringLiteral("EMPF_SC"), rec.sc);
        q.setValue(QStringLiteral("EMPF_BP"), rec.bp);
        q.setValue(QStringLiteral("Ber_Name"), rec.Name);
        q.setValue(QStringLiteral("Ber_Vorname"), rec.Vorname);
        q.setValue(QStringLiteral("Ber_Titel"), rec.Titel);
        q.setValue(QStringLiteral("Ber_Anrede"), rec.Anrede);
        q.setValue(QStringLiteral("Ber_Kopfstelle"), rec.Kopfstelle);
        q.setValue(QStringLiteral("Ber_Servicecenter"), rec.Servicecenter);
        q.setValue(QStringLiteral("Ber_Telefon"), rec.Telefon);
        q.setValue(QStringLiteral("Ber_Telefax"), rec.Telefax);
        q.setValue(QStringLiteral("Ber_E_Mail"), rec.EMail);
        q.setValue(QStringLiteral("Ber_E_Mail2"), rec.EMail2);
        q.setValue(QStringLiteral("Ber_Online"), rec.Online);
        q.setValue(QStringLiteral("Ber_Funktion"), rec.Funktion);
        if (!update) {
            // Signatures, user name and folder are maintained in the administration; an update
            // from the host or an import file must not take them away.
            q.setValue(QStringLiteral("Ber_Unterschrift1"), rec.Unterschrift1);
            q.setValue(QStringLiteral("Ber_Unterschrift2"), rec.Unterschrift2);
            q.setValue(QStringLiteral("Ber_UGrafik1"), rec.UGrafik1);
            q.setValue(QStringLiteral("Ber_UGrafik2"), rec.UGrafik2);
            q.setValue(QStringLiteral("Ber_Username"), rec.Username);
            q.setValue(QStringLiteral("Ber_Folder"), rec.Folder);
            // Computed from the parts and not taken from rec.beraternummer, so a stale number in
            // the record cannot reach the table.
            q.setValue(QStringLiteral("Beraternr"), CalcBeraterNr(rec.gst, rec.sc, rec.bp));
        }
        return 1;
    } catch (const DatabaseError &e) {
        // Before the report, which may raise: no half-filled row stays in the making.
        xQuery->cancel();
        return ReportFatal(UnitBerater, 101, BuildBeraterKey(rec.gst, rec.sc, rec.bp) + QStringLiteral(" - ") + e.message());
    }
}

// Callers rely on the side effect: after a 1 the cache stands on this adviser and FieldValue reads
// that row. Another lookup in between moves it. An adviser found only in the query is cached on
// the way, so the next call does not need the query.
int TBerater::GetBerater(int number)
{
    const int ticket = PerfMon ? PerfMon->StartName(QStringLiteral("BeraterGet"), QString::number(number), true) : 0;
    // Stopped also when the report of a failed read raised.
    const auto stop = qScopeGuard([ticket] {
        if (PerfMon)
            PerfMon->StopName(QStringLiteral("BeraterGet"), ticket);
    });
    int result = -1;
    if (BeraterCache->Locate(QStringLiteral("Beraternr"), number) >= 0) {
        result = 1;
    } else {
        try {
            if (xQuery->locate({QStringLiteral("Beraternr")}, {number})) {
                cacheCurrentRow();
                result = 1;
            }
        } catch (const DatabaseError &e) {
            ReportFatal(UnitBerater, 103, QString::number(number) + QStringLiteral(" - ") + e.message());
        }
    }
    return result;
}

// With the number, 1234567 gives a text such as "123 45 67 Muster, Max"; without it, "Muster,
// Max". The key is built from the number asked for, the names come from the cache row GetBerater
// has just selected.
QString TBerater::GetBeratername(int number, bool withNumber)
{
    if (GetBerater(number) != 1)
        return Fail;
    const QString prefix = withNumber ? BuildBeraterKey2(number) + QLatin1Char(' ') : QString();
    return (prefix + BeraterCache->FieldValue(QStringLiteral("Ber_Name")).toString() + QStringLiteral(", ")
            + BeraterCache->FieldValue(QStringLiteral("Ber_Vorname")).toString())
        .trimmed();
}

QString TBerater::GetBeraterFolder(int number)
{
    if (GetBerater(number) != 1)
        return Fail;
    return BeraterCache->FieldValue(QStringLiteral("Ber_Folder")).toString();
}

int TBerater::GetGST(int number)
{
    if (GetBerater(number) != 1)
        return -1;
    return BeraterCache->FieldValue(QStringLiteral("EMPF_GST")).toInt();
}

int TBerater::GetBeraterEMail(int number, QString &address1, QString &address2)
{
    // Not found gives 0 here, not the -1 of GetBerater, and both addresses keep what the caller
    // had in them.
    if (GetBerater(number) != 1)
        return 0;
    address1 = BeraterCache->FieldValue(QStringLiteral("Ber_E_Mail")).toString();
    address2 = BeraterCache->FieldValue(QStringLiteral("Ber_E_Mail2")).toString();
    return 1;
}

// Answers from the cache first and otherwise searches by the three parts. A row found this way is
// not cached, but the query has moved to it, which disturbs a walk with GetNextberater.
bool TBerater::Existberater(int gst, int sc, int bp)
{
    // Branch -1 stands for "no adviser given", which needs no row.
    if (gst == -1)
        return true;
    // Letter building asks for every unit of every host row: the advisers of the run are cached.
    if (BeraterCache->KeyExist(CalcBeraterNr(gst, sc, bp)))
        return true;
    try {
        return xQuery->locate(KeyFields, {gst, sc, bp});
    } catch (const DatabaseError &e) {
        ReportFatal(UnitBerater, 109, BuildBeraterKey(gst, sc, bp) + QStringLiteral(" - ") + e.message());
        return false;
    }
}

// Reads the row the query stands on without checking that there is one; GetFirstberater and
// GetNextberater call it only after a successful move.
int TBerater::readCurrent(int &gst, int &sc, int &bp, QString &name, QString &vorname) const
{
    gst = xQuery->value(QStringLiteral("EMPF_GST")).toInt();
    sc = xQuery->value(QStringLiteral("EMPF_SC")).toInt();
    bp = xQuery->value(QStringLiteral("EMPF_BP")).toInt();
    name = xQuery->value(QStringLiteral("Ber_Name")).toString();
    vorname = xQuery->value(QStringLiteral("Ber_Vorname")).toString();
    return 1;
}

// Starts a walk that GetNextberater continues. The position is the shared query's own, so a lookup
// that moves the query between two calls makes the walk go on from the row found there. Failures
// are returned as -1 without a report.
int TBerater::GetFirstberater(int &gst, int &sc, int &bp, QString &name, QString &vorname)
{
    try {
        return xQuery->first() ? readCurrent(gst, sc, bp, name, vorname) : 0;
    } catch (const DatabaseError &) {
        return -1;
    }
}

int TBerater::GetNextberater(int &gst, int &sc, int &bp, QString &name, QString &vorname)
{
    try {
        return xQuery->next() ? readCurrent(gst, sc, bp, name, vorname) : 0;
    } catch (const DatabaseError &) {
        return -1;
    }
}

int TBerater::CopyBerater(int oldNumber, int newNumber)
{
    if (GetBerater(oldNumber) != 1)
        return -1;
    // Reads from the cache row that GetBerater selected. The reads must be finished before
    // PutBerater runs, since that can put another row into the cache.
    const auto text = [this](const char *column) { return BeraterCache->FieldValue(QLatin1String(column)).toString(); };
    TBeraterRec rec;
    // The copy gets its key from the new number; 1234568, for example, becomes 123, 45, 68. Only
    // the remaining fields come from the old adviser.
    DeCalcBeraterNr(newNumber, rec.gst, rec.sc, rec.bp);
    rec.Name = text("Ber_Name");
    rec.Vorname = text("Ber_Vorname");
    rec.Titel = text("Ber_Titel");
    // A copy that drops "Frau" or "Herr" would address letters wrongly until someone notices.
    rec.Anrede = text("Ber_Anrede");
    rec.Kopfstelle = text("Ber_Kopfstelle");
    rec.Servicecenter = text("Ber_Servicecenter");
    rec.Telefax = text("Ber_Telefax");
    rec.Telefon = text("Ber_Telefon");
    rec.EMail = text("Ber_E_Mail");
    rec.EMail2 = text("Ber_E_Mail2");
    rec.Online = text("Ber_Online");
    rec.Funktion = text("Ber_Funktion");
    rec.Username = text("Ber_Username");
    rec.Folder = text("Ber_Folder");
    rec.Unterschrift1 = text("Ber_Unterschrift1");
    rec.Unterschrift2 = text("Ber_Unterschrift2");
    rec.UGrafik1 = text("Ber_UGrafik1");
    rec.UGrafik2 = text("Ber_UGrafik2");
    bool isNew = false;
    // With updates allowed and fromHost false, an existing row under the new number is updated
    // even when it is marked against refreshing. If that number is already cached, PutBerater
    // leaves the row alone.
    PutBerater(rec, true, isNew, false);
    return 0;
}

// The selection is read anew before the walk, so rows stored by others since then are covered as
// well. Rows posted before a failure keep their new number.
int TBerater::CheckBeraterNr()
{
    if (BuildSQL() < 0)
        return -1;
    try {
        for (bool ok = xQuery->first(); ok; ok = xQuery->next()) {
            const int number = CalcBeraterNr(xQuery->value(QStringLiteral("EMPF_GST")).toInt(), xQuery->value(QStringLiteral("EMPF_SC")).toInt(),
                                             xQuery->value(QStringLiteral("EMPF_BP")).toInt());
            const QVariant stored = xQuery->value(QStringLiteral("Beraternr"));
            // Null needs its own test because it converts to 0, which is the correct number for
            // the parts 0, 0, 0. Rows that already match are skipped to avoid needless writes.
            if (!stored.isNull() && stored.toInt() == number)
                continue;
            xQuery->edit();
            xQuery->setValue(QStringLiteral("Beraternr"), number);
            xQuery->post();
        }
        return 1;
    } catch (const DatabaseError &e) {
        xQuery->cancel();
        return ReportFatal(UnitBerater, 106, e.message());
    }
}

// Checks a signature file by looking it up in the signature folder and warns when it is missing;
// the row is not changed. A blank column counts as no signature and gives no warning.
void TBerater::checkSignature(const QString &column, int code, const QString &who)
{
    const QString file = xQuery->value(column).toString().trimmed();
    if (file.isEmpty() || !kelmirad::FileLookup::find(CentralVar().GetDataPath(mfUnterschrift), file).isEmpty())
        return;
    warning(code, QStringLiteral("  Bei Berater ") + who + QStringLiteral(" ist die Unterschriftsdatei ") + fileNameOnly(file)
                      + QStringLiteral(" hinterlegt. Diese Datei existiert nicht."));
}

// Unlike checkSignature this can write: a picture given without a usable full path is searched in
// the signature folder, and the path found replaces the stored one. On the next run the absolute
// path passes the first test and nothing is written.
void TBerater::checkSignaturePicture(const QString &column, int code, const QString &who)
{
    const QString file = xQuery->value(column).toString().trimmed();
    // Only a full path stands on its own; a relative one would depend on the working folder.
    if (file.isEmpty() || (QFileInfo(file).isAbsolute() && QFileInfo(file).isFile()))
        return;
    const QString found = kelmirad::FileLookup::find(CentralVar().GetDataPath(mfUnterschrift), file);
    if (found.isEmpty()) {
        warning(code, QStringLiteral("  Bei Berater ") + who + QStringLiteral(" ist die Unterschriftsdatei ") + fileNameOnly(file)
                          + QStringLiteral(" hinterlegt. Diese Datei existiert nicht."));
        return;
    }
    // Pictures go into the letters by their full path.
    xQuery->edit();
    xQuery->setValue(column, found);
    xQuery->post();
}

// Needs the query to stay on the located row through all four checks, since they read and edit the
// current row. The codes 110 to 113 tell which of the four columns a warning is about.
int TBerater::PlausiUnterschriften(int gst, int sc, int bp)
{
    try {
        if (!xQuery->locate(KeyFields, {gst, sc, bp}))
            return -1;
        const QString who = BuildBeraterKey(gst, sc, bp) + QLatin1Char(' ') + xQuery->value(QStringLiteral("Ber_Name")).toString().trimmed();
        checkSignature(QStringLiteral("Ber_Unterschrift1"), 110, who);
        checkSignature(QStringLiteral("Ber_Unterschrift2"), 111, who);
        checkSignaturePicture(QStringLiteral("Ber_UGrafik1"), 112, who);
        checkSignaturePicture(QStringLiteral("Ber_UGrafik2"), 113, who);
        return 1;
    } catch (const DatabaseError &e) {
        // An error may strike between edit and post in checkSignaturePicture; the cancel takes the
        // query out of edit mode before the report.
        xQuery->cancel();
        return ReportFatal(UnitBerater, 107, BuildBeraterKey(gst, sc, bp) + QStringLiteral(" - ") + e.message());
    }
}

int TBerater::Plausi()
{
    struct Key {
        int gst, sc, bp;
    };
    QList<Key> keys;
    try {
        // The keys first: each check locates its row and so moves the query.
        for (bool ok = xQuery->first(); ok; ok = xQuery->next())
            keys.append({xQuery->value(QStringLiteral("EMPF_GST")).toInt(), xQuery->value(QStringLiteral("EMPF_SC")).toInt(),
                         xQuery->value(QStringLiteral("EMPF_BP")).toInt()});
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitBerater, 108, e.message());
    }
    int result = 1;
    // A failing adviser does not end the loop, so one bad row does not hide warnings about the
    // others. The failure is remembered in the result.
    for (const Key &key : keys)
        if (PlausiUnterschriften(key.gst, key.sc, key.bp) != 1)
            result = -1;
    return result;
}

// Leaves an existing default untouched, so a name changed by hand survives. With sc 99 and bp 99
// the number is 9990000 + 9900 + 99 = 9999999, which is DefaultBeraterNr; bp 98 gives
// DefaultSachbearbeiterNr.
int TBerater::appendDefault(int sc, int bp, const QString &name)
{
    try {
        if (FindKey(KeyFields, {DefaultGST, sc, bp}))
            return 1;
        if (AddDb() != 1)
            return -1;
        xQuery->setValue(QStringLiteral("EMPF_GST"), DefaultGST);
        xQuery->setValue(QStringLiteral("EMPF_SC"), sc);
        xQuery->setValue(QStringLiteral("EMPF_BP"), bp);
        // Written at once, so that the default is found by its number before the next renumbering.
        xQuery->setValue(QStringLiteral("Beraternr"), CalcBeraterNr(DefaultGST, sc, bp));
        xQuery->setValue(QStringLiteral("Ber_Name"), name);
        xQuery->setValue(QStringLiteral("Ber_Vorname"), QStringLiteral("Standard"));
    } catch (const DatabaseError &e) {
        xQuery->cancel();
        return ReportFatal(UnitBerater, 101, BuildBeraterKey(DefaultGST, sc, bp) + QStringLiteral(" - ") + e.message());
    }
    // OnStore reports success as 0, while this method answers 1, hence the translation.
    return OnStore() == 0 ? 1 : -1;
}

// The three steps are independent: if one fails the others still run, and the result becomes -1.
// Without cGST the branch is skipped and does not count as a failure.
int TBerater::CreateDefault()
{
    int result = 1;
    if (cGST) {
        TGSTFullRec branch;
        branch.gst = DefaultGST;
        branch.BezeichnungLang = QStringLiteral("Standardgeschäftsstelle");
        branch.Bezeichnungkurz = QStringLiteral("Standardgeschäftsstelle");
        bool isNew = false;
        if (cGST->PutGST(false, isNew, branch) != 1)
            result = -1;
    }
    if (appendDefault(99, 99, QStringLiteral("Berater")) != 1)
        result = -1;
    if (appendDefault(99, 98, QStringLiteral("Sachbearbeiter")) != 1)
        result = -1;
    return result;
}

// Renews the selection only. The caches are not cleared here, so GetBerater goes on answering from
// rows cached earlier.
int TBerater::Requery()
{
    BuildSQL();
    return 0;
}

// The caller must have put the query on a row. The number is calculated from the parts, so it is
// right even where the stored column is empty or outdated.
TBeraterFullRec TBerater::currentRow() const
{
    const RecordSet &q = *xQuery;
    const auto text = [&q](const char *column) { return q.value(QLatin1String(column)).toString(); };
    TBeraterFullRec row;
    TBeraterRec &b = row.ber;
    b.gst = q.value(QStringLiteral("EMPF_GST")).toInt();
    b.sc = q.value(QStringLiteral("EMPF_SC")).toInt();
    b.bp = q.value(QStringLiteral("EMPF_BP")).toInt();
    b.beraternummer = CalcBeraterNr(b.gst, b.sc, b.bp);
    b.Name = text("Ber_Name");
    b.Vorname = text("Ber_Vorname");
    b.Titel = text("Ber_Titel");
    b.Anrede = text("Ber_Anrede");
    b.Kopfstelle = text("Ber_Kopfstelle");
    b.Servicecenter = text("Ber_Servicecenter");
    b.Telefon = text("Ber_Telefon");
    b.Telefax = text("Ber_Telefax");
    b.EMail = text("Ber_E_Mail");
    b.EMail2 = text("Ber_E_Mail2");
    b.Online = text("Ber_Online");
    b.Funktion = text("Ber_Funktion");
    b.Username = text("Ber_Username");
    b.Folder = text("Ber_Folder");
    b.Unterschrift1 = text("Ber_Unterschrift1");
    b.Unterschrift2 = text("Ber_Unterschrift2");
    b.UGrafik1 = text("Ber_UGrafik1");
    b.UGrafik2 = text("Ber_UGrafik2");
    row.DoNotRefreshOnImport = q.value(QStringLiteral("Ber_DoNotRefreshOnImport")).toBool();
    row.SuppressSachbearbeiter = q.value(QStringLiteral("Ber_SuppressSachbearbeiter")).toBool();
    row.SuppressSachbearbeiterForBerater = q.value(QStringLiteral("Ber_SuppressSachbearbeiterForBerater")).toBool();
    return row;
}

// Leaves `row` unchanged unless the result is 1. FindKey also positions the query, which
// currentRow then reads.
int TBerater::ReadBeraterRow(int gst, int sc, int bp, TBeraterFullRec &row)
{
    try {
        if (!FindKey(KeyFields, {gst, sc, bp}))
            return 0;
        row = currentRow();
        return 1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitBerater, 120, BuildBeraterKey(gst, sc, bp) + QStringLiteral(" - ") + e.message());
    }
}

int TBerater::WriteBeraterRow(const TBeraterFullRec &row)
{
    const TBeraterRec &b = row.ber;
    const QString key = BuildBeraterKey(b.gst, b.sc, b.bp);
    try {
        // FindKey decides the mode and at the same time places the query on the row to be edited.
        // The key is taken from the new data, so a record with a changed key addresses a different
        // row and does not rename the old one.
        const RecordSet::Write mode = FindKey(KeyFields, {b.gst, b.sc, b.bp}) ? RecordSet::Write::Edit : RecordSet::Write::Append;
        const auto failed = xQuery->write(mode, [&] {
            // Every column, the administration's own ones included: the window shows the whole row.
            WriteBerater(b, false);
            xQuery->setValue(QStringLiteral("Ber_DoNotRefreshOnImport"), row.DoNotRefreshOnImport);
            xQuery->setValue(QStringLiteral("Ber_SuppressSachbearbeiter"), row.SuppressSachbearbeiter);
            xQuery->setValue(QStringLiteral("Ber_SuppressSachbearbeiterForBerater"), row.SuppressSachbearbeiterForBerater);
        });
        // Errors arrive in two ways: write hands its error back as a value, FindKey throws. Both
        // end in report 121.
        if (failed)
            return ReportFatal(UnitBerater, 121, key + QStringLiteral(" - ") + failed->message());
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitBerater, 121, key + QStringLiteral(" - ") + e.message());
    }
    // A run reads advisers through the cache: it must not keep the row as it was.
    BeraterCache->ClearCache();
    DCBeraterCache->ClearCache();
    return 1;
}

int TBerater::DeleteBerater(int gst, int sc, int bp)
{
    try {
        if (!FindKey(KeyFields, {gst, sc, bp}))
            return 0;
        xQuery->remove();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitBerater, 122, BuildBeraterKey(gst, sc, bp) + QStringLiteral(" - ") + e.message());
    }
    // Without this GetBerater would still find the deleted adviser, and PutBerater would take it
    // as already stored and not append it again.
    BeraterCache->ClearCache();
    DCBeraterCache->ClearCache();
    return 1;
}

// An empty list can mean an empty table or a failure. Rows collected before an error are dropped,
// so callers do not take a partial list for the whole table.
QList<TBeraterFullRec> TBerater::AllRows()
{
    QList<TBeraterFullRec> rows;
    if (BuildSQL() < 0)
        return rows;
    try {
        rows.reserve(xQuery->recordCount());
        for (bool ok = xQuery->first(); ok; ok = xQuery->next())
            rows.append(currentRow());
    } catch (const DatabaseError &e) {
        ReportFatal(UnitBerater, 123, e.message());
        rows.clear();
    }
    return rows;
}
