#include "dtaHost.h"

#include "dtaDaten.h"
#include "HostMarker.h"
#include "Interaction.h"
#include "SchemaSource.h"
#include "tools.h"
#include "uHostRowRemoval.h"

#include <QRegularExpression>

#include <algorithm>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TDataModuleHost *DataModuleHost = nullptr;

const QString TDataModuleHost::DatabaseName = QStringLiteral("ZOZ18Host");
const QString TDataModuleHost::MarkerValue = hostMarkerValue();

namespace {

// What another user may hold on the host tables is waited for this long, as SQLite waits for a
// busy file, before the compaction, the pre-SQL rules or the emptying of the tables give up.
constexpr int LockTimeoutMs = 5000;

bool isTableName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

bool isColumnName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_§][\\p{L}\\p{N}_§]*$"));
    return re.match(name).hasMatch();
}

// The rows of a letter table in the order letters are built from them: the rows of one
// recipient address follow each other, and rows alike in these columns are ordered by all the
// others, so that both backends read them in the same order and number the letters alike.
QString rowOrder(kelmirad::Database &db, const QString &table, const QString &prefix)
{
    const kelmirad::TableInfo &info = db.tableInfo(table);
    const auto ordered = [&](const kelmirad::ColumnInfo &column) {
        return column.type == QMetaType::QString ? db.byCharacterCodes(column.name) : column.name;
    };
    QStringList order;
    QList<int> used;
    for (const QString &key : {QStringLiteral("BRIEF_NAME"), QStringLiteral("EMPF_PERS_NR"), QStringLiteral("EMPF_ADRESS_ID"),
                               prefix + QStringLiteral("KUNDE_PERS_NR")}) {
        const int at = info.indexOf(key);
        if (at < 0)
            continue;
        used << at;
        // The rows of an address that are no letter come after its letter rows.
        order << ordered(info.columns[at]) + (key == QLatin1String("EMPF_ADRESS_ID") ? QStringLiteral(" DESC") : QString())
                     + QStringLiteral(" NULLS FIRST");
    }
    // The backends' defaults for missing values differ.
    for (int at = 0; at < info.columns.size(); ++at)
        if (!used.contains(at))
            order << ordered(info.columns[at]) + QStringLiteral(" NULLS FIRST");
    return order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

// The paper table writes person keys also with a blank between date and time and colons in the
// time; the letter tables use the host timestamp form.
QString normalisedPersNr(const QString &persNr)
{
    QString key = persNr.trimmed();
    key.replace(QLatin1Char(':'), QLatin1Char('.'));
    key.replace(QLatin1Char(' '), QLatin1Char('-'));
    return key;
}

// A date that is not there counts as day 0, 30.12.1899, on both sides of the lookup.
QString dayKey(const QDateTime &datum)
{
    const QDate day = datum.isValid() ? datum.date() : QDate(1899, 12, 30);
    return day.toString(QStringLiteral("ddMMyyyy"));
}

} // namespace

TDataModuleHost::TDataModuleHost()
    : DataBaseHost(QStringLiteral("DataBaseHost")),
      QueryEinzelbrief(DataBaseHost, QStringLiteral("QueryEinzelbrief")),
      QuerySammelbrief(DataBaseHost, QStringLiteral("QuerySammelbrief")),
      QueryBriefUnterlagen(DataBaseHost, QStringLiteral("QueryBriefUnterlagen")),
      QueryTemp(DataBaseHost, QStringLiteral("QueryTemp"))
{
}

TDataModuleHost::~TDataModuleHost()
{
    if (DataModuleHost == this)
        DataModuleHost = nullptr;
}

kelmirad::ConnectionSettings TDataModuleHost::HostConnection()
{
    // The host setting names the file, or the database on the main database's server.
    const QString &host = CentralVar().MDBHostFile;
    return TDataModuleDaten::ConnectionTo(host, host);
}

bool TDataModuleHost::MyOpenAll()
{
    return MyOpenDB() && MyOpenTables();
}

bool TDataModuleHost::MyOpenDB()
{
    MyCloseDB();
    try {
        if (!DataBaseHost.open(HostConnection()))
            throw DatabaseError(DataBaseHost.lastError());
        DataBaseHost.addSpellings(kelmirad::SchemaSource::hostSchema());
    } catch (const DatabaseError &) {
        DataBaseHost.close();
        xErrorDataBase = DatabaseName;
        dbIsRunning = false;
        return false;
    }
    dbIsRunning = true;
    return true;
}

bool TDataModuleHost::MyCloseDB()
{
    CloseQueries();
    DataBaseHost.close();
    dbIsRunning = false;
    return true;
}

