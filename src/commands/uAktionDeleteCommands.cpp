/*
 * Deletes letter runs, either picked one by one or all before a day, and compacts the database
 * afterwards. Both commands go the same way: choose, confirm, empty the message page, delete
 * inside RunJob, then Compact. Nothing is changed until the confirmation, so a cancelled dialog
 * simply returns false. They differ after a failure: the picked runs end without compaction, the
 * deletion by day goes on to it.
 */
#include "uAktionDeleteCommands.h"

#include "Interaction.h"
#include "clsAktionCn.h"
#include "clsAktionDelete.h"
#include "dtaDaten.h"
#include "uJobBoundary.h"
#include "uRunDialogs.h"
#include "uUtiString.h"

#include <QStringList>

using kelmirad::interaction;

bool TAktionDeleteCommands::OnDeleteOneAktion()
{
    // Requeried before the dialog opens, so that the choice does not rest on an earlier query.
    if (cAktionCn)
        cAktionCn->Requery();
    const QList<int> runs = RunDialogs().SelectAktion(QStringLiteral("Zu löschende Aktionen wählen"));
    if (runs.isEmpty() || !AktionDelete)
        return false;
    QStringList numbers;
    for (int run : runs)
        numbers << QString::number(run);
    if (!interaction().confirm(QStringLiteral("Wollen sie wirklich folgende Aktion(en) löschen?\rAktion(en) Nr.: ") + numbers.join(QLatin1Char(','))
                               + QStringLiteral("\r\rAlle Briefe und Listen gehen damit unwiederbringlich verloren!")))
        return false;
    // Both message callbacks may be left empty; calling an empty std::function would throw, hence
    // the test.
    if (m_messages.showAndClear)
        m_messages.showAndClear();
    // The first run that cannot be deleted ends the command; a raised report is shown once.
    const int result = RunJob([&] {
        // With runs 5, 6 and 7 chosen and 6 failing, 5 has already been handled, 7 is not reached,
        // and the command returns false.
        for (int run : runs)
            if (AktionDelete->DeleteOne(run, false) == -1)
                return -1;
        return 1;
    });
    if (result != 1)
        return false;
    Compact();
    return true;
}

bool TAktionDeleteCommands::OnDeleteOldAktionen()
{
    if (!cAktion || !AktionDelete)
        return false;
    const int runs = cAktion->GetCnAktion();
    // Only the count 1 takes the singular verb; 0 and 2 both take "befinden".
    const QString text = (runs == 1 ? QStringLiteral("In der Datenbank befindet sich ") : QStringLiteral("In der Datenbank befinden sich "))
                         + kelmirad::TUtiString::Counted(runs, QStringLiteral("Aktion"), QStringLiteral("Aktionen"))
                         + QStringLiteral(".\r\nDie älteste Aktion ist vom ")
                         + cAktion->GetOldestAktion().date().toString(QStringLiteral("dd.MM.yyyy"))
                         + QStringLiteral(".\r\nAlte Aktionen vor diesem Datum werden entfernt:");
    const std::optional<QDate> day = RunDialogs().Datum(text, 56300);
    if (!day)
        return false;
    if (!interaction().confirm(QStringLiteral("Wollen Sie wirklich alle Aktionen vor dem  ") + day->toString(QStringLiteral("yyyy-MM-dd"))
                               + QStringLiteral(" löschen?")))
        return false;
    if (m_messages.showAndClear)
        m_messages.showAndClear();
    // Every run was tried when a failure comes back; the ones deleted are compacted all the same.
    RunJob([&] {
        // The limit is the first moment of the chosen day, 00:00, so the time of day plays no part
        // in the choice.
        AktionDelete->DeleteDate(QDateTime(*day, QTime(0, 0)));
        return 1;
    });
    Compact();
    return true;
}

void TAktionDeleteCommands::Compact()
{
    // A missing data module is reported like a failed compaction; neither changes the result of
    // the calling command.
    const bool done = DataModuleDaten && DataModuleDaten->CompactDatabase() == 1;
    if (m_messages.append)
        m_messages.append(done ? QStringLiteral("Komprimierung der Daten abgeschlossen.") : QStringLiteral("Komprimierung im Moment nicht möglich."));
}
