/*
 * Editing, previewing, running and ordering pre-SQL rules all start from the number of the
 * selected grid row. The list frame keeps those numbers in m_lnrs, parallel to its rows, and hands
 * them to the rule list or to a dialog. Actions that may change the table reload it through
 * ListAll, which rebuilds both grid and numbers before a row is selected again. One frame class
 * shows a rule both under the list and in the editor, and both instances load and store through
 * the same TPreSQLRuleList. Rule number 0 stands for "no rule" throughout.
 */
#include "frmPreSQL.h"

#include "clsPreSQL.h"
#include "uHelp.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The box is editable because setEditText works only on editable boxes, and a stored rule may hold
// a text that is not among the items.
QComboBox *combo(QWidget *parent, const QStringList &items = {})
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(items);
    return box;
}

// Clears first, since loading another rule would otherwise append the field names again. The value
// is set last because adding items to an empty box makes the first one current and would overwrite
// the text. A value missing from `fields` is still shown as typed text.
void fillFields(QComboBox *box, const QStringList &fields, const QString &value)
{
    box->clear();
    box->addItems(fields);
    box->setEditText(value);
}

} // namespace

// Builds the controls only; they stay blank until LoadData. The rule list is held by reference and
// must outlive the frame. Grid rows 1 to 5 hold the two conditions with the link between them,
// rows 6 and 7 the target, and row 8 the hidden partial replacement.
TFramePreSQLSingle::TFramePreSQLSingle(TPreSQLRuleList &rules, QWidget *parent) : QWidget(parent), m_rules(rules)
{
    setObjectName(QStringLiteral("FramePreSQLSingle"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel = new QWidget(this);
    outer->addWidget(Panel);
    auto *grid = new QGridLayout(Panel);

    LabelLnr = new QLabel(QStringLiteral("0"), Panel);
    CheckActive = new QCheckBox(QStringLiteral("Regel aktiv"), Panel);
    grid->addWidget(new QLabel(QStringLiteral("Lnr.:"), Panel), 0, 0);
    grid->addWidget(LabelLnr, 0, 1);
    grid->addWidget(CheckActive, 0, 2);

    const QStringList &ops = TPreSQLStatement::operators();
    ComboField1 = combo(Panel);
    ComboOp1 = combo(Panel, ops);
    EditVal1 = new QLineEdit(Panel);
    // The blank first entry allows the link to be emptied again after AND or OR was chosen.
    ComboLink = combo(Panel, {QString(), QStringLiteral("AND"), QStringLiteral("OR")});
    ComboField2 = combo(Panel);
    ComboOp2 = combo(Panel, ops);
    EditVal2 = new QLineEdit(Panel);
    const struct {
        int row;
        QComboBox *field;
        QComboBox *op;
        QLineEdit *value;
    } conditions[] = {{1, ComboField1, ComboOp1, EditVal1}, {4, ComboField2, ComboOp2, EditVal2}};
    // A condition takes two grid rows, captions above controls: start row 1 fills rows 1 and 2,
    // start row 4 fills rows 4 and 5. Row 3 stays free for the link.
    for (const auto &c : conditions) {
        grid->addWidget(new QLabel(QStringLiteral("Wenn Feld"), Panel), c.row, 0);
        grid->addWidget(new QLabel(QStringLiteral("Bedingung"), Panel), c.row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Wert"), Panel), c.row, 2);
        grid->addWidget(c.field, c.row + 1, 0);
        grid->addWidget(c.op, c.row + 1, 1);
        grid->addWidget(c.value, c.row + 1, 2);
    }
    grid->addWidget(ComboLink, 3, 0);

    ComboTarget = combo(Panel);
    EditTarget = new QLineEdit(Panel);
    grid->addWidget(new QLabel(QStringLiteral("Dann in diesem Feld"), Panel), 6, 0);
    grid->addWidget(new QLabel(QStringLiteral("diesen Wert schreiben"), Panel), 6, 2);
    grid->addWidget(ComboTarget, 7, 0);
    grid->addWidget(EditTarget, 7, 2);

    // Partial replacing is kept in the rule but not offered.
    auto *replaceLabel = new QLabel(QStringLiteral("nur Teilwert ersetzen"), Panel);
    CheckReplace = new QCheckBox(Panel);
    EditReplace = new QLineEdit(Panel);
    grid->addWidget(replaceLabel, 8, 0);
    grid->addWidget(CheckReplace, 8, 1);
    grid->addWidget(EditReplace, 8, 2);
    // The casts give the initializer list one common type. Explicitly hidden widgets stay hidden
    // when their parent is shown, yet LoadData and Rule still carry their values, so saving a rule
    // does not lose its replacement settings.
    for (QWidget *w : {static_cast<QWidget *>(replaceLabel), static_cast<QWidget *>(CheckReplace), static_cast<QWidget *>(EditReplace)})
        w->hide();
    EditReplace->setEnabled(false);
    connect(CheckReplace, &QCheckBox::toggled, EditReplace, &QWidget::setEnabled);
}

// Copies a stored record into the controls, the counterpart of Rule(). If LoadRule fails it
// returns before touching a control, so the earlier contents remain; the return value does not
// tell the two cases apart.
int TFramePreSQLSingle::LoadData(int lnr)
{
    TPreSQLRec rec;
    if (!m_rules.LoadRule(lnr, rec))
        return 1;
    const QStringList fields = TPreSQLRuleList::FieldNames();
    LabelLnr->setText(QString::number(rec.lnr));
    CheckActive->setChecked(rec.active);
    fillFields(ComboField1, fields, rec.CondField1);
    ComboOp1->setEditText(rec.Op1);
    EditVal1->setText(rec.CondVal1);
    ComboLink->setEditText(rec.Link1);
    fillFields(ComboField2, fields, rec.CondField2);
    ComboOp2->setEditText(rec.Op2);
    EditVal2->setText(rec.CondVal2);
    fillFields(ComboTarget, fields, rec.TargetField);
    EditTarget->setText(rec.TargetVal);
    CheckReplace->setChecked(rec.DoReplace);
    EditReplace->setText(rec.ReplaceValue);
    // Set directly because toggled fires only when the check state changes. Loading a rule with
    // the same DoReplace as the one before would give no signal, and after ClearData the edit must
    // match the new rule.
    EditReplace->setEnabled(rec.DoReplace);
    return 1;
}

// Reads the record back from the controls. The rule's identity travels in the text of LabelLnr, so
// that label must hold a plain number; "0" or anything unreadable gives lnr 0. A new field of
// TPreSQLRec has to be added both here and in LoadData, or saving would drop it.
TPreSQLRec TFramePreSQLSingle::Rule() const
{
    TPreSQLRec rec;
    rec.lnr = LabelLnr->text().toInt();
    rec.active = CheckActive->isChecked();
    rec.CondField1 = ComboField1->currentText();
    rec.Op1 = ComboOp1->currentText();
    rec.CondVal1 = EditVal1->text();
    rec.Link1 = ComboLink->currentText();
    rec.CondField2 = ComboField2->currentText();
    rec.Op2 = ComboOp2->currentText();
    rec.CondVal2 = EditVal2->text();
    rec.TargetField = ComboTarget->currentText();
    rec.TargetVal = EditTarget->text();
    rec.DoReplace = CheckReplace->isChecked();
    rec.ReplaceValue = EditReplace->text();
    return rec;
}

int TFramePreSQLSingle::SaveData(QString &refusal)
{
    return m_rules.SaveRule(Rule(), refusal);
}

// Empties the texts but leaves the items of the boxes in place. The number goes back to 0, so
// Rule() then describes no stored rule.
int TFramePreSQLSingle::ClearData()
{
    LabelLnr->setText(QStringLiteral("0"));
    CheckActive->setChecked(false);
    for (QComboBox *box : {ComboField1, ComboOp1, ComboLink, ComboField2, ComboOp2, ComboTarget})
        box->setEditText(QString());
    for (QLineEdit *edit : {EditVal1, EditVal2, EditTarget, EditReplace})
        edit->clear();
    CheckReplace->setChecked(false);
    EditReplace->setEnabled(false);
    return 1;
}

// The editor has a frame of its own, whose Panel stays enabled; only the one under the list is
// disabled, by ListAll.
TFormPreSQLEdit::TFormPreSQLEdit(TPreSQLRuleList &rules, QWidget *parent) : TModalDialog(parent, QStringLiteral("Regel bearbeiten"))
{
    setObjectName(QStringLiteral("FormPreSQLEdit"));
    Frame = new TFramePreSQLSingle(rules, this);
    Contents()->addWidget(Frame);
}

// Maps the three results of SaveData: 1 lets the dialog close, 0 shows the refusal text, and any
// other value is reported as a storage failure. Returning false keeps the input in the controls so
// the user can correct it.
bool TFormPreSQLEdit::OnOk()
{
    QString refusal;
    switch (Frame->SaveData(refusal)) {
    case 1: return true;
    case 0:
        kelmirad::interaction().warning(QStringLiteral("Die Regel kann so nicht aktiv gespeichert werden:\n") + refusal);
        return false;
    default:
        kelmirad::interaction().error(QStringLiteral("Die Regel konnte nicht gespeichert werden."));
        return false;
    }
}

// Prepares an empty preview; DoPreView fills it, and the caller runs it before exec. The grid owns
// its query model, which DoPreView later fetches back from the grid.
TFormPreSQLPreview::TFormPreSQLPreview(TclsPreSQL &rules, TDataModuleHost &host, QWidget *parent)
    : QDialog(parent), m_preview(rules, host)
{
    setObjectName(QStringLiteral("FormPreSQLPreview"));
    setWindowTitle(QStringLiteral("Vorschau SQL-Verarbeitung"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setModal(true);
    resize(800, 500);
    auto *layout = new QVBoxLayout(this);
    auto *info = new QGridLayout;
    LabelRegel = new QLabel(this);
    LabelDatensaetze = new QLabel(this);
    LabelSQL = new QLabel(this);
    LabelSQL->setWordWrap(true);
    LabelSQL->setTextInteractionFlags(Qt::TextSelectableByMouse);
    info->addWidget(new QLabel(QStringLiteral("Regel"), this), 0, 0);
    info->addWidget(LabelRegel, 0, 1);
    info->addWidget(new QLabel(QStringLiteral("Datensätze"), this), 1, 0);
    info->addWidget(LabelDatensaetze, 1, 1);
    info->addWidget(new QLabel(QStringLiteral("SQL"), this), 2, 0);
    info->addWidget(LabelSQL, 2, 1);
    info->setColumnStretch(1, 1);
    layout->addLayout(info);
    Grid = new QTableView(this);
    Grid->setModel(new QSqlQueryModel(Grid));
    layout->addWidget(Grid, 1);
    auto *bottom = new QHBoxLayout;
    RadioEinzel = new QRadioButton(QStringLiteral("Einzelbrief"), this);
    RadioSammel = new QRadioButton(QStringLiteral("Sammelbrief"), this);
    RadioEinzel->setChecked(true);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    bottom->addWidget(RadioEinzel);
    bottom->addWidget(RadioSammel);
    bottom->addStretch(1);
    bottom->addWidget(ok);
    layout->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The two radio buttons share a parent and exclude one another, so RadioSammel toggles on
    // every switch in either direction. One connection therefore covers both, and linking
    // RadioEinzel as well would run the query twice.
    connect(RadioSammel, &QRadioButton::toggled, this, [this] { DoPreView(m_preview.Lnr()); });
}

// Opens the rule's selection for the kind of letter chosen by the radio buttons. The model is
// emptied before Open, so a failure leaves a blank grid rather than rows of the previous
// selection. The cast relies on the model set in the constructor.
int TFormPreSQLPreview::DoPreView(int lnr)
{
    auto *model = static_cast<QSqlQueryModel *>(Grid->model());
    model->clear();
    if (m_preview.Open(lnr, RadioSammel->isChecked()) != 1)
        return -1;
    // The model reads the rows as the grid scrolls to them.
    model->setQuery(m_preview.TakeQuery());
    LabelRegel->setText(QString::number(lnr));
    // The count comes from the preview object because a QSqlQueryModel may have fetched only the
    // first block of rows and would then report too few.
    LabelDatensaetze->setText(QString::number(m_preview.RowCount()));
    LabelSQL->setText(m_preview.SelectText());
    return 1;
}

// Creates all four buttons once and lets SetMode decide which are visible. The dialog closes
// through done() with a TResult value, so exec() returns that value directly.
TFormPreSQLResult::TFormPreSQLResult(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPreSQLResult"));
    setWindowTitle(QStringLiteral("SQL-Regeln"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setReadOnly(true);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(MemoLog, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // `button` holds the address of the member pointer, which lets the loop both create the button
    // and store it in its member.
    const struct {
        const char *caption;
        int result;
        QPushButton **button;
    } kinds[] = {{"Durchführen", rYes, &ButtonYes},
                 {"Nicht durchführen", rNo, &ButtonNo},
                 {"Abbrechen", rCancel, &ButtonCancel},
                 {"Schließen", rOk, &ButtonClose}};
    // Auto-default is switched off so that Enter does not press a button by accident; in a
    // QDialog, push buttons have it on by default. The result is captured by value because `k` is
    // gone when the click arrives.
    for (const auto &k : kinds) {
        *k.button = new QPushButton(QString::fromUtf8(k.caption), this);
        (*k.button)->setAutoDefault(false);
        buttons->addWidget(*k.button);
        connect(*k.button, &QPushButton::clicked, this, [this, result = k.result] { done(result); });
    }
    layout->addLayout(buttons);
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { THelp::Show(53500); });
    SetMode(mClose);
    setFixedSize(640, 420);
}

// Mode 0 shows Yes and No, mode 1 adds Cancel, and mode 2 shows Close alone. Escape and the close
// box work in all of them, so rCancel can come back even when no Cancel button is visible.
void TFormPreSQLResult::SetMode(int mode)
{
    if (mode < mYesNo || mode > mClose)
        return;
    m_mode = mode;
    ButtonYes->setVisible(mode != mClose);
    ButtonNo->setVisible(mode != mClose);
    ButtonCancel->setVisible(mode == mYesNoCancel);
    ButtonClose->setVisible(mode == mClose);
}

// Shows the log and turns the dialog's result into an answer. Everything except Yes and No becomes
// Cancel, so a caller that passed withCancel = false must still handle Cancel when the user
// presses Escape.
kelmirad::Interaction::Answer TPreSQLResultDialog::AskExecute(const QStringList &log, bool withCancel)
{
    TFormPreSQLResult dialog(m_parent);
    dialog.SetMode(withCancel ? TFormPreSQLResult::mYesNoCancel : TFormPreSQLResult::mYesNo);
    dialog.MemoLog->setPlainText(log.join(QLatin1Char('\n')));
    switch (dialog.exec()) {
    case TFormPreSQLResult::rYes: return kelmirad::Interaction::Answer::Yes;
    case TFormPreSQLResult::rNo: return kelmirad::Interaction::Answer::No;
    default: return kelmirad::Interaction::Answer::Cancel;
    }
}

// Wires up the controls but reads no rules: the grid has no rows until ListAll is called. m_list
// is built on the same `rules` and is passed on by reference to the frame below the grid and to
// the editors.
TFramePreSQL::TFramePreSQL(TclsPreSQL &rules, TDataModuleHost &host, QWidget *parent)
    : QWidget(parent), m_rules(rules), m_host(host), m_list(rules)
{
    setObjectName(QStringLiteral("FramePreSQL"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    // Creates a tool bar action and connects it to a member function. The slots take no argument,
    // so Qt drops the checked flag of triggered. Captions are decoded as UTF-8 because some
    // contain umlauts.
    const auto action = [this, bar](const char *caption, void (TFramePreSQL::*slot)()) {
        auto *a = bar->addAction(QString::fromUtf8(caption));
        a->setToolTip(a->text());
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    ActionNeu = action("Regel anlegen", &TFramePreSQL::NewRule);
    ActionEdit = action("Regel bearbeiten", &TFramePreSQL::EditRule);
    ActionDelete = action("Regel löschen", &TFramePreSQL::DeleteRule);
    bar->addSeparator();
    ActionTest = action("Regel testen", &TFramePreSQL::TestRule);
    ActionApply = action("Regel anwenden", &TFramePreSQL::ApplyRule);
    layout->addWidget(bar);

    auto *middle = new QHBoxLayout;
    Grid = new QTableWidget(this);
    Grid->setColumnCount(int(TPreSQLRuleList::Titles().size()));
    Grid->setHorizontalHeaderLabels(TPreSQLRuleList::Titles());
    Grid->verticalHeader()->hide();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The context menu uses the same QAction objects as the tool bar, so enabling or disabling one
    // in ShowSelected applies to both places.
    Grid->addActions({ActionNeu, ActionEdit, ActionDelete, ActionApply});
    for (int c = 0; c < TPreSQLRuleList::Widths().size(); ++c)
        Grid->setColumnWidth(c, TPreSQLRuleList::Widths()[c]);
    middle->addWidget(Grid, 1);
    auto *moves = new QVBoxLayout;
    ButtonUp = new QToolButton(this);
    ButtonUp->setArrowType(Qt::UpArrow);
    ButtonUp->setToolTip(QStringLiteral("Regel nach oben schieben"));
    ButtonDown = new QToolButton(this);
    ButtonDown->setArrowType(Qt::DownArrow);
    ButtonDown->setToolTip(QStringLiteral("Regel nach unten schieben"));
    moves->addWidget(ButtonUp);
    moves->addWidget(ButtonDown);
    moves->addStretch(1);
    middle->addLayout(moves);
    layout->addLayout(middle, 1);
    connect(ButtonUp, &QToolButton::clicked, this, &TFramePreSQL::MoveUp);
    connect(ButtonDown, &QToolButton::clicked, this, &TFramePreSQL::MoveDown);

    Single = new TFramePreSQLSingle(m_list, this);
    layout->addWidget(Single);
    // Covers mouse, keyboard and SelectRow alike, since all of them change the current cell.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { ShowSelected(); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { EditRule(); });
}

// Reloads rows and numbers together and tries to keep the current row. An empty rule table is
// recognised by a first row with number 0, so Rows() has to deliver at least one row for first()
// to be valid.
int TFramePreSQL::ListAll()
{
    // Makes the frame under the list read-only; it is editable until the first call.
    Single->Panel->setEnabled(false);
    const QList<TPreSQLRuleList::TRow> rows = m_list.Rows();
    const int current = qMax(0, Grid->currentRow());
    m_lnrs.clear();
    // Without the blocker, changing rows and current cell would call ShowSelected while m_lnrs and
    // the grid do not match yet. It is called once by hand after the fill instead.
    const QSignalBlocker quiet(Grid);
    Grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        m_lnrs << rows[r].lnr;
        for (int c = 0; c < rows[r].cells.size(); ++c)
            Grid->setItem(r, c, new QTableWidgetItem(rows[r].cells[c]));
    }
    // The row is capped at the new end: if row 4 of five rows was current and one rule is gone,
    // min(4, 3) selects row 3, the new last one.
    Grid->setCurrentCell(qMin(current, int(rows.size()) - 1), 0);
    ShowSelected();
    return m_lnrs.first() == 0 ? 1 : 0;
}

// The range check covers the -1 of a grid without a current row, so callers need only test for a
// number above 0.
int TFramePreSQL::SelectedLnr() const
{
    const int row = Grid->currentRow();
    return row >= 0 && row < m_lnrs.size() ? m_lnrs[row] : 0;
}

void TFramePreSQL::SelectRow(int row)
{
    Grid->setCurrentCell(row, 0);
}

// Brings actions, move buttons and the frame below into line with the current row. With three
// rules, row 0 disables Up, and row 2 disables Down because 2 + 1 < 3 is false.
void TFramePreSQL::ShowSelected()
{
    const int lnr = SelectedLnr();
    // Without a rule in the row only a new one can be made.
    for (QAction *a : {ActionEdit, ActionDelete, ActionTest, ActionApply})
        a->setEnabled(lnr > 0);
    const int row = Grid->currentRow();
    ButtonUp->setEnabled(lnr > 0 && row > 0);
    ButtonDown->setEnabled(lnr > 0 && row + 1 < m_lnrs.size());
    if (lnr > 0)
        Single->LoadData(lnr);
    else
        Single->ClearData();
}

// Loads the rule before the modal dialog opens. A true result means OnOk accepted the rule; the
// caller then has to reload the list.
bool TFramePreSQL::Edit(int lnr)
{
    TFormPreSQLEdit editor(m_list, this);
    editor.Frame->LoadData(lnr);
    return editor.exec() == QDialog::Accepted;
}

// The rule list calls back into Edit with the number it wants edited and learns from the result
// whether the user confirmed. The grid is reloaded in either case, and only then can m_lnrs
// translate the new number into a row.
void TFramePreSQL::NewRule()
{
    const int lnr = m_list.NewRule([this](int n) { return Edit(n); });
    ListAll();
    if (lnr > 0)
        SelectRow(int(m_lnrs.indexOf(lnr)));
}

// A double click also arrives here and is not stopped by the disabled action, so the check for
// number 0 is needed.
void TFramePreSQL::EditRule()
{
    const int lnr = SelectedLnr();
    if (lnr > 0 && Edit(lnr))
        ListAll();
}

void TFramePreSQL::DeleteRule()
{
    const int lnr = SelectedLnr();
    if (lnr > 0 && m_list.DeleteRule(lnr))
        ListAll();
}

// The preview opens only if its first query worked; after a failure there would be nothing to
// show.
void TFramePreSQL::TestRule()
{
    const int lnr = SelectedLnr();
    if (lnr <= 0)
        return;
    TFormPreSQLPreview preview(m_rules, m_host, this);
    if (preview.DoPreView(lnr) == 1)
        preview.exec();
}

// The rule has already run when the dialog appears. It only shows the log, hence the mode with the
// Close button and the ignored result.
void TFramePreSQL::ApplyRule()
{
    const int lnr = SelectedLnr();
    if (lnr <= 0)
        return;
    const QStringList log = m_list.ApplyRule(lnr);
    TFormPreSQLResult result(this);
    result.SetMode(TFormPreSQLResult::mClose);
    result.MemoLog->setPlainText(log.join(QLatin1Char('\n')));
    result.exec();
}

// MoveRule works with the grid row, not the rule number, and returns the row to select afterwards.
// A negative result leaves the selection as ListAll restored it. The reload comes first because
// SelectRow needs the new order in the grid.
void TFramePreSQL::Move(int direction)
{
    const int row = m_list.MoveRule(Grid->currentRow(), direction);
    ListAll();
    if (row >= 0)
        SelectRow(row);
}

void TFramePreSQL::MoveUp()
{
    Move(-1);
}

void TFramePreSQL::MoveDown()
{
    Move(+1);
}
