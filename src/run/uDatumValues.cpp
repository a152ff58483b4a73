/*
 * Moves three dates between the central run options and a date frame. LoadValues fills the
 * entries, CheckValues looks for gaps among the used ones, and StoreValues writes them back; a
 * caller should check before storing, because StoreValues accepts empty dates.
 */
#include "uDatumValues.h"

#include "CentralVar.h"
#include "clsBriefeHost2.h"
#include "clsIni.h"
#include "clsVorlage.h"
#include "clsVorlageFeld.h"
#include "Interaction.h"
#include "tools.h"

namespace {

// Returns pointers into the central options, so StoreValues changes the options themselves through
// them. The order must match the entries: index 0 is Datum1.
std::array<QDateTime *, 3> runDates()
{
    TExecute &run = CentralVar().myExecute;
    return {&run.Datum1, &run.Datum2, &run.Datum3};
}

} // namespace

void TDatumValues::LoadValues(const QDate &today)
{
    // A template the host rows name for the first time is inventoried before its dates are
    // asked for.
    if (cBriefeHost2)
        cBriefeHost2->InventoryTemplates();
    if (cVorlage)
        cVorlage->Plausi(false, true);
    if (VorlageFeld)
        VorlageFeld->Requery();
    const auto remembered = runDates();
    for (int i = 0; i < 3; ++i) {
        Entry &entry = xEntries[size_t(i)];
        const QString number = QString::number(i + 1);
        entry.name = SBIni ? SBIni->DateName(i + 1) : QStringLiteral("Datum ") + number;
        entry.used = VorlageFeld && VorlageFeld->IsUsedAnywhere(QStringLiteral("Datum") + number);
        const QDateTime &stored = *remembered[size_t(i)];
        const QDate storedDate = IsDateSet(stored) ? stored.date() : QDate();
        // With today at 10 May, a remembered 12 May stays, while 9 May or no date becomes 10 May.
        if (entry.used)
            entry.date = storedDate.isValid() && storedDate > today ? storedDate : today;
        else
            entry.date = storedDate;
    }
    xFocus = -1;
}

int TDatumValues::CheckValues()
{
    xFocus = -1;
    // Stops at the first gap, so the user gets one message at a time.
    for (int i = 0; i < 3; ++i) {
        const Entry &entry = xEntries[size_t(i)];
        if (entry.used && !entry.date.isValid()) {
            xFocus = i;
            kelmirad::interaction().error(entry.name + QStringLiteral(" fehlt."));
            return -1;
        }
    }
    return 0;
}

void TDatumValues::StoreValues() const
{
    const auto target = runDates();
    // The time is set to midnight, which drops any time of day the option held.
    for (int i = 0; i < 3; ++i) {
        const QDate &date = xEntries[size_t(i)].date;
        *target[size_t(i)] = date.isValid() ? QDateTime(date, QTime(0, 0)) : DateNotSet();
    }
}
