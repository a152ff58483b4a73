#pragma once

#include "uModalDialog.h"
#include "uOrganisation.h"
#include "uSignatureFiles.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

// One branch: its number in the head ("OE") and its texts, each edit no longer than its column.
class TFrameGST : public QWidget {
    Q_OBJECT
public:
    explicit TFrameGST(QWidget *parent = nullptr);

    void Show(const TGSTFullRec &row);
    // The edits into the row; the number stays.
    void Read(TGSTFullRec &row) const;
    void SetReadOnly(bool readOnly);

    QLabel *LabelOE = nullptr;
    QHash<QString, QLineEdit *> Edits;
};

// One employee: page "Daten" with the OE, the texts and the signature page "Unterschrift", page
// "Optionen" with the three switches. The four signature edits share a context menu acting on
// the Word signature edit that has the focus.
class TFrameBerater : public QWidget {
    Q_OBJECT
public:
    explicit TFrameBerater(QWidget *parent = nullptr);

    void Show(const TBeraterFullRec &row);
    // The edits and switches into the row; the OE stays.
    void Read(TBeraterFullRec &row) const;
    void SetReadOnly(bool readOnly);
    void SetBrowseEnabled(bool enabled);
    QLineEdit *Edit(const QString &column) const { return Edits.value(column); }

    // The context menu's actions.
    void SignatureNew();
    void SignatureEdit();
    void SignatureDelete();
    void SignatureChoose();

    // Shows "Dokument anlegen"; replaced by tests.
    TSignatureFiles::CreateDocument CreateDocument;

    QTabWidget *Pages = nullptr;
    QTabWidget *DataPages = nullptr;
    QLabel *LabelGST = nullptr;
    QLabel *LabelSC = nullptr;
    QLabel *LabelBP = nullptr;
    QHash<QString, QLineEdit *> Edits;
    QList<QToolButton *> BrowseButtons;
    QCheckBox *CheckSuppressSachbearbeiter = nullptr;
    QCheckBox *CheckSuppressForBerater = nullptr;
    QCheckBox *CheckDoNotRefresh = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *signaturePage();
    // The Word signature edit that has the focus, or none.
    QLineEdit *m_focusedSignature = nullptr;
};

// "Geschäftsstellennummer": the number of a new branch; OK refuses one that exists.
class TFormGSTAddNr : public TModalDialog {
    Q_OBJECT
public:
    TFormGSTAddNr(TclsGST &branches, QWidget *parent = nullptr);
    // -1 unless OK; on OK the number.
    int MyShowModal(int &gst);

    QLineEdit *EditGST = nullptr;
    TGSTAddNr xLogic;

protected:
    bool OnOk() override;
};

// "Geschäftsstelle bearbeiten": OK stores the branch (a new one appended) and stays open while
// that fails.
class TFormGSTAdd : public TModalDialog {
    Q_OBJECT
public:
    TFormGSTAdd(TclsGST &branches, QWidget *parent = nullptr);
    void Prepare(const TGSTFullRec &row, bool isNew);
    // The dialog's result; after OK the row as stored.
    int MyShowModal(TGSTFullRec &row, bool isNew);

    TFrameGST *Frame = nullptr;
    TGSTFullRec xRow;

protected:
    bool OnOk() override;

private:
    TGSTAdd m_logic;
    bool m_isNew = false;
};

// "Mitarbeiter bearbeiten": the employee's frame with the signature browse buttons; OK checks
// and stores the row.
class TFormBeraterAdd : public TModalDialog {
    Q_OBJECT
public:
    TFormBeraterAdd(TBerater &employees, QWidget *parent = nullptr);
    void Prepare(const TBeraterFullRec &row);
    // The dialog's result; after OK the row as stored.
    int MyShowModal(TBeraterFullRec &row);

    TFrameBerater *Frame = nullptr;
    TBeraterFullRec xRow;

protected:
    bool OnOk() override;

private:
    TBeraterAdd m_logic;
};

// The organisation window's dialogs as windows.
class TWidgetOrganisationDialogs : public IOrganisationDialogs {
public:
    TWidgetOrganisationDialogs(TclsGST &branches, TBerater &employees, QWidget *parent)
        : m_branches(branches), m_employees(employees), m_parent(parent)
    {
    }
    bool GSTAddNr(int &gst) override;
    bool GSTAdd(TGSTFullRec &row, bool isNew) override;
    bool BeraterAdd(TBeraterFullRec &row) override;

private:
    TclsGST &m_branches;
    TBerater &m_employees;
    QWidget *m_parent;
};
