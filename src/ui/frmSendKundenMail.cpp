/*
 * Lets the user write a mail and tick its recipients in a tree of advisers with their recipients
 * below. FLogic holds the data and the tree only mirrors it: a recipient item carries its row
 * index, through which ticks go back to FLogic. FLock marks changes made by the code itself, so
 * that their signals are not taken for user input. Init should run before the dialog is shown;
 * texts and date reach FLogic only through TakeControls, on OK and in GetResult.
 */
#include "frmSendKundenMail.h"

#include "uWindowLayout.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The order must match Columns and ColumnNames as well as the texts given to the recipient items
// in FillTree.
enum Column { colBezeichnung, colCountDocuments, colEMailAdress1, colEMailAdress2, colEMailAdress3, colInfo };
// Role under which a recipient item stores its row index. Adviser items have no such value, which
// tells the two kinds apart.
constexpr int IndexRole = Qt::UserRole + 1;

const QColor BlockedBackground(255, 228, 225);
const QColor BlockedText(160, 0, 0);
const QColor InactiveText(128, 128, 128);

QToolButton *toolButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    return button;
}

} // namespace

const QStringList Tfrm_SendKundenMail::Columns = {QStringLiteral("Berater / SB"), QStringLiteral("Anzahl Anhänge"), QStringLiteral("E-Mail (an)"),
                                                  QStringLiteral("E-Mail (cc)"),  QStringLiteral("E-Mail (bcc)"),   QStringLiteral("Info")};
const QStringList Tfrm_SendKundenMail::ColumnNames = {QStringLiteral("colBezeichnung"),  QStringLiteral("colCountDocuments"),
                                                      QStringLiteral("colEMailAdress1"), QStringLiteral("colEMailAdress2"),
                                                      QStringLiteral("colEMailAdress3"), QStringLiteral("colInfo")};
const QString Tfrm_SendKundenMail::PlacementName = QStringLiteral("Tfrm_SendKundenMail");

