/*
 * Builds the data-center tree from the stored letters and keeps its counters, texts and pictures
 * up to date afterwards. Reset names the runs and PushOrder the levels, outermost first; FillTree
 * then reads the letters and the rows of each level, hangs every letter that passes the filter
 * below its path of level nodes, adds up, sorts, prunes and hands the finished root to the model.
 * FillDokKunde hangs the customers below a single letter. BlockUnBlock and AddToParents carry
 * later changes up to the ancestors. Filter and sort order come from the program-wide FilterRec
 * and SortRec, read at the moment of use.
 */
#include "clsDCTree.h"

#include "CentralVar.h"
#include "Database.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "MessageSink.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsError.h"
#include "clsIni.h"
#include "tools.h"

#include <QDir>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <optional>

using kelmirad::Database;
using kelmirad::DatabaseError;

TDCTree *DCTree = nullptr;

namespace {

constexpr int UnitDCTree = 26;
// Can stand in SortRec in place of a column name; SortColumns skips it.
const QString NoSort = QStringLiteral("<keine Sortierung>");
// A reserved customer key: a DokumentKunde row with this key needs no row in Kunde. FillDokKunde
// compares it as exact text.
const QString MarkerCustomer = QStringLiteral("0001-01-01-00.00.00.020000");

// A count of 3 gives "?,?,?". A count of 0 gives an empty text and so an empty IN list, which is
// why the callers leave early when they have no numbers.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Keeps the order and the count of the numbers, so the list fits a placeholders() list made from
// the same size.
QVariantList bound(const QList<int> &numbers)
{
    QVariantList values;
    for (const int n : numbers)
        values << n;
    return values;
}

// Orders two column values alike on both databases: empty values first, numbers and dates by
// value, texts without regard to case and then by their letters.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool nullA = a.isNull() || !a.isValid();
    const bool nullB = b.isNull() || !b.isValid();
    // Two empty values count as equal, so the next sort column or the key decides between them.
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    // The type of a alone picks the comparison; b is converted to it. That works because both
    // values come from the same column.
    switch (a.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default: {
        const QString x = a.toString();
        const QString y = b.toString();
        // The second comparison only breaks ties: "abc" and "ABC" are equal when folded, and then
        // the capital letters come first by character code. Only identical texts yield 0.
        const int folded = x.compare(y, Qt::CaseInsensitive);
        return folded != 0 ? folded : x.compare(y);
    }
    }
}

// The picture a level node gets when it is created, before its counters are known. ImageFor
// replaces it later for the kinds it has a rule for; a recipient node has none there and keeps 7.
int initialImage(TDCGroup kind)
{
    switch (kind) {
    case gAktion:
        return 1;
    case gBerater:
    case gSachbearbeiter:
        return 2;
    case gEmpfaenger:
        return 7;
    case gVorlage:
        return 3;
    case gPapierkategorie:
        return 18;
    case gDokument:
        return 9;
    case gKunde:
        return 5;
    default:
        return 0;
    }
}

// How much of a node the status switches let through. The clean-up only asks whether this is zero,
// so a letter that is both printed and sent may count twice here without harm.
int shownCount(const TDCNoderec &rec)
{
    const TFilterrecord &f = CentralVar().FilterRec;
    int sum = 0;
    if (f.GedruckteAnzeigen)
        sum += rec.gedruckt;
    if (f.GesendetAnzeigen)
        sum += rec.gesendet;
    if (f.NichtDruckbareAnzeigen)
        sum += rec.geblockt;
    // Open letters are not counted on their own but derived: 10 letters with 4 printed, 1 blocked
    // and 2 sent leave 3. The lower bound of 0 is needed because one letter can carry two flags: 1
    // letter printed and sent would give -1.
    if (f.UnGedruckteAnzeigen)
        sum += std::max(0, rec.Anzahl - rec.gedruckt - rec.geblockt - rec.gesendet);
    return sum;
}

// Level nodes are created in the order in which their first letter turns up, so they are put into
// the order of ReadLevel's ranks afterwards.
void sortLevelChildren(TDCNode *node, const QHash<const TDCNode *, int> &rank)
{
    // Looking at the first child is enough, as the children of a node are either all of the next
    // level or all letters. Letters are left in the order of their ids.
    if (node->childCount() > 1 && IsDCLevel(node->child(0)->record().DCtyp)) {
        std::vector<std::unique_ptr<TDCNode>> children;
        // Ownership moves out of the node and back in, while the addresses stay the same; the rank
        // table is keyed by address and stays valid.
        while (node->hasChildren())
            children.push_back(node->takeChild(0));
        std::stable_sort(children.begin(), children.end(),
                         [&rank](const auto &a, const auto &b) { return rank.value(a.get()) < rank.value(b.get()); });
        for (auto &child : children)
            node->addChild(std::move(child));
    }
    for (int i = 0; i < node->childCount(); ++i)
        sortLevelChildren(node->child(i), rank);
}

// "Name, Vorname"; a company or a person without a first name is its name alone.
QString nameAndFirstName(const QString &name, const QString &vorname)
{
    // Trimming comes before the tests, so a name made of blanks counts as empty and leaves no
    // stray comma.
    const QString first = vorname.trimmed();
    const QString last = name.trimmed();
    return first.isEmpty() ? last : last.isEmpty() ? first : last + QStringLiteral(", ") + first;
}

QString beraterText(const QString &prefix, int gst, int sc, int bp, const QString &name, const QString &vorname)
{
    return prefix + BuildBeraterKey(gst, sc, bp) + QLatin1Char(' ') + nameAndFirstName(name, vorname);
}

} // namespace

TDCTree::TDCTree(Database &db) : m_db(db) {}

