/*
 * Edits the rules that redirect the entries of one adviser pattern to another adviser, in a grid
 * and in a dialog for a single rule. The grid leaves the rules to TBeraterChangeList and gives it
 * a callback that opens the dialog; the dialog leaves its checks to TBeraterChangeEdit. A change
 * runs from the cells of the current row through the list to the dialog and back, after which Fill
 * reads the rows again.
 */
#include "frmBeraterChange.h"

#include "clsBerater.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFormBeraterChange::TFormBeraterChange(QWidget *parent) : TModalDialog(parent, QStringLiteral("Beraterzuordnung"))
{
    setObjectName(QStringLiteral("FormBeraterChange"));
    auto *grid = new QGridLayout;
    // The table holds the addresses of the member pointers, which are still null here; the loop
    // stores the new edits through them. Label and edit share a column: GST in 0, SC in 1, BP in
    // 2.
    const struct {
        const char *caption;
        const char *preset;
        QLineEdit **edit;
    } fields[] = {{"GST", "000", &EditGST}, {"SC", "00", &EditSC}, {"BP", "00", &EditBP}};
    int column = 0;
    for (const auto &f : fields) {
        auto *label = new QLabel(QLatin1String(f.caption), this);
        *f.edit = new QLineEdit(QLatin1String(f.preset), this);
        label->setBuddy(*f.edit);
        grid->addWidget(label, 0, column);
        grid->addWidget(*f.edit, 1, column);
        ++column;
    }
    Contents()->addWidget(new QLabel(QStringLiteral("Einträge für diesen Berater (* als Jokerzeichen)"), this));
    Contents()->addLayout(grid);
    ComboBerater = new QComboBox(this);
    ComboBerater->setEditable(true);
    Contents()->addWidget(ComboBerater);
    Contents()->addWidget(new QLabel(QStringLiteral("werden auf diesen Berater umgeleitet"), this));
    setMinimumWidth(380);
}

// Init has to come first, since everything put into the controls afterwards is read from the
// fields of xLogic. MyShowModal calls this before exec().
void TFormBeraterChange::Prepare(TBeraterChangeEdit::TMyShowMode mode, const TBeraterChangeRec &rec)
{
    xLogic.Init(mode, rec, cBerater);
    setWindowTitle(xLogic.xCaption);
    EditGST->setText(xLogic.xGST);
    EditSC->setText(xLogic.xSC);
    EditBP->setText(xLogic.xBP);
    for (QLineEdit *edit : {EditGST, EditSC, EditBP})
        edit->setEnabled(xLogic.xPatternEnabled);
    // Emptied first, because addItems appends and a second call would list the advisers twice. The
    // index is set last, when the entries it refers to exist.
    ComboBerater->clear();
    ComboBerater->addItems(xLogic.xAdvisers);
    ComboBerater->setCurrentIndex(xLogic.xSelected);
}

int TFormBeraterChange::MyShowModal(TBeraterChangeEdit::TMyShowMode mode, TBeraterChangeRec &rec)
{
    Prepare(mode, rec);
    const int result = exec();
    // Copied after a cancel as well, so a caller has to look at the result before using the rule.
    rec = xLogic.xRec;
    return result;
}

bool TFormBeraterChange::OnOk()
{
    // Passes the text and not the index, because the combo box is editable and can hold an entry
    // that is not in its list.
    return xLogic.OnOk(EditGST->text(), EditSC->text(), EditBP->text(), ComboBerater->currentText());
}

