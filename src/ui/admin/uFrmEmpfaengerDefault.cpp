/*
 * Lets the user maintain the mail release list: browse and filter it, edit single entries, delete
 * several, and exchange them as CSV. Refresh reads the rows and passes their cells to the list
 * widget, whose row indexes then point straight into m_rows; the two must be replaced together.
 * Adding and editing share one path, in which the editor is filled, checked at OK, read back and
 * stored, followed by a new Refresh. Import goes through the service and ends with a report, while
 * export writes what the list currently shows.
 */
#include "uFrmEmpfaengerDefault.h"

#include "dtaDaten.h"
#include "frmMailDialogs.h"
#include "Interaction.h"
#include "uFilteredList.h"
#include "uWindowLayout.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Besides naming the windows, these are the keys under which placement and columns are saved and
// restored, so both sides must use the same one.
const QString ListName = QStringLiteral("FrmEmpfaengerDefault");
const QString EditorName = QStringLiteral("FrmEmpfaengerDefaultEdit");

} // namespace

TFrmEmpfaengerDefaultEdit::TFrmEmpfaengerDefaultEdit(TEmpfaengerDefaultList &list, QWidget *parent)
    : TModalDialog(parent, QStringLiteral("Bearbeiten")), m_list(list)
{
    setObjectName(EditorName);
    Buttons()->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Speichern"));
    auto *form = new QFormLayout;
    // Each entry pairs a label with the address of the member that receives its field, so the
    // order here is the order on the form.
    const struct {
        const char *label;
        QLineEdit **edit;
    } edits[] = {{"Personennummer:", &EditPersonennummer}, {"Name:", &EditName}, {"E-Mail (An):", &EditAn},
                 {"E-Mail (CC):", &EditCC},                {"E-Mail (BCC):", &EditBCC}, {"Beraternummer:", &EditBeraternummer}};
    for (const auto &e : edits) {
        *e.edit = new QLineEdit(this);
        form->addRow(QString::fromUtf8(e.label), *e.edit);
    }
    CheckGesperrt = new QCheckBox(QStringLiteral("Empfänger für E-Mailversand sperren"), this);
    form->addRow(QString(), CheckGesperrt);
    Contents()->addLayout(form);
    setMinimumWidth(420);
}

void TFrmEmpfaengerDefaultEdit::DataToGui(const IEmpfaengerDefaultData &data)
{
    // Keeps the number the entry had on opening, since the user may change the field. The check at
    // OK and the later Store both get it next to the new value.
    m_opened = data.GetPersonennummer();
    EditPersonennummer->setText(QString::number(data.GetPersonennummer()));
    EditName->setText(data.GetBezeichnung());
    EditAn->setText(data.GetEMailAn());
    EditCC->setText(data.GetEMailCC());
    EditBCC->setText(data.GetEMailBCC());
    EditBeraternummer->setText(QString::number(data.GetBeraternummer()));
    CheckGesperrt->setChecked(data.GetGesperrt());
}

void TFrmEmpfaengerDefaultEdit::GuiToData(IEmpfaengerDefaultData &data) const
{
    // Conversion ignores surrounding blanks, so " 4711 " becomes 4711, and text that is no number
    // becomes 0. OnOk hands the raw text to the check beforehand.
    data.SetPersonennummer(EditPersonennummer->text().trimmed().toLongLong());
    data.SetBezeichnung(EditName->text());
    data.SetEMailAn(EditAn->text().trimmed());
    data.SetEMailCC(EditCC->text().trimmed());
    data.SetEMailBCC(EditBCC->text().trimmed());
    data.SetBeraternummer(EditBeraternummer->text().trimmed().toInt());
    data.SetGesperrt(CheckGesperrt->isChecked());
    // Saving by hand clears this flag whatever it was before.
    data.SetFehler(false);
}

void TFrmEmpfaengerDefaultEdit::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    TWindowLayout::RestorePlacement(*this, EditorName);
}

void TFrmEmpfaengerDefaultEdit::done(int result)
{
    // QDialog ends through done() for both accept and reject, so the placement is kept after
    // cancelling too. It is saved before the base call closes the window.
    TWindowLayout::SavePlacement(*this, EditorName);
    TModalDialog::done(result);
}

bool TFrmEmpfaengerDefaultEdit::OnOk()
{
    // The list gets the texts as typed, before GuiToData converts them.
    return m_list.CheckEdit(m_opened, EditPersonennummer->text(), EditBeraternummer->text(), {EditAn->text(), EditCC->text(), EditBCC->text()});
}

