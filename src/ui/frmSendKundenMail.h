#pragma once

#include "uModalDialog.h"
#include "uSendKundenMail.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Mailversand" for customer mails: subject, body and date of the mails, the recipients grouped
// by adviser with their addresses and checks, the two filters and the count of ticked
// recipients. The logic lives in TSendKundenMailLogic; the window shows it and forwards clicks.
class Tfrm_SendKundenMail : public TModalDialog {
    Q_OBJECT
public:
    // Captions, and the names the column layout is stored under.
    static const QStringList Columns;
    static const QStringList ColumnNames;
    static const QString PlacementName;

    explicit Tfrm_SendKundenMail(QWidget *parent = nullptr);
    ~Tfrm_SendKundenMail() override;

    void Init(const TKundenMailInitInfo &info);
    void GetResult(TKundenMailSendInfo &result);
    TSendKundenMailLogic &Logic() { return FLogic; }

    // The recipient row of an init index, or null when it is not shown.
    QTreeWidgetItem *RecipientItem(int index) const;

    QLineEdit *edtSubject = nullptr;
    QPlainTextEdit *edtBody = nullptr;
    QDateEdit *edtDatum = nullptr;
    QCheckBox *cbEmpfOhne = nullptr;
    QCheckBox *cbEmpfInvalid = nullptr;
    QLabel *lblAnzEmpfaenger = nullptr;
    QTreeWidget *treeListBerater = nullptr;
    QToolButton *btnExpandAll = nullptr;
    QToolButton *btnCollapseAll = nullptr;
    QToolButton *btnSelectAll = nullptr;
    QToolButton *btnDeselectAll = nullptr;

protected:
    bool OnOk() override;
    void showEvent(QShowEvent *event) override;

private:
    void FillTree();
    void SyncChecks();
    void TakeControls();
    void UpdateActions();

    TSendKundenMailLogic FLogic;
    // Held while the window sets its own controls, so that they do not act.
    bool FLock = false;
    bool FShown = false;
};
