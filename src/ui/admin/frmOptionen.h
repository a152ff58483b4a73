/*
 * Declares the modal options dialog: its load, store and check methods, its click and change
 * handlers, and its controls as public pointers that are null until something assigns them. Values
 * pass through the controls in both directions, while the system password sits in a private field
 * with a read-only getter. A failed check is described by a text, a page number and a control.
 */
#pragma once

#include "uModalDialog.h"

// Forward declarations are enough for the pointers below; a source file that works with the
// controls has to include their Qt headers itself.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;
class QTabWidget;

// "Optionen": the tenant's settings of this workstation (databases, document engine, timing and
// debugging aids, slow-run monitor, import field list, test tenants). It works without a database:
// controls of what is not there yet are disabled and not written.
class TFormOptionen : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormOptionen(QWidget *parent = nullptr);
    ~TFormOptionen() override;

    void LoadValues();
    void StoreValues();
    // First failing check wins: its message, its page in front, its control focused.
    bool ValidateData();

    void btnSetSystemPasswordClick();
    void btnRemoveSystemPasswordClick();
    void OnChangeCnMandanten();
    void DbOpen();
    void btnExplorerStartenClick();
    void FieldsAdd();
    void FieldsRemove();

    QString SystemPassword() const { return FSystemPassword; }

    QTabWidget *Pages = nullptr;
    QTabWidget *DbPages = nullptr;
    QTabWidget *SystemPages = nullptr;
    QLineEdit *EditHostFile = nullptr;
    QLineEdit *EditTableEinzel = nullptr;
    QLineEdit *EditTableSammel = nullptr;
    QLineEdit *EditKundePrefix = nullptr;
    QButtonGroup *GroupDbType = nullptr;
    QLineEdit *EditMainFile = nullptr;
    QLineEdit *EditServer = nullptr;
    QSpinBox *SpinPort = nullptr;
    QLineEdit *EditSQLName = nullptr;
    QLineEdit *EditSQLUser = nullptr;
    QLineEdit *EditSQLPassword = nullptr;
    QLineEdit *EditWordReboot = nullptr;
    QCheckBox *CheckSmartCache = nullptr;
    QCheckBox *CheckWordVisible = nullptr;
    QCheckBox *CheckTurboMode = nullptr;
    QCheckBox *CheckPrintBackground = nullptr;
    QSpinBox *SpinOfficeProcesses = nullptr;
    QSpinBox *SpinOfficeFiles = nullptr;
    QCheckBox *CheckPerfMode = nullptr;
    QCheckBox *CheckTimeLog = nullptr;
    QCheckBox *CheckDebugDialog = nullptr;
    QSpinBox *SpinSlowMotion = nullptr;
    QCheckBox *CheckDumpOn = nullptr;
    QSpinBox *SpinDumpCode = nullptr;
    QComboBox *ComboDbOpen = nullptr;
    QListWidget *ListFields = nullptr;
    QLineEdit *EditField = nullptr;
    QCheckBox *CheckPanic = nullptr;
    QLineEdit *EditPanicWindow = nullptr;
    QLineEdit *EditPanicGood = nullptr;
    QLineEdit *EditPanicWarn = nullptr;
    QCheckBox *CheckFernwartung = nullptr;
    QCheckBox *CheckReformat = nullptr;
    QLineEdit *EditReformatTemplate = nullptr;
    QCheckBox *CheckProcessMessages = nullptr;
    QCheckBox *CheckSuppressLetters = nullptr;
    QCheckBox *CheckSuppressPrtMessage = nullptr;
    QLineEdit *EditSlowDownPrinting = nullptr;
    QSpinBox *SpinMandanten = nullptr;
    QTableWidget *GridMandanten = nullptr;

    // Unscoped, so a page converts to int without a cast: PageSystem reaches failCheck as 2.
    enum { PageDatenbanken = 0, PageSicherheit = 1, PageSystem = 2 };
    // These values overlap with the page numbers above, and since both turn into int the compiler
    // does not notice a mix-up. QButtonGroup reports -1 when no button is checked, which matches
    // neither value.
    enum { DbSQLite = 0, DbPostgreSQL = 1 };

protected:
    bool OnOk() override;
    // Qt sends this event again on later shows, so code run from here must bear repetition.
    void showEvent(QShowEvent *event) override;

private:
    void Formularstart();
    void OnChangedbType();
    // Returns nothing, so the calling check still has to return false itself.
    void failCheck(const QString &text, int page, QWidget *control);
    void showFolder(const QString &folder);

    // Starts empty; SystemPassword() returns a copy, so callers cannot change this field through
    // it.
    QString FSystemPassword;
    bool m_started = false;
};
