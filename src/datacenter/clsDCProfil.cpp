/*
 * Stores and restores named profiles of the data center view: grouping levels, filters and sort
 * orders. The live settings are the shared DCStatus, FilterRec and SortRec; Save writes them out
 * and Open writes a stored profile back into them. A profile is one head row in DCProfilKopf plus
 * numbered value rows in DCProfilPos, where LfdNr decides which setting a row carries. The two
 * switch statements in Open and Save must therefore agree on every number. EnsureStandard and
 * ResetToStandard set the shared records to fixed values and let Save write them.
 */
#include "clsDCProfil.h"

#include "CentralVar.h"
#include "Database.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "clsError.h"
#include "tools.h"
#include "uDatabaseHelper.h"

#include <QDate>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <algorithm>

using kelmirad::Database;
using kelmirad::DatabaseError;

// Set when TProgramClasses creates the instance and cleared when it releases it.
TclsDCProfil *cDCProfil = nullptr;
const QString TclsDCProfil::Standard = QStringLiteral("Standard");

namespace {

constexpr int UnitDCProfil = 27;
const QString NoSort = QStringLiteral("<keine Sortierung>");
const QString DateFormat = QStringLiteral("dd.MM.yyyy");

// Ends each column with a semicolon: a count of 2 with Nachname and Ort gives "Nachname;Ort;". The
// clamp keeps the index inside the array whatever the count says. Open takes the text apart again
// with split().
QString sortList(const std::array<QString, 3> &columns, int count)
{
    QString text;
    for (int i = 0; i < std::clamp(count, 0, 3); ++i)
        text += columns[size_t(i)] + QLatin1Char(';');
    return text;
}

// The entries of a filter list that are numbers; the others are reported and left out.
QStringList numericEntries(const QString &memo, int lfdNr)
{
    // Accepts all three line-end styles. For example "12", "abc" and " 7 " on separate lines give
    // 12 and 7, trimmed, and a warning for abc. Empty lines are dropped silently, but a line of
    // blanks is not empty and is reported.
    QStringList entries;
    for (const QString &line : memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts)) {
        bool ok = false;
        line.trimmed().toLongLong(&ok);
        if (ok)
            entries << line.trimmed();
        else
            ReportLine(TSBError::sevWarning, UnitDCProfil, 105, QString::number(lfdNr) + QStringLiteral(": ") + line);
    }
    return entries;
}

} // namespace

TclsDCProfil::TclsDCProfil(Database &db) : m_db(db) {}

// Compares in code, so case and surrounding blanks do not matter whatever the database's own rules
// are. With two matching names the lowest number wins. Zero means not found; callers take a
// negative result as a failed lookup.
int TclsDCProfil::FindProfil(const QString &name)
{
    try {
        QSqlQuery rows = m_db.exec(QStringLiteral("SELECT Profilnummer, Profilname FROM DCProfilKopf ORDER BY Profilnummer"));
        while (rows.next())
            if (SameTextIgnoringCase(rows.value(1).toString().trimmed(), name.trimmed()))
                return rows.value(0).toInt();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDCProfil, 104, name + QLatin1Char(' ') + e.message());
    }
    return 0;
}

