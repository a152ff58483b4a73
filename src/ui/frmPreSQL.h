#pragma once

#include "uModalDialog.h"
#include "uPreSQLExecute.h"
#include "uPreSQLRules.h"

#include <QDialog>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;
class QToolButton;
class TclsPreSQL;
class TDataModuleHost;

// One pre-SQL rule in its controls: read-only under the rule list, editable in the editor.
class TFramePreSQLSingle : public QWidget {
    Q_OBJECT
public:
    TFramePreSQLSingle(TPreSQLRuleList &rules, QWidget *parent = nullptr);

    // Shows the rule; a missing one is reported and nothing is shown. Always 1.
    int LoadData(int lnr);
    // Stores the rule as the controls hold it: 1; 0 when an active rule cannot run (the reason in
    // `refusal`); -1 when storing failed.
    int SaveData(QString &refusal);
    int ClearData();
    TPreSQLRec Rule() const;

    QWidget *Panel = nullptr;
    QLabel *LabelLnr = nullptr;
    QCheckBox *CheckActive = nullptr;
    QComboBox *ComboField1 = nullptr;
    QComboBox *ComboOp1 = nullptr;
    QLineEdit *EditVal1 = nullptr;
    QComboBox *ComboLink = nullptr;
    QComboBox *ComboField2 = nullptr;
    QComboBox *ComboOp2 = nullptr;
    QLineEdit *EditVal2 = nullptr;
    QComboBox *ComboTarget = nullptr;
    QLineEdit *EditTarget = nullptr;
    QCheckBox *CheckReplace = nullptr;
    QLineEdit *EditReplace = nullptr;

private:
    TPreSQLRuleList &m_rules;
};

// "Regel bearbeiten": one rule in its controls, stored at "OK".
class TFormPreSQLEdit : public TModalDialog {
    Q_OBJECT
public:
    TFormPreSQLEdit(TPreSQLRuleList &rules, QWidget *parent = nullptr);

    TFramePreSQLSingle *Frame = nullptr;

protected:
    // Stays open, saying why, while the rule cannot be stored.
    bool OnOk() override;
};

// "Vorschau SQL-Verarbeitung": the rows of a host letter table that a rule's condition selects.
class TFormPreSQLPreview : public QDialog {
    Q_OBJECT
public:
    TFormPreSQLPreview(TclsPreSQL &rules, TDataModuleHost &host, QWidget *parent = nullptr);

    // 1 with the rows shown, -1 after the report.
    int DoPreView(int lnr);

    QLabel *LabelRegel = nullptr;
    QLabel *LabelDatensaetze = nullptr;
    QLabel *LabelSQL = nullptr;
    QTableView *Grid = nullptr;
    QRadioButton *RadioEinzel = nullptr;
    QRadioButton *RadioSammel = nullptr;

private:
    TPreSQLPreview m_preview;
};

// "SQL-Regeln": the lines of a rule run, with the buttons of the mode.
class TFormPreSQLResult : public QDialog {
    Q_OBJECT
public:
    enum TModeBtn { mYesNo = 0, mYesNoCancel = 1, mClose = 2 };
    // The dialog's results; Escape and the close box give Cancel.
    enum TResult { rCancel = QDialog::Rejected, rOk = QDialog::Accepted, rYes = 6, rNo = 7 };

    explicit TFormPreSQLResult(QWidget *parent = nullptr);
    // Any value outside TModeBtn changes nothing.
    void SetMode(int mode);
    int ModeBtn() const { return m_mode; }

    QPlainTextEdit *MemoLog = nullptr;
    QPushButton *ButtonYes = nullptr;
    QPushButton *ButtonNo = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonClose = nullptr;

private:
    int m_mode = mClose;
};

// The result dialog asking before the active rules run ("SQL ausführen", the run's phase 1a).
class TPreSQLResultDialog : public IPreSQLResultDialog {
public:
    explicit TPreSQLResultDialog(QWidget *parent) : m_parent(parent) {}
    kelmirad::Interaction::Answer AskExecute(const QStringList &log, bool withCancel) override;

private:
    QWidget *m_parent;
};

// The rule list of the "SQL" page: tool bar, context menu, move buttons, the list and the
// selected rule read-only below it. Each action stores at once.
class TFramePreSQL : public QWidget {
    Q_OBJECT
public:
    TFramePreSQL(TclsPreSQL &rules, TDataModuleHost &host, QWidget *parent = nullptr);

    // Fills the list from the rule table: 1 when it is empty, 0 otherwise.
    int ListAll();
    // The rule number of the selected row, 0 when the row holds none.
    int SelectedLnr() const;
    void SelectRow(int row);

    void NewRule();
    void EditRule();
    void DeleteRule();
    void TestRule();
    void ApplyRule();
    void MoveUp();
    void MoveDown();

    QTableWidget *Grid = nullptr;
    TFramePreSQLSingle *Single = nullptr;
    QAction *ActionNeu = nullptr;
    QAction *ActionEdit = nullptr;
    QAction *ActionDelete = nullptr;
    QAction *ActionTest = nullptr;
    QAction *ActionApply = nullptr;
    QToolButton *ButtonUp = nullptr;
    QToolButton *ButtonDown = nullptr;

private:
    void ShowSelected();
    void Move(int direction);
    // Opens the editor on the rule: true after "OK".
    bool Edit(int lnr);

    TclsPreSQL &m_rules;
    TDataModuleHost &m_host;
    TPreSQLRuleList m_list;
    QList<int> m_lnrs;
};
