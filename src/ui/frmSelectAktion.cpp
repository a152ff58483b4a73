/*
 * Shows the entries of xLogic and hands the selected row numbers back to it on OK. The check box
 * and each non-spontaneous show refill the list, which drops the earlier selection. Rows serve as
 * indexes, so the list must stay in the order of xItems.
 */
#include "frmSelectAktion.h"

#include <QCheckBox>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>

TFormSelectAktion::TFormSelectAktion(QWidget *parent) : TModalDialog(parent, QStringLiteral("Aktion wählen"))
{
    setObjectName(QStringLiteral("FormSelectAktion"));
    SetHelpContext(TSelectAktion::HelpContext);
    ListBoxAktionen = new QListWidget(this);
    ListBoxAktionen->setObjectName(QStringLiteral("ListBoxAktionen"));
    ListBoxAktionen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cbOnlyFehler = new QCheckBox(QStringLiteral("Aktionen anzeigen, die nicht korrekt beendet wurden"), this);
    cbOnlyFehler->setObjectName(QStringLiteral("cbOnlyFehler"));
    Contents()->addWidget(ListBoxAktionen, 1);
    Contents()->addWidget(cbOnlyFehler);
    connect(cbOnlyFehler, &QCheckBox::toggled, this, &TFormSelectAktion::Fill);
    connect(ListBoxAktionen, &QListWidget::itemDoubleClicked, this, &TFormSelectAktion::accept);
    resize(420, 360);
}

int TFormSelectAktion::MyShowModal(const QString &caption)
{
    setWindowTitle(caption);
    return exec();
}

void TFormSelectAktion::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    // Spontaneous events come from the window system, for example after restoring a minimised
    // window; refilling then would lose the user's selection.
    if (!event->spontaneous())
        Fill();
}

void TFormSelectAktion::Fill()
{
    xLogic.cbOnlyFehler = cbOnlyFehler->isChecked();
    xLogic.Fill();
    ListBoxAktionen->clear();
    ListBoxAktionen->addItems(xLogic.xItems);
}

// Collects the rows in the order Qt returns the selection, which need not be top to bottom. An
// empty selection passes an empty list, and xLogic decides whether the dialog may close.
bool TFormSelectAktion::OnOk()
{
    QList<int> rows;
    for (const QListWidgetItem *item : ListBoxAktionen->selectedItems())
        rows << ListBoxAktionen->row(item);
    return xLogic.OnOk(rows);
}
