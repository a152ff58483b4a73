/*
 * Lets the user pick one archived run from a list and shows the details of the current row in
 * read-only fields. Execute fills the list, runs the dialog and returns the row, which is also the
 * index into the given items; ShowInfo follows the row changes.
 */
#include "frmArchivImport.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>

TFormArchivImport::TFormArchivImport(QWidget *parent) : TModalDialog(parent, QStringLiteral("Archive einlesen"))
{
    setObjectName(QStringLiteral("FormArchivImport"));
    SetHelpContext(56200);
    ListBoxArchive = new QListWidget(this);
    ListBoxArchive->setObjectName(QStringLiteral("ListBoxArchive"));
    Contents()->addWidget(ListBoxArchive, 1);
    auto *form = new QFormLayout;
    // The order of the labels has to match the values array in ShowInfo, since the two are paired
    // by index: field 2 is "Aktionsnummer" and takes values[2], Aktionsnr.
    for (const char *label : {"Archiviert am", "Archiviert von", "Aktionsnummer", "Name", "Datum", "Dokumente", "Benutzer", "Computer"}) {
        auto *field = new QLineEdit(this);
        field->setReadOnly(true);
        Fields << field;
        form->addRow(QString::fromUtf8(label), field);
    }
    Contents()->addLayout(form);
    connect(ListBoxArchive, &QListWidget::currentRowChanged, this, &TFormArchivImport::ShowInfo);
    connect(ListBoxArchive, &QListWidget::itemDoubleClicked, this, &TFormArchivImport::accept);
    resize(460, 480);
}

int TFormArchivImport::Execute(const QList<TArchivListItem> &items)
{
    Fill(items);
    return exec() == QDialog::Accepted ? ListBoxArchive->currentRow() : -1;
}

void TFormArchivImport::Fill(const QList<TArchivListItem> &items)
{
    // Set before the list is touched, because a row change runs ShowInfo, which reads m_items.
    m_items = items;
    ListBoxArchive->clear();
    for (const TArchivListItem &item : items)
        ListBoxArchive->addItem(item.text);
    ShowInfo(ListBoxArchive->currentRow());
}

void TFormArchivImport::ShowInfo(int row)
{
    // A row outside the list, such as -1 when nothing is current, gives a default TArchivInfo
    // instead of indexing m_items.
    const TArchivInfo info = row >= 0 && row < m_items.size() ? m_items.at(row).info : TArchivInfo();
    const QString values[] = {info.ArchivAm,    info.ArchivVon,      info.Aktionsnr,      info.AktionName,
                              info.AktionDatum, info.AktionCnDok,    info.AktionBenutzer, info.AktionComputer};
    for (int i = 0; i < Fields.size(); ++i)
        Fields.at(i)->setText(values[i]);
}

bool TFormArchivImport::OnOk()
{
    return ListBoxArchive->currentRow() >= 0;
}