// Must come before PushOrder, since it drops the levels pushed earlier. The model may be null:
// FillTree then does its work and returns 1, but the nodes it built are freed at its end.
int TDCTree::Reset(TDCTreeModel *model, const QStringList &runs)
{
    m_model = model;
    if (m_model)
        m_model->clear();
    m_cnOrder = 0;
    xActionSelect = runs;
    return 1;
}

// The first kind pushed becomes the outermost level. When all MaxLevels places are taken the call
// returns -1 and leaves the order as it was.
int TDCTree::PushOrder(TDCGroup kind)
{
    if (m_cnOrder >= MaxLevels)
        return -1;
    m_order[size_t(m_cnOrder++)] = kind;
    return 1;
}

bool TDCTree::IsAktionAktiv(int aktionsnummer) const
{
    for (const QString &entry : xActionSelect) {
        bool ok = false;
        const int number = entry.trimmed().toInt(&ok);
        // toInt yields 0 for a text that is no number, which would match a run 0; such an entry
        // counts as -1 instead.
        if ((ok ? number : -1) == aktionsnummer)
            return true;
    }
    return false;
}

// The selection as distinct numbers in their given order: "5", " 5", "x", "7" gives 5 and 7. An
// empty result makes ReadLetters and ReadLevel return nothing without asking the database.
QList<int> TDCTree::SelectedRuns() const
{
    QList<int> runs;
    for (const QString &entry : xActionSelect) {
        bool ok = false;
        const int number = entry.trimmed().toInt(&ok);
        if (ok && !runs.contains(number))
            runs << number;
    }
    return runs;
}

// A letter has to pass every filter that is switched on; a filter that is off lets everything
// through. A list filter that is on with an empty list rejects every letter.
bool TDCTree::CheckFilter(const Letter &letter) const
{
    const TFilterrecord &f = CentralVar().FilterRec;
    if (f.DatumFilter) {
        // Both bounds are whole days: "bis" takes in the letters of that day.
        const QDateTime from(f.DatumVon.date(), QTime(0, 0));
        // An upper bound of 31 March becomes "before 1 April, 00:00", so a letter made on 31 March
        // at 23:59 is still taken.
        const QDateTime toExclusive(f.DatumBis.date().addDays(1), QTime(0, 0));
        if (letter.erzeugtAm < from || letter.erzeugtAm >= toExclusive)
            return false;
    }
    // Compares by value, so blanks around an entry do not matter, and an entry that is no number
    // matches nothing.
    const auto inList = [](const QStringList &list, int number) {
        return std::any_of(list.begin(), list.end(), [number](const QString &entry) {
            bool ok = false;
            const int value = entry.trimmed().toInt(&ok);
            return ok && value == number;
        });
    };
    if (f.BeraterFilter && !inList(f.Berater, letter.berater))
        return false;
    if (f.SBFilter && !inList(f.SB, letter.sb))
        return false;
    if (f.VorlageFilter && !f.Vorlage.contains(QString::number(letter.vorlage)))
        return false;
    // One matching switch is enough: a letter that is both printed and sent shows when either kind
    // is wanted. A letter counts as open only when it carries none of the three flags.
    const bool status = (!letter.printed && !letter.sent && !letter.blocked && f.UnGedruckteAnzeigen) || (letter.printed && f.GedruckteAnzeigen)
                        || (letter.sent && f.GesendetAnzeigen) || (letter.blocked && f.NichtDruckbareAnzeigen);
    return status && IsAktionAktiv(letter.run);
}

// Returns the columns in order of precedence; the single descending flag holds for all of them. A
// kind without sort settings, such as the paper category, gets an empty list, and ReadLevel then
// orders by key alone.
QStringList TDCTree::SortColumns(TDCGroup kind, bool &descending)
{
    const TSortRecord &s = CentralVar().SortRec;
    QString table;
    QStringList wanted;
    descending = false;
    // The stored count is capped at 3 because the array holds three names; a count of 0 or less
    // takes none.
    const auto takeList = [&wanted](const std::array<QString, 3> &columns, int count) {
        for (int i = 0; i < std::min(count, 3); ++i)
            wanted << columns[size_t(i)].trimmed();
    };
    switch (kind) {
    case gAktion:
        table = QStringLiteral("Aktion");
        wanted << s.AktionSort.trimmed();
        descending = s.AktionSortDesc;
        break;
    case gBerater:
        table = QStringLiteral("Berater");
        takeList(s.BeraterSort, s.BeraterSortCn);
        descending = s.BeraterSortDesc;
        break;
    case gSachbearbeiter:
        table = QStringLiteral("Berater");
        takeList(s.SBSort, s.SBSortCn);
        descending = s.SBSortDesc;
        break;
    case gEmpfaenger:
        table = QStringLiteral("Empfaenger");
        takeList(s.EmpfSort, s.EmpfSortCn);
        descending = s.EmpfSortDesc;
        break;
    case gVorlage:
        table = QStringLiteral("Vorlage");
        wanted << s.VorlageSort.trimmed();
        descending = s.VorlageSortDesc;
        break;
    default:
        return {};
    }
    // Only real columns of the table: a stored name that is none is passed over.
    const kelmirad::TableInfo &info = m_db.tableInfo(table);
    QStringList columns;
    for (const QString &column : wanted) {
        if (column.isEmpty() || column == NoSort)
            continue;
        // The names go into the SQL text as they are, so the table's own spelling is returned and
        // not the stored text. A column chosen twice is taken once, at its first place.
        const int index = info.indexOf(column);
        if (index >= 0 && !columns.contains(info.columns[index].name, Qt::CaseInsensitive))
            columns << info.columns[index].name;
    }
    return columns;
}