// Returns 1 once the profile is applied and -1 when neither the wanted profile nor the standard
// one is found. Rows go straight into the shared records as they are read, and a setting without a
// row keeps its current value.
int TclsDCProfil::Open(const QString &name)
{
    QString wanted = name;
    int number = FindProfil(wanted);
    if (number <= 0) {
        // From here on the message names the standard profile, since that is the one missing last.
        wanted = Standard;
        number = FindProfil(wanted);
    }
    if (number <= 0) {
        kelmirad::interaction().error(QStringLiteral("Profil ") + wanted + QStringLiteral(" kann nicht gefunden werden."));
        return -1;
    }
    TFilterrecord &f = CentralVar().FilterRec;
    TSortRecord &s = CentralVar().SortRec;
    // Declared outside the try block so that the error report can name the last row read.
    int lfdNr = 0;
    try {
        // The order is needed, not cosmetic: rows 16, 21 and 28 set the column counts that rows
        // 17, 22 and 29 use to take their lists apart.
        QSqlQuery rows = m_db.exec(QStringLiteral("SELECT LfdNr, WertNum, WertBoole, WertAlpha, WertMemo FROM DCProfilPos WHERE Profilnummer=? ORDER BY LfdNr"),
                                   {number});
        while (rows.next()) {
            lfdNr = rows.value(0).toInt();
            const int num = rows.value(1).toInt();
            const bool boole = Database::normalise(rows.value(2), QMetaType::Bool).toBool();
            const QString alpha = rows.value(3).toString().trimmed();
            const QString memo = rows.value(4).toString();
            const auto date = [&](QDateTime &target) {
                // No date stored: the setting keeps its value.
                if (alpha.isEmpty())
                    return;
                // The pattern takes days and months with one or two digits, so it also reads the
                // dd.MM.yyyy text that Save writes. Text that is no date is reported and leaves
                // the target unchanged.
                const QDate d = QDate::fromString(alpha, QStringLiteral("d.M.yyyy"));
                if (d.isValid())
                    target = QDateTime(d, QTime(0, 0));
                else
                    ReportLine(TSBError::sevWarning, UnitDCProfil, 105, QString::number(lfdNr) + QStringLiteral(": ") + alpha);
            };
            // Fills all three slots every time. With a count of 1, "Nachname;" gives Nachname and
            // two empty strings, so no column of the previous profile is left behind.
            const auto columns = [&](std::array<QString, 3> &target, int count) {
                for (int i = 0; i < 3; ++i)
                    target[size_t(i)] = i < count ? split(alpha, i).trimmed() : QString();
            };
            switch (lfdNr) {
            case 1:
                DCStatus.DCcnGroup = std::clamp(num, 0, 4);
                break;
            case 2:
            case 3:
            case 4:
            case 5:
                // Rows 2 to 5 map to slots 0 to 3, row 4 for instance to slot 2. gNone is accepted
                // as well, because a profile may use fewer than four levels.
                if (IsDCLevel(num) || num == gNone)
                    DCStatus.DCGroup[size_t(lfdNr - 2)] = TDCGroup(num);
                else
                    ReportLine(TSBError::sevWarning, UnitDCProfil, 105, QString::number(lfdNr) + QStringLiteral(": ") + QString::number(num));
                break;
            case 6:
                f.DatumFilter = boole;
                break;
            case 7:
                date(f.DatumVon);
                break;
            case 8:
                date(f.DatumBis);
                break;
            case 9:
                f.BeraterFilter = boole;
                break;
            case 12:
                f.VorlageFilter = boole;
                break;
            case 14:
                s.AktionSort = alpha;
                break;
            case 15:
                s.AktionSortDesc = boole;
                break;
            case 16:
                s.BeraterSortCn = std::clamp(num, 0, 3);
                break;
            case 17:
                columns(s.BeraterSort, s.BeraterSortCn);
                break;
            case 18:
                s.BeraterSortDesc = boole;
                break;
            case 19:
                s.VorlageSort = alpha;
                break;
            case 20:
                s.VorlageSortDesc = boole;
                break;
            case 21:
                s.EmpfSortCn = std::clamp(num, 0, 3);
                break;
            case 22:
                columns(s.EmpfSort, s.EmpfSortCn);
                break;
            case 23:
                s.EmpfSortDesc = boole;
                break;
            case 24:
                f.Berater = numericEntries(memo, lfdNr);
                break;
            case 25:
                f.SBFilter = boole;
                break;
            case 26:
                f.SB = numericEntries(memo, lfdNr);
                break;
            case 27:
                f.Vorlage = numericEntries(memo, lfdNr);
                break;
            case 28:
                s.SBSortCn = std::clamp(num, 0, 3);
                break;
            case 29:
                columns(s.SBSort, s.SBSortCn);
                break;
            case 30:
                s.SBSortDesc = boole;
                break;
            // Rows 10, 11 and 13 carry no setting; Save writes them with empty values, and they
            // are passed over here like any unknown number.
            default:
                break;
            }
        }
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDCProfil, 101, QString::number(lfdNr) + QLatin1Char(' ') + e.message());
    }
    // A level that was refused leaves a gap; the levels before it stay.
    for (int i = 0; i < DCStatus.DCcnGroup; ++i) {
        // Only the levels below the count are checked. If slot 2 of a count of 4 fails, the count
        // becomes 2, so code that walks the active levels meets valid ones only.
        if (!IsDCLevel(DCStatus.DCGroup[size_t(i)])) {
            DCStatus.DCcnGroup = i;
            break;
        }
    }
    return 1;
}

