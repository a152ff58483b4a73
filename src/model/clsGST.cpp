/*
 * Stores, reads and deletes branch rows of table GST by their number EMPF_GST, with GSTCache in
 * front of the table. PutGST asks the cache, then the table, and then adds or updates; GetGST goes
 * to the table only when the cache lacks the branch. The methods share xQuery and its current row,
 * so a row must be found before it is edited, removed, read or taken into the cache. Database
 * errors caught here go to ReportFatal, whose result is handed back to the caller.
 */
#include "clsGST.h"

#include "clsError.h"

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TclsGST *cGST = nullptr;

namespace {

constexpr int UnitGST = 12;

} // namespace

TclsGST::TclsGST(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM GST"), QStringLiteral("EMPF_GST"), QStringLiteral("GST"))
{
    AddOrder(QStringLiteral("EMPF_GST"), false);
    BuildSQL();
    // Not filled here, unlike the cache in TFeld: branches enter it through Update as they are
    // used.
    GSTCache = std::make_unique<TDBCache>(query, QStringLiteral("EMPF_GST"));
}

int TclsGST::PutGST(bool updateAllowed, bool &isNew, const TGSTFullRec &rec)
{
    isNew = false;
    // A cached branch counts as done: rec is neither compared nor written, even when updates are
    // allowed.
    if (GSTCache->KeyExist(rec.gst))
        return 1;
    bool found = false;
    try {
        // From the table: another workstation may have stored the branch since the rows were read.
        found = FindKey({QStringLiteral("EMPF_GST")}, {rec.gst});
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitGST, 101, QString::number(rec.gst) + QStringLiteral(" - ") + e.message());
    }
    if (!found) {
        // Unlike a new adviser, a new branch is stored even when updates are not allowed.
        isNew = true;
        // isNew is set before the attempt and stays true when the insert fails, so the return
        // value has to be checked as well.
        return AddGST(rec);
    }
    const int result = updateAllowed ? UpdateGST(rec) : 1;
    // Cached as it stands after the update, so that the run shows the data just written.
    GSTCache->Update();
    return result;
}

// Sets every column except the key. The caller must already have the row in append or edit state
// and must post it.
void TclsGST::writeTexts(const TGSTFullRec &rec)
{
    RecordSet &q = *xQuery;
    q.setValue(QStringLiteral("GST_Bezeichnung_lang"), rec.BezeichnungLang);
    q.setValue(QStringLiteral("GST_Bezeichnung_kurz"), rec.Bezeichnungkurz);
    q.setValue(QStringLiteral("GST_Strasse"), rec.Strasse);
    q.setValue(QStringLiteral("GST_Haus_Nr"), rec.Haus_Nr);
    q.setValue(QStringLiteral("GST_Postleitzahl"), rec.Postleitzahl);
    q.setValue(QStringLiteral("GST_Ort"), rec.Ort);
    q.setValue(QStringLiteral("GST_Telefon"), rec.Telefon);
    q.setValue(QStringLiteral("GST_Fax"), rec.Fax);
    q.setValue(QStringLiteral("GST_E_Mail"), rec.EMail);
    q.setValue(QStringLiteral("GST_Online"), rec.Online);
}

int TclsGST::AddGST(const TGSTFullRec &rec)
{
    // A failed write comes back as a value and is not thrown, hence no try block. The key is set
    // only here, for a new row.
    const auto failed = xQuery->write(RecordSet::Write::Append, [&] {
        xQuery->setValue(QStringLiteral("EMPF_GST"), rec.gst);
        writeTexts(rec);
    });
    if (failed)
        return ReportFatal(UnitGST, 102, rec.BezeichnungLang + QStringLiteral(" - ") + failed->message());
    // A branch met again in the same run is not written again.
    GSTCache->Update();
    return 1;
}

