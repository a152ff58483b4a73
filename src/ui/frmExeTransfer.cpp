/*
 * Carries values both ways between the controls of a two-page dialog and xLogic, a
 * TExecuteTransfer that takes the decisions. SetMode, showEvent and OnOk each begin with
 * ReadControls, so the logic works on what is on the screen; the first two end with ShowLogic,
 * which writes the result back. A field that ReadControls copies is therefore overwritten if it is
 * changed in xLogic without a following ShowLogic.
 */
#include "frmExeTransfer.h"

#include "Clock.h"
#include "frmDatum123.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// The combo box belongs to the group box around it, and the group box to the parent, so the caller
// keeps only a pointer and deletes nothing.
QComboBox *printerBox(const QString &name, const QString &group, QWidget *parent, QVBoxLayout *layout)
{
    auto *frame = new QGroupBox(group, parent);
    auto *frameLayout = new QVBoxLayout(frame);
    auto *box = new QComboBox(frame);
    box->setObjectName(name);
    frameLayout->addWidget(box);
    layout->addWidget(frame);
    return box;
}

void showCheck(QCheckBox *box, const TCheckState &state)
{
    box->setChecked(state.checked);
    box->setEnabled(state.enabled);
}

// Clearing first keeps repeated calls from adding the printers again. With the list "A", "B" and
// the printer "B" the index becomes 1.
void showPrinter(QComboBox *box, const QStringList &printers, const QString &printer)
{
    box->clear();
    box->addItems(printers);
    // A name that is not in the list gives -1, which clears the selection. This is needed because
    // Qt selects the first entry when items are added to an empty box.
    box->setCurrentIndex(int(printers.indexOf(printer)));
}

// Counterpart of showPrinter: no selection is read as an empty name.
QString chosenPrinter(const QComboBox *box)
{
    return box->currentIndex() >= 0 ? box->currentText() : QString();
}

} // namespace

