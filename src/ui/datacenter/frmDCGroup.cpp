/*
 * Edits display profiles made of grouping levels, filters and sort columns, spread over three
 * tabs. LoadValues copies the shared state, m_profil.DCStatus and the filter and sort records in
 * CentralVar, into the widgets, and StoreValues copies it back. User edits pass through
 * setChanged, which marks the dialog as changed unless m_loading is set, and SaveIfChanged asks
 * about such edits before they would be lost to another profile or to closing. The selection lists
 * are filled once, on the first show, and have to be complete before LoadValues runs, because it
 * merely picks from the entries it finds.
 */
#include "frmDCGroup.h"

#include "CentralVar.h"
#include "Database.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "clsDCProfil.h"
#include "clsError.h"
#include "clsModule.h"
#include "tools.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

using kelmirad::interaction;

namespace {

const QString NoSort = QStringLiteral("<keine Sortierung>");
// Gives the order in which unused levels appear in the left list after loading.
const QList<TDCGroup> AllLevels = {gAktion, gBerater, gSachbearbeiter, gEmpfaenger, gVorlage, gPapierkategorie};
// Items carry their level as a number under this role, so finding and storing a level does not
// depend on its caption.
constexpr int LevelRole = Qt::UserRole + 1;

// The selection is copied first because taking items changes it, and the row is looked up anew for
// each item because earlier removals shift the rows. takeItem gives up ownership and addItem
// passes it to the target, where the entries land at the end.
void moveSelected(QListWidget *from, QListWidget *to)
{
    const QList<QListWidgetItem *> items = from->selectedItems();
    for (QListWidgetItem *item : items)
        to->addItem(from->takeItem(from->row(item)));
}

// Gives -1 when the level is not in the list. The Move methods get that value unchecked and refuse
// it, since a QListWidget has no item at row -1.
int rowOfLevel(const QListWidget *list, TDCGroup level)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(LevelRole).toInt() == int(level))
            return i;
    return -1;
}

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A private format, so that dragged text or files are not mistaken for a level.
const QString LevelMime = QStringLiteral("application/x-kelmirad-dclevel");

} // namespace

// The name is more than a label: it travels in the drag data to identify the source. The two
// partner lists therefore need different names, and neither may contain the separator '|'.
TLevelList::TLevelList(const QString &name, QWidget *parent) : QListWidget(parent)
{
    setObjectName(name);
    setDragDropMode(QAbstractItemView::DragDrop);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
}

QStringList TLevelList::mimeTypes() const
{
    return {LevelMime};
}

// Packs list name and level number into one text, for example "ListUsed|2" for a level numbered 2.
// One level is moved per drag, so just the first item counts.
QMimeData *TLevelList::mimeData(const QList<QListWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(LevelMime, (objectName() + QLatin1Char('|') + items.first()->data(LevelRole).toString()).toUtf8());
    return mime;
}

// Does not touch the items itself but tells onDrop where the level came from and where it should
// go. Data without the level format reads as empty, splits into one part instead of two and is
// refused.
bool TLevelList::DropLevel(const QMimeData *mime, const QPoint &position)
{
    const QStringList parts = QString::fromUtf8(mime->data(LevelMime)).split(QLatin1Char('|'));
    if (parts.size() != 2)
        return false;
    // The name is resolved to this list or its partner, so a level dragged from a list with
    // another name is refused.
    const QListWidget *source = parts[0] == objectName() ? this : (m_partner && parts[0] == m_partner->objectName() ? m_partner : nullptr);
    if (!source || !onDrop)
        return false;
    // A drop on the third entry gives row 2. A drop on the empty area below the entries has no
    // valid index and gives count(), one past the last row, which the handlers must cope with.
    const QModelIndex at = indexAt(position);
    onDrop(source, TDCGroup(parts[1].toInt()), at.isValid() ? at.row() : count());
    return true;
}

void TLevelList::dragEnterEvent(QDragEnterEvent *event)
{
    acceptLevel(event);
}

void TLevelList::dragMoveEvent(QDragMoveEvent *event)
{
    acceptLevel(event);
}

