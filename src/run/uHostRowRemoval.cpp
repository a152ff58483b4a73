#include "uHostRowRemoval.h"

#include "CentralVar.h"
#include "dtaHost.h"
#include "tools.h"

#include <QHash>
#include <QSqlQuery>

using kelmirad::Database;

namespace {

// Rows per DELETE statement: short statements, few round trips.
constexpr int Batch = 500;

QString keyOf(const QString &briefName, const QString &persNr, const QString &adressID, const QString &kundePersNr)
{
    return QStringList{UpperKeepLetters(briefName.trimmed()), persNr.trimmed(), adressID.trimmed(), kundePersNr.trimmed()}.join(QChar(0x1f));
}

} // namespace

THostRowRemoval::THostRowRemoval(TDataModuleHost &host, Database &main) : m_host(host), m_main(main) {}

QList<THostRowRemoval::Table> THostRowRemoval::TablesRead(int run)
{
    const TCentralVar &cv = CentralVar();
    QList<Table> tables;
    const struct {
        const char *line;
        QString configured;
        const char *kind;
    } kinds[] = {{"Übernahme der Einzelbriefe beendet.", cv.TableNameEinzel, "E"},
                 {"Übernahme der Sammelbriefe beendet.", cv.TableNameSammel, "S"}};
    for (const auto &k : kinds) {
        QSqlQuery q = m_main.exec(QStringLiteral("SELECT COUNT(*) FROM AktionLog WHERE Aktionsnummer = ? AND Text = ?"),
                                  {run, QString::fromUtf8(k.line)});
        if (q.next() && q.value(0).toInt() > 0)
            tables << Table{m_host.CheckedTable(k.configured), QString::fromLatin1(k.kind)};
    }
    return tables;
}

QSet<QString> THostRowRemoval::LetterKeys(int run, const QString &kind)
{
    // A letter of a group template collects the rows of every template of the group.
    QHash<int, QStringList> names;
    QHash<QString, QStringList> members;
    QSqlQuery templates = m_main.exec(QStringLiteral("SELECT Vorlagenr, Vorlagename, GroupIdent FROM Vorlage"));
    while (templates.next()) {
        const QString name = templates.value(1).toString();
        names[templates.value(0).toInt()] << name;
        const QString group = templates.value(2).toString().trimmed();
        if (!group.isEmpty())
            members[UpperKeepLetters(group)] << name;
    }
    QSet<QString> keys;
    QSqlQuery letters = m_main.exec(QStringLiteral("SELECT d.Vorlagenr, d.EmpfPersnr, d.EmpfAdressID, k.KundePersnr FROM Dokument d "
                                                   "JOIN DokumentKunde k ON k.DokumentID = d.DokumentID "
                                                   "WHERE d.Aktionsnummer = ? AND d.EinzelSammel = ?"),
                                    {run, kind});
    while (letters.next()) {
        QStringList briefNames = names.value(letters.value(0).toInt());
        for (const QString &name : QStringList(briefNames))
            briefNames << members.value(UpperKeepLetters(name.trimmed()));
        for (const QString &name : briefNames)
            keys.insert(keyOf(name, letters.value(1).toString(), letters.value(2).toString(), letters.value(3).toString()));
    }
    return keys;
}

QStringList THostRowRemoval::RowsOfRun(const Table &table, const QSet<QString> &keys, bool lock, int &total)
{
    Database &db = m_host.DataBaseHost;
    // The rows stay as read until they are deleted: another workstation cannot change them between.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT %1, BRIEF_NAME, EMPF_PERS_NR, EMPF_ADRESS_ID, %2KUNDE_PERS_NR FROM %3%4")
                                 .arg(db.rowIdentityText(), CentralVar().KundePrefix, table.name, lock ? db.lockRowsClause() : QString()));
    QStringList ids;
    total = 0;
    while (rows.next()) {
        ++total;
        const bool noLetter = rows.value(3).toString().trimmed() == TDataModuleHost::MarkerValue;
        if (noLetter
            || keys.contains(keyOf(rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString(), rows.value(4).toString())))
            ids << rows.value(0).toString();
    }
    return ids;
}

THostRowRemoval::Counts THostRowRemoval::Count(int run)
{
    Counts counts;
    for (const Table &table : TablesRead(run)) {
        int total = 0;
        counts.matching += int(RowsOfRun(table, LetterKeys(run, table.kind), false, total).size());
        counts.total += total;
    }
    return counts;
}

int THostRowRemoval::Remove(int run)
{
    Database &db = m_host.DataBaseHost;
    int removed = 0;
    for (const Table &table : TablesRead(run)) {
        int total = 0;
        const QStringList ids = RowsOfRun(table, LetterKeys(run, table.kind), true, total);
        for (qsizetype from = 0; from < ids.size(); from += Batch) {
            QStringList literals;
            // The identities come from the table itself; anything else would be no identity.
            for (const QString &id : ids.mid(from, Batch))
                literals << db.rowIdentityLiteral(id);
            QSqlQuery deleted = db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                                            .arg(table.name, db.rowIdentityColumn(), literals.join(QLatin1Char(','))));
            removed += deleted.numRowsAffected();
        }
    }
    return removed;
}