void TDataModuleHost::CloseQueries()
{
    QueryEinzelbrief.close();
    QuerySammelbrief.close();
    QueryBriefUnterlagen.close();
    QueryTemp.close();
}

QString TDataModuleHost::CheckedTable(const QString &configured)
{
    const QString name = configured.trimmed();
    if (!isTableName(name) || !DataBaseHost.hasTable(name))
        throw DatabaseError(QStringLiteral("Die Tabelle \"%1\" gibt es in der Hostdatenbank nicht.").arg(configured));
    return name;
}

int TDataModuleHost::RecordCount(TModeDruck kind)
{
    const TCentralVar &cv = CentralVar();
    const QString table = CheckedTable(kind == mEinzeldruck ? cv.TableNameEinzel : cv.TableNameSammel);
    QSqlQuery count = DataBaseHost.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return count.next() ? count.value(0).toInt() : 0;
}

int TDataModuleHost::HostRecordCount(int kind)
{
    if (!DataModuleHost || !DataModuleHost->dbIsRunning)
        return -1;
    try {
        return DataModuleHost->RecordCount(static_cast<TModeDruck>(kind));
    } catch (const DatabaseError &) {
        return -1;
    }
}

QString TDataModuleHost::MissingColumn(const QString &table, const QString &column)
{
    // Asked of the database's own column list: a failing statement would end an open unit of
    // work on the server.
    if (isColumnName(column) && DataBaseHost.tableInfo(table).indexOf(column) >= 0)
        return QString();
    return QStringLiteral("In der Tabelle \"%1\" fehlt die Pflichtspalte \"%2\".").arg(table, column);
}

bool TDataModuleHost::HasColumn(const QString &table, const QString &column)
{
    xErrorText = MissingColumn(table, column);
    xErrorPrefix = !xErrorText.isEmpty();
    return !xErrorPrefix;
}

bool TDataModuleHost::OpenHostTable(const QString &configured, RecordSet &query, const QString &column)
{
    xErrorTable = configured;
    const QString table = CheckedTable(configured);
    // An empty table is not examined: the host has delivered nothing to read yet.
    QSqlQuery rows = DataBaseHost.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    if (rows.next() && rows.value(0).toInt() > 0 && !HasColumn(table, column))
        return false;
    query.setCommandText(QStringLiteral("SELECT * FROM ") + table);
    query.openStructure();
    return true;
}

bool TDataModuleHost::MyOpenTables()
{
    const TCentralVar &cv = CentralVar();
    const QString prefix = cv.KundePrefix;
    xErrorPrefix = false;
    xErrorText.clear();
    xErrorDataBase = DatabaseName;
    CloseQueries();
    try {
        // The host may have changed its tables since they were last opened.
        DataBaseHost.invalidate();
        bool ok = OpenHostTable(cv.TableNameEinzel, QueryEinzelbrief, prefix + QStringLiteral("KUNDE_NAME"))
                  && OpenHostTable(cv.TableNameSammel, QuerySammelbrief, prefix + QStringLiteral("KUNDE_NAME"))
                  && OpenHostTable(cv.TableNameBriefUnterlagen, QueryBriefUnterlagen, QStringLiteral("IDV_BRIEF_NAME"));
        if (ok) {
            // The collective order needs its columns whether or not the table has rows.
            xErrorTable = cv.TableNameSammel;
            const QString sammel = CheckedTable(cv.TableNameSammel);
            for (const QString &column : {QStringLiteral("BRIEF_NAME"), QStringLiteral("EMPF_PERS_NR"), QStringLiteral("EMPF_ADRESS_ID"),
                                          prefix + QStringLiteral("KUNDE_PERS_NR")})
                ok = ok && HasColumn(sammel, column);
            if (ok) {
                QuerySammelbrief.setCommandText(QStringLiteral("SELECT * FROM ") + sammel + rowOrder(DataBaseHost, sammel, prefix));
                QuerySammelbrief.openStructure();
                const QString einzel = CheckedTable(cv.TableNameEinzel);
                QueryEinzelbrief.setCommandText(QStringLiteral("SELECT * FROM ") + einzel + rowOrder(DataBaseHost, einzel, prefix));
                QueryEinzelbrief.openStructure();
            }
        }
        if (!ok) {
            CloseQueries();
            dbIsRunning = false;
            return false;
        }
    } catch (const DatabaseError &e) {
        xErrorText = e.message();
        CloseQueries();
        dbIsRunning = false;
        return false;
    }
    dbIsRunning = true;
    return true;
}

bool TDataModuleHost::MyBackupDB()
{
    try {
        DataBaseHost.backup(HostConnection());
        return true;
    } catch (const DatabaseError &) {
        kelmirad::interaction().warning(QStringLiteral("Von Hostenbank konnte kein Backup angelegt werden."));
        return false;
    }
}