void TLevelList::dropEvent(QDropEvent *event)
{
    // The drag itself removes nothing: the dialog has moved the level already.
    if (DropLevel(event->mimeData(), event->position().toPoint())) {
        // After a drag that ends as a move, the source view deletes its selected rows, and by then
        // the selection may rest on a different level.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Checks the format alone, for entering as well as moving, since a drop is delivered only where
// the drag was accepted. The content is examined later in DropLevel.
void TLevelList::acceptLevel(QDropEvent *event)
{
    if (event->mimeData()->hasFormat(LevelMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

// For display only. A level outside the six cases gets an empty caption.
QString TFormDCGroup::LevelCaption(TDCGroup level)
{
    switch (level) {
    case gAktion:
        return QStringLiteral("Aktion");
    case gBerater:
        return QStringLiteral("Berater");
    case gSachbearbeiter:
        return QStringLiteral("Sachbearbeiter");
    case gEmpfaenger:
        return QStringLiteral("Empfänger");
    case gVorlage:
        return QStringLiteral("Vorlage");
    case gPapierkategorie:
        return QStringLiteral("Papierkategorie");
    default:
        return {};
    }
}

// Builds widgets and connections without filling them. Profiles, columns and filter entries are
// read in showEvent, so the dialog is empty until it is shown.
TFormDCGroup::TFormDCGroup(kelmirad::Database &db, TclsDCProfil &profil, QWidget *parent) : QDialog(parent), m_db(db), m_profil(profil)
{
    setWindowTitle(QStringLiteral("Profileinstellungen"));
    setObjectName(QStringLiteral("FormDCGroup"));
    resize(760, 520);
    // An empty result means the user cancelled, and callers then stop without saving. The profile
    // names are read at each call, so profiles added or deleted meanwhile are taken into account.
    AskName = [this](TFormDCProfil::Mode mode) -> std::optional<QString> {
        QStringList names;
        m_profil.ListProfiles(names);
        TFormDCProfil dialog(mode, names, CentralVar().QuickFilter.LastProfil, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.ProfilName();
    };
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cbProfil = new QComboBox(this);
    cbProfil->setMinimumWidth(200);
    ButtonAnlegen = new QPushButton(QStringLiteral("Profil anlegen"), this);
    ButtonSpeichern = new QPushButton(QStringLiteral("Profil speichern"), this);
    ButtonSpeichern->setEnabled(false);
    ButtonLoeschen = new QPushButton(QStringLiteral("Profil löschen"), this);
    top->addWidget(cbProfil);
    top->addWidget(ButtonAnlegen);
    top->addWidget(ButtonSpeichern);
    top->addWidget(ButtonLoeschen);
    top->addStretch(1);
    layout->addLayout(top);
    Pages = new QTabWidget(this);
    auto *grouping = new QWidget(Pages);
    auto *filter = new QWidget(Pages);
    auto *sorting = new QWidget(Pages);
    Pages->addTab(grouping, QStringLiteral("Gruppierung"));
    Pages->addTab(filter, QStringLiteral("Filter"));
    Pages->addTab(sorting, QStringLiteral("Sortierung"));
    layout->addWidget(Pages, 1);
    buildGrouping(grouping);
    buildFilter(filter);
    buildSorting(sorting);
    auto *bottom = new QHBoxLayout;
    ButtonSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    bottom->addStretch(1);
    bottom->addWidget(ButtonSchliessen);
    layout->addLayout(bottom);

    // activated reports choices by the user and not index changes made by code, so fillProfiles
    // can select an entry without leading back into ChooseProfil.
    connect(cbProfil, &QComboBox::activated, this, [this](int index) { ChooseProfil(cbProfil->itemText(index)); });
    connect(ButtonAnlegen, &QPushButton::clicked, this, &TFormDCGroup::ProfilAnlegen);
    connect(ButtonSpeichern, &QPushButton::clicked, this, &TFormDCGroup::ProfilSpeichern);
    connect(ButtonLoeschen, &QPushButton::clicked, this, &TFormDCGroup::ProfilLoeschen);
    connect(ButtonSchliessen, &QPushButton::clicked, this, [this] {
        if (Schliessen())
            accept();
    });
}

// Drag and drop, double click and arrow buttons all end in MoveToUsed, MoveToAvailable or
// MoveUsed. The limits on the number of levels are kept there and need no check here.
void TFormDCGroup::buildGrouping(QWidget *page)
{
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("verfügbar"), page));
    ListAvailable = new TLevelList(QStringLiteral("ListAvailable"), page);
    left->addWidget(ListAvailable);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("verwendet"), page));
    ListUsed = new TLevelList(QStringLiteral("ListUsed"), page);
    right->addWidget(ListUsed);
    // Needed in both directions, because DropLevel accepts a foreign source only if it is the
    // partner.
    ListAvailable->setPartner(ListUsed);
    ListUsed->setPartner(ListAvailable);
    // The drop row is ignored, as the order of unused levels has no meaning. Dropping an available
    // level onto its own list changes nothing.
    ListAvailable->onDrop = [this](const QListWidget *source, TDCGroup level, int) {
        if (source == ListUsed)
            MoveToAvailable(rowOfLevel(ListUsed, level));
    };
    // Within the used list the row is limited to the last entry, because MoveUsed rejects targets
    // beyond it. With three levels, dragging the first to the empty area gives row 3, limited to
    // 2, and the call MoveUsed(0, 2) puts it at the end.
    ListUsed->onDrop = [this](const QListWidget *source, TDCGroup level, int row) {
        if (source == ListAvailable)
            MoveToUsed(rowOfLevel(ListAvailable, level), row);
        else if (const int from = rowOfLevel(ListUsed, level); from >= 0)
            MoveUsed(from, std::min(row, ListUsed->count() - 1) - from);
    };
    auto *arrows = new QVBoxLayout;
    auto *up = new QPushButton(QStringLiteral("▲"), page);
    auto *down = new QPushButton(QStringLiteral("▼"), page);
    arrows->addStretch(1);
    arrows->addWidget(up);
    arrows->addWidget(down);
    arrows->addStretch(1);
    layout->addLayout(left);
    layout->addLayout(right);
    layout->addLayout(arrows);
    connect(ListAvailable, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { MoveToUsed(ListAvailable->row(item)); });
    connect(ListUsed, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { MoveToAvailable(ListUsed->row(item)); });
    // Without a current entry currentRow is -1, which MoveUsed ignores.
    connect(up, &QPushButton::clicked, this, [this] { MoveUsed(ListUsed->currentRow(), -1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveUsed(ListUsed->currentRow(), 1); });
}

// Creates one filter group with its switch and two lists between which entries move. An entry is
// in exactly one of the two lists, and its place in the right one is what marks it as chosen.
TFormDCGroup::FilterPanel TFormDCGroup::makePanel(QWidget *parent, const QString &title, const QString &switchText)
{
    FilterPanel panel;
    auto *box = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(box);
    panel.Check = new QCheckBox(switchText, box);
    panel.Available = new QListWidget(box);
    panel.Selected = new QListWidget(box);
    panel.Available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    panel.Selected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *add = new QPushButton(QStringLiteral(">"), box);
    auto *remove = new QPushButton(QStringLiteral("<"), box);
    grid->addWidget(panel.Check, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("verfügbar"), box), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("ausgewählt"), box), 1, 2);
    grid->addWidget(panel.Available, 2, 0, 2, 1);
    grid->addWidget(add, 2, 1);
    grid->addWidget(remove, 3, 1);
    grid->addWidget(panel.Selected, 2, 2, 2, 1);
    // Captures the pointers by value, because panel and the two buttons are local variables while
    // the connections live on after this method.
    const auto enable = [panel, add, remove](bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{panel.Available, panel.Selected, add, remove})
            w->setEnabled(on);
    };
    // The check box starts unchecked and toggled fires only on a change, so the matching disabled
    // state has to be set by hand.
    enable(false);
    connect(panel.Check, &QCheckBox::toggled, this, [this, enable](bool on) {
        enable(on);
        setChanged();
    });
    connect(add, &QPushButton::clicked, this, [this, panel] {
        moveSelected(panel.Available, panel.Selected);
        setChanged();
    });
    connect(remove, &QPushButton::clicked, this, [this, panel] {
        moveSelected(panel.Selected, panel.Available);
        setChanged();
    });
    connect(panel.Available, &QListWidget::itemDoubleClicked, this, [this, panel](QListWidgetItem *item) {
        panel.Selected->addItem(panel.Available->takeItem(panel.Available->row(item)));
        setChanged();
    });
    connect(panel.Selected, &QListWidget::itemDoubleClicked, this, [this, panel](QListWidgetItem *item) {
        panel.Available->addItem(panel.Selected->takeItem(panel.Selected->row(item)));
        setChanged();
    });
    return panel;
}

