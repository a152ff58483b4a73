/*
 * Builds the run list for the selection dialog and turns selected rows into run numbers. Fill
 * walks from the last run backwards and appends to xItems and xAktionsnr together, so one index
 * serves both. OnOk relies on that index and therefore needs a Fill before it.
 */
#include "uSelectAktion.h"

#include "clsAktionCn.h"
#include "clsAktionen.h"
#include "Interaction.h"
#include "uWGCursorStack.h"
#include "uUtiString.h"

#include <algorithm>

QString TSelectAktion::EntryText(int aktionsnummer, const QDateTime &datum, const QString &name, int briefe)
{
    QString text = QString::number(aktionsnummer) + QStringLiteral(" - ") + datum.date().toString(QStringLiteral("dd.MM.yyyy"));
    if (!name.trimmed().isEmpty())
        text += QLatin1Char(' ') + name.trimmed();
    return text + QStringLiteral(" (") + kelmirad::TUtiString::Counted(briefe, QStringLiteral("Brief"), QStringLiteral("Briefe")) + QLatin1Char(')');
}

void TSelectAktion::Fill()
{
    kelmirad::TWGCursorStack::PushCursor(QCursor(Qt::WaitCursor));
    xItems.clear();
    xAktionsnr.clear();
    xErgebnis.clear();
    if (cAktion) {
        // One read of the counts of all runs; each run's figure is then looked up in memory.
        if (cAktionCn)
            cAktionCn->Requery();
        TAktionRec rec;
        for (int found = cAktion->GetLast(rec); found == 1; found = cAktion->GetPrior(rec)) {
            // The filter shows one group at a time, faulty runs or the others, not both.
            if (rec.IsFehlerhaft != cbOnlyFehler)
                continue;
            TCnDruckRec counts;
            if (cAktionCn)
                cAktionCn->GetCn(rec.aktionsnummer, counts);
            xItems << EntryText(rec.aktionsnummer, rec.datum, rec.aktionname, counts.Anzahl);
            xAktionsnr << rec.aktionsnummer;
        }
    }
    kelmirad::TWGCursorStack::PopCursor();
}

bool TSelectAktion::OnOk(const QList<int> &selected)
{
    QList<int> rows;
    // Rows out of range or repeated are dropped: with five entries, 3, 0, 3, 9 becomes 3, 0 and,
    // once sorted, 0, 3.
    for (int row : selected)
        if (row >= 0 && row < xAktionsnr.size() && !rows.contains(row))
            rows << row;
    if (rows.isEmpty()) {
        kelmirad::interaction().error(QStringLiteral("Bitte einen oder mehrere Einträge auswählen."));
        return false;
    }
    std::sort(rows.begin(), rows.end());
    // A refused OK has already returned, so it leaves the earlier result alone.
    xErgebnis.clear();
    for (int row : rows)
        xErgebnis << xAktionsnr[row];
    return true;
}
