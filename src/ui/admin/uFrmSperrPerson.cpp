/*
 * Lists the blocked persons in a modal dialog and changes them through a smaller dialog for one
 * entry. A row number from the visible list serves directly as index into m_rows, so Refresh fills
 * both in the same order. New and changed entries take the same path: Edit shows the small dialog,
 * hands the result to m_list and reads everything again once it was stored.
 */
#include "uFrmSperrPerson.h"

#include "dtaDaten.h"
#include "uFilteredList.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFrmSperrPersonEdit::TFrmSperrPersonEdit(QWidget *parent) : TModalDialog(parent, QStringLiteral("Bearbeiten"))
{
    setObjectName(QStringLiteral("FrmSperrPersonEdit"));
    Buttons()->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Speichern"));
    auto *form = new QFormLayout;
    EditPersonennummer = new QLineEdit(this);
    EditBezeichnung = new QLineEdit(this);
    form->addRow(QStringLiteral("Personennummer:"), EditPersonennummer);
    form->addRow(QStringLiteral("Bezeichnung (opt.):"), EditBezeichnung);
    Contents()->addLayout(form);
    setMinimumWidth(360);
}

// Must run after the properties are set and before exec, because the constructor leaves the fields
// empty.
void TFrmSperrPersonEdit::Prepare()
{
    EditPersonennummer->setText(QString::number(Personennummer));
    EditBezeichnung->setText(Bezeichnung);
}

bool TFrmSperrPersonEdit::OnOk()
{
    qint64 number = 0;
    // Both properties are written after the check has passed, so refused input leaves the former
    // values in place.
    if (!TSperrPersonList::CheckNumber(EditPersonennummer->text(), number))
        return false;
    Personennummer = number;
    Bezeichnung = EditBezeichnung->text();
    return true;
}

// m_list is given m_service, so the header has to keep m_service declared before it.
TFrmSperrPerson::TFrmSperrPerson(TDataModuleDaten &data, QWidget *parent)
    : QDialog(parent), m_service(data.QuerySperrPerson), m_list(data.DatabaseDaten, m_service)
{
    setObjectName(QStringLiteral("FrmSperrPerson"));
    setWindowTitle(QStringLiteral("Person sperren (Datenschutz)"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    AddListToolButtons(this, bar,
                       {{QStyle::SP_FileDialogNewFolder, "Neu", &ButtonNew, [this] { NewEntry(); }},
                        {QStyle::SP_FileDialogDetailedView, "Bearbeiten", &ButtonEdit, [this] { EditEntry(); }},
                        {QStyle::SP_TrashIcon, "Löschen", &ButtonDelete, [this] { DeleteEntry(); }}});
    bar->addStretch(1);
    layout->addLayout(bar);
    List = new TFilteredList(TSperrPersonList::Captions(), {}, false, false, this);
    List->View->verticalHeader()->setDefaultSectionSize(30);
    List->View->setColumnWidth(0, 260);
    layout->addWidget(List, 1);
    auto *close = new QPushButton(QStringLiteral("Schließen"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(List, &TFilteredList::rowActivated, this, &TFrmSperrPerson::EditEntry);
    resize(520, 420);
    Refresh();
}

void TFrmSperrPerson::Refresh()
{
    m_rows = m_list.Rows();
    QList<QStringList> cells;
    for (const TSperrPersonList::TRow &row : m_rows)
        cells << TSperrPersonList::Cells(row);
    List->SetRows(cells);
}

// number is the key before editing: changing 4711 to 4712 calls Store(4711, 4712, ...), while
// NewEntry passes 0. From EditEntry, bezeichnung refers into m_rows and must not be read after
// Refresh.
void TFrmSperrPerson::Edit(qint64 number, const QString &bezeichnung)
{
    TFrmSperrPersonEdit editor(this);
    editor.Personennummer = number;
    editor.Bezeichnung = bezeichnung;
    editor.Prepare();
    if (editor.exec() == QDialog::Accepted && m_list.Store(number, editor.Personennummer, editor.Bezeichnung))
        Refresh();
}

void TFrmSperrPerson::NewEntry()
{
    Edit(0, QString());
}

void TFrmSperrPerson::EditEntry()
{
    const int row = List->CurrentRow();
    if (row < 0)
        return;
    Edit(m_rows[row].personennummer, m_rows[row].bezeichnung);
}

void TFrmSperrPerson::DeleteEntry()
{
    const int row = List->CurrentRow();
    // Without a current row Delete gets a null pointer and decides itself what happens, whereas
    // EditEntry just returns.
    if (m_list.Delete(row >= 0 ? &m_rows[row] : nullptr))
        Refresh();
}