// Returns 1 when written, 0 when the user declines to overwrite and -1 when the lookup failed.
// With quiet set, an existing profile is replaced without asking. A database error during the
// writing is not caught here but passes to the caller as a DatabaseError.
int TclsDCProfil::Save(const QString &name, bool quiet)
{
    int number = FindProfil(name);
    if (number < 0)
        return -1;
    if (number > 0 && !quiet
        && !kelmirad::interaction().confirm(QStringLiteral("Profil ") + name + QStringLiteral(" besteht bereits.\nSoll es überschrieben werden?")))
        return 0;
    const TFilterrecord &f = CentralVar().FilterRec;
    const TSortRecord &s = CentralVar().SortRec;
    // Opened after the question, so no transaction waits on the user. Removing the old rows and
    // inserting the new ones form one unit that is committed only after the last row.
    kelmirad::Transaction unit(m_db);
    if (number == 0) {
        // The helper picks the number and hands it to the callback; its return value then keys the
        // value rows below.
        number = TDatabaseHelper(m_db).InsertWithNextFreeID(QStringLiteral("DCProfilKopf"), QStringLiteral("Profilnummer"), [&](int id) {
            m_db.exec(QStringLiteral("INSERT INTO DCProfilKopf (Profilnummer, Profilname) VALUES (?, ?)"), {id, name});
        });
    } else {
        m_db.exec(QStringLiteral("DELETE FROM DCProfilPos WHERE Profilnummer=?"), {number});
    }
    const QString insert = QStringLiteral("INSERT INTO DCProfilPos (Profilnummer, LfdNr, WertNum, WertBoole, WertAlpha, WertMemo) VALUES (?, ?, ?, ?, ?, ?)");
    // Writes a row for every number, including the unused ones. EnsureStandard relies on this: it
    // takes a profile with fewer than ValueRows rows as incomplete.
    for (int lfdNr = 1; lfdNr <= ValueRows; ++lfdNr) {
        int num = 0;
        bool boole = false;
        QString alpha;
        QString memo;
        switch (lfdNr) {
        case 1:
            num = DCStatus.DCcnGroup;
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            num = DCStatus.DCGroup[size_t(lfdNr - 2)];
            break;
        case 6:
            boole = f.DatumFilter;
            break;
        case 7:
            // An invalid date is stored as empty text, which Open reads as "keep the current
            // value".
            alpha = f.DatumVon.isValid() ? f.DatumVon.toString(DateFormat) : QString();
            break;
        case 8:
            alpha = f.DatumBis.isValid() ? f.DatumBis.toString(DateFormat) : QString();
            break;
        case 9:
            boole = f.BeraterFilter;
            break;
        case 12:
            boole = f.VorlageFilter;
            break;
        case 14:
            alpha = s.AktionSort;
            break;
        case 15:
            boole = s.AktionSortDesc;
            break;
        case 16:
            num = s.BeraterSortCn;
            break;
        case 17:
            alpha = sortList(s.BeraterSort, s.BeraterSortCn);
            break;
        case 18:
            boole = s.BeraterSortDesc;
            break;
        case 19:
            alpha = s.VorlageSort;
            break;
        case 20:
            boole = s.VorlageSortDesc;
            break;
        case 21:
            num = s.EmpfSortCn;
            break;
        case 22:
            alpha = sortList(s.EmpfSort, s.EmpfSortCn);
            break;
        case 23:
            boole = s.EmpfSortDesc;
            break;
        case 24:
            // One entry per line in the memo column, the form numericEntries splits again. An
            // empty list becomes an empty memo and comes back as an empty list.
            memo = f.Berater.join(QStringLiteral("\r\n"));
            break;
        case 25:
            boole = f.SBFilter;
            break;
        case 26:
            memo = f.SB.join(QStringLiteral("\r\n"));
            break;
        case 27:
            memo = f.Vorlage.join(QStringLiteral("\r\n"));
            break;
        case 28:
            num = s.SBSortCn;
            break;
        case 29:
            alpha = sortList(s.SBSort, s.SBSortCn);
            break;
        case 30:
            boole = s.SBSortDesc;
            break;
        default:
            break;
        }
        m_db.execPrepared(insert, {number, lfdNr, num, boole, alpha, memo});
    }
    unit.commit();
    return 1;
}