TFrmEmpfaengerDefaultImportQuery::TFrmEmpfaengerDefaultImportQuery(QWidget *parent) : TModalDialog(parent, QStringLiteral("Import Mailadressen"))
{
    setObjectName(QStringLiteral("FrmEmpfaengerDefaultImportQuery"));
    Buttons()->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Import starten"));
    auto *file = new QHBoxLayout;
    EditFile = new QLineEdit(this);
    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    file->addWidget(EditFile, 1);
    file->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Import Datei:"), file);
    Contents()->addLayout(form);
    CheckNew = new QCheckBox(QStringLiteral("neue Einträge erzeugen"), this);
    CheckExisting = new QCheckBox(QStringLiteral("bestehende Einträge aktualisieren"), this);
    // Both kinds of change are on by default; the user narrows the import by clearing one.
    CheckNew->setChecked(true);
    CheckExisting->setChecked(true);
    Contents()->addWidget(CheckNew);
    Contents()->addWidget(CheckExisting);
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString chosen = kelmirad::interaction().chooseOpenFile(QStringLiteral("Import Datei"), EditFile->text(),
                                                                      QStringLiteral("CSV-Dateien (*.csv *.txt)"));
        // An empty result means the file dialog was cancelled, and a path already typed must
        // survive that.
        if (!chosen.isEmpty())
            EditFile->setText(chosen);
    });
    setMinimumWidth(460);
}

QString TFrmEmpfaengerDefaultImportQuery::ImportFilename() const
{
    return EditFile->text().trimmed();
}

bool TFrmEmpfaengerDefaultImportQuery::ImportNew() const
{
    return CheckNew->isChecked();
}

bool TFrmEmpfaengerDefaultImportQuery::ImportExisting() const
{
    return CheckExisting->isChecked();
}

bool TFrmEmpfaengerDefaultImportQuery::OnOk()
{
    return TEmpfaengerDefaultList::CheckImport(ImportFilename(), ImportNew(), ImportExisting());
}