TFrameBeraterRouting::TFrameBeraterRouting(TclsBeraterChange &rules, TBerater *advisers, QWidget *parent)
    : QWidget(parent), m_list(rules, advisers)
{
    setObjectName(QStringLiteral("FrameBeraterRouting"));
    auto *layout = new QVBoxLayout(this);
    sgImport = new QTableWidget(this);
    sgImport->setObjectName(QStringLiteral("sgImport"));
    sgImport->setColumnCount(int(TBeraterChangeList::Titles().size()));
    sgImport->setHorizontalHeaderLabels(TBeraterChangeList::Titles());
    sgImport->verticalHeader()->hide();
    sgImport->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgImport->setSelectionMode(QAbstractItemView::SingleSelection);
    sgImport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < TBeraterChangeList::Widths().size(); ++c)
        sgImport->setColumnWidth(c, TBeraterChangeList::Widths()[c]);
    layout->addWidget(sgImport, 1);
    auto *buttons = new QHBoxLayout;
    ButtonNeu = new QPushButton(QStringLiteral("Neu"), this);
    ButtonAendern = new QPushButton(QStringLiteral("Ändern"), this);
    ButtonLoeschen = new QPushButton(QStringLiteral("Löschen"), this);
    for (QPushButton *b : {ButtonNeu, ButtonAendern, ButtonLoeschen})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(ButtonNeu, &QPushButton::clicked, this, &TFrameBeraterRouting::New);
    connect(ButtonAendern, &QPushButton::clicked, this, &TFrameBeraterRouting::Change);
    connect(ButtonLoeschen, &QPushButton::clicked, this, &TFrameBeraterRouting::Delete);
    // The signal's row and column are dropped: Change works on the current row, which the first
    // click has already set.
    connect(sgImport, &QTableWidget::cellDoubleClicked, this, &TFrameBeraterRouting::Change);
}

void TFrameBeraterRouting::Fill()
{
    const QList<QStringList> rows = m_list.Rows();
    // currentRow() is -1 while nothing is current, which counts as the first row here.
    const int current = qMax(0, sgImport->currentRow());
    sgImport->setRowCount(int(rows.size()));
    // setItem takes ownership of the new item and deletes the one it replaces, so filling again
    // does not pile up items.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sgImport->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    // Keeps the position, limited to the rows left. With five rows and the last one current, a
    // deletion leaves four, and qMin(4, 3) selects row 3.
    sgImport->setCurrentCell(qMin(current, int(rows.size()) - 1), 0);
    // The last row is the empty one: only a new rule can be made without rules.
    ButtonAendern->setEnabled(rows.size() > 1);
    ButtonLoeschen->setEnabled(rows.size() > 1);
}

// Gives one text for each column, with an empty string for a cell without an item, so that
// positions keep matching the columns. Without a current row the loop never starts and the list is
// empty.
QStringList TFrameBeraterRouting::CurrentCells() const
{
    QStringList cells;
    const int row = sgImport->currentRow();
    for (int c = 0; c < sgImport->columnCount() && row >= 0; ++c)
        cells << (sgImport->item(row, c) ? sgImport->item(row, c)->text() : QString());
    return cells;
}

bool TFrameBeraterRouting::ShowDialog(TBeraterChangeEdit::TMyShowMode mode, TBeraterChangeRec &rec)
{
    TFormBeraterChange dialog(this);
    return dialog.MyShowModal(mode, rec) == QDialog::Accepted;
}

void TFrameBeraterRouting::New()
{
    // Lets m_list open the dialog without knowing its class. The list supplies the mode and the
    // rule, and gets true back only after OK.
    const auto dialog = [this](TBeraterChangeEdit::TMyShowMode mode, TBeraterChangeRec &rec) { return ShowDialog(mode, rec); };
    if (m_list.New(dialog))
        Fill();
}

void TFrameBeraterRouting::Change()
{
    // A single row is the empty one, with no rule to change. The button is disabled then, but a
    // double click still arrives here.
    if (sgImport->rowCount() <= 1)
        return;
    const auto dialog = [this](TBeraterChangeEdit::TMyShowMode mode, TBeraterChangeRec &rec) { return ShowDialog(mode, rec); };
    m_list.Change(CurrentCells(), dialog);
    // Refilled without a condition, whereas New and Delete do so only after a true result.
    Fill();
}

void TFrameBeraterRouting::Delete()
{
    if (m_list.Delete(CurrentCells()))
        Fill();
}