void TFormDCGroup::buildFilter(QWidget *page)
{
    auto *layout = new QGridLayout(page);
    auto *datum = new QGroupBox(QStringLiteral("Datum"), page);
    auto *datumLayout = new QHBoxLayout(datum);
    CheckDatum = new QCheckBox(QStringLiteral("Datum eingrenzen"), datum);
    DateVon = new QDateEdit(datum);
    DateBis = new QDateEdit(datum);
    for (QDateEdit *d : {DateVon, DateBis}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setEnabled(false);
        // Setting the dates in LoadValues fires this too; m_loading keeps that from counting as an
        // edit.
        connect(d, &QDateEdit::dateChanged, this, &TFormDCGroup::setChanged);
    }
    datumLayout->addWidget(CheckDatum);
    datumLayout->addWidget(new QLabel(QStringLiteral("von"), datum));
    datumLayout->addWidget(DateVon);
    datumLayout->addWidget(new QLabel(QStringLiteral("bis"), datum));
    datumLayout->addWidget(DateBis);
    datumLayout->addStretch(1);
    connect(CheckDatum, &QCheckBox::toggled, this, [this](bool on) {
        DateVon->setEnabled(on);
        DateBis->setEnabled(on);
        setChanged();
    });
    layout->addWidget(datum, 0, 0, 1, 3);
    PanelVorlage = makePanel(page, QStringLiteral("Vorlage"), QStringLiteral("Vorlage eingrenzen"));
    PanelBerater = makePanel(page, QStringLiteral("Berater"), QStringLiteral("Berater eingrenzen"));
    PanelSB = makePanel(page, QStringLiteral("Sachbearbeiter"), QStringLiteral("Sachbearbeiter eingrenzen"));
    // The panel does not hand back its group box, so it is reached as the parent of the check box.
    layout->addWidget(PanelVorlage.Check->parentWidget(), 1, 0);
    layout->addWidget(PanelBerater.Check->parentWidget(), 1, 1);
    layout->addWidget(PanelSB.Check->parentWidget(), 1, 2);
}