bool TDataModuleHost::CompactDatabase()
{
    // Compacting commits on its own; an unfinished unit of work must not be caught up in it.
    if (DataBaseHost.inTransaction())
        return false;
    // The connection stays as it is, so that it and the queries read from it are there
    // afterwards whether or not the compaction succeeds.
    const bool wasOpen = DataBaseHost.isOpen();
    if (!wasOpen && !DataBaseHost.open(HostConnection()))
        return false;
    // SQLite numbers the rows anew when it compacts: rows a run read and has not removed yet
    // would no longer be found.
    bool rowsKept = true;
    try {
        rowsKept = THostRowRemoval(*this).AnyKept();
    } catch (const DatabaseError &) {
        // What cannot be read may be kept.
    }
    if (rowsKept) {
        if (!wasOpen)
            DataBaseHost.close();
        return false;
    }
    // Statements kept prepared on the connection would keep SQLite from rewriting the file.
    DataBaseHost.invalidate();
    bool compacted = true;
    try {
        DataBaseHost.limitLockWait(LockTimeoutMs);
        DataBaseHost.compact();
    } catch (const DatabaseError &) {
        compacted = false;
    }
    try {
        DataBaseHost.resetLockWait();
    } catch (const DatabaseError &) {
    }
    if (!wasOpen)
        DataBaseHost.close();
    return compacted;
}

void TDataModuleHost::LimitLockWait()
{
    DataBaseHost.limitLockWaitInUnit(LockTimeoutMs);
}

QString TDataModuleHost::MakeBriefUnterlageKey(const QString &briefName, const QString &persNr, const QDateTime &datum)
{
    return UpperKeepLetters(briefName) + QLatin1Char('_') + UpperKeepLetters(persNr) + QLatin1Char('_') + dayKey(datum);
}

void TDataModuleHost::ReadBriefeUnterlagen(const std::function<void()> &line, QStringList &bad)
{
    static const QStringList columns = {QStringLiteral("IDV_BRIEF_NAME"), QStringLiteral("PERS_NR"),       QStringLiteral("UTLG_NAME"),
                                        QStringLiteral("UTLG_STICHTAG"),  QStringLiteral("UTLG_ANFD_AKT_KZ"), QStringLiteral("BRIEF_ERSTELL_DAT")};
    xErrorTable = CentralVar().TableNameBriefUnterlagen;
    // The host refills its tables between runs.
    DataBaseHost.invalidate();
    const QString table = CheckedTable(xErrorTable);
    for (const QString &column : columns) {
        const QString missing = MissingColumn(table, column);
        if (!missing.isEmpty())
            throw DatabaseError(missing);
    }
    QueryBriefUnterlagen.setCommandText(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table);
    QueryBriefUnterlagen.open();
    // The paper name and key date are stored trimmed with the letter and in the catalogue:
    // SQLite keeps a value longer than its column, the server refuses it, so it is refused here
    // on either backend, measured against the narrowest of the columns it passes through.
    const kelmirad::TableInfo &info = DataBaseHost.tableInfo(table);
    const auto widthOf = [&info](int column, std::initializer_list<std::pair<const char *, const char *>> stored) {
        const int at = info.indexOf(columns[column]);
        int width = at < 0 ? 0 : info.columns[at].length;
        for (const auto &[mainTable, mainColumn] : stored) {
            const int main = MainWidth(QLatin1String(mainTable), QLatin1String(mainColumn));
            if (main > 0 && (width == 0 || main < width))
                width = main;
        }
        return width;
    };
    const int nameWidth = widthOf(2, {{"Unterlagentexte", "Unterlagentext"}, {"DokumentKundeUnterlagen", "Unterlagentext"}});
    const int stichtagWidth = widthOf(3, {{"DokumentKundeUnterlagen", "Stichtag"}});
    for (bool more = QueryBriefUnterlagen.first(); more; more = QueryBriefUnterlagen.next()) {
        const int row = QueryBriefUnterlagen.recNo() + 1;
        const int before = int(bad.size());
        const QVariant name = QueryBriefUnterlagen.value(2);
        if (name.isNull() || name.toString().trimmed().isEmpty())
            bad << BadValueText(table, row, columns[2], name, QStringLiteral("Der Wert fehlt."));
        for (const auto &[column, width] : {std::pair{2, nameWidth}, std::pair{3, stichtagWidth}}) {
            const QVariant value = QueryBriefUnterlagen.value(column);
            if (width > 0 && value.toString().trimmed().size() > width)
                bad << BadValueText(table, row, columns[column], value, QStringLiteral("Der Wert ist länger als die erlaubten %1 Zeichen.").arg(width));
        }
        // A date the record set could not read stays text: its papers would meet no letter.
        const QVariant created = kelmirad::Database::normalise(QueryBriefUnterlagen.value(5), QMetaType::QDateTime);
        if (!created.isNull() && created.typeId() != QMetaType::QDateTime)
            bad << BadValueText(table, row, columns[5], created, QStringLiteral("Der Wert ist kein Datum."));
        if (bad.size() == before)
            line();
    }
    QueryBriefUnterlagen.close();
}

