#pragma once

#include "clsBerater.h"
#include "clsGST.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// A node of the organisation tree: a branch (kind 1) or an employee (kind 3) under it.
struct TOrgKey {
    enum TKind : int { Branch = 1, Employee = 3 };
    int kind = Branch;
    int gst = 0;
    int sc = 0;
    int bp = 0;
    bool operator==(const TOrgKey &other) const = default;
};
size_t qHash(const TOrgKey &key, size_t seed = 0);

struct TOrgNode {
    enum TIcon { IconBranch, IconEmployee, IconKeptOnImport };
    TOrgKey key;
    QString text;
    TIcon icon = IconBranch;
};

struct TOrgBranch {
    TOrgNode node;
    QList<TOrgNode> employees;
};

// The number dialog "Geschäftsstellennummer" without its window.
class TGSTAddNr {
public:
    enum class TResult { Ok, StayOpen };
    explicit TGSTAddNr(TclsGST &branches) : m_branches(branches) {}
    // Blank is 0. A branch that exists: the message naming it, and the dialog stays open.
    TResult OnOk(const QString &text);

    int xResultGST = 0;

private:
    TclsGST &m_branches;
};

// "Geschäftsstelle bearbeiten" without its window: OK stores the row, a new one appended.
class TGSTAdd {
public:
    explicit TGSTAdd(TclsGST &branches) : m_branches(branches) {}
    // False after the message when the row could not be stored (the dialog stays open).
    bool OnOk(const TGSTFullRec &row, bool isNew);

private:
    TclsGST &m_branches;
};

// "Mitarbeiter bearbeiten" without its window: the checks at OK in their order, then the row
// stored.
class TBeraterAdd {
public:
    enum class TResult { Ok, StayOpen, Cancel };
    enum TField { FieldNone, FieldEMail, FieldEMail2, FieldName };
    explicit TBeraterAdd(TBerater &employees) : m_employees(employees) {}
    // An error or "Abbrechen" in a question keeps the dialog open (xFocus names the field of a
    // question); a row that cannot be stored closes it with Cancel after its message.
    TResult OnOk(TBeraterFullRec &row);

    TField xFocus = FieldNone;

private:
    TBerater &m_employees;
};

// The dialogs the organisation window opens; each stores its row itself at OK.
class IOrganisationDialogs {
public:
    virtual ~IOrganisationDialogs() = default;
    // "Geschäftsstellennummer": true on OK with the number of a branch that does not exist.
    virtual bool GSTAddNr(int &gst) = 0;
    // "Geschäftsstelle bearbeiten": true when the row was stored.
    virtual bool GSTAdd(TGSTFullRec &row, bool isNew) = 0;
    // "Mitarbeiter bearbeiten": true when the row was stored.
    virtual bool BeraterAdd(TBeraterFullRec &row) = 0;
};

// The logic of "OE-Datenbank": the tree of branches and their employees, the current node and
// the commands on it. Messages go through the program's interaction, the number dialog of an
// employee through RunDialogs().
class TOrganisation {
public:
    TOrganisation(TclsGST &branches, TBerater &employees, IOrganisationDialogs &dialogs);

    static QString BranchText(const TGSTFullRec &row);
    // "GGG SS BB Name", with ", Vorname" when the first name is not blank.
    static QString EmployeeText(const TBeraterFullRec &row);
    static TOrgNode::TIcon EmployeeIcon(const TBeraterFullRec &row);

    // Reads both tables and builds the tree; the first node becomes the current one.
    void Load();
    const QList<TOrgBranch> &Branches() const { return m_branches; }
    std::optional<TOrgKey> Current() const { return m_current; }
    void Select(const TOrgKey &key) { m_current = key; }
    // "Berater kopieren" is only for an employee.
    bool CanCopy() const { return m_current && m_current->kind == TOrgKey::Employee; }

    // Each true when the tree changed; the new or changed node is the current one.
    bool AddGST();
    bool AddBerater();
    bool CopyBerater();
    bool Edit();
    bool Delete();
    // "Suchen" asks for the surname part; "Weitersuchen" goes on with it. True when a node was
    // found (it becomes the current one).
    bool Search();
    bool SearchNext();

    QString xSuchName;
    QSet<TOrgKey> xAlreadyFound;

private:
    TOrgBranch *branchOf(int gst);
    TOrgNode *node(const TOrgKey &key);
    // Asks for a new employee number in the branch; false when cancelled.
    bool askNumber(int gst, int sc, int &newSc, int &newBp);
    // Lets the edit dialog finish a stored new row: the node on OK, else the row deleted again.
    bool finishNew(TBeraterFullRec &row);
    // Letters of the employee as adviser or clerk; -1 when they cannot be counted.
    int letterCount(int beraternr) const;
    bool deleteEmployee(const TOrgKey &key);
    bool deleteBranch(const TOrgKey &key);
    bool runSearch(bool next);

    TclsGST &m_gst;
    TBerater &m_berater;
    IOrganisationDialogs &m_dialogs;
    QList<TOrgBranch> m_branches;
    std::optional<TOrgKey> m_current;
};