int TclsGST::UpdateGST(const TGSTFullRec &rec)
{
    try {
        // Editing works on the current row, so the branch is located first. A missing row is
        // reported as 103, a database error as 104.
        if (!xQuery->locate({QStringLiteral("EMPF_GST")}, {rec.gst}))
            return ReportFatal(UnitGST, 103, QString::number(rec.gst));
        xQuery->edit();
        writeTexts(rec);
        xQuery->post();
        return 1;
    } catch (const DatabaseError &e) {
        // Drops the unfinished edit, so that the shared query is not left in edit state for the
        // next method.
        xQuery->cancel();
        return ReportFatal(UnitGST, 104, QString::number(rec.gst) + QStringLiteral(" - ") + e.message());
    }
}

int TclsGST::GetGST(int branch)
{
    // A hit also leaves the cache on this branch, which GetGSTName relies on when it reads the
    // name afterwards.
    if (GSTCache->Locate(QStringLiteral("EMPF_GST"), branch) >= 0)
        return 1;
    const QString missing = QStringLiteral("Datensatz mit angegebener GST nicht gefunden! GST: ") + QString::number(branch);
    try {
        if (!xQuery->locate({QStringLiteral("EMPF_GST")}, {branch}))
            return ReportFatal(UnitGST, 106, missing);
        GSTCache->Update();
        return 1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitGST, 106, missing + QStringLiteral(" - ") + e.message());
    }
}

QString TclsGST::GetGSTName(int branch)
{
    // The marker stands in for the name when the branch cannot be read; callers have to test for
    // it before showing the text.
    if (GetGST(branch) != 1)
        return QStringLiteral("@FAIL@");
    return GSTCache->FieldValue(QStringLiteral("GST_Bezeichnung_lang")).toString();
}

int TclsGST::Requery()
{
    BuildSQL();
    return 0;
}

// Reads whatever row the query stands on, so the caller must have positioned it. A null text
// column becomes an empty string.
TGSTFullRec TclsGST::currentRow() const
{
    const RecordSet &q = *xQuery;
    const auto text = [&q](const char *column) { return q.value(QLatin1String(column)).toString(); };
    TGSTFullRec row;
    row.gst = q.value(QStringLiteral("EMPF_GST")).toInt();
    row.BezeichnungLang = text("GST_Bezeichnung_lang");
    row.Bezeichnungkurz = text("GST_Bezeichnung_kurz");
    row.Postleitzahl = text("GST_Postleitzahl");
    row.Strasse = text("GST_Strasse");
    row.Haus_Nr = text("GST_Haus_Nr");
    row.Ort = text("GST_Ort");
    row.Telefon = text("GST_Telefon");
    row.Fax = text("GST_Fax");
    row.EMail = text("GST_E_Mail");
    row.Online = text("GST_Online");
    return row;
}

// Goes past the cache to the table. Returns 1 with row filled, or 0 for an unknown branch; row is
// then left as it was.
int TclsGST::ReadGSTRow(int branch, TGSTFullRec &row)
{
    try {
        if (!FindKey({QStringLiteral("EMPF_GST")}, {branch}))
            return 0;
        row = currentRow();
        return 1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitGST, 107, QString::number(branch) + QStringLiteral(" - ") + e.message());
    }
}

int TclsGST::DeleteGST(int branch)
{
    try {
        if (!FindKey({QStringLiteral("EMPF_GST")}, {branch}))
            return 0;
        xQuery->remove();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitGST, 108, QString::number(branch) + QStringLiteral(" - ") + e.message());
    }
    // Without this, PutGST would still find the deleted branch in the cache and return 1 without
    // storing it again.
    GSTCache->ClearCache();
    return 1;
}

QList<TGSTFullRec> TclsGST::AllRows()
{
    QList<TGSTFullRec> rows;
    if (BuildSQL() < 0)
        return rows;
    try {
        rows.reserve(xQuery->recordCount());
        for (bool ok = xQuery->first(); ok; ok = xQuery->next())
            rows.append(currentRow());
    } catch (const DatabaseError &e) {
        ReportFatal(UnitGST, 109, e.message());
        // Rows read before the error are dropped, so the caller gets the full list or none. An
        // empty list can therefore mean an empty table or a failure.
        rows.clear();
    }
    return rows;
}
