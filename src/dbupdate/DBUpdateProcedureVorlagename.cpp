/*
 * Finds the template names used more than once, plans a free new name for each surplus row and
 * only then writes the new names. A null name is left alone, as it does not match the IN list. The
 * set of taken names holds the stored ones and those already planned, so two renamings cannot end
 * up equal.
 */
#include "DBUpdateProcedureVorlagename.h"

#include "Database.h"
#include "clsError.h"

#include <QList>
#include <QSet>
#include <QSqlQuery>

namespace {

// The width of the column Vorlagename.
constexpr int NameLength = 100;
// The unit of the template classes, under which the log names the renaming.
constexpr int UnitVorlage = 3;

} // namespace

TDBUpdateProcedureVorlagename::TDBUpdateProcedureVorlagename(kelmirad::Database &db)
    : m_db(db)
{
    m_name = QStringLiteral("DBUpdateProcedure_Vorlagename");
}

void TDBUpdateProcedureVorlagename::Execute()
{
    QSet<QString> taken;
    QSqlQuery names = m_db.exec(QStringLiteral("SELECT Vorlagename FROM Vorlage WHERE Vorlagename IS NOT NULL"));
    while (names.next())
        taken.insert(names.value(0).toString());
    QSqlQuery twice = m_db.exec(QStringLiteral("SELECT Vorlagenr, Vorlagename FROM Vorlage WHERE Vorlagename IN "
                                               "(SELECT Vorlagename FROM Vorlage GROUP BY Vorlagename HAVING COUNT(*) > 1) "
                                               "ORDER BY Vorlagename, Vorlagenr"));
    struct Renaming {
        int number;
        QString from;
        QString to;
    };
    QList<Renaming> renamings;
    QString previous;
    bool first = true;
    while (twice.next()) {
        const int number = twice.value(0).toInt();
        const QString name = twice.value(1).toString();
        // The lowest number of a name keeps it.
        if (first || name != previous) {
            previous = name;
            first = false;
            continue;
        }
        // Number 7 turns "Brief" into "Brief (7)"; if that is taken, "Brief (7-2)" and "Brief
        // (7-3)" follow until one is free. The name gives way to the suffix: with " (7)", four
        // characters, at most 96 of its own stay, so the result fits the column.
        QString suffix = QStringLiteral(" (%1)").arg(number);
        for (int k = 2; taken.contains(name.left(NameLength - suffix.size()) + suffix); ++k)
            suffix = QStringLiteral(" (%1-%2)").arg(number).arg(k);
        const QString renamed = name.left(NameLength - suffix.size()) + suffix;
        taken.insert(renamed);
        renamings.append({number, name, renamed});
    }
    for (const Renaming &r : std::as_const(renamings)) {
        m_db.exec(QStringLiteral("UPDATE Vorlage SET Vorlagename = ? WHERE Vorlagenr = ?"), {r.to, r.number});
        // Without a log object the renaming still takes place.
        if (cError)
            cError->AddLogLineStd(TSBError::sevWarning, UnitVorlage, 901,
                                  QStringLiteral("Vorlage %1: der Name \"%2\" war doppelt vergeben und heißt nun \"%3\".").arg(r.number).arg(r.from, r.to),
                                  false);
    }
}
