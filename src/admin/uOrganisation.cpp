/*
 * Keeps a tree of branches and their employees in step with the database, and holds the checks
 * behind OK in the dialogs that edit them. Load() builds m_branches from both tables; after that a
 * command writes to the database first and then changes just the node concerned, without reading
 * everything again. m_current holds the selected key, not a pointer, so it survives changes to the
 * lists; editing, copying and deleting start from it. The search remembers its progress in
 * xAlreadyFound.
 */
#include "uOrganisation.h"

#include "Interaction.h"
#include "Database.h"
#include "DatabaseError.h"
#include "RecordSet.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsIniBase.h"
#include "tools.h"
#include "uMailUtilities.h"
#include "uQueryIntValue.h"
#include "uRunDialogs.h"

#include <QHash>

using kelmirad::interaction;

size_t qHash(const TOrgKey &key, size_t seed)
{
    // All four fields take part. A branch key has sc and bp 0, so only kind tells it from an
    // employee numbered gst, 0, 0.
    return qHashMulti(seed, key.kind, key.gst, key.sc, key.bp);
}

namespace {

TOrgKey employeeKey(const TBeraterRec &b)
{
    return {TOrgKey::Employee, b.gst, b.sc, b.bp};
}

TOrgNode employeeNode(const TBeraterFullRec &row)
{
    return {employeeKey(row.ber), TOrganisation::EmployeeText(row), TOrganisation::EmployeeIcon(row)};
}

TOrgNode branchNode(const TGSTFullRec &row)
{
    return {{TOrgKey::Branch, row.gst, 0, 0}, TOrganisation::BranchText(row), TOrgNode::IconBranch};
}

// An address the checks look at: not blank and not one of the bank's own mail system.
bool external(const QString &address)
{
    // False for a blank field, so an employee without a mail address passes both address checks.
    return !address.trimmed().isEmpty() && !TMailUtilities::IsInternalMailAdress(address);
}

QStringList allowedDomains()
{
    return SBIni ? SBIni->xMailSettings.xTargetDomains->xValMemo : QStringList();
}

const QString BackToInput = QStringLiteral("Mit 'OK' bestätigen oder 'Abbrechen' um zur Eingabe zurückzukehren.");

} // namespace

TGSTAddNr::TResult TGSTAddNr::OnOk(const QString &text)
{
    // Blank input stands for branch 0. Otherwise the text must yield a number of 0 or more, so
    // "-1" keeps the dialog open.
    const std::optional<int> number = text.trimmed().isEmpty() ? std::optional<int>(0) : IntValueFromText(text);
    if (!number || *number < 0) {
        interaction().error(QStringLiteral("Die Geschäftsstellennummer ist keine gültige Zahl."));
        return TResult::StayOpen;
    }
    TGSTFullRec existing;
    if (m_branches.ReadGSTRow(*number, existing) == 1) {
        interaction().error(QStringLiteral("Geschäftsstelle \n") + QString::number(*number) + QStringLiteral(" (") + existing.BezeichnungLang
                            + QStringLiteral(") \nbereits vorhanden."));
        return TResult::StayOpen;
    }
    xResultGST = *number;
    return TResult::Ok;
}

bool TGSTAdd::OnOk(const TGSTFullRec &row, bool isNew)
{
    // Any result but 1 counts as not saved. The inner block limits the quiet scope to the database
    // call, so the error message below is issued outside it.
    int result = -1;
    {
        // The dialog says what failed; the collector keeps the database's reason.
        const NonInteractiveScope quiet;
        result = isNew ? m_branches.AddGST(row) : m_branches.UpdateGST(row);
    }
    if (result == 1)
        return true;
    interaction().error(QStringLiteral("Geschäftstelle konnte nicht abgespeichert werden.\nEvtl. doppelte Geschäftstellennummer ?"));
    return false;
}