// Tells nodes of one level apart below the same parent. ReadLevel builds its keys in the same
// form, and FillTree finds the row of a letter only when both texts are equal, so the two must be
// changed together.
QString TDCTree::KeyOf(TDCGroup kind, const Letter &letter)
{
    switch (kind) {
    case gAktion:
        return QString::number(letter.run);
    case gBerater:
        return QString::number(letter.berater);
    case gSachbearbeiter:
        return QString::number(letter.sb);
    case gEmpfaenger:
        // The separator keeps the two parts apart: without it "12" with "3" and "1" with "23"
        // would give the same key.
        return letter.persnr + QChar(0x1f) + letter.adressid;
    case gVorlage:
        return QString::number(letter.vorlage);
    case gPapierkategorie:
        return QString::number(letter.papkat);
    default:
        return {};
    }
}

// Adds the key of one level and leaves the others alone. FillTree calls it from the top down on
// one filter, so a node on the third level carries its own key and those of the two levels above
// it.
void TDCTree::SetKey(TDCGroup kind, const Letter &letter, TDCFilter &filter)
{
    switch (kind) {
    case gAktion:
        filter.aktionsnr = letter.run;
        break;
    case gBerater:
        filter.beraternr = letter.berater;
        break;
    case gSachbearbeiter:
        filter.sbnr = letter.sb;
        break;
    case gEmpfaenger:
        filter.empfpersnr = letter.persnr;
        filter.empfadressid = letter.adressid;
        break;
    case gVorlage:
        filter.vorlagenr = letter.vorlage;
        break;
    case gPapierkategorie:
        filter.papkat = letter.papkat;
        break;
    default:
        break;
    }
}

// Reads all letters of the runs without applying the filter, which is CheckFilter's task. The
// order by DokumentID is the order in which the letters later stand below their node.
QList<TDCTree::Letter> TDCTree::ReadLetters(const QList<int> &runs)
{
    QList<Letter> letters;
    if (runs.isEmpty())
        return letters;
    const QString sql =
        QStringLiteral("SELECT d.DokumentID, d.Aktionsnummer, d.Beraternr, d.Sachbearbeiternr, d.Vorlagenr, d.IDPapierkategorie, "
                       "d.EmpfPersnr, d.EmpfAdressID, d.Gedruckt, d.EMailGesendet, d.NichtDruckbar, d.ErzeugtAm, "
                       "e.Nachname, e.Vorname, e.Personennummer "
                       "FROM Dokument d LEFT JOIN Empfaenger e ON e.EmpfPersnr=d.EmpfPersnr AND e.EmpfAdressID=d.EmpfAdressID "
                       "WHERE d.Aktionsnummer IN (%1) ORDER BY d.DokumentID")
            .arg(placeholders(int(runs.size())));
    QSqlQuery rows = m_db.exec(sql, bound(runs));
    while (rows.next()) {
        Letter l;
        l.id = rows.value(0).toInt();
        l.run = rows.value(1).toInt();
        l.berater = rows.value(2).toInt();
        l.sb = rows.value(3).toInt();
        l.vorlage = rows.value(4).toInt();
        l.papkat = rows.value(5).toInt();
        l.persnr = rows.value(6).toString();
        l.adressid = rows.value(7).toString();
        // The flags and the date are brought to one type first, so the code that follows does not
        // depend on how the database delivers them.
        l.printed = Database::normalise(rows.value(8), QMetaType::Bool).toBool();
        l.sent = Database::normalise(rows.value(9), QMetaType::Bool).toBool();
        l.blocked = Database::normalise(rows.value(10), QMetaType::Bool).toBool();
        l.erzeugtAm = Database::normalise(rows.value(11), QMetaType::QDateTime).toDateTime();
        if (!rows.value(12).isNull() || !rows.value(13).isNull())
            l.name = nameAndFirstName(rows.value(12).toString(), rows.value(13).toString());
        l.personennummer = rows.value(14).toString().trimmed().toLongLong();
        letters << l;
    }
    return letters;
}