int TclsDCProfil::Delete(const QString &name)
{
    const int number = FindProfil(name);
    // Profile number 1 cannot be deleted. The caller gets the same -1 for it as for an unknown
    // name or a failed lookup.
    if (number <= 0 || number == 1)
        return -1;
    try {
        kelmirad::Transaction unit(m_db);
        // Value rows go before their head row, in one transaction, so that no value rows are left
        // without a profile.
        m_db.exec(QStringLiteral("DELETE FROM DCProfilPos WHERE Profilnummer=?"), {number});
        m_db.exec(QStringLiteral("DELETE FROM DCProfilKopf WHERE Profilnummer=?"), {number});
        unit.commit();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDCProfil, 103, name + QLatin1Char(' ') + e.message());
    }
    return 1;
}

// Lists in order of profile number, not by name. After a database error the list holds the names
// read up to then, possibly none.
void TclsDCProfil::ListProfiles(QStringList &names)
{
    names.clear();
    try {
        QSqlQuery rows = m_db.exec(QStringLiteral("SELECT Profilname FROM DCProfilKopf ORDER BY Profilnummer"));
        while (rows.next())
            names << rows.value(0).toString().trimmed();
    } catch (const DatabaseError &e) {
        ReportFatal(UnitDCProfil, 104, e.message());
    }
}

// Returns 0 when the standard profile is already complete, 1 when it was written and -1 when the
// lookup failed.
int TclsDCProfil::EnsureStandard()
{
    try {
        const int number = FindProfil(Standard);
        if (number < 0)
            return -1;
        if (number > 0) {
            // The head row alone is not enough. Raising ValueRows makes an older standard profile
            // count as incomplete, and it is then written anew with its rows for the new settings.
            QSqlQuery rows = m_db.exec(QStringLiteral("SELECT COUNT(*) FROM DCProfilPos WHERE Profilnummer=?"), {number});
            if (rows.next() && rows.value(0).toInt() >= ValueRows)
                return 0;
        }
        // Save takes its values only from the shared records, so the standard values have to stand
        // there for a moment. All three are copied first.
        const TDCStatus kept = DCStatus;
        const TFilterrecord keptFilter = CentralVar().FilterRec;
        const TSortRecord keptSort = CentralVar().SortRec;
        // The user's own levels, filter and sort come back also when the profile cannot be written.
        const auto restore = qScopeGuard([&] {
            DCStatus = kept;
            CentralVar().FilterRec = keptFilter;
            CentralVar().SortRec = keptSort;
        });
        DCStatus = TDCStatus{4, {gAktion, gBerater, gVorlage, gEmpfaenger}};
        CentralVar().FilterRec = TFilterrecord();
        TSortRecord sort;
        sort.AktionSort = NoSort;
        sort.VorlageSort = NoSort;
        CentralVar().SortRec = sort;
        // The return expression is evaluated before the guard runs, so Save still sees the
        // standard values and the user's own come back afterwards.
        return Save(Standard, true);
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDCProfil, 106, e.message());
    }
}

// Unlike EnsureStandard, this leaves the new values in force and overwrites the stored standard
// profile without asking. The shared records are changed before the write, so they hold the new
// values even if Save fails.
int TclsDCProfil::ResetToStandard()
{
    // Four levels are named but the count is 2, so only gAktion and gBerater are active. The other
    // two are stored along with them.
    DCStatus = TDCStatus{2, {gAktion, gBerater, gEmpfaenger, gKunde}};
    TFilterrecord filter;
    // Day zero of the OLE date count. It is a valid date, so Save writes 30.12.1899 and not empty
    // text, and opening the profile sets the dates back to it.
    const QDateTime dayZero(QDate(1899, 12, 30), QTime(0, 0));
    filter.DatumVon = dayZero;
    filter.DatumBis = dayZero;
    CentralVar().FilterRec = filter;
    TSortRecord sort;
    sort.AktionSort = QStringLiteral("Aktionsnummer");
    sort.AktionSortDesc = true;
    // Each count must match the slots filled: sortList stores only that many columns, here
    // "Beraternr;".
    sort.BeraterSortCn = 1;
    sort.BeraterSort[0] = QStringLiteral("Beraternr");
    sort.EmpfSortCn = 1;
    sort.EmpfSort[0] = QStringLiteral("Nachname");
    sort.VorlageSort = QStringLiteral("Vorlagenr");
    CentralVar().SortRec = sort;
    return Save(Standard, true);
}