// Runs the hard format checks on both addresses before the questions, so nobody confirms an empty
// name only to be stopped by a malformed address. Whenever the dialog stays open, xFocus names the
// field to correct. Nothing is written until the checks are through, and a failed write returns
// Cancel, not StayOpen.
TBeraterAdd::TResult TBeraterAdd::OnOk(TBeraterFullRec &row)
{
    TBeraterRec &b = row.ber;
    xFocus = FieldNone;
    // Ties each address to its field and to the number used in the messages, so that both loops
    // treat the two addresses alike.
    const struct {
        const QString &address;
        TField field;
        const char *number;
    } addresses[] = {{b.EMail, FieldEMail, "1"}, {b.EMail2, FieldEMail2, "2"}};
    for (const auto &a : addresses) {
        if (external(a.address) && !TMailUtilities::IsMailAdressValid(a.address.trimmed())) {
            xFocus = a.field;
            interaction().error(QStringLiteral("Das Format der E-Mail Adresse %1 ist ungültig.").arg(QLatin1String(a.number)));
            return TResult::StayOpen;
        }
    }
    if (b.Name.trimmed().isEmpty() && !interaction().confirmOkCancel(QStringLiteral("Feld Nachname ist noch leer.\n") + BackToInput)) {
        xFocus = FieldName;
        return TResult::StayOpen;
    }
    const QStringList domains = allowedDomains();
    for (const auto &a : addresses) {
        // Asked separately for each external address outside the allowed domains; OK accepts that
        // address and moves on to the next.
        if (external(a.address) && !TMailUtilities::DoesMailAdressMatchAllowdDomains(a.address.trimmed(), domains)
            && !interaction().confirmOkCancel(QStringLiteral("Domäne der E-Mail %1 ist nicht als erlaubte Zieldomäne hinterlegt. ")
                                                  .arg(QLatin1String(a.number))
                                              + BackToInput)) {
            xFocus = a.field;
            return TResult::StayOpen;
        }
    }
    // Fills a blank user name from the name and the key in brackets. The row is changed in place,
    // so the caller's copy carries the new user name too.
    if (b.Username.trimmed().isEmpty())
        b.Username = b.Name + QStringLiteral(" (") + BuildBeraterKey(b.gst, b.sc, b.bp) + QLatin1Char(')');
    int result = -1;
    {
        const NonInteractiveScope quiet;
        result = m_employees.WriteBeraterRow(row);
    }
    if (result == 1)
        return TResult::Ok;
    interaction().error(QStringLiteral("Berater konnte nicht gespeichert werden."));
    return TResult::Cancel;
}

TOrganisation::TOrganisation(TclsGST &branches, TBerater &employees, IOrganisationDialogs &dialogs)
    : m_gst(branches), m_berater(employees), m_dialogs(dialogs)
{
}

QString TOrganisation::BranchText(const TGSTFullRec &row)
{
    return FillZero(row.gst, 3) + QLatin1Char(' ') + row.BezeichnungLang;
}

QString TOrganisation::EmployeeText(const TBeraterFullRec &row)
{
    const TBeraterRec &b = row.ber;
    // This text is also what runSearch() matches, so a search can hit the key or the first name as
    // well. Muster with the first name Anna gives the key followed by "Muster, Anna"; a blank
    // first name leaves out the comma.
    QString text = BuildBeraterKey(b.gst, b.sc, b.bp) + QLatin1Char(' ') + b.Name;
    if (!b.Vorname.trimmed().isEmpty())
        text += QStringLiteral(", ") + b.Vorname;
    return text;
}

TOrgNode::TIcon TOrganisation::EmployeeIcon(const TBeraterFullRec &row)
{
    return row.DoNotRefreshOnImport ? TOrgNode::IconKeptOnImport : TOrgNode::IconEmployee;
}

void TOrganisation::Load()
{
    m_branches.clear();
    xAlreadyFound.clear();
    // One read per table: the employees go under their branch in table order.
    QHash<int, int> index;
    // index maps a branch number to its position in m_branches. Positions stay right while the
    // list grows, whereas append() could leave pointers dangling.
    for (const TGSTFullRec &row : m_gst.AllRows()) {
        index.insert(row.gst, int(m_branches.size()));
        m_branches.append({branchNode(row), {}});
    }
    for (const TBeraterFullRec &row : m_berater.AllRows()) {
        const auto it = index.constFind(row.ber.gst);
        // An employee whose branch is not in the branch table is left out of the tree.
        if (it != index.cend())
            m_branches[*it].employees.append(employeeNode(row));
    }
    m_current.reset();
    if (!m_branches.isEmpty())
        m_current = m_branches.first().node.key;
}