// Fetches the rows that the letters of the runs refer to, orders them in memory and returns them
// by key with their rank. Sorting here and not in SQL gives the same order on both databases. A
// failing query throws and is handled in FillTree.
TDCTree::LevelRows TDCTree::ReadLevel(TDCGroup kind, const QList<int> &runs)
{
    LevelRows result;
    if (runs.isEmpty())
        return result;
    QString table;
    QStringList keys;
    QStringList columns;
    QString restriction;
    // Each restriction below contains this list exactly once, so the run numbers are bound once.
    const QString inRuns = QStringLiteral("(%1)").arg(placeholders(int(runs.size())));
    // The three places are the key column of the level's table, the matching column of Dokument
    // and the list of runs.
    const QString inLetters = QStringLiteral(" WHERE t.%1 IN (SELECT DISTINCT d.%2 FROM Dokument d WHERE d.Aktionsnummer IN %3)");
    switch (kind) {
    case gAktion:
        table = QStringLiteral("Aktion");
        keys = {QStringLiteral("Aktionsnummer")};
        columns = {QStringLiteral("Datum"), QStringLiteral("Aktionname"), QStringLiteral("UserFolder")};
        restriction = QStringLiteral(" WHERE t.Aktionsnummer IN ") + inRuns;
        break;
    case gBerater:
    case gSachbearbeiter:
        table = QStringLiteral("Berater");
        keys = {QStringLiteral("Beraternr")};
        columns = {QStringLiteral("Ber_Name"), QStringLiteral("Ber_Vorname"), QStringLiteral("EMPF_GST"), QStringLiteral("EMPF_SC"),
                   QStringLiteral("EMPF_BP")};
        // Advisers and clerks come from the same table; only the column of Dokument that refers to
        // it differs.
        restriction = inLetters
                          .arg(QStringLiteral("Beraternr"), kind == gBerater ? QStringLiteral("Beraternr") : QStringLiteral("Sachbearbeiternr"), inRuns);
        break;
    case gEmpfaenger:
        table = QStringLiteral("Empfaenger");
        keys = {QStringLiteral("EmpfPersnr"), QStringLiteral("EmpfAdressID")};
        columns = {QStringLiteral("Nachname"), QStringLiteral("Vorname"), QStringLiteral("Personennummer")};
        // A recipient is identified by two columns, which the single-column IN of the other kinds
        // cannot express. Joining the distinct pairs returns a recipient once, however many
        // letters he has.
        restriction = QStringLiteral(" INNER JOIN (SELECT DISTINCT d.EmpfPersnr, d.EmpfAdressID FROM Dokument d WHERE d.Aktionsnummer IN %1) tmp "
                                     "ON tmp.EmpfPersnr=t.EmpfPersnr AND tmp.EmpfAdressID=t.EmpfAdressID")
                          .arg(inRuns);
        break;
    case gVorlage:
        table = QStringLiteral("Vorlage");
        keys = {QStringLiteral("Vorlagenr")};
        columns = {QStringLiteral("Vorlagename")};
        restriction = inLetters.arg(QStringLiteral("Vorlagenr"), QStringLiteral("Vorlagenr"), inRuns);
        break;
    case gPapierkategorie:
        table = QStringLiteral("Papierkategorie");
        keys = {QStringLiteral("IDPapierkategorie")};
        columns = {QStringLiteral("Bezeichnung")};
        restriction = inLetters.arg(QStringLiteral("IDPapierkategorie"), QStringLiteral("IDPapierkategorie"), inRuns);
        break;
    default:
        return result;
    }
    bool descending = false;
    const QStringList sortColumns = SortColumns(kind, descending);
    QStringList select;
    // The order is keys, text columns, sort columns. The code below picks values by these
    // positions, so a new text column belongs at the end of its list. A column may appear twice,
    // once as text and once for sorting.
    for (const QString &c : keys + columns + sortColumns)
        select << QStringLiteral("t.") + c;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 t%3").arg(select.join(QLatin1Char(',')), table, restriction);
    DebugLine(sql);
    QSqlQuery query = m_db.exec(sql, bound(runs));

    const kelmirad::TableInfo &info = m_db.tableInfo(table);
    const QStringList all = keys + columns + sortColumns;
    QList<QVector<QVariant>> rows;
    while (query.next()) {
        QVector<QVariant> row;
        for (int i = 0; i < all.size(); ++i) {
            const int index = info.indexOf(all[i]);
            row << (index >= 0 ? Database::normalise(query.value(i), info.columns[index].type) : query.value(i));
        }
        rows << row;
    }
    DebugLine(QString::number(rows.size()));
    // An adviser has 1 key and 5 text columns, so the sort values start at position 6.
    const int sortStart = int(keys.size() + columns.size());
    const int keyCount = int(keys.size());
    // The first sort column that differs decides. The keys break ties, so rows equal in all sort
    // columns still come in a fixed order.
    std::sort(rows.begin(), rows.end(), [&](const QVector<QVariant> &a, const QVector<QVariant> &b) {
        for (int i = sortStart; i < a.size(); ++i) {
            const int c = compareValues(a[i], b[i]);
            // Descending turns the sort columns only, which also puts empty values last; the keys
            // below stay ascending.
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        for (int i = 0; i < keyCount; ++i) {
            const int c = a[i].typeId() == QMetaType::QString ? a[i].toString().compare(b[i].toString()) : compareValues(a[i], b[i]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });

    int rank = 0;
    for (const QVector<QVariant> &row : rows) {
        LevelRow level;
        // The position after sorting, starting at 0; sortLevelChildren orders the nodes by it.
        level.rank = rank++;
        QString key;
        const auto text = [&row](int i) { return row[i].toString().trimmed(); };
        switch (kind) {
        case gAktion: {
            key = QString::number(row[0].toInt());
            level.text = QStringLiteral("Aktion: ") + key + QStringLiteral(" - ") + row[1].toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
            // A run without a name ends after its date, with no dangling dash.
            if (!text(2).isEmpty())
                level.text += QStringLiteral(" - ") + text(2);
            level.userFolder = text(3);
            break;
        }
        case gBerater:
        case gSachbearbeiter:
            key = QString::number(row[0].toInt());
            level.name = nameAndFirstName(text(1), text(2));
            level.text = beraterText(kind == gBerater ? QStringLiteral("Berater: ") : QStringLiteral("Sachbearbeiter: "), row[3].toInt(),
                                     row[4].toInt(), row[5].toInt(), text(1), text(2));
            break;
        case gEmpfaenger:
            // Left untrimmed on purpose of matching: KeyOf joins the raw values of the letter in
            // the same way.
            key = row[0].toString() + QChar(0x1f) + row[1].toString();
            level.name = nameAndFirstName(text(2), text(3));
            level.text = QStringLiteral("Empfänger: ") + level.name;
            level.persnr = text(4).toLongLong();
            break;
        case gVorlage:
            key = QString::number(row[0].toInt());
            level.text = QStringLiteral("Vorlage: ") + text(1);
            break;
        case gPapierkategorie:
            key = QString::number(row[0].toInt());
            level.name = text(1);
            level.text = QStringLiteral("Papierkategorie: ") + level.name;
            break;
        default:
            break;
        }
        // Should a key occur twice, the row with the lower rank stays.
        if (!result.contains(key))
            result.insert(key, level);
    }
    return result;
}

void TDCTree::DebugLine(const QString &line)
{
    if (xMemoLog && CentralVar().DebugMode)
        xMemoLog->appendLine(line);
}

void TDCTree::StepProgress()
{
    ++CnDok;
    if (!m_progress)
        return;
    // The number of nodes is not known beforehand, so the scale grows tenfold whenever it is
    // reached: at the tenth step the maximum goes from 10 to 100, at the hundredth to 1000.
    if (CnDok >= CnDokMax) {
        CnDokMax *= 10;
        m_progress->setMaximum(CnDokMax);
    }
    m_progress->setValue(CnDok);
}

// Returns 1, or -1 after a report. The new tree is built apart from the model and handed over in
// the last step, so a failure on the way never leaves a half-built tree in the model.
int TDCTree::FillTree()
{
    CnDok = 0;
    CnDokMax = 10;
    if (m_progress) {
        m_progress->setMaximum(CnDokMax);
        m_progress->setValue(0);
    }
    const QList<int> runs = SelectedRuns();
    QList<Letter> letters;
    std::vector<LevelRows> levels;
    try {
        // These reads take whole sets: the letters are joined with the recipients by hash, not row by row.
        const bool read = m_db.readWithoutNestedLoops([&] {
            letters = ReadLetters(runs);
            for (int level = 0; level < m_cnOrder; ++level) {
                try {
                    // Filled in step with m_order: levels[i] holds the rows for the kind
                    // m_order[i].
                    levels.push_back(ReadLevel(m_order[size_t(level)], runs));
                } catch (const DatabaseError &e) {
                    // A failure while reading the runs is reported here with its own number and
                    // then with the general one. Returning false instead of throwing keeps the
                    // outer handler from reporting it again.
                    if (m_order[size_t(level)] == gAktion) {
                        ReportFatal(UnitDCTree, 102, e.message());
                        ReportFatal(UnitDCTree, 101, QString());
                        return false;
                    }
                    throw;
                }
            }
            return true;
        });
        if (!read)
            return -1;
    } catch (const DatabaseError &e) {
        ReportFatal(UnitDCTree, 101, e.message());
        return -1;
    }

    const QString archive = SBIni ? SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed() : QString();
    auto root = std::make_unique<TDCNode>();
    // Keys are looked up per parent, so the same adviser below two runs gets two nodes, each with
    // its own counters.
    QHash<TDCNode *, QHash<QString, TDCNode *>> childByKey;
    QHash<const TDCNode *, int> rank;
    // Points into levels, which must not change while the letters are being placed.
    std::vector<const LevelRow *> path(static_cast<size_t>(m_cnOrder), nullptr);
    for (const Letter &letter : letters) {
        if (!CheckFilter(letter))
            continue;
        // All levels are checked before the first node is made; a letter dropped for a missing row
        // therefore leaves no empty branch behind.
        bool complete = true;
        for (int level = 0; level < m_cnOrder && complete; ++level) {
            const LevelRows &rows = levels[size_t(level)];
            const auto found = rows.constFind(KeyOf(m_order[size_t(level)], letter));
            // A key without its row has no node, as a join would drop it.
            complete = found != rows.constEnd();
            if (complete)
                path[size_t(level)] = &found.value();
        }
        if (!complete)
            continue;
        TDCNode *parent = root.get();
        TDCFilter filter;
        for (int level = 0; level < m_cnOrder; ++level) {
            const TDCGroup kind = m_order[size_t(level)];
            SetKey(kind, letter, filter);
            const QString key = KeyOf(kind, letter);
            TDCNode *node = childByKey[parent].value(key);
            if (!node) {
                const LevelRow &row = *path[size_t(level)];
                TDCNoderec rec;
                rec.Level = level;
                rec.Info = filter;
                rec.DCtyp = kind;
                rec.Name = row.name;
                rec.Persnr = row.persnr;
                node = parent->addChild(std::make_unique<TDCNode>(rec, row.text, initialImage(kind)));
                childByKey[parent].insert(key, node);
                rank.insert(node, row.rank);
                // Creates the folder of the run below the archive when its node is made: "a\b"
                // becomes the archive path followed by "/a/b". Existing folders do no harm, and
                // without an archive setting nothing is created.
                if (kind == gAktion && !archive.isEmpty() && !row.userFolder.isEmpty())
                    QDir().mkpath(archive + QLatin1Char('/') + QString(row.userFolder).replace(QLatin1Char('\\'), QLatin1Char('/')));
                // Progress counts the nodes of the lowest level, not the letters.
                if (level == m_cnOrder - 1)
                    StepProgress();
            }
            parent = node;
        }
        TDCNoderec rec;
        rec.Level = m_cnOrder;
        rec.Info = filter;
        // The template is set even when it is not one of the levels, so a letter node always knows
        // its template.
        rec.Info.vorlagenr = letter.vorlage;
        rec.DCtyp = gDokument;
        rec.Anzahl = 1;
        rec.gedruckt = letter.printed ? 1 : 0;
        rec.gesendet = letter.sent ? 1 : 0;
        rec.geblockt = letter.blocked ? 1 : 0;
        rec.dokID = letter.id;
        rec.EmpfPersNr = letter.persnr;
        rec.EmpfAdressID = letter.adressid;
        rec.Persnr = letter.personennummer;
        rec.Name = letter.name;
        auto doc = std::make_unique<TDCNode>(rec, QStringLiteral("Dokument: ") + QString::number(letter.id), 9);
        doc->setImage(ImageFor(rec, 9));
        parent->addChild(std::move(doc));
        // Each level node above the letter takes its numbers; the root is left out, as it only
        // holds the tree together.
        for (TDCNode *up = parent; up != root.get(); up = up->parent()) {
            TDCNoderec &counts = up->record();
            ++counts.Anzahl;
            counts.gedruckt += rec.gedruckt;
            counts.gesendet += rec.gesendet;
            counts.geblockt += rec.geblockt;
        }
    }
    sortLevelChildren(root.get(), rank);

    // Runs once the counters are final, since the picture depends on them. Letters already have
    // theirs.
    const std::function<void(TDCNode *)> images = [&images](TDCNode *node) {
        for (int i = 0; i < node->childCount(); ++i) {
            TDCNode *child = node->child(i);
            if (IsDCLevel(child->record().DCtyp)) {
                child->setImage(ImageFor(child->record(), child->image()));
                images(child);
            }
        }
    };
    images(root.get());
    try {
        // Comes after the sorting, so these nodes stand behind the ones with letters, and before
        // the clean-up, which skips them because of DontCleanup.
        AddAdvisersWithoutLetters(root.get());
    } catch (const DatabaseError &e) {
        ReportFatal(UnitDCTree, 101, e.message());
        return -1;
    }
    if (m_progress)
        m_progress->setValue(0);
    // The root does not belong to the model yet, so the nodes are changed directly.
    CleanUpChildren(root.get(), false);
    if (m_model)
        m_model->setRoot(std::move(root));
    return 1;
}

// Adds the advisers and clerks that FindBeraterOhneDok names, where the settings ask for them.
// Levels are handled from the top down, so an adviser added on one level is already a parent when
// a clerk level below it is reached.
void TDCTree::AddAdvisersWithoutLetters(TDCNode *root)
{
    for (int level = 0; level < m_cnOrder; ++level) {
        const TDCGroup kind = m_order[size_t(level)];
        if (kind != gBerater && kind != gSachbearbeiter)
            continue;
        const bool wanted = SBIni
                            && (kind == gBerater ? SBIni->xBaseSettings.xPrintBeraterlisteKD->ReadBoole()
                                                 : SBIni->xSBModulSettings.xSBListenKD->ReadBoole());
        if (!wanted || !cDokumentKunde)
            continue;
        // The parents of this level: the nodes one level up, or the top.
        std::vector<TDCNode *> parents{root};
        for (int depth = 0; depth < level; ++depth) {
            std::vector<TDCNode *> below;
            for (TDCNode *p : parents)
                for (int i = 0; i < p->childCount(); ++i)
                    if (IsDCLevel(p->child(i)->record().DCtyp))
                        below.push_back(p->child(i));
            parents.swap(below);
        }
        QHash<int, QStringList> perRun;
        QList<int> numbers;
        for (TDCNode *p : parents) {
            // Directly below the root there is no run to narrow the search, and -1 is passed in
            // its place.
            const int run = p == root ? -1 : p->record().Info.aktionsnr;
            // Several parents can belong to one run, for example the templates below it; the
            // search is made once per run and its result reused.
            if (!perRun.contains(run)) {
                const std::optional<QStringList> found = cDokumentKunde->FindBeraterOhneDok(run, kind == gBerater ? mDokKundeBerater : mDokKundeSB);
                // No value means the search failed, unlike an empty list. The exception ends the
                // fill through the handler in FillTree.
                if (!found)
                    throw DatabaseError(QStringLiteral("FindBeraterOhneDok"));
                perRun.insert(run, *found);
                // Collects the distinct numbers over all runs, so that one query below fetches all
                // names.
                for (const QString &n : *found)
                    if (!numbers.contains(n.toInt()))
                        numbers << n.toInt();
            }
        }
        if (numbers.isEmpty())
            continue;
        QHash<int, QStringList> known;   // number -> name, first name, gst, sc, bp
        QSqlQuery rows = m_db.exec(QStringLiteral("SELECT Beraternr, Ber_Name, Ber_Vorname, EMPF_GST, EMPF_SC, EMPF_BP FROM Berater WHERE Beraternr IN (%1)")
                                       .arg(placeholders(int(numbers.size()))),
                                   bound(numbers));
        while (rows.next())
            if (!known.contains(rows.value(0).toInt()))
                known.insert(rows.value(0).toInt(), {rows.value(1).toString().trimmed(), rows.value(2).toString().trimmed(), rows.value(3).toString(),
                                                     rows.value(4).toString(), rows.value(5).toString()});
        const QString prefix = kind == gBerater ? QStringLiteral("Berater: ") : QStringLiteral("Sachbearbeiter: ");
        for (TDCNode *p : parents) {
            const int run = p == root ? -1 : p->record().Info.aktionsnr;
            // Holds those who already have a node here and grows with each node added, so a number
            // listed twice is added once.
            QSet<int> shown;
            for (int i = 0; i < p->childCount(); ++i)
                shown.insert(kind == gBerater ? p->child(i)->record().Info.beraternr : p->child(i)->record().Info.sbnr);
            for (const QString &entry : perRun.value(run)) {
                const int number = entry.toInt();
                if (shown.contains(number))
                    continue;
                TDCNoderec rec;
                rec.Level = level;
                // Starts from the keys of the parent, so the node carries the same path as one
                // that came from a letter.
                rec.Info = p == root ? TDCFilter() : p->record().Info;
                (kind == gBerater ? rec.Info.beraternr : rec.Info.sbnr) = number;
                rec.DCtyp = kind;
                // The node has no letters, and with a count of 0 the clean-up would remove it.
                rec.DontCleanup = true;
                QString text;
                int image = 2;
                // A number without a row in Berater is still shown, with a text that says so and a
                // picture of its own.
                if (known.contains(number)) {
                    const QStringList &b = known[number];
                    rec.Name = nameAndFirstName(b[0], b[1]);
                    text = beraterText(prefix, b[2].toInt(), b[3].toInt(), b[4].toInt(), b[0], b[1]);
                } else {
                    rec.Name = QStringLiteral(">> Berater nicht vorhanden <<");
                    text = prefix + QString::number(number) + QStringLiteral(" - >> nicht vorhanden <<");
                    image = 21;
                }
                p->addChild(std::make_unique<TDCNode>(rec, text, image));
                shown.insert(number);
            }
        }
    }
}

// Chooses the picture from the counters alone; a kind without a rule keeps its current one.
int TDCTree::ImageFor(const TDCNoderec &rec, int current)
{
    const int a = rec.Anzahl;
    const int p = rec.gedruckt;
    const int s = rec.gesendet;
    const int b = rec.geblockt;
    // With 5 letters, 2 printed, 1 sent and 1 blocked, one is left and the node is open. With 3
    // letters, 2 printed and 1 blocked, it is done. With 3 of 3 blocked, it is blocked.
    const int state = a == b ? 0 : (a - p - b - s > 0 ? 1 : 2);   // all blocked, open work, done
    const auto pick = [state](int blocked, int open, int done) { return state == 0 ? blocked : (state == 1 ? open : done); };
    switch (rec.DCtyp) {
    case gAktion:
        return pick(17, 1, 10);
    case gBerater:
    case gSachbearbeiter:
        return pick(15, 2, 11);
    case gVorlage:
        return pick(16, 3, 12);
    case gPapierkategorie:
        return pick(19, 18, 20);
    case gDokument:
        // Blocked goes before printed or sent when a letter is both.
        return b == 1 ? 13 : ((p == 1 || s == 1) ? 14 : 9);
    case gKunde:
        return b <= 0 ? 5 : 16;
    default:
        return current;
    }
}

void TDCTree::Changed(TDCNode *node)
{
    if (m_model)
        m_model->changed(node);
}

int TDCTree::UpdateNode(TDCNode *node)
{
    const int image = ImageFor(node->record(), node->image());
    if (m_model)
        m_model->setImage(node, image);
    else
        node->setImage(image);
    return 1;
}

// Takes signed differences: -1 printed means one letter fewer counts as printed. The number of
// letters and the texts stay as they are.
int TDCTree::UpdateParents(TDCNode *node, int printedDelta, int blockedDelta, int sentDelta)
{
    // Stops below the root, which has no parent and keeps no counters.
    for (TDCNode *up = node->parent(); up && up->parent(); up = up->parent()) {
        up->record().gedruckt += printedDelta;
        up->record().geblockt += blockedDelta;
        up->record().gesendet += sentDelta;
        UpdateNode(up);
    }
    return 1;
}

// Adds the counters of the node to its ancestors with sign 1 and takes them off with -1. The node
// must still hang on its parent during the call, as the way up starts there.
void TDCTree::AddToParents(TDCNode *node, int sign)
{
    const TDCNoderec delta = node->record();
    for (TDCNode *up = node->parent(); up && up->parent(); up = up->parent()) {
        TDCNoderec &rec = up->record();
        const int before = rec.Anzahl;
        rec.Anzahl += sign * delta.Anzahl;
        rec.gedruckt += sign * delta.gedruckt;
        rec.gesendet += sign * delta.gesendet;
        rec.geblockt += sign * delta.geblockt;
        // The count the clean-up appended, if any, gives way to the new one.
        QString text = up->text();
        // The old count has to be known to find the text to replace: with 5 letters before and one
        // taken off, a trailing " (5)" becomes " (4)". From 1 to 0 the count disappears
        // altogether.
        const QString shown = QStringLiteral(" (") + QString::number(before) + QLatin1Char(')');
        if (before > 0 && text.endsWith(shown))
            text.chop(shown.size());
        if (rec.Anzahl > 0)
            text += QStringLiteral(" (") + QString::number(rec.Anzahl) + QLatin1Char(')');
        if (m_model)
            m_model->setText(up, text);
        else
            up->setText(text);
        UpdateNode(up);
    }
}

// Without a node the whole tree of the model is cleaned; without a model as well, nothing happens.
void TDCTree::CleanUp(TDCNode *node)
{
    CleanUpChildren(node ? node : (m_model ? m_model->root() : nullptr), true);
}

// Removes the level nodes that have nothing to show under the current status switches and appends
// the number of letters to the text of the others. With onModel the changes go through the model,
// otherwise straight to the nodes.
void TDCTree::CleanUpChildren(TDCNode *node, bool onModel)
{
    if (!node)
        return;
    // The index moves on only when the child stays; after a removal the next sibling has taken its
    // place.
    for (int i = 0; i < node->childCount();) {
        TDCNode *child = node->child(i);
        const TDCNoderec &rec = child->record();
        // Letters, customers and the advisers without letters stay untouched, and so does whatever
        // hangs below them.
        if (rec.DontCleanup || !IsDCLevel(rec.DCtyp)) {
            ++i;
            continue;
        }
        if (rec.Anzahl != 0 && shownCount(rec) != 0) {
            const QString text = child->text() + QStringLiteral(" (") + QString::number(rec.Anzahl) + QLatin1Char(')');
            if (onModel && m_model)
                m_model->setText(child, text);
            else
                child->setText(text);
            CleanUpChildren(child, onModel);
            ++i;
        } else if (onModel && m_model) {
            m_model->removeNode(child);
        } else {
            // The returned owner is not kept, which frees the node and all below it.
            node->takeChild(i);
        }
    }
}

// Blocks or releases a letter, a customer or everything below a level node. The three differences
// start at 0 and afterwards hold what changed in the letters, for the caller to use.
int TDCTree::BlockUnBlock(TDCNode *node, bool block, int &printedDelta, int &blockedDelta, int &sentDelta)
{
    printedDelta = 0;
    blockedDelta = 0;
    sentDelta = 0;
    // The only customer of a letter stands for the whole letter, so the letter itself is blocked
    // or released in his place.
    if (node->parent() && node->parent()->record().DCtyp == gDokument && node->parent()->childCount() < 2)
        node = node->parent();
    // What was changed before a failure (a report raised midway) shows in the ancestors too.
    const auto ancestors = qScopeGuard([&] { UpdateParents(node, printedDelta, blockedDelta, sentDelta); });
    return BlockUnBlockIntern(node, block, printedDelta, blockedDelta, sentDelta);
}

// The recursive part: it changes the node and what lies below it and adds the differences to the
// caller's sums. The ancestors above the starting node are left to BlockUnBlock.
int TDCTree::BlockUnBlockIntern(TDCNode *node, bool block, int &printedDelta, int &blockedDelta, int &sentDelta)
{
    TDCNoderec &rec = node->record();
    // The node counts what its letters changed on every way out, also when a letter below it
    // fails midway, and hands it up: the tree keeps showing what the database holds.
    int printed = 0;
    int blocked = 0;
    int sent = 0;
    const auto counted = qScopeGuard([&] {
        // The flag of a customer is set directly below and is no sum over letters.
        rec.geblockt += rec.DCtyp == gKunde ? 0 : blocked;
        rec.gedruckt += printed;
        rec.gesendet += sent;
        UpdateNode(node);
        printedDelta += printed;
        blockedDelta += blocked;
        sentDelta += sent;
    });
    if (rec.DCtyp == gDokument) {
        if (!cDokument)
            return -1;
        // A letter already in the wanted state is not written again and adds nothing to the
        // differences.
        if (block ? rec.geblockt == 1 : rec.geblockt == 0)
            return 1;
        if (cDokument->UpdateBlock(rec.dokID, block) < 0)
            return -1;
        // Set as soon as the database has taken the change, so it is still counted when the call
        // to SetHasChanged further down fails.
        blocked = block ? 1 : -1;
        // Both directions take the letter out of the printed ones: blocking a printed letter gives
        // +1 blocked and -1 printed.
        if (rec.gedruckt == 1)
            printed = -1;
        // Blocking clears the sent flag as well.
        if (block && rec.gesendet == 1)
            sent = -1;
        if (!block && cDokument->SetHasChanged(rec.dokID, true) < 0)
            return -1;
    } else if (rec.DCtyp == gKunde) {
        if (!cDokumentKunde || !cDokument)
            return -1;
        try {
            cDokumentKunde->UpdateBlock(rec.dokID, rec.dokLnr, block);
        } catch (const DatabaseError &e) {
            return ReportFatal(UnitDCTree, 105, e.message());
        }
        // Only the customer's own node shows this; the differences stay 0, because the counters
        // above count blocked letters and not blocked customers.
        rec.geblockt = block ? 1 : 0;
        if (cDokument->SetHasChanged(rec.dokID, true) < 0)
            return -1;
    } else {
        for (int i = 0; i < node->childCount(); ++i)
            if (BlockUnBlockIntern(node->child(i), block, printed, blocked, sent) < 0)
                return -1;
    }
    return 1;
}

// Appends one node per DokumentKunde row below the letter and returns 1, or the result of
// ReportFatal when the read fails or a customer is missing. Nodes added before a missing customer
// is met stay in place.
int TDCTree::FillDokKunde(int level, TDCNode *docNode, const TDCFilter &filter)
{
    const int dokID = docNode->record().dokID;
    struct Row {
        int lnr;
        QString key;
        bool blocked;
        bool found;
        QString vorname, nachname, namenserw;
    };
    QList<Row> rows;
    try {
        // The outer join also returns rows whose customer does not exist; the empty k.KundePersnr
        // marks them, so they can be reported instead of silently left out.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT dk.DokumentKundeLnr, dk.KundePersnr, dk.NichtDruckbar, k.KundePersnr, k.Vorname, k.Nachname, k.Namenserw "
                                               "FROM DokumentKunde dk LEFT JOIN Kunde k ON k.KundePersnr=dk.KundePersnr "
                                               "WHERE dk.DokumentID=? ORDER BY dk.DokumentKundeLnr"),
                                {dokID});
        while (q.next())
            rows << Row{q.value(0).toInt(),
                        q.value(1).toString().trimmed(),
                        Database::normalise(q.value(2), QMetaType::Bool).toBool(),
                        !q.value(3).isNull(),
                        q.value(4).toString().trimmed(),
                        q.value(5).toString().trimmed(),
                        q.value(6).toString().trimmed()};
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDCTree, 104, e.message());
    }
    for (const Row &row : rows) {
        TDCNoderec rec;
        rec.Level = level;
        rec.Info = filter;
        rec.DCtyp = gKunde;
        rec.Anzahl = 1;
        rec.geblockt = row.blocked ? 1 : 0;
        rec.dokID = dokID;
        rec.dokLnr = row.lnr;
        // The marker row stands for the recipient, who is his own customer.
        QString text = QStringLiteral("Kunde: Empfänger selbst");
        // Tested before the check for a missing customer, because the marker does not need a row
        // in Kunde.
        if (row.key != MarkerCustomer) {
            if (!row.found)
                return ReportFatal(UnitDCTree, 103, row.key);
            // Trimming after each step keeps a missing first name, last name or addition from
            // leaving extra blanks.
            text = QStringLiteral("Kunde: ") + ((row.vorname + QLatin1Char(' ') + row.nachname).trimmed() + QLatin1Char(' ') + row.namenserw).trimmed();
            rec.Name = nameAndFirstName(row.nachname, row.vorname);
        }
        auto node = std::make_unique<TDCNode>(rec, text, row.blocked ? 16 : 5);
        // The letter may belong to a tree that is not in the model; the child is then hung on the
        // node directly.
        if (m_model && m_model->indexOf(docNode).isValid())
            m_model->appendChild(docNode, std::move(node));
        else
            docNode->addChild(std::move(node));
    }
    return 1;
}