// m_list is built from m_service, so m_service has to be declared first in the class; members are
// initialised in that order, whatever this list says.
TFrmEmpfaengerDefault::TFrmEmpfaengerDefault(TDataModuleDaten &data, QWidget *parent)
    : QDialog(parent), m_service(data.QueryEmpfaengerDefault), m_list(data.DatabaseDaten, m_service)
{
    setObjectName(ListName);
    setWindowTitle(QStringLiteral("Freigabe Mailversand"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    AddListToolButtons(this, bar,
                       {{QStyle::SP_FileDialogNewFolder, "Neu", &ButtonNew, [this] { NewEntry(); }},
                        {QStyle::SP_FileDialogDetailedView, "Bearbeiten", &ButtonEdit, [this] { EditEntry(); }},
                        {QStyle::SP_TrashIcon, "Löschen", &ButtonDelete, [this] { DeleteEntries(); }}});
    ButtonMenu = new QToolButton(this);
    ButtonMenu->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // The button has no action of its own, so a plain click opens the menu at once.
    ButtonMenu->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(ButtonMenu);
    connect(menu->addAction(QStringLiteral("Mailadressen importieren")), &QAction::triggered, this, &TFrmEmpfaengerDefault::ImportEntries);
    connect(menu->addAction(QStringLiteral("Mailadressen exportieren")), &QAction::triggered, this, &TFrmEmpfaengerDefault::ExportEntries);
    ButtonMenu->setMenu(menu);
    bar->addWidget(ButtonMenu);
    bar->addStretch(1);
    layout->addLayout(bar);
    using L = TEmpfaengerDefaultList;
    // Rows can be picked in groups for deletion, and the two named columns show as check boxes.
    List = new TFilteredList(L::Captions(), {L::cGesperrt, L::cFehler}, true, true, this);
    layout->addWidget(List, 1);
    auto *close = new QPushButton(QStringLiteral("Schließen"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(List, &TFilteredList::rowActivated, this, &TFrmEmpfaengerDefault::EditEntry);
    resize(1000, 560);
    Refresh();
}

void TFrmEmpfaengerDefault::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; restoring just the first time keeps what the user has
    // since moved or resized.
    if (!m_placed) {
        m_placed = true;
        TWindowLayout::RestorePlacement(*this, ListName);
        TWindowLayout::RestoreColumns(*List->View->horizontalHeader(), TEmpfaengerDefaultList::Captions(), ListName);
    }
}

void TFrmEmpfaengerDefault::done(int result)
{
    // Columns and placement are saved together while the window is still up, however the dialog is
    // ended.
    TWindowLayout::SavePlacement(*this, ListName);
    TWindowLayout::SaveColumns(*List->View->horizontalHeader(), TEmpfaengerDefaultList::Captions(), ListName);
    QDialog::done(result);
}

void TFrmEmpfaengerDefault::Refresh()
{
    // Row i of the widget must stay m_rows[i], because the edit, delete and export steps use its
    // indexes here unchecked.
    m_rows = m_list.Rows();
    QList<QStringList> cells;
    cells.reserve(m_rows.size());
    for (const TEmpfaengerDefaultList::TRow &row : m_rows)
        cells << row.cells;
    List->SetRows(cells);
}

void TFrmEmpfaengerDefault::Edit(const IEmpfaengerDefaultDataPtr &data, int id)
{
    TFrmEmpfaengerDefaultEdit editor(m_list, this);
    editor.DataToGui(*data);
    if (editor.exec() != QDialog::Accepted)
        return;
    // The entry is touched only after the editor was accepted, so cancelling leaves it as it was.
    // If Store returns false the list is not reloaded.
    editor.GuiToData(*data);
    if (m_list.Store(id, editor.OpenedWith(), *data))
        Refresh();
}

void TFrmEmpfaengerDefault::NewEntry()
{
    Edit(m_service.CreateNew(), 0);
}

void TFrmEmpfaengerDefault::EditEntry()
{
    // The current row is just one of the selected ones, so with several selected it would be
    // unclear which entry is meant.
    if (List->SelectedRows().size() > 1) {
        kelmirad::interaction().information(QStringLiteral("Bearbeiten bei Multiselekt nicht möglicht."));
        return;
    }
    const int row = List->CurrentRow();
    // No current row (-1) and an entry that can't be loaded both end as null and share the message
    // below. Past that check the row is known to be valid, so m_rows[row] can be used again.
    const IEmpfaengerDefaultDataPtr data = row >= 0 ? m_service.Load(m_rows[row].id) : nullptr;
    if (!data) {
        kelmirad::interaction().information(QStringLiteral("Kein Datensatz ausgewählt."));
        return;
    }
    Edit(data, m_rows[row].id);
}

void TFrmEmpfaengerDefault::DeleteEntries()
{
    QList<TEmpfaengerDefaultList::TRow> selected;
    // Copies the rows out first, so the deletion works on entries and not on table positions. An
    // empty selection is passed on as an empty list.
    for (int row : List->SelectedRows())
        selected << m_rows[row];
    // Holds back repainting during the deletion; it has to be switched on again on both outcomes,
    // hence before the result is looked at.
    List->View->setUpdatesEnabled(false);
    const bool deleted = m_list.Delete(selected);
    List->View->setUpdatesEnabled(true);
    if (deleted)
        Refresh();
}

void TFrmEmpfaengerDefault::ExportEntries()
{
    const QString file = kelmirad::interaction().chooseSaveFile(QStringLiteral("Mailadressen exportieren"), QString(),
                                                                QStringLiteral("CSV-Dateien (*.csv)"));
    if (file.isEmpty())
        return;
    // Adds the ending only where there is none: "adressen" becomes "adressen.csv", while
    // "adressen.txt" stays.
    const QString target = QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".csv") : file;
    QList<TEmpfaengerDefaultList::TRow> shown;
    // Exports the rows that pass the filters, selected or not, with the visible columns in the
    // order the user arranged them.
    for (int row : List->ShownRows())
        shown << m_rows[row];
    TEmpfaengerDefaultList::Export(target, shown, List->ShownColumns());
}

void TFrmEmpfaengerDefault::ImportEntries()
{
    TFrmEmpfaengerDefaultImportQuery query(this);
    if (query.exec() != QDialog::Accepted)
        return;
    QString report;
    List->View->setUpdatesEnabled(false);
    m_service.Import(query.ImportFilename(), query.ImportNew(), query.ImportExisting(), report);
    List->View->setUpdatesEnabled(true);
    // Reloads whatever the import reports, and before the log opens, so the list behind it already
    // shows the new state.
    Refresh();
    TFrmEMailValidateLog log(this);
    log.DataToGui(report, QStringLiteral("Ergebnis Import"));
    log.exec();
}