TOrgBranch *TOrganisation::branchOf(int gst)
{
    // The pointer leads into m_branches and is good only until branches are added or removed; the
    // same goes for the result of node().
    for (TOrgBranch &branch : m_branches)
        if (branch.node.key.gst == gst)
            return &branch;
    return nullptr;
}

TOrgNode *TOrganisation::node(const TOrgKey &key)
{
    TOrgBranch *branch = branchOf(key.gst);
    if (!branch)
        return nullptr;
    if (key.kind == TOrgKey::Branch)
        return &branch->node;
    for (TOrgNode &employee : branch->employees)
        if (employee.key == key)
            return &employee;
    return nullptr;
}

bool TOrganisation::AddGST()
{
    TGSTFullRec row;
    if (!m_dialogs.GSTAddNr(row.gst))
        return false;
    // The row is written only at the edit dialog's OK: a cancelled new branch leaves nothing.
    if (!m_dialogs.GSTAdd(row, true))
        return false;
    // Goes to the end of the list; the next Load() puts it into table order.
    m_branches.append({branchNode(row), {}});
    m_current = m_branches.last().node.key;
    return true;
}

bool TOrganisation::askNumber(int gst, int sc, int &newSc, int &newBp)
{
    // Works on local copies, so a cancelled dialog leaves newSc and newBp untouched. The branch
    // number is not handed back: callers go on with the one they passed in.
    int g = gst;
    int s = sc;
    int p = -1;
    if (!RunDialogs().BeraterAddNr(QStringLiteral("Mitarbeiter anlegen"), mGSTReadOnly, mErrOnExist, g, s, p, true, true, true))
        return false;
    newSc = s;
    newBp = p;
    return true;
}

bool TOrganisation::finishNew(TBeraterFullRec &row)
{
    // Both callers have already stored the row by now, so declining the dialog has to delete it
    // again.
    if (!m_dialogs.BeraterAdd(row)) {
        m_berater.DeleteBerater(row.ber.gst, row.ber.sc, row.ber.bp);
        return false;
    }
    TOrgBranch *branch = branchOf(row.ber.gst);
    if (!branch)
        return false;
    branch->employees.append(employeeNode(row));
    m_current = employeeKey(row.ber);
    return true;
}

bool TOrganisation::AddBerater()
{
    if (m_branches.isEmpty()) {
        interaction().warning(QStringLiteral("Bitte erst eine Geschäftstelle anlegen."));
        return false;
    }
    // A selected employee leads to its own branch, and no selection to the first one, which exists
    // because of the check above.
    const int gst = m_current ? m_current->gst : m_branches.first().node.key.gst;
    int sc = -1;
    int bp = -1;
    if (!askNumber(gst, -1, sc, bp))
        return false;
    TGSTFullRec branch;
    if (m_gst.ReadGSTRow(gst, branch) != 1) {
        interaction().error(QStringLiteral("Geschäftsstelle ") + QString::number(gst) + QStringLiteral(" nicht gefunden."));
        return false;
    }
    TBeraterFullRec row;
    row.ber.gst = gst;
    row.ber.sc = sc;
    row.ber.bp = bp;
    row.ber.Telefon = branch.Telefon;
    row.ber.Telefax = branch.Fax;
    bool isNew = false;
    // Stores the bare record, then reads it back so that the dialog gets the full row as the
    // database holds it.
    if (m_berater.PutBerater(row.ber, true, isNew, false) < 0 || m_berater.ReadBeraterRow(gst, sc, bp, row) != 1)
        return false;
    return finishNew(row);
}