TFormExecuteTransfer::TFormExecuteTransfer(QWidget *parent) : TModalDialog(parent, QStringLiteral("Datenübernahme/Druck"))
{
    setObjectName(QStringLiteral("FormExecuteTransfer"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    TabUebernahme = new QWidget(PageControl);
    auto *uebernahme = new QVBoxLayout(TabUebernahme);
    auto *name = new QFormLayout;
    edAktionName = new QLineEdit(TabUebernahme);
    edAktionName->setObjectName(QStringLiteral("edAktionName"));
    name->addRow(QStringLiteral("Name der Aktion"), edAktionName);
    uebernahme->addLayout(name);
    CheckBoxEinzel = checkBox(QStringLiteral("CheckBoxEinzel"), QStringLiteral("Einzelbriefe übernehmen"), TabUebernahme);
    CheckBoxSammel = checkBox(QStringLiteral("CheckBoxSammel"), QStringLiteral("Sammelbriefe übernehmen"), TabUebernahme);
    cbDBCompress = checkBox(QStringLiteral("cbDBCompress"), QStringLiteral("Datenbanken vor dem Lauf bereinigen"), TabUebernahme);
    uebernahme->addWidget(CheckBoxEinzel);
    uebernahme->addWidget(CheckBoxSammel);
    uebernahme->addWidget(cbDBCompress);
    FrameDatumExecute = new TFrameDatum(TabUebernahme);
    FrameDatumExecute->setObjectName(QStringLiteral("FrameDatumExecute"));
    uebernahme->addWidget(FrameDatumExecute);
    uebernahme->addStretch(1);
    PageControl->addTab(TabUebernahme, QStringLiteral("Übernahme"));

    TabDrucken = new QWidget(PageControl);
    auto *drucken = new QVBoxLayout(TabDrucken);
    CheckBoxPrintAnhang = checkBox(QStringLiteral("CheckBoxPrintAnhang"), QStringLiteral("Anhänge drucken"), TabDrucken);
    CheckBoxPrintTrenn = checkBox(QStringLiteral("CheckBoxPrintTrenn"), QStringLiteral("Trennblätter drucken"), TabDrucken);
    cbPrintEinlieferungsschein =
        checkBox(QStringLiteral("cbPrintEinlieferungsschein"), QStringLiteral("Summenblatt Aktion drucken"), TabDrucken);
    cbPrintBriefe = checkBox(QStringLiteral("cbPrintBriefe"), QStringLiteral("Briefe drucken"), TabDrucken);
    drucken->addWidget(CheckBoxPrintAnhang);
    drucken->addWidget(CheckBoxPrintTrenn);
    drucken->addWidget(cbPrintEinlieferungsschein);
    drucken->addWidget(cbPrintBriefe);
    ComboBoxPrinter1 = printerBox(QStringLiteral("ComboBoxPrinter1"), QStringLiteral("Drucker für Briefpapier"), TabDrucken, drucken);
    ComboBoxPrinter2 = printerBox(QStringLiteral("ComboBoxPrinter2"), QStringLiteral("Drucker für Anhänge"), TabDrucken, drucken);
    drucken->addStretch(1);
    PageControl->addTab(TabDrucken, QStringLiteral("Drucken"));

    Contents()->addWidget(PageControl);
    setMinimumWidth(440);
    // Has to come last, because SetMode goes through ReadControls and ShowLogic, which use every
    // control created above. This first pass copies the blank state of the new controls into
    // xLogic.
    SetMode(TExecuteTransfer::mTransfer);
}

void TFormExecuteTransfer::SetMode(int mode)
{
    // Entries are taken over before the mode changes, since ShowLogic rewrites all controls and
    // would otherwise put back older values.
    ReadControls();
    xLogic.SetMode(mode);
    ShowLogic();
}

void TFormExecuteTransfer::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Running OnShow again then would restart the logic in the middle of the user's
    // input.
    if (event->spontaneous())
        return;
    ReadControls();
    xLogic.OnShow(kelmirad::programClock().now().date());
    ShowLogic();
}

bool TFormExecuteTransfer::OnOk()
{
    ReadControls();
    if (xLogic.OnOk())
        return true;
    // After a refusal the logic's copy of the dates holds in xFocus which date is to get the
    // focus. The controls are not rewritten, so the user's input stays.
    FrameDatumExecute->FocusDate(xLogic.FrameDatumExecute.xFocus);
    return false;
}

void TFormExecuteTransfer::ShowLogic()
{
    setWindowTitle(xLogic.xCaption);
    SetHelpContext(xLogic.xHelpContext);
    PageControl->setTabVisible(PageControl->indexOf(TabUebernahme), xLogic.xUebernahmeVisible);
    PageControl->setTabVisible(PageControl->indexOf(TabDrucken), xLogic.xDruckenVisible);
    // The page is chosen after the visibility is set, because hiding the current tab makes Qt
    // switch to another one.
    PageControl->setCurrentWidget(xLogic.xActivePage == TExecuteTransfer::pageDrucken ? TabDrucken : TabUebernahme);
    edAktionName->setText(xLogic.edAktionName);
    showCheck(CheckBoxEinzel, xLogic.CheckBoxEinzel);
    showCheck(CheckBoxSammel, xLogic.CheckBoxSammel);
    showCheck(cbDBCompress, xLogic.cbDBCompress);
    showCheck(CheckBoxPrintAnhang, xLogic.CheckBoxPrintAnhang);
    showCheck(CheckBoxPrintTrenn, xLogic.CheckBoxPrintTrenn);
    showCheck(cbPrintEinlieferungsschein, xLogic.cbPrintEinlieferungsschein);
    showCheck(cbPrintBriefe, xLogic.cbPrintBriefe);
    // Both boxes are filled from the same printer list and differ only in the selected name.
    showPrinter(ComboBoxPrinter1, xLogic.xPrinters, xLogic.ComboBoxPrinter1);
    showPrinter(ComboBoxPrinter2, xLogic.xPrinters, xLogic.ComboBoxPrinter2);
    FrameDatumExecute->ShowValues(xLogic.FrameDatumExecute);
}

// Takes over only what the user can change: texts, check marks, printers, dates and the open page.
// The enabled flags, the caption and the tab visibility go one way, from the logic to the window.
void TFormExecuteTransfer::ReadControls()
{
    xLogic.edAktionName = edAktionName->text();
    xLogic.CheckBoxEinzel.checked = CheckBoxEinzel->isChecked();
    xLogic.CheckBoxSammel.checked = CheckBoxSammel->isChecked();
    xLogic.cbDBCompress.checked = cbDBCompress->isChecked();
    xLogic.CheckBoxPrintAnhang.checked = CheckBoxPrintAnhang->isChecked();
    xLogic.CheckBoxPrintTrenn.checked = CheckBoxPrintTrenn->isChecked();
    xLogic.cbPrintEinlieferungsschein.checked = cbPrintEinlieferungsschein->isChecked();
    xLogic.cbPrintBriefe.checked = cbPrintBriefe->isChecked();
    xLogic.ComboBoxPrinter1 = chosenPrinter(ComboBoxPrinter1);
    xLogic.ComboBoxPrinter2 = chosenPrinter(ComboBoxPrinter2);
    xLogic.FrameDatumExecute = FrameDatumExecute->Values();
    // Whatever page is not TabDrucken counts as the "Übernahme" page.
    xLogic.xActivePage = PageControl->currentWidget() == TabDrucken ? TExecuteTransfer::pageDrucken : TExecuteTransfer::pageUebernahme;
}
