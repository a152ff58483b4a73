#pragma once

#include "uModalDialog.h"
#include "uSendMailLogic.h"
#include "uWGLock.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// "Mailversand": the user picks the advisers or clerks to mail and, for each, the lists and
// letters to send. The caller creates it, calls Init, shows it modally and reads GetResult
// after OK. The logic is TSendMailLogic; this window shows its rows and hands it the clicks.
class Tfrm_SendMail : public TModalDialog {
    Q_OBJECT
public:
    enum Column {
        colBezeichnung,
        colSendMitarbeiterliste,
        colSendDokumente,
        colLastMail,
        colLastListe,
        colLastDocument,
        colInfo,
        colEMailAdress1,
        colCountDocuments,
        ColumnCount
    };

    explicit Tfrm_SendMail(QWidget *parent = nullptr);
    ~Tfrm_SendMail() override;

    void Init(const TMailInitInfo &info);
    void GetResult(TMailSendInfo &result);

    // A check-box cell's value: 1 ticked, -1 not ticked, 0 mixed; none where no box is drawn.
    static int CheckValue(const QTreeWidgetItem *item, int column);

    QLineEdit *edtSubject = nullptr;
    QPlainTextEdit *edtBody = nullptr;
    QDateEdit *edtDatum = nullptr;
    QTreeWidget *treeListBerater = nullptr;
    QCheckBox *cbSendDocumentsAsPDF = nullptr;
    QAction *actExpandAll = nullptr;
    QAction *actCollapseAll = nullptr;
    QAction *actSelectAll = nullptr;
    QAction *actDeselectAll = nullptr;

protected:
    bool OnOk() override;
    void showEvent(QShowEvent *event) override;

private:
    void TakeControls();
    void FillTree();
    // Writes a person's row and its letters from the logic, under the lock.
    void ShowPerson(int person);
    void OnItemChanged(QTreeWidgetItem *item, int column);
    void UpdateActions();

    TSendMailLogic m_logic;
    std::shared_ptr<kelmirad::IWGLock> FDokumentCheckLock = kelmirad::TWGLock::Create();
    bool m_placed = false;
};