bool TOrganisation::CopyBerater()
{
    if (!CanCopy())
        return false;
    // CanCopy() has to guarantee a selection, because m_current is dereferenced here without a
    // test of its own.
    const TOrgKey old = *m_current;
    int sc = -1;
    int bp = -1;
    if (!askNumber(old.gst, old.sc, sc, bp))
        return false;
    // Filled twice: first with the old employee, then with the new one, which is the row
    // finishNew() must get. The calls below signal success differently: ReadBeraterRow() with 1,
    // CopyBerater() with 0.
    TBeraterFullRec row;
    // Read first: the copy finds the old employee on the query, which an earlier command may
    // have left on another row.
    if (m_berater.ReadBeraterRow(old.gst, old.sc, old.bp, row) != 1
        || m_berater.CopyBerater(TBerater::CalcBeraterNr(old.gst, old.sc, old.bp), TBerater::CalcBeraterNr(old.gst, sc, bp)) != 0
        || m_berater.ReadBeraterRow(old.gst, sc, bp, row) != 1)
        return false;
    // A cancelled copy is deleted again, as a cancelled new employee is.
    return finishNew(row);
}

bool TOrganisation::Edit()
{
    if (!m_current)
        return false;
    const TOrgKey key = *m_current;
    // Looked up before the dialog opens, so a key that is not in the tree ends here. The node is
    // replaced only after the dialog's OK, which brings a changed name or icon into the tree
    // without a reload.
    TOrgNode *shown = node(key);
    if (!shown)
        return false;
    if (key.kind == TOrgKey::Branch) {
        TGSTFullRec row;
        if (m_gst.ReadGSTRow(key.gst, row) != 1 || !m_dialogs.GSTAdd(row, false))
            return false;
        *shown = branchNode(row);
        return true;
    }
    TBeraterFullRec row;
    if (m_berater.ReadBeraterRow(key.gst, key.sc, key.bp, row) != 1 || !m_dialogs.BeraterAdd(row))
        return false;
    *shown = employeeNode(row);
    return true;
}

int TOrganisation::letterCount(int beraternr) const
{
    try {
        // The number is bound twice, once for each role. A letter naming the employee in both
        // roles still counts once, because the OR matches the row a single time.
        QSqlQuery q = m_berater.Query().database().exec(QStringLiteral("SELECT COUNT(*) FROM Dokument WHERE Beraternr = ? OR Sachbearbeiternr = ?"),
                                                        {beraternr, beraternr});
        return q.next() ? q.value(0).toInt() : -1;
    } catch (const kelmirad::DatabaseError &) {
        return -1;
    }
}

bool TOrganisation::deleteEmployee(const TOrgKey &key)
{
    const TOrgNode *shown = node(key);
    if (!interaction().confirm(QStringLiteral("Sind Sie sicher, dass Sie den Mitarbeiter ") + (shown ? shown->text : BuildBeraterKey(key.gst, key.sc, key.bp))
                                   + QStringLiteral(" löschen wollen ?"),
                               kelmirad::Interaction::QuestionType::Warning))
        return false;
    // The warning about letters only where there are some (or they could not be counted).
    if (letterCount(TBerater::CalcBeraterNr(key.gst, key.sc, key.bp)) != 0
        && !interaction().confirm(QStringLiteral("ACHTUNG: Das Löschen von Mitarbeitern, denen bereits Briefe zugeordnet sind, kann zu "
                                                 "Dateninkonsistenzen führen.\n\nSind Sie wirklich sicher, dass Sie den Mitarbeiter "
                                                 "löschen möchten?"),
                                  kelmirad::Interaction::QuestionType::Warning))
        return false;
    int result = -1;
    {
        const NonInteractiveScope quiet;
        result = m_berater.DeleteBerater(key.gst, key.sc, key.bp);
    }
    // 1 means deleted, 0 not found and a negative value failed. Unless it is 1, the node stays in
    // the tree and the selection does not move.
    if (result == 0)
        interaction().error(QStringLiteral("Zu löschenden Mitarbeiter nicht gefunden."));
    else if (result < 0)
        interaction().error(QStringLiteral("Mitarbeiter konnte nicht gelöscht werden."));
    if (result != 1)
        return false;
    TOrgBranch *branch = branchOf(key.gst);
    // key refers to the value inside m_current, because Delete() passes *m_current. The node must
    // therefore go before m_current is set to the branch; the other way round, the lambda would
    // compare with the branch's key and remove nothing.
    branch->employees.removeIf([&key](const TOrgNode &n) { return n.key == key; });
    m_current = branch->node.key;
    return true;
}