Tfrm_SendKundenMail::Tfrm_SendKundenMail(QWidget *parent) : TModalDialog(parent, QStringLiteral("Mailversand"))
{
    SetHelpContext(TSendKundenMailLogic::HelpContext);
    auto *form = new QFormLayout;
    edtSubject = new QLineEdit(this);
    form->addRow(QStringLiteral("Betreffzeile"), edtSubject);
    edtBody = new QPlainTextEdit(this);
    form->addRow(QStringLiteral("Nachrichtentext"), edtBody);
    auto *hint = new QLabel(QStringLiteral("Als Platzhalter können im Mailtext die Variablen {Briefanrede_1}, {Briefanrede_2} und {Datum} verwendet werden"), this);
    hint->setWordWrap(true);
    form->addRow(QString(), hint);
    edtDatum = new QDateEdit(FLogic.Datum, this);
    edtDatum->setCalendarPopup(true);
    edtDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    form->addRow(QStringLiteral("Datumsvariable"), edtDatum);
    form->addRow(QString(), new QLabel(QStringLiteral("Zur Verwendung  dieses Datums müssen Sie im Mailtext die Variable {Datum} eintragen."), this));
    Contents()->addLayout(form);

    auto *bar = new QHBoxLayout;
    btnExpandAll = toolButton(QStringLiteral("alles aufklappen"), this);
    btnCollapseAll = toolButton(QStringLiteral("alles zuklappen"), this);
    btnSelectAll = toolButton(QStringLiteral("alles auswählen"), this);
    btnDeselectAll = toolButton(QStringLiteral("keine Auswahl"), this);
    for (QToolButton *button : {btnExpandAll, btnCollapseAll, btnSelectAll, btnDeselectAll})
        bar->addWidget(button);
    bar->addStretch();
    cbEmpfOhne = new QCheckBox(QStringLiteral("Empfänger ohne E-Mail Adresse"), this);
    cbEmpfInvalid = new QCheckBox(QStringLiteral("Empfänger mit ungültiger E-Mail Adresse"), this);
    bar->addWidget(cbEmpfOhne);
    bar->addWidget(cbEmpfInvalid);
    Contents()->addLayout(bar);

    treeListBerater = new QTreeWidget(this);
    treeListBerater->setColumnCount(int(Columns.size()));
    treeListBerater->setHeaderLabels(Columns);
    treeListBerater->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Contents()->addWidget(treeListBerater, 1);
    lblAnzEmpfaenger = new QLabel(this);
    Contents()->addWidget(lblAnzEmpfaenger);

    connect(btnExpandAll, &QToolButton::clicked, treeListBerater, &QTreeWidget::expandAll);
    connect(btnCollapseAll, &QToolButton::clicked, treeListBerater, &QTreeWidget::collapseAll);
    connect(btnSelectAll, &QToolButton::clicked, this, [this] {
        FLogic.SelectAll();
        SyncChecks();
    });
    connect(btnDeselectAll, &QToolButton::clicked, this, [this] {
        FLogic.DeselectAll();
        SyncChecks();
    });
    // The switch changes which recipients are listed or usable, so the whole tree is rebuilt.
    // Under FLock, Init is only copying the state out of FLogic.
    connect(cbEmpfOhne, &QCheckBox::toggled, this, [this](bool checked) {
        if (FLock)
            return;
        FLogic.SetEmpfOhne(checked);
        FillTree();
    });
    connect(cbEmpfInvalid, &QCheckBox::toggled, this, [this](bool checked) {
        if (FLock)
            return;
        FLogic.SetEmpfInvalid(checked);
        FillTree();
    });
    // itemChanged fires for any change to an item, including those made while filling. Only a
    // change in the first column of an item with a stored index is a tick by the user; advisers
    // are skipped.
    connect(treeListBerater, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (FLock || column != colBezeichnung || !item->data(colBezeichnung, IndexRole).isValid())
            return;
        FLogic.SetChecked(item->data(colBezeichnung, IndexRole).toInt(), item->checkState(colBezeichnung) == Qt::Checked);
        lblAnzEmpfaenger->setText(FLogic.CountText());
    });

    // The stored columns can only be applied once the tree has all its columns, hence after
    // setColumnCount.
    TWindowLayout::RestoreColumns(*treeListBerater->header(), ColumnNames, TSendKundenMailLogic::LayoutName);
    FillTree();
}

// The placement is saved only if the dialog was shown; otherwise a window that was never
// positioned would overwrite the stored one. Columns and switches are saved either way.
Tfrm_SendKundenMail::~Tfrm_SendKundenMail()
{
    if (FShown)
        TWindowLayout::SavePlacement(*this, PlacementName);
    TWindowLayout::SaveColumns(*treeListBerater->header(), ColumnNames, TSendKundenMailLogic::LayoutName);
    FLogic.SaveSwitches();
}

void Tfrm_SendKundenMail::Init(const TKundenMailInitInfo &info)
{
    FLogic.Init(info);
    // Without the lock, setting the boxes would write back into FLogic and rebuild the tree for
    // each of them; one FillTree at the end is enough.
    FLock = true;
    cbEmpfOhne->setChecked(FLogic.EmpfOhne());
    cbEmpfInvalid->setChecked(FLogic.EmpfInvalid());
    edtSubject->setText(FLogic.Subject);
    edtBody->setPlainText(FLogic.Body);
    FLock = false;
    FillTree();
}

