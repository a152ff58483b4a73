/*
 * Shows the rows of m_logic as a tree of persons and their letters and keeps both in step.
 * Top-level item i stands for Rows[i] and its child j for Letters[j], so FillTree must create the
 * items before ShowPerson can fill them. A clicked box reaches OnItemChanged, changes the logic by
 * index, and the whole person is then written back from the logic. A lock held during such writes
 * tells them apart from clicks. Subject, body, date and PDF choice travel the other way only in
 * TakeControls, which runs before the logic checks or returns anything.
 */
#include "frmSendMail.h"

#include "Clock.h"
#include "Interaction.h"
#include "uWindowLayout.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// One name per column, in the order of the Column enum. The column layout is both restored and
// saved with this list, so a new column needs its name at the same position.
const QStringList ColumnNames = {QStringLiteral("colBezeichnung"),  QStringLiteral("colSendMitarbeiterliste"), QStringLiteral("colSendDokumente"),
                                 QStringLiteral("colLastMail"),     QStringLiteral("colLastListe"),            QStringLiteral("colLastDocument"),
                                 QStringLiteral("colInfo"),         QStringLiteral("colEMailAdress1"),         QStringLiteral("colCountDocuments")};
const QString FormName = QStringLiteral("Tfrm_SendMail");

// Turns the logic's three-valued choice into a Qt check state; CheckValue goes the other way. A
// value that is neither chkJa nor chkGemischt shows as unticked.
Qt::CheckState stateOf(int value)
{
    return value == chkJa ? Qt::Checked : value == chkGemischt ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

Tfrm_SendMail::Tfrm_SendMail(QWidget *parent)
    : TModalDialog(parent, QStringLiteral("Mailversand")),
      m_logic(kelmirad::programClock().now().date())
{
    setObjectName(FormName);
    SetHelpContext(TSendMailLogic::HelpContext);

    edtSubject = new QLineEdit(this);
    edtBody = new QPlainTextEdit(this);
    edtDatum = new QDateEdit(this);
    edtDatum->setCalendarPopup(true);
    edtDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The date comes from the logic, which got it from the program clock in the initialiser list.
    edtDatum->setDate(m_logic.Datum);
    cbSendDocumentsAsPDF = new QCheckBox(QStringLiteral("Dokumente als PDF versenden?"), this);
    cbSendDocumentsAsPDF->setChecked(m_logic.SendDocumentsAsPDF);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Betreffzeile"), this), 0, 0);
    fields->addWidget(edtSubject, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Nachrichtentext"), this), 1, 0, Qt::AlignTop);
    fields->addWidget(edtBody, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Als Platzhalter können im Mailtext die Variablen {Ber_Briefanrede}, {Datum} sowie die \n"
                                                "vorhandenen OE-Felder (z.B. {Ber_Name}) verwendet werden."),
                                 this),
                      2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Datumsvariable"), this), 3, 0);
    auto *datum = new QHBoxLayout;
    datum->addWidget(edtDatum);
    datum->addWidget(new QLabel(QStringLiteral("Zur Verwendung  dieses Datums müssen Sie im Mailtext die Variable {Datum} eintragen."), this), 1);
    fields->addLayout(datum, 3, 1);
    Contents()->addLayout(fields);

    auto *tools = new QToolBar(this);
    actExpandAll = tools->addAction(QStringLiteral("alles aufklappen"));
    actCollapseAll = tools->addAction(QStringLiteral("alles zuklappen"));
    actSelectAll = tools->addAction(QStringLiteral("alles auswählen"));
    actDeselectAll = tools->addAction(QStringLiteral("keine Auswahl"));
    Contents()->addWidget(tools);

    treeListBerater = new QTreeWidget(this);
    treeListBerater->setColumnCount(ColumnCount);
    treeListBerater->setHeaderLabels({QStringLiteral("Berater / SB"), QStringLiteral("Liste"), QStringLiteral("Dokumente"), QStringLiteral("letzte Mail"),
                                      QStringLiteral("letzte Liste"), QStringLiteral("letzte Dokumente"), QStringLiteral("Info"), QStringLiteral("E-Mail"),
                                      QStringLiteral("Anzahl")});
    Contents()->addWidget(treeListBerater, 1);
    Contents()->addWidget(cbSendDocumentsAsPDF);

    connect(actExpandAll, &QAction::triggered, treeListBerater, &QTreeWidget::expandAll);
    connect(actCollapseAll, &QAction::triggered, treeListBerater, &QTreeWidget::collapseAll);
    // SelectAll and DeselectAll change only the logic, so every person is redrawn afterwards.
    // ShowPerson locks out OnItemChanged, so the redraw does not come back as single clicks.
    connect(actSelectAll, &QAction::triggered, this, [this] {
        m_logic.SelectAll();
        for (int i = 0; i < m_logic.Rows.size(); ++i)
            ShowPerson(i);
    });
    connect(actDeselectAll, &QAction::triggered, this, [this] {
        m_logic.DeselectAll();
        for (int i = 0; i < m_logic.Rows.size(); ++i)
            ShowPerson(i);
    });
    connect(treeListBerater, &QTreeWidget::itemChanged, this, &Tfrm_SendMail::OnItemChanged);
    // Sets the actions for a logic that has no init data yet; FillTree asks again once the rows
    // are there.
    UpdateActions();
    resize(960, 640);
    // Comes after setColumnCount, so that the header already has a section for each name.
    TWindowLayout::RestoreColumns(*treeListBerater->header(), ColumnNames, QString::fromLatin1(TSendMailLogic::TreeListSettingsName));
}

Tfrm_SendMail::~Tfrm_SendMail()
{
    // The placement is restored only when the window is first shown. A dialog that never appeared
    // would store its default size over the user's, so it skips this; the columns were restored in
    // the constructor and can be stored in either case.
    if (m_placed)
        TWindowLayout::SavePlacement(*this, FormName);
    TWindowLayout::SaveColumns(*treeListBerater->header(), ColumnNames, QString::fromLatin1(TSendMailLogic::TreeListSettingsName));
}

void Tfrm_SendMail::Init(const TMailInitInfo &info)
{
    m_logic.Init(info);
    edtSubject->setText(m_logic.Subject);
    edtBody->setPlainText(m_logic.Body);
    FillTree();
}

// Reads the controls again, so the result matches what the window holds even if OnOk did not run
// just before.
void Tfrm_SendMail::GetResult(TMailSendInfo &result)
{
    TakeControls();
    m_logic.GetResult(result);
}

int Tfrm_SendMail::CheckValue(const QTreeWidgetItem *item, int column)
{
    // A cell that never got a check state, such as a letter's colBezeichnung, returns an invalid
    // variant and counts as chkNein.
    const QVariant state = item->data(column, Qt::CheckStateRole);
    if (!state.isValid())
        return chkNein;
    // Qt's numbers cannot be passed on as they are: Qt::PartiallyChecked is 1, which means ticked
    // to the callers, while mixed is 0 for them.
    const int value = state.toInt();
    return value == Qt::Checked ? chkJa : value == Qt::PartiallyChecked ? chkGemischt : chkNein;
}

void Tfrm_SendMail::TakeControls()
{
    m_logic.Subject = edtSubject->text();
    m_logic.Body = edtBody->toPlainText();
    m_logic.Datum = edtDatum->date();
    m_logic.SendDocumentsAsPDF = cbSendDocumentsAsPDF->isChecked();
}

bool Tfrm_SendMail::OnOk()
{
    // CheckOk judges the logic's fields, so the controls must be taken over first. Only Ok gives
    // true; a refused date also moves the focus to the date field.
    TakeControls();
    const TSendMailLogic::OkResult result = m_logic.CheckOk(kelmirad::interaction());
    if (result == TSendMailLogic::OkResult::RefusedDatum)
        edtDatum->setFocus();
    return result == TSendMailLogic::OkResult::Ok;
}

void Tfrm_SendMail::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    // Later shows of the same dialog keep the place the user gave it.
    if (!m_placed) {
        m_placed = true;
        TWindowLayout::RestorePlacement(*this, FormName);
    }
    edtSubject->setFocus();
    // Puts the cursor behind the prefilled subject without marking it, so that typing adds to the
    // text instead of replacing it.
    edtSubject->end(false);
}