QStringList TDataModuleHost::CheckBriefeUnterlagen()
{
    QStringList bad;
    try {
        ReadBriefeUnterlagen([] {}, bad);
    } catch (const DatabaseError &) {
        QueryBriefUnterlagen.close();
        throw;
    }
    return bad;
}

int TDataModuleHost::LoadBriefeUnterlagen()
{
    FBriefeUnterlage.clear();
    xBadUnterlagen.clear();
    try {
        // A "J" line (the current paper is asked for) merges into another line of the same paper,
        // which then asks for the current paper. The lines are merged once all are in: the result
        // is the same whichever of the two rows comes first.
        std::vector<std::pair<TBriefUnterlagenList, IBriefUnterlageRecordPtr>> current;
        ReadBriefeUnterlagen(
            [&] {
                const kelmirad::RecordSet &q = QueryBriefUnterlagen;
                const QDateTime datum = kelmirad::Database::normalise(q.value(5), QMetaType::QDateTime).toDateTime();
                const QString key = MakeBriefUnterlageKey(q.value(0).toString().trimmed(), normalisedPersNr(q.value(1).toString()), datum);
                TBriefUnterlagenList &list = FBriefeUnterlage[key];
                if (!list)
                    list = kelmirad::TWGList<IBriefUnterlageRecordPtr>::Create();

                const IBriefUnterlageRecordPtr line = TBriefUnterlageRecord::Create();
                line->SetNameUnterlage(q.value(2).toString().trimmed());
                line->SetStichtag(q.value(3).toString().trimmed());
                line->SetKennzeichen(q.value(4).toString().trimmed());
                if (line->GetKennzeichen().compare(QLatin1String("J"), Qt::CaseInsensitive) == 0) {
                    line->SetStichtag(QStringLiteral("aktuell"));
                    current.emplace_back(list, line);
                }
                list->Add(line);
            },
            xBadUnterlagen);
        for (const auto &[list, line] : current) {
            const auto &lines = list->GetList();
            const auto same = std::find_if(lines.begin(), lines.end(), [&](const IBriefUnterlageRecordPtr &other) {
                return other != line && other->GetNameUnterlage() == line->GetNameUnterlage();
            });
            if (same == lines.end())
                continue;
            (*same)->SetStichtag(QStringLiteral("aktuell"));
            list->Remove(line);
        }
    } catch (const DatabaseError &) {
        FBriefeUnterlage.clear();
        xBadUnterlagen.clear();
        QueryBriefUnterlagen.close();
        throw;
    }
    return 1;
}

int TDataModuleHost::MainWidth(const QString &table, const QString &column)
{
    if (!DataModuleDaten || !DataModuleDaten->DatabaseDaten.isOpen())
        return 0;
    const kelmirad::TableInfo &info = DataModuleDaten->DatabaseDaten.tableInfo(table);
    const int at = info.indexOf(column);
    return at < 0 ? 0 : info.columns[at].length;
}

QString TDataModuleHost::BadValueText(const QString &table, int row, const QString &column, const QVariant &value, const QString &problem)
{
    constexpr int Shown = 60;
    const QString text = value.toString();
    const QString shown = value.isNull() ? QStringLiteral("NULL")
                                         : QLatin1Char('"') + (text.size() > Shown ? text.left(Shown) + QStringLiteral("…") : text) + QLatin1Char('"');
    return QStringLiteral("Fehlerhafte Hostdaten in Tabelle \"%1\", Zeile %2, Spalte \"%3\", Wert %4: %5")
        .arg(table, QString::number(row), column, shown, problem);
}

TBriefUnterlagenList TDataModuleHost::GetBriefUnterlagen(const QString &briefName, const QString &persNr, const QDateTime &datum,
                                                         QString &key) const
{
    key = MakeBriefUnterlageKey(briefName, persNr, datum);
    TBriefUnterlagenList result = kelmirad::TWGList<IBriefUnterlageRecordPtr>::Create();
    const auto it = FBriefeUnterlage.constFind(key);
    if (it != FBriefeUnterlage.constEnd())
        result->Assign(it.value());
    return result;
}

void TDataModuleHost::ReleaseBriefeUnterlagen()
{
    FBriefeUnterlage.clear();
    xBadUnterlagen.clear();
}