bool TOrganisation::deleteBranch(const TOrgKey &key)
{
    TOrgBranch *branch = branchOf(key.gst);
    // Goes by the employees held in the tree, without asking the database.
    if (!branch->employees.isEmpty()) {
        interaction().information(QStringLiteral("Geschäftsstelle mit Mitarbeitern kann nicht gelöscht werden."));
        return false;
    }
    if (!interaction().confirm(QStringLiteral("Sind Sie sicher, dass Sie diese Geschäftstelle löschen wollen ?"),
                               kelmirad::Interaction::QuestionType::Warning))
        return false;
    int result = -1;
    {
        const NonInteractiveScope quiet;
        result = m_gst.DeleteGST(key.gst);
    }
    // Only a negative result counts as failure: after 0 the node is taken out of the tree too,
    // unlike in deleteEmployee().
    if (result < 0) {
        interaction().error(QStringLiteral("Geschäftstelle konnte nicht gelöscht werden."));
        return false;
    }
    // The position is worked out before removeAt() makes the pointer invalid. Afterwards the
    // branch that moved up is selected, or else the last one: with three branches, removing
    // position 0 selects the new 0, and removing position 2 selects 1.
    const int at = int(branch - m_branches.data());
    m_branches.removeAt(at);
    // key must not be read from here on, since it refers to the value that reset() destroys.
    m_current.reset();
    if (!m_branches.isEmpty())
        m_current = m_branches[qMin(at, int(m_branches.size()) - 1)].node.key;
    return true;
}

bool TOrganisation::Delete()
{
    // Both delete methods use the result of branchOf() without a null test, so the key has to be
    // found in the tree first.
    if (!m_current || !node(*m_current))
        return false;
    return m_current->kind == TOrgKey::Employee ? deleteEmployee(*m_current) : deleteBranch(*m_current);
}

bool TOrganisation::Search()
{
    const std::optional<QString> text = interaction().askText(QStringLiteral("Mitarbeiter suchen"), QStringLiteral("Nachname Mitarbeiter"), xSuchName);
    if (!text)
        return false;
    xSuchName = *text;
    // Forgetting the earlier hits makes the search start again from the top.
    xAlreadyFound.clear();
    return runSearch(false);
}

bool TOrganisation::SearchNext()
{
    // With no search text there is nothing to continue, so the user is asked for one.
    if (xSuchName.isEmpty())
        return Search();
    return runSearch(true);
}

// Scans from the top on each call; xAlreadyFound moves it on by ruling out earlier hits. If branch
// "001 Nord" holds an employee Nordmann, the text "nord" selects the branch first, then the
// employee, and the third call reports no further entry. The set is kept at that point, so more
// calls give the same message until Search() or Load() clears it.
bool TOrganisation::runSearch(bool next)
{
    // Depth-first: a branch, then its employees, then the next branch.
    const auto hit = [this](const TOrgNode &n) {
        return !xAlreadyFound.contains(n.key) && n.text.contains(xSuchName, Qt::CaseInsensitive);
    };
    for (const TOrgBranch &branch : std::as_const(m_branches)) {
        const TOrgNode *found = hit(branch.node) ? &branch.node : nullptr;
        // Skipped when the branch itself is the hit; its employees get their turn in later calls.
        for (int i = 0; !found && i < branch.employees.size(); ++i)
            if (hit(branch.employees[i]))
                found = &branch.employees[i];
        if (found) {
            xAlreadyFound.insert(found->key);
            m_current = found->key;
            return true;
        }
    }
    interaction().information(next ? QStringLiteral("Kein weiterer Eintrag gefunden.") : QStringLiteral("Kein Eintrag gefunden."));
    return false;
}