void Tfrm_SendMail::FillTree()
{
    // Setting flags on an item already in the tree emits itemChanged. Without the lock
    // OnItemChanged would call ShowPerson, which would look for letter items that do not exist
    // yet.
    kelmirad::TWGLockScope lock(*FDokumentCheckLock);
    treeListBerater->clear();
    for (const TSendMailPersonRow &row : m_logic.Rows) {
        auto *person = new QTreeWidgetItem(treeListBerater);
        person->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        for (int i = 0; i < row.Letters.size(); ++i) {
            auto *letter = new QTreeWidgetItem(person);
            letter->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    // A second pass, because ShowPerson needs the person's item and all its letter items.
    for (int i = 0; i < m_logic.Rows.size(); ++i)
        ShowPerson(i);
    UpdateActions();
}

// Needs a tree built by FillTree from the current Rows: neither the person's item nor a letter's
// is checked for null.
void Tfrm_SendMail::ShowPerson(int index)
{
    // Each setText and setCheckState below can emit itemChanged; unlocked, OnItemChanged would
    // call this method again from within itself.
    kelmirad::TWGLockScope lock(*FDokumentCheckLock);
    const TSendMailPersonRow &row = m_logic.Rows.at(index);
    QTreeWidgetItem *person = treeListBerater->topLevelItem(index);
    person->setText(colBezeichnung, row.Bezeichnung);
    person->setCheckState(colBezeichnung, row.Ticked ? Qt::Checked : Qt::Unchecked);
    person->setCheckState(colSendMitarbeiterliste, stateOf(row.SendMitarbeiterliste));
    person->setCheckState(colSendDokumente, stateOf(row.SendDokumente));
    person->setText(colLastMail, TSendMailLogic::DateText(row.LastMail));
    person->setText(colLastListe, TSendMailLogic::DateText(row.LastListe));
    person->setText(colLastDocument, TSendMailLogic::DateText(row.LastDocument));
    person->setText(colInfo, row.InfoText);
    person->setText(colEMailAdress1, row.EMail);
    person->setText(colCountDocuments, QString::number(row.CountDocuments));
    // A disabled person disables its letters as well; Qt draws both in the inactive style.
    person->setDisabled(!row.Enabled);
    for (int i = 0; i < row.Letters.size(); ++i) {
        const TSendMailLetterRow &letter = row.Letters.at(i);
        QTreeWidgetItem *item = person->child(i);
        item->setText(colBezeichnung, letter.Bezeichnung);
        // Letters get a box in this column only, so the other two check columns stay empty for
        // them.
        item->setCheckState(colSendDokumente, stateOf(letter.SendDokumente));
        item->setText(colLastDocument, TSendMailLogic::DateText(letter.LastDocument));
    }
}

void Tfrm_SendMail::OnItemChanged(QTreeWidgetItem *item, int column)
{
    if (FDokumentCheckLock->IsLocked())
        return;
    // The items lack the user-tristate flag, so a click on a mixed box arrives as Checked and
    // ticks everything below it that the logic spreads to.
    const bool checked = item->checkState(column) == Qt::Checked;
    QTreeWidgetItem *parent = item->parent();
    // A letter is addressed through its person. Ticking the third letter of the second person
    // gives person 1 and letter 2, hence SetLetterDokumente(1, 2, true) and then ShowPerson(1).
    const int person = treeListBerater->indexOfTopLevelItem(parent ? parent : item);
    if (!parent) {
        if (column == colBezeichnung)
            m_logic.SetTicked(person, checked);
        else if (column == colSendMitarbeiterliste)
            m_logic.SetPersonListe(person, checked);
        else if (column == colSendDokumente)
            m_logic.SetPersonDokumente(person, checked);
    } else if (column == colSendDokumente) {
        m_logic.SetLetterDokumente(person, parent->indexOfChild(item), checked);
    }
    // Shows the spreading, and takes back a change the logic refused.
    ShowPerson(person);
}

void Tfrm_SendMail::UpdateActions()
{
    // All four actions share one answer. It is asked only from the constructor and FillTree, so a
    // change of Rows elsewhere would need another call.
    const bool any = m_logic.ActionsEnabled();
    for (QAction *action : {actExpandAll, actCollapseAll, actSelectAll, actDeselectAll})
        action->setEnabled(any);
}