// The combo boxes stay empty here and get their columns in fillBoxes. Filling them moves the index
// from -1 to 0 and so fires the connected setChanged, one reason why m_loading is set there.
void TFormDCGroup::buildSorting(QWidget *page)
{
    auto *layout = new QGridLayout(page);
    const auto box = [this](QWidget *parent) {
        auto *combo = new QComboBox(parent);
        connect(combo, &QComboBox::currentIndexChanged, this, &TFormDCGroup::setChanged);
        return combo;
    };
    const auto desc = [this](QWidget *parent) {
        auto *check = new QCheckBox(QStringLiteral("absteigend"), parent);
        connect(check, &QCheckBox::toggled, this, &TFormDCGroup::setChanged);
        return check;
    };
    auto *runs = new QGroupBox(QStringLiteral("Aktionen/Vorlagen"), page);
    auto *runsLayout = new QGridLayout(runs);
    SortAktion = box(runs);
    DescAktion = desc(runs);
    SortVorlage = box(runs);
    DescVorlage = desc(runs);
    runsLayout->addWidget(new QLabel(QStringLiteral("Aktion"), runs), 0, 0);
    runsLayout->addWidget(SortAktion, 0, 1);
    runsLayout->addWidget(DescAktion, 0, 2);
    runsLayout->addWidget(new QLabel(QStringLiteral("Vorlage"), runs), 1, 0);
    runsLayout->addWidget(SortVorlage, 1, 1);
    runsLayout->addWidget(DescVorlage, 1, 2);
    layout->addWidget(runs, 0, 0, 1, 3);
    // boxes and check are references to members, so the new widgets end up in SortBerater,
    // DescBerater and their counterparts. The position in the array is the sort rank: the top box
    // is the first column.
    const auto panel = [&](const QString &title, std::array<QComboBox *, 3> &boxes, QCheckBox *&check, int column) {
        auto *group = new QGroupBox(title, page);
        auto *groupLayout = new QVBoxLayout(group);
        for (QComboBox *&b : boxes) {
            b = box(group);
            groupLayout->addWidget(b);
        }
        check = desc(group);
        groupLayout->addWidget(check);
        groupLayout->addStretch(1);
        layout->addWidget(group, 1, column);
    };
    panel(QStringLiteral("Berater"), SortBerater, DescBerater, 0);
    panel(QStringLiteral("Sachbearbeiter"), SortSB, DescSB, 1);
    panel(QStringLiteral("Empfänger"), SortEmpf, DescEmpf, 2);
}

// The common end of all edits. While values are being loaded the widgets send the same signals as
// for user input, and without the test a freshly opened profile would at once count as changed.
void TFormDCGroup::setChanged()
{
    if (m_loading)
        return;
    m_changed = true;
    ButtonSpeichern->setEnabled(true);
}

void TFormDCGroup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown again after being hidden. A second run would append all entries to the
    // lists once more and throw away unsaved edits.
    if (m_shown)
        return;
    m_shown = true;
    // The dialog works only on complete lists and values: when reading them fails (a severe
    // report raised, shown by the program), it closes again rather than store a profile from a
    // half-filled dialog.
    auto incomplete = qScopeGuard([this] { QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection); });
    // Has to come before LoadValues, which can neither select a column nor choose a filter entry
    // that is not yet in the lists.
    fillBoxes();
    const QString last = CentralVar().QuickFilter.LastProfil;
    fillProfiles(last);
    m_profil.Open(last);
    LoadValues();
    // Reached only if nothing was thrown. Otherwise the guard queues reject, which then runs from
    // the event loop and not in the middle of showing the window.
    incomplete.dismiss();
}