// Rebuilds the tree from FLogic and expands every adviser, so folding, selection and scroll
// position are lost. Use SyncChecks where only the ticks have changed.
void Tfrm_SendKundenMail::FillTree()
{
    FLock = true;
    treeListBerater->clear();
    for (const TSendKundenMailNode &node : FLogic.Nodes()) {
        auto *adviser = new QTreeWidgetItem(treeListBerater, {node.Bezeichnung});
        adviser->setFlags(Qt::ItemIsEnabled);
        for (const TSendKundenMailRow &row : node.Rows) {
            auto *item = new QTreeWidgetItem(adviser, {row.Bezeichnung, QString::number(row.CountDocuments), row.EMailAn, row.EMailCC,
                                                       row.EMailBcc, row.Info});
            item->setData(colBezeichnung, IndexRole, row.Index);
            item->setCheckState(colBezeichnung, row.Checked ? Qt::Checked : Qt::Unchecked);
            // Without ItemIsEnabled the user cannot change the tick of a blocked row, while its
            // state stays visible.
            item->setFlags(row.Enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable : Qt::ItemIsUserCheckable);
            if (!row.Enabled)
                for (int c = 0; c < treeListBerater->columnCount(); ++c) {
                    // Blocked rows appear in red on a tinted background, other disabled rows
                    // merely in grey.
                    item->setForeground(c, row.BlockedStyle ? BlockedText : InactiveText);
                    if (row.BlockedStyle)
                        item->setBackground(c, BlockedBackground);
                }
        }
        adviser->setExpanded(true);
    }
    FLock = false;
    lblAnzEmpfaenger->setText(FLogic.CountText());
    UpdateActions();
}

// Copies the ticks from FLogic into the existing items and so keeps the folding of the tree. The
// lock stops every setCheckState from being reported back as a user's tick.
void Tfrm_SendKundenMail::SyncChecks()
{
    FLock = true;
    for (int a = 0; a < treeListBerater->topLevelItemCount(); ++a) {
        QTreeWidgetItem *adviser = treeListBerater->topLevelItem(a);
        for (int r = 0; r < adviser->childCount(); ++r) {
            QTreeWidgetItem *item = adviser->child(r);
            // Row() is checked for null, and an index without a row shows as unticked.
            const TSendKundenMailRow *row = FLogic.Row(item->data(colBezeichnung, IndexRole).toInt());
            item->setCheckState(colBezeichnung, row && row->Checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    FLock = false;
    lblAnzEmpfaenger->setText(FLogic.CountText());
}

void Tfrm_SendKundenMail::UpdateActions()
{
    const bool any = treeListBerater->topLevelItemCount() > 0;
    for (QToolButton *button : {btnExpandAll, btnCollapseAll, btnSelectAll, btnDeselectAll})
        button->setEnabled(any);
}

// Searches the recipients of all advisers for the stored index, because an index says nothing
// about the position in the tree. Returns null if the recipient is not listed.
QTreeWidgetItem *Tfrm_SendKundenMail::RecipientItem(int index) const
{
    for (int a = 0; a < treeListBerater->topLevelItemCount(); ++a) {
        QTreeWidgetItem *adviser = treeListBerater->topLevelItem(a);
        for (int r = 0; r < adviser->childCount(); ++r)
            if (adviser->child(r)->data(colBezeichnung, IndexRole).toInt() == index)
                return adviser->child(r);
    }
    return nullptr;
}

// The edits have no signals to FLogic, so this has to run before FLogic checks or returns
// anything.
void Tfrm_SendKundenMail::TakeControls()
{
    FLogic.Subject = edtSubject->text();
    FLogic.Body = edtBody->toPlainText();
    FLogic.Datum = edtDatum->date();
}

bool Tfrm_SendKundenMail::OnOk()
{
    TakeControls();
    return FLogic.CheckOk();
}

void Tfrm_SendKundenMail::GetResult(TKundenMailSendInfo &result)
{
    TakeControls();
    FLogic.GetResult(result);
}

// Restores placement and focus on the first show only; later shows keep the position the user has
// chosen.
void Tfrm_SendKundenMail::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    TWindowLayout::RestorePlacement(*this, PlacementName);
    edtSubject->setFocus();
    // Puts the cursor behind the subject without selecting it, so typing adds to the text rather
    // than replacing it.
    edtSubject->end(false);
}