// Closing the window has to pass the same checks as the close button, and a refusal keeps the
// dialog open.
void TFormDCGroup::closeEvent(QCloseEvent *event)
{
    if (!Schliessen()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Reads the names again and selects current without regard to case, or the first entry if the name
// is missing. It changes the selection alone: opening the profile and loading its values is up to
// the caller.
void TFormDCGroup::fillProfiles(const QString &current)
{
    QStringList names;
    m_profil.ListProfiles(names);
    const QSignalBlocker blocker(cbProfil);
    cbProfil->clear();
    cbProfil->addItems(names);
    const int index = cbProfil->findText(current, Qt::MatchFixedString);
    cbProfil->setCurrentIndex(index >= 0 ? index : 0);
}

void TFormDCGroup::fillBoxes()
{
    m_loading = true;
    // Also when reading fails (a severe report raised): later edits count as changes again.
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    // NoSort comes first in each box, so index 0 means "no sorting". pick in LoadValues relies on
    // this when it falls back to 0.
    const auto columns = [this](const QString &table) {
        QStringList names{NoSort};
        for (const auto &column : m_db.tableInfo(table).columns)
            names << column.name;
        return names;
    };
    const QStringList aktion = columns(QStringLiteral("Aktion"));
    const QStringList vorlage = columns(QStringLiteral("Vorlage"));
    // Serves the SortSB boxes as well, just as both adviser panels below get the same entries from
    // the table Berater.
    const QStringList berater = columns(QStringLiteral("Berater"));
    const QStringList empf = columns(QStringLiteral("Empfaenger"));
    SortAktion->addItems(aktion);
    SortVorlage->addItems(vorlage);
    for (int i = 0; i < 3; ++i) {
        SortBerater[size_t(i)]->addItems(berater);
        SortSB[size_t(i)]->addItems(berater);
        SortEmpf[size_t(i)]->addItems(empf);
    }
    try {
        QSqlQuery advisers = m_db.exec(QStringLiteral("SELECT EMPF_GST, EMPF_SC, EMPF_BP, Ber_Name, Ber_Vorname FROM Berater ORDER BY EMPF_GST, EMPF_SC, EMPF_BP"));
        // An entry reads key, blank, "name, first name". LoadValues and StoreValues recover the
        // key with left(9), so it has to stay at the start and any change of the format has to be
        // made there too.
        QStringList entries;
        while (advisers.next())
            entries << BuildBeraterKey(advisers.value(0).toInt(), advisers.value(1).toInt(), advisers.value(2).toInt()) + QLatin1Char(' ')
                           + advisers.value(3).toString().trimmed() + QStringLiteral(", ") + advisers.value(4).toString().trimmed();
        PanelBerater.Available->addItems(entries);
        PanelSB.Available->addItems(entries);
        QSqlQuery templates = m_db.exec(QStringLiteral("SELECT Vorlagenr, Vorlagename FROM Vorlage ORDER BY Vorlagenr"));
        while (templates.next()) {
            const QString name = templates.value(1).toString().trimmed();
            // The displayed name is the sole link from a list entry back to its number, so map and
            // list must use the identical trimmed text.
            m_templateNumbers.insert(name, templates.value(0).toInt());
            PanelVorlage.Available->addItem(name);
        }
    } catch (const kelmirad::DatabaseError &e) {
        ReportFatal(27, 107, e.message());
    }
}

// Brings the widgets in line with the opened profile, so the profile has to be opened before.
// Whatever was entered and not stored is overwritten.
void TFormDCGroup::LoadValues()
{
    m_loading = true;
    // Also when a profile cannot be read (a severe report raised): later edits count as changes again.
    auto loaded = qScopeGuard([this] { m_loading = false; });
    // Without a module the clerk level counts as available.
    const bool clerks = !QVModule || QVModule->HasSachbearbeiter();
    ListUsed->clear();
    ListAvailable->clear();
    // A level that the module does not offer remains visible but disabled, and MoveToUsed refuses
    // disabled items.
    const auto item = [clerks](TDCGroup level) {
        auto *entry = new QListWidgetItem(LevelCaption(level));
        entry->setData(LevelRole, int(level));
        if (level == gSachbearbeiter && !clerks)
            entry->setFlags(entry->flags() & ~Qt::ItemIsEnabled);
        return entry;
    };
    // Used levels keep the order of the profile, which is the nesting of the groups. The remaining
    // ones follow from AllLevels, so no level is in both lists.
    QList<TDCGroup> used;
    for (int i = 0; i < m_profil.DCStatus.DCcnGroup; ++i)
        used << m_profil.DCStatus.DCGroup[size_t(i)];
    for (const TDCGroup level : used)
        ListUsed->addItem(item(level));
    for (const TDCGroup level : AllLevels)
        if (!used.contains(level))
            ListAvailable->addItem(item(level));

    const TFilterrecord &f = CentralVar().FilterRec;
    CheckDatum->setChecked(f.DatumFilter);
    // A record without a valid date shows today.
    DateVon->setDate(f.DatumVon.isValid() ? f.DatumVon.date() : QDate::currentDate());
    DateBis->setDate(f.DatumBis.isValid() ? f.DatumBis.date() : QDate::currentDate());
    // Joins both lists before clearing them, so no entry is lost from one profile to the next.
    // With A and C available, B selected and only C chosen by the new profile, the joined list A,
    // C, B is split into A, B on the left and C on the right.
    const auto loadPanel = [](FilterPanel &panel, bool on, const std::function<bool(const QString &)> &chosen) {
        QStringList all = listTexts(panel.Available) + listTexts(panel.Selected);
        panel.Available->clear();
        panel.Selected->clear();
        for (const QString &entry : all)
            (chosen(entry) ? panel.Selected : panel.Available)->addItem(entry);
        panel.Check->setChecked(on);
    };
    // Numbers are compared as integers, so a stored "007" or " 7 " still matches 7. The list is
    // captured by value because the returned function is used after this one has ended.
    const auto adviserIn = [](const QStringList &numbers) {
        return [numbers](const QString &entry) {
            const int number = SplitBeraterKey3(entry.left(9)).toInt();
            return std::any_of(numbers.begin(), numbers.end(), [number](const QString &n) { return n.trimmed().toInt() == number; });
        };
    };
    loadPanel(PanelBerater, f.BeraterFilter, adviserIn(f.Berater));
    loadPanel(PanelSB, f.SBFilter, adviserIn(f.SB));
    // Compared as text, which works because StoreValues writes the numbers with QString::number as
    // well. A name without a number is looked up as -1.
    loadPanel(PanelVorlage, f.VorlageFilter, [this, &f](const QString &entry) { return f.Vorlage.contains(QString::number(m_templateNumbers.value(entry, -1))); });

    const TSortRecord &s = CentralVar().SortRec;
    // Ignores case and outer blanks. A column that the table no longer has falls back to "no
    // sorting".
    const auto pick = [](QComboBox *box, const QString &text) {
        const int index = box->findText(text.trimmed(), Qt::MatchFixedString);
        box->setCurrentIndex(index >= 0 ? index : 0);
    };
    pick(SortAktion, s.AktionSort);
    DescAktion->setChecked(s.AktionSortDesc);
    pick(SortVorlage, s.VorlageSort);
    DescVorlage->setChecked(s.VorlageSortDesc);
    for (int i = 0; i < 3; ++i) {
        // Only the first BeraterSortCn slots are valid. With a count of 1 the first box shows its
        // column and the other two are set back to NoSort, which also clears what the previous
        // profile had left there.
        pick(SortBerater[size_t(i)], i < s.BeraterSortCn ? s.BeraterSort[size_t(i)] : NoSort);
        pick(SortSB[size_t(i)], i < s.SBSortCn ? s.SBSort[size_t(i)] : NoSort);
        pick(SortEmpf[size_t(i)], i < s.EmpfSortCn ? s.EmpfSort[size_t(i)] : NoSort);
    }
    DescBerater->setChecked(s.BeraterSortDesc);
    DescSB->setChecked(s.SBSortDesc);
    DescEmpf->setChecked(s.EmpfSortDesc);
    m_loading = false;
    loaded.dismiss();
    // Comes last, after all widget signals, so the dialog starts unchanged. If loading fails
    // before this point, the mark and the button stay as they were.
    m_changed = false;
    ButtonSpeichern->setEnabled(false);
}

// Writes to the shared records in memory; the profile itself is written by save. Dates and chosen
// entries are taken over even when their switch is off, so they are not lost from the record while
// a filter is inactive.
void TFormDCGroup::StoreValues()
{
    TDCStatus status;
    // The same limit of four that MoveToUsed enforces.
    status.DCcnGroup = std::min(ListUsed->count(), 4);
    for (int i = 0; i < status.DCcnGroup; ++i)
        status.DCGroup[size_t(i)] = TDCGroup(ListUsed->item(i)->data(LevelRole).toInt());
    m_profil.DCStatus = status;

    TFilterrecord &f = CentralVar().FilterRec;
    f.DatumFilter = CheckDatum->isChecked();
    // Both bounds get the time 00:00, since the fields hold just a day.
    f.DatumVon = QDateTime(DateVon->date(), QTime(0, 0));
    f.DatumBis = QDateTime(DateBis->date(), QTime(0, 0));
    const auto advisers = [](const QListWidget *list) {
        QStringList numbers;
        for (const QString &entry : listTexts(list))
            numbers << SplitBeraterKey3(entry.left(9));
        return numbers;
    };
    f.BeraterFilter = PanelBerater.Check->isChecked();
    f.Berater = advisers(PanelBerater.Selected);
    f.SBFilter = PanelSB.Check->isChecked();
    f.SB = advisers(PanelSB.Selected);
    f.VorlageFilter = PanelVorlage.Check->isChecked();
    f.Vorlage.clear();
    for (const QString &name : listTexts(PanelVorlage.Selected))
        if (m_templateNumbers.contains(name))
            f.Vorlage << QString::number(m_templateNumbers.value(name));

    TSortRecord &s = CentralVar().SortRec;
    // The single boxes store their text even if it is NoSort, and pick finds that entry again. The
    // groups of three below leave NoSort out and store a count instead.
    s.AktionSort = SortAktion->currentText();
    s.AktionSortDesc = DescAktion->isChecked();
    s.VorlageSort = SortVorlage->currentText();
    s.VorlageSortDesc = DescVorlage->isChecked();
    // Closes gaps: with NoSort, Ber_Name and Ber_Vorname in the three boxes, the target holds
    // Ber_Name, Ber_Vorname and an empty text, with count 2. After the next loading the columns
    // therefore stand in the first two boxes. A column chosen twice is stored twice.
    const auto columns = [](const std::array<QComboBox *, 3> &boxes, std::array<QString, 3> &target, int &count) {
        target = {};
        count = 0;
        for (QComboBox *box : boxes)
            if (box->currentText() != NoSort)
                target[size_t(count++)] = box->currentText();
    };
    columns(SortBerater, s.BeraterSort, s.BeraterSortCn);
    s.BeraterSortDesc = DescBerater->isChecked();
    columns(SortSB, s.SBSort, s.SBSortCn);
    s.SBSortDesc = DescSB->isChecked();
    columns(SortEmpf, s.EmpfSort, s.EmpfSortCn);
    s.EmpfSortDesc = DescEmpf->isChecked();
}

// Any result other than 1 counts as not saved. saveUnderNewName and ProfilAnlegen then leave the
// last profile and the selection as they are.
bool TFormDCGroup::save(const QString &name, bool quiet)
{
    try {
        return m_profil.Save(name, quiet) == 1;
    } catch (const kelmirad::DatabaseError &e) {
        ReportFatal(27, 102, name + QLatin1Char(' ') + e.message());
        return false;
    }
}

void TFormDCGroup::saveUnderNewName()
{
    const std::optional<QString> name = AskName(TFormDCProfil::Mode::Speichern);
    if (!name)
        return;
    // Done after the name is known, so that cancelling the question does not change the shared
    // records here.
    StoreValues();
    if (!save(*name, false))
        return;
    CentralVar().QuickFilter.LastProfil = *name;
    fillProfiles(*name);
}

void TFormDCGroup::SaveIfChanged()
{
    if (!m_changed)
        return;
    // Cleared before asking, so a refused or cancelled save is not offered again until the next
    // edit. The edited values stay in the widgets.
    m_changed = false;
    ButtonSpeichern->setEnabled(false);
    if (!interaction().confirm(QStringLiteral("Sollen die Änderungen gespeichert werden?")))
        return;
    const QString name = cbProfil->currentText();
    // The standard profile is not overwritten; its changes can be kept only under a new name.
    if (SameTextIgnoringCase(name, TclsDCProfil::Standard)) {
        saveUnderNewName();
        return;
    }
    if (interaction().confirm(QStringLiteral("Soll das bestehende Profil ") + name + QStringLiteral(" überschrieben werden?"))) {
        StoreValues();
        save(name, true);
    } else {
        // Declining to overwrite is not the end: the user can still choose another name, and
        // cancelling there saves nothing.
        saveUnderNewName();
    }
}

void TFormDCGroup::ChooseProfil(const QString &name)
{
    // Has to come first, as LoadValues replaces the edited values and clears the mark. It may also
    // add a profile and select that one, which is why the last profile and the selection are set
    // to name afterwards.
    SaveIfChanged();
    m_profil.Open(name);
    CentralVar().QuickFilter.LastProfil = name;
    fillProfiles(name);
    LoadValues();
}

// The button takes the same path as an implicit save, including the questions, and does nothing
// without changes.
void TFormDCGroup::ProfilSpeichern()
{
    SaveIfChanged();
}

void TFormDCGroup::ProfilAnlegen()
{
    SaveIfChanged();
    const std::optional<QString> name = AskName(TFormDCProfil::Mode::Neu);
    if (!name)
        return;
    // A new profile starts with the values of the standard profile, not with those on display.
    // StoreValues is not needed before saving, because the widgets were just loaded from the same
    // records.
    m_profil.Open(TclsDCProfil::Standard);
    LoadValues();
    if (!save(*name, false))
        return;
    CentralVar().QuickFilter.LastProfil = *name;
    fillProfiles(*name);
}

void TFormDCGroup::ProfilLoeschen()
{
    const QString name = cbProfil->currentText();
    if (SameTextIgnoringCase(name, TclsDCProfil::Standard)) {
        interaction().warning(QStringLiteral("Das Profil ") + name + QStringLiteral(" kann nicht gelöscht werden."));
        return;
    }
    if (!interaction().confirm(QStringLiteral("Wollen Sie wirklich das Profil ") + name + QStringLiteral(" löschen?")))
        return;
    // Afterwards the open profile, the last profile and the selection must all point to one that
    // still exists, so all three move to the standard profile. Unsaved edits of the deleted
    // profile are dropped without a question.
    m_profil.Delete(name);
    m_profil.Open(TclsDCProfil::Standard);
    CentralVar().QuickFilter.LastProfil = TclsDCProfil::Standard;
    fillProfiles(TclsDCProfil::Standard);
    LoadValues();
}

// Returns false if the dialog has to stay open, which happens when a filter is switched on with
// nothing chosen. Declining to save does not prevent closing.
bool TFormDCGroup::Schliessen()
{
    const struct {
        const FilterPanel &panel;
        const char *text;
    } checks[] = {{PanelBerater, "Sie haben den Beraterfilter aktiviert, aber keine Berater eingetragen."},
                  {PanelSB, "Sie haben den Sachbearbeiterfilter aktiviert, aber keine Sachbearbeiter eingetragen."},
                  {PanelVorlage, "Sie haben den Vorlagenfilter aktiviert, aber keine Vorlage eingetragen."}};
    for (const auto &check : checks) {
        if (check.panel.Check->isChecked() && check.panel.Selected->count() == 0) {
            interaction().error(QString::fromUtf8(check.text) + QStringLiteral("\nBitte korrigieren Sie Ihre Eingabe."));
            return false;
        }
    }
    // Done before the question, so the edits remain in the shared records even if the user does
    // not want them saved in the profile.
    if (m_changed)
        StoreValues();
    SaveIfChanged();
    return true;
}

// Returns whether the level was moved. All refusals come before takeItem, because an item that is
// taken out and not inserted would belong to no list.
bool TFormDCGroup::MoveToUsed(int availableRow, int at)
{
    QListWidgetItem *entry = ListAvailable->item(availableRow);
    if (!entry || !(entry->flags() & Qt::ItemIsEnabled))
        return false;
    if (ListUsed->count() >= 4) {
        interaction().error(QStringLiteral("Es sind nur max. 4 Gruppierungsebenen erlaubt."));
        return false;
    }
    // A row outside the used list means the end: with two levels, 1 inserts between them, while 2
    // and -1 append.
    ListUsed->insertItem(at >= 0 && at < ListUsed->count() ? at : ListUsed->count(), ListAvailable->takeItem(availableRow));
    setChanged();
    return true;
}

// One level always has to remain, so the last one is refused. The moved level goes to the end of
// the left list and returns to its usual place at the next loading.
bool TFormDCGroup::MoveToAvailable(int usedRow)
{
    if (!ListUsed->item(usedRow))
        return false;
    if (ListUsed->count() <= 1) {
        interaction().error(QStringLiteral("Es muß mindestens eine Gruppierungsebene verbleiben."));
        return false;
    }
    ListAvailable->addItem(ListUsed->takeItem(usedRow));
    setChanged();
    return true;
}

// Moves a used level by delta rows and ignores targets outside the list, so the arrows do nothing
// at either end.
void TFormDCGroup::MoveUsed(int row, int delta)
{
    const int target = row + delta;
    if (delta == 0 || row < 0 || target < 0 || target >= ListUsed->count())
        return;
    // The item is taken out before it is inserted, so target is its final row: moving A in A, B, C
    // by 2 leaves B, C, and inserting at 2 gives B, C, A.
    ListUsed->insertItem(target, ListUsed->takeItem(row));
    // Keeps the moved level current, so an arrow can be pressed repeatedly for the same one.
    ListUsed->setCurrentRow(target);
    setChanged();
}
