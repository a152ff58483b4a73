/*
 * Shows the data-center tree beside detail pages and passes the user's commands on to a
 * TDataCenter, which holds the state. The constructor only builds the widgets with their commands
 * switched off; MyInit must succeed before they do anything. A tree selection goes to the logic
 * through onSelectionChanged, and the logic's pageChanged signal brings the data back through
 * showPageOfLogic. Quick filter and profile choice travel the other way, copied into the logic
 * just before a load. While a job runs, the busy state locks the commands that could disturb it.
 */
#include "frmDatacenter.h"

#include "CentralVar.h"
#include "Interaction.h"
#include "clsDCProfil.h"
#include "clsDCTree.h"
#include "clsDokSearch.h"
#include "dtaDaten.h"
#include "uBeraterMailWindow.h"
#include "uBusyState.h"
#include "uDCActionMenu.h"
#include "uDCBlockActions.h"
#include "uDCKundenMail.h"
#include "uDCLetterActions.h"
#include "uDCListActions.h"
#include "uDCOpenAction.h"
#include "uDCPaperActions.h"
#include "uDCPrintAction.h"
#include "uDCRunActions.h"
#include "uWGCursorStack.h"
#include "uDataCenterDialogs.h"
#include "uJobBoundary.h"
#include "uKundenMailWindows.h"
#include "uWindowLayout.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// Saving and restoring the column layout share this name; changing it would leave layouts stored
// under the old name unread.
const QString TFrameDataCenter::GridSettingsName = QStringLiteral("DataCenter_Unterlagen");

namespace {

// Indexed by the numeric value of TDCPage, and the tabs are added in the same order. The enum
// values, these captions and the tab positions must therefore stay in step, or the page shown
// would not match the selected node.
const QStringList PageCaptions = {QStringLiteral("Aktion"),     QStringLiteral("Berater"),   QStringLiteral("Vorlage"),
                                  QStringLiteral("Empfänger"), QStringLiteral("Dokument "), QStringLiteral("Kunde")};
// The order matches the column numbers that showPageOfLogic fills, 0 to 4. The captions also serve
// as identifiers: onGridDoubleClick looks up its column by text, and the saved layout is handed
// this list, so a renamed caption must be changed in those uses too.
const QStringList GridColumns = {QStringLiteral("Unterlage"), QStringLiteral("Stichtag"), QStringLiteral("unterdr. (auto)"),
                                 QStringLiteral("unterdr. (man.)"), QStringLiteral("Mahnstatus")};

// Builds the lookup key of a detail field. The page number keeps equal captions apart: "Berater"
// exists on the document page and on the customer page, and for page value 5 it becomes
// "5|Berater".
QString key(TDCPage page, const QString &caption)
{
    return QString::number(int(page)) + QLatin1Char('|') + caption;
}

QToolButton *toolButton(QWidget *parent, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Needs none of the program's data, so the frame can be created before it is open. Slots connected
// here test m_logic first, because it stays null until MyInit has run.
TFrameDataCenter::TFrameDataCenter(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameDataCenter"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *top = new QHBoxLayout;
    ButtonLetzteAktion = new QPushButton(QStringLiteral("&Letzte Aktion"), this);
    ButtonAuswahlAktionen = new QPushButton(QStringLiteral("&Auswahl Aktionen"), this);
    top->addWidget(ButtonLetzteAktion);
    top->addWidget(ButtonAuswahlAktionen);
    top->addStretch(1);
    layout->addLayout(top);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(QStringLiteral("Dokumente anzeigen"), left);
    auto *groupLayout = new QVBoxLayout(group);
    auto *buttons = new QHBoxLayout;
    ButtonProfile = toolButton(group, QStringLiteral("Profile verändern"));
    ButtonSuchen = toolButton(group, QStringLiteral("Suchen"));
    ButtonWeitersuchen = toolButton(group, QStringLiteral("Weitersuchen"));
    ButtonReload = toolButton(group, QStringLiteral("Auswahl neu laden"));
    ButtonExpand = toolButton(group, QStringLiteral("alles aufklappen"));
    ButtonCollapse = toolButton(group, QStringLiteral("alles zuklappen"));
    for (QToolButton *b : {ButtonProfile, ButtonSuchen, ButtonWeitersuchen, ButtonReload, ButtonExpand, ButtonCollapse})
        buttons->addWidget(b);
    buttons->addStretch(1);
    groupLayout->addLayout(buttons);
    auto *checks = new QHBoxLayout;
    // Matches the usual start of the quick filter until MyInit replaces the four check marks with
    // the values of the logic.
    CheckUnbearbeitet = new QCheckBox(QStringLiteral("unbearbeitet"), group);
    CheckUnbearbeitet->setChecked(true);
    CheckGedruckt = new QCheckBox(QStringLiteral("gedruckt"), group);
    CheckGesendet = new QCheckBox(QStringLiteral("gesendet"), group);
    CheckBlockiert = new QCheckBox(QStringLiteral("blockiert"), group);
    for (QCheckBox *c : {CheckUnbearbeitet, CheckGedruckt, CheckGesendet, CheckBlockiert})
        checks->addWidget(c);
    ComboProfil = new QComboBox(group);
    ComboProfil->setMinimumWidth(140);
    checks->addWidget(ComboProfil, 1);
    groupLayout->addLayout(checks);
    leftLayout->addWidget(group);
    TreeView = new QTreeView(left);
    TreeView->setObjectName(QStringLiteral("TreeViewDC"));
    TreeView->setHeaderHidden(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Several rows can be marked here, but onSelectionChanged then cuts the selection down to
    // nodes with the same parent.
    TreeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Letters are dragged onto advisers and clerks; a drop always lands on a node.
    TreeView->setDragDropMode(QAbstractItemView::DragDrop);
    TreeView->setDefaultDropAction(Qt::MoveAction);
    TreeView->setDragDropOverwriteMode(true);
    // Lets the view measure one row and use its height for the rest, which keeps large trees
    // quick. It requires rows of equal height.
    TreeView->setUniformRowHeights(true);
    leftLayout->addWidget(TreeView, 1);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // Takes the place of the pages when more than one node is selected; showPageOfLogic shows one
    // or the other.
    LabelMulti = new QLabel(QStringLiteral(">> mehrere Datensätze selektiert <<"), right);
    LabelMulti->setAlignment(Qt::AlignCenter);
    LabelMulti->hide();
    rightLayout->addWidget(LabelMulti);
    Pages = new QTabWidget(right);
    Pages->setObjectName(QStringLiteral("PagesDC"));
    rightLayout->addWidget(Pages, 1);
    // The pages are built before currentChanged is connected, because adding the first tab already
    // emits that signal.
    buildPages();
    Pages->tabBar()->installEventFilter(this);
    // Second guard behind the event filter: a page change that did not come from showPageOfLogic
    // is turned back to the page of the logic. The flag is raised around the correction because
    // setCurrentIndex emits currentChanged again and would re-enter this slot.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (!xAllowChange && m_logic && index != int(m_logic->CurrentPage())) {
            xAllowChange = true;
            Pages->setCurrentIndex(int(m_logic->CurrentPage()));
            xAllowChange = false;
        }
    });
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    connect(ButtonLetzteAktion, &QPushButton::clicked, this, [this] { LoadAktion(false); });
    connect(ButtonAuswahlAktionen, &QPushButton::clicked, this, [this] { LoadAktion(true); });
    connect(ButtonSuchen, &QToolButton::clicked, this, &TFrameDataCenter::DCDokSuche);
    connect(ButtonWeitersuchen, &QToolButton::clicked, this, &TFrameDataCenter::DCDokSucheNext);
    connect(ButtonExpand, &QToolButton::clicked, this, &TFrameDataCenter::ExpandAll);
    connect(ButtonCollapse, &QToolButton::clicked, this, &TFrameDataCenter::CollapseAll);
    // The check boxes do not write to the logic when clicked, so their state has to be copied over
    // before the reload or it would run with the old filter.
    connect(ButtonReload, &QToolButton::clicked, this, [this] {
        if (!m_logic)
            return;
        syncQuickFilter();
        m_logic->KontextReload();
    });
    // The profile chosen in the box is handed over first so that the dialog starts from it.
    // Afterwards the box is filled again, since profiles may have been added or removed and the
    // current one may have changed. The tree is not reloaded here.
    connect(ButtonProfile, &QToolButton::clicked, this, [this] {
        if (!m_logic)
            return;
        m_logic->Profil = ComboProfil->currentText();
        m_logic->ProfileVeraendern();
        fillProfiles();
    });
    // "unbearbeitet" excludes the other three states, so switching it on clears them. The clicked
    // signal comes from the user and not from setChecked, so setting the marks in MyInit does not
    // trigger this.
    connect(CheckUnbearbeitet, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) {
            CheckGedruckt->setChecked(false);
            CheckGesendet->setChecked(false);
            CheckBlockiert->setChecked(false);
        }
    });
    // These commands stay grey until MyInit reaches its end; after a failed start they remain so.
    for (QWidget *w : std::initializer_list<QWidget *>{ButtonLetzteAktion, ButtonAuswahlAktionen, ButtonProfile, ButtonSuchen, ButtonWeitersuchen,
                                                       ButtonReload, ButtonExpand, ButtonCollapse})
        w->setEnabled(false);
}

// The global DataCenter is cleared only if it still points at this frame's logic, so that another
// instance registered in the meantime is kept. The tree is passed in by reference and not owned
// here, so the progress display given to MyInit is taken back from it.
TFrameDataCenter::~TFrameDataCenter()
{
    delete m_contextMenu;
    if (m_logic && DataCenter == m_logic.get())
        DataCenter = nullptr;
    if (m_logic)
        m_logic->Tree().SetProgress(nullptr);
}

// Creates a read-only field, a multi-line one for memo, and registers it under page and caption.
// That caption is the only handle setField has later, so it must be unique within its page.
QWidget *TFrameDataCenter::addField(TDCPage page, QWidget *owner, QFormLayout *form, const QString &caption, bool memo)
{
    QWidget *field = nullptr;
    if (memo) {
        auto *edit = new QPlainTextEdit(owner);
        edit->setReadOnly(true);
        edit->setMaximumHeight(90);
        field = edit;
    } else {
        auto *edit = new QLineEdit(owner);
        edit->setReadOnly(true);
        field = edit;
    }
    form->addRow(caption, field);
    m_fields.insert(key(page, caption), field);
    return field;
}

// Returns null for a caption that was not registered on the page; setField and showPageOfLogic
// both allow for that.
QWidget *TFrameDataCenter::field(TDCPage page, const QString &caption) const
{
    return m_fields.value(key(page, caption));
}

// Handles both kinds of text field. An unknown caption is ignored without a message, so a misspelt
// one shows up only as a field that stays empty. For a check box only the enabled state would be
// set, which is why showPageOfLogic ticks boxes itself.
void TFrameDataCenter::setField(TDCPage page, const QString &caption, const QString &text, bool enabled)
{
    QWidget *w = field(page, caption);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        memo->setPlainText(text);
    if (w)
        w->setEnabled(enabled);
}

// Builds the six pages and fills m_fields as it goes. The captions used here are repeated in
// showPageOfLogic and must match it letter by letter, including colons: the recipient page has
// "Personennummer:", the customer page "Personennummer".
void TFrameDataCenter::buildPages()
{
    const auto page = [this](TDCPage kind) {
        auto *widget = new QWidget(Pages);
        Pages->addTab(widget, PageCaptions[int(kind)]);
        return widget;
    };
    // Aktion with its counts and the run log.
    QWidget *aktion = page(TDCPage::Aktion);
    auto *aktionLayout = new QVBoxLayout(aktion);
    AktionPages = new QTabWidget(aktion);
    aktionLayout->addWidget(AktionPages);
    auto *counts = new QWidget(AktionPages);
    auto *countForm = new QFormLayout(counts);
    for (const char *caption : {"Dokumente", "gedruckt", "gesendet", "blockiert"})
        addField(TDCPage::Aktion, counts, countForm, QString::fromUtf8(caption));
    AktionPages->addTab(counts, QStringLiteral("Übersicht"));
    auto *log = new QWidget(AktionPages);
    auto *logLayout = new QVBoxLayout(log);
    auto *logButtons = new QHBoxLayout;
    auto *show = new QPushButton(QStringLiteral("Anzeigen"), log);
    ButtonProtokollSpeichern = new QPushButton(QStringLiteral("Speichern"), log);
    ButtonProtokollKopieren = new QPushButton(QStringLiteral("Kopieren"), log);
    // There is nothing to save or copy until a log has been shown.
    ButtonProtokollSpeichern->setEnabled(false);
    ButtonProtokollKopieren->setEnabled(false);
    logButtons->addWidget(show);
    logButtons->addWidget(ButtonProtokollSpeichern);
    logButtons->addWidget(ButtonProtokollKopieren);
    logButtons->addStretch(1);
    logLayout->addLayout(logButtons);
    MemoProtokoll = new QPlainTextEdit(log);
    MemoProtokoll->setReadOnly(true);
    logLayout->addWidget(MemoProtokoll, 1);
    AktionPages->addTab(log, QStringLiteral("Protokoll"));
    // If the logic returns false, the memo and both buttons keep their state, so a log shown
    // earlier can still be saved or copied.
    connect(show, &QPushButton::clicked, this, [this] {
        QStringList lines;
        if (!m_logic || !m_logic->ProtokollAnzeigen(lines))
            return;
        MemoProtokoll->setPlainText(lines.join(QLatin1Char('\n')));
        ButtonProtokollSpeichern->setEnabled(true);
        ButtonProtokollKopieren->setEnabled(true);
    });
    // Saves what the memo shows, split back into lines at the same character it was joined with.
    // An empty memo gives a list holding one empty line, not an empty list.
    connect(ButtonProtokollSpeichern, &QPushButton::clicked, this, [this] {
        if (m_logic)
            m_logic->ProtokollSpeichern(MemoProtokoll->toPlainText().split(QLatin1Char('\n')));
    });
    // The selection is only visible feedback; the clipboard receives the whole text of the memo.
    connect(ButtonProtokollKopieren, &QPushButton::clicked, this, [this] {
        MemoProtokoll->selectAll();
        QApplication::clipboard()->setText(MemoProtokoll->toPlainText());
        kelmirad::interaction().information(QStringLiteral("Das Protokoll wurde auf die Zwischenablage gelegt."));
    });

    QWidget *berater = page(TDCPage::Berater);
    auto *beraterLayout = new QVBoxLayout(berater);
    auto *beraterForm = new QFormLayout;
    for (const char *caption : {"Beraterschlüssel", "Name", "Telefon", "Telefax"})
        addField(TDCPage::Berater, berater, beraterForm, QString::fromUtf8(caption));
    beraterLayout->addLayout(beraterForm);
    auto *gst = new QGroupBox(QStringLiteral("Geschäftsstelle"), berater);
    auto *gstForm = new QFormLayout(gst);
    for (const char *caption : {"GST", "GST Name", "GST Telefon", "GST Telefax"}) {
        // The field is registered under its full caption and only the label is shortened: "GST
        // Name" reads "Name" on screen but keeps its own key, which would otherwise collide with
        // the adviser's "Name". "GST" has no blank after it and so stays unchanged. labelForField
        // returns a plain QWidget, hence the text is set as a property.
        QWidget *w = addField(TDCPage::Berater, gst, gstForm, QString::fromUtf8(caption));
        // The captions inside the group are the short ones.
        gstForm->labelForField(w)->setProperty("text", QString::fromUtf8(caption).remove(QStringLiteral("GST ")));
    }
    beraterLayout->addWidget(gst);
    beraterLayout->addStretch(1);

    QWidget *vorlage = page(TDCPage::Vorlage);
    auto *vorlageForm = new QFormLayout(vorlage);
    for (const char *caption : {"Name", "Anzahl Gesamt", "Anzahl für diesen Berater"})
        addField(TDCPage::Vorlage, vorlage, vorlageForm, QString::fromUtf8(caption));

    QWidget *empf = page(TDCPage::Empfaenger);
    auto *empfLayout = new QVBoxLayout(empf);
    auto *empfForm = new QFormLayout;
    for (const char *caption : {"Briefanrede 1", "Briefanrede 2", "Briefanrede original 1", "Briefanrede original 2"})
        addField(TDCPage::Empfaenger, empf, empfForm, QString::fromUtf8(caption));
    addField(TDCPage::Empfaenger, empf, empfForm, QStringLiteral("Empfänger - Adresse angepasst"), true);
    addField(TDCPage::Empfaenger, empf, empfForm, QStringLiteral("Empfänger original (aus Adresszeilen)"), true);
    for (const char *caption : {"E-Mail An:", "E-Mail CC:", "E-Mail BCC:", "Personennummer:", "Verbund-Nummer"})
        addField(TDCPage::Empfaenger, empf, empfForm, QString::fromUtf8(caption));
    for (const char *caption : {"Adresse geändert am:", "Adresse geändert von:", "Briefanrede geändert am:", "Briefanrede geändert von:",
                                "E-Mail geändert am:", "E-Mail geändert von:"})
        addField(TDCPage::Empfaenger, empf, empfForm, QString::fromUtf8(caption));
    empfLayout->addLayout(empfForm);
    // Hidden until showPageOfLogic finds the recipient marked as barred from e-mail.
    LabelMailGesperrt = new QLabel(QStringLiteral("Empfänger für E-Mailversand in der Verwaltung gesperrt"), empf);
    LabelMailGesperrt->setStyleSheet(QStringLiteral("color: #b02a2a"));
    LabelMailGesperrt->hide();
    empfLayout->addWidget(LabelMailGesperrt);
    auto *empfButtons = new QHBoxLayout;
    ButtonAdresseAendern = new QPushButton(QStringLiteral("Ändern"), empf);
    CheckOriginaladresse = new QCheckBox(QStringLiteral("Originaladresse"), empf);
    empfButtons->addWidget(ButtonAdresseAendern);
    empfButtons->addWidget(CheckOriginaladresse);
    empfButtons->addStretch(1);
    empfLayout->addLayout(empfButtons);
    connect(ButtonAdresseAendern, &QPushButton::clicked, this, [this] {
        if (m_logic)
            m_logic->AdresseAendern();
    });
    // The choice goes straight to the logic, unlike the quick filter, which waits for the next
    // load.
    connect(CheckOriginaladresse, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_logic)
            m_logic->SetOriginaladresse(checked);
    });

    QWidget *dok = page(TDCPage::Dokument);
    auto *dokLayout = new QVBoxLayout(dok);
    auto *dokForm = new QFormLayout;
    for (const char *caption : {"Dokument", "Vorlage", "Eingetragen am:", "Eingetragen von:", "Erzeugt am:", "Erzeugt von:", "Gesendet am:",
                                "Status am:", "Status von:", "Personenummer", "Anzahl Blätter"})
        addField(TDCPage::Dokument, dok, dokForm, QString::fromUtf8(caption));
    for (const char *caption : {"Blockiert", "Gedruckt", "Gesendet"}) {
        auto *box = new QCheckBox(dok);
        // Mouse and keyboard focus are taken away instead of disabling the box, so it only
        // displays a state but is not drawn grey.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        dokForm->addRow(QString::fromUtf8(caption), box);
        // Registered by hand because addField creates text fields only.
        m_fields.insert(key(TDCPage::Dokument, QString::fromUtf8(caption)), box);
    }
    addField(TDCPage::Dokument, dok, dokForm, QStringLiteral("Empfänger"), true);
    for (const char *caption : {"Berater", "Berater (original)", "Sachbearbeiter", "Sachbearbeiter (original)"})
        addField(TDCPage::Dokument, dok, dokForm, QString::fromUtf8(caption));
    addField(TDCPage::Dokument, dok, dokForm, QStringLiteral("Memo"), true);
    dokLayout->addLayout(dokForm);
    ButtonMemo = new QPushButton(QStringLiteral("Bearbeiten"), dok);
    dokLayout->addWidget(ButtonMemo, 0, Qt::AlignLeft);
    connect(ButtonMemo, &QPushButton::clicked, this, [this] {
        if (m_logic)
            m_logic->MemoBearbeiten();
    });

    QWidget *kunde = page(TDCPage::Kunde);
    auto *kundeLayout = new QVBoxLayout(kunde);
    auto *kundeForm = new QFormLayout;
    addField(TDCPage::Kunde, kunde, kundeForm, QStringLiteral("Kunde"), true);
    for (const char *caption : {"Personennummer", "Blockierung geändert am:", "Blockierung geändert von:", "Berater", "Berater (original)",
                                "Sachbearbeiter", "Sachbearbeiter (original)"})
        addField(TDCPage::Kunde, kunde, kundeForm, QString::fromUtf8(caption));
    auto *blockChanged = new QCheckBox(kunde);
    blockChanged->setAttribute(Qt::WA_TransparentForMouseEvents);
    kundeForm->addRow(QStringLiteral("Blockierung geändert"), blockChanged);
    m_fields.insert(key(TDCPage::Kunde, QStringLiteral("Blockierung geändert")), blockChanged);
    kundeLayout->addLayout(kundeForm);
    // Starts without rows; showPageOfLogic sets the row count from the papers of the customer.
    GridUnterlagen = new QTableWidget(0, int(GridColumns.size()), kunde);
    GridUnterlagen->setObjectName(QStringLiteral("GridUnterlagen"));
    GridUnterlagen->setHorizontalHeaderLabels(GridColumns);
    GridUnterlagen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridUnterlagen->horizontalHeader()->setSectionsMovable(true);
    GridUnterlagen->setMouseTracking(true);
    kundeLayout->addWidget(GridUnterlagen, 1);
    // Both signals also fire when the program itself changes the header, for example while a
    // layout is restored. saveGridLayout sorts those cases out with its two flags.
    connect(GridUnterlagen->horizontalHeader(), &QHeaderView::sectionResized, this, &TFrameDataCenter::saveGridLayout);
    connect(GridUnterlagen->horizontalHeader(), &QHeaderView::sectionMoved, this, &TFrameDataCenter::saveGridLayout);
}

// Returning true swallows the event before the tab bar sees it. Other events, such as painting,
// pass through to the base class. Page changes made by code are not affected, since they do not
// arrive as input events.
bool TFrameDataCenter::eventFilter(QObject *watched, QEvent *event)
{
    // The user cannot change the page by its tab: the page follows the selected node.
    if (watched == Pages->tabBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Connects the frame to the program's data. The order matters: the globals are checked, the logic
// is created and its model put into the view, its own MyInit runs, and only then are the action
// objects built on it. On failure m_startFailure holds the reason and the frame keeps its commands
// disabled. Without dialogs from the caller, the frame creates its own.
void TFrameDataCenter::MyInit(kelmirad::Progress *progress, IDataCenterDialogs *dialogs, QPlainTextEdit *memo)
{
    m_startFailure.clear();
    // The logic is built on references to these objects, so a missing one ends the start before
    // anything is dereferenced.
    if (!DCTree || !cDCProfil || !cDokSearch || !DataModuleDaten) {
        m_startFailure = QStringLiteral("Die Daten des Programms sind nicht geöffnet.");
        return;
    }
    if (!dialogs) {
        // Kept as a member because the logic goes on using the dialogs after this method has
        // returned.
        m_widgetDialogs = std::make_unique<TDataCenterDialogs>(this);
        dialogs = m_widgetDialogs.get();
    }
    DCTree->SetProgress(progress);
    m_logic = std::make_unique<TDataCenter>(DataModuleDaten->DatabaseDaten, *DCTree, *cDCProfil, *cDokSearch, *dialogs);
    DataCenter = m_logic.get();
    TreeView->setModel(m_logic->Model());
    // Connected after setModel, because setting a model gives the view a new selection model; a
    // connection made earlier would belong to the old one.
    connect(TreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFrameDataCenter::onSelectionChanged);
    connect(m_logic.get(), &TDataCenter::pageChanged, this, &TFrameDataCenter::showPageOfLogic);
    // An exception derived from std::exception becomes a text in m_startFailure, and the cleanup
    // below is driven by that text instead of by the exception itself.
    try {
        m_logic->MyInit();
    } catch (const std::exception &e) {
        m_startFailure = FailureText(e);
    }
    if (!m_startFailure.isEmpty()) {
        // Without its profiles the frame offers nothing; the commands say why.
        TreeView->setModel(nullptr);
        DataCenter = nullptr;
        m_logic.reset();
        return;
    }
    // The action objects refer to m_actions, to m_logic or to both worlds through Connect, so
    // these two come first. None of them exists after a failed start, which is why some handlers
    // test m_actions or m_paperActions for null.
    m_actions = std::make_unique<TDataCenterActions>(*m_logic);
    m_actionMenu = std::make_unique<TDCActionMenu>(*m_actions);
    // Lets an action move the tree to a node by the same route as the document search, so the
    // detail page follows.
    m_actions->SetSelector([this](TDCNode *node) { selectNode(node); });
    m_blockActions = std::make_unique<TDCBlockActions>(*m_actions);
    m_printAction = std::make_unique<TDCPrintAction>(*m_actions);
    m_runActions = std::make_unique<TDCRunActions>(*m_actions);
    m_openAction = std::make_unique<TDCOpenAction>(*m_actions);
    m_beraterMailWindow = std::make_unique<TBeraterMailWindow>(this, memo);
    m_beraterMail = std::make_unique<TDCBeraterMail>(*m_beraterMailWindow);
    m_beraterMail->Connect(*m_actions);
    m_listActions = std::make_unique<TDCListActions>(progress);
    m_listActions->Connect(*m_actions);
    m_paperActions = std::make_unique<TDCPaperActions>(*m_logic);
    m_paperActions->Connect(*m_actions);
    m_kundenMailWindows = std::make_unique<TKundenMailWindows>(this, memo);
    m_kundenMail = std::make_unique<TDCKundenMail>(*DCTree, *m_kundenMailWindows);
    m_kundenMail->Connect(*m_actions);
    m_letterActions = std::make_unique<TDCLetterActions>(*m_actions, progress);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView, &QWidget::customContextMenuRequested, this, &TFrameDataCenter::onTreeContextMenu);
    GridUnterlagen->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridUnterlagen, &QWidget::customContextMenuRequested, this, &TFrameDataCenter::onGridContextMenu);
    connect(GridUnterlagen, &QTableWidget::cellDoubleClicked, this, &TFrameDataCenter::onGridDoubleClick);
    connect(&BusyState(), &TBusyState::busyChanged, this, &TFrameDataCenter::onBusyChanged);
    // At the start the filter runs from the logic to the check boxes; from then on syncQuickFilter
    // copies it the other way.
    CheckUnbearbeitet->setChecked(m_logic->Unbearbeitet);
    CheckGedruckt->setChecked(m_logic->Gedruckt);
    CheckGesendet->setChecked(m_logic->Gesendet);
    CheckBlockiert->setChecked(m_logic->Blockiert);
    fillProfiles();
    // The flag lets this change pass the guard on currentChanged, which would otherwise turn back
    // a page that differs from that of the logic.
    xAllowChange = true;
    Pages->setCurrentIndex(0);
    xAllowChange = false;
    restoreGridLayout();
    for (QWidget *w : std::initializer_list<QWidget *>{ButtonLetzteAktion, ButtonAuswahlAktionen, ButtonProfile, ButtonSuchen, ButtonWeitersuchen,
                                                       ButtonReload, ButtonExpand, ButtonCollapse})
        w->setEnabled(true);
    // A job may already be running when the frame is opened, and no busyChanged signal would
    // report it. This has to follow the loop above, which would otherwise enable the locked
    // commands again.
    onBusyChanged(BusyState().isBusy());
}

// Locks or releases commands as jobs start and end. Dragging is switched off too, because a drop
// moves letters. The context menus and the double-click in the grid are not disabled here; their
// handlers ask BusyState themselves. Expanding and collapsing stay available, as they change only
// the view.
void TFrameDataCenter::onBusyChanged(bool busy)
{
    if (!m_logic)
        return;
    TreeView->setDragEnabled(!busy);
    // Everything that starts a change or a new selection waits for the job.
    for (QWidget *w : std::initializer_list<QWidget *>{ButtonLetzteAktion, ButtonAuswahlAktionen, ButtonReload, ButtonProfile, ButtonSuchen,
                                                       ButtonAdresseAendern, CheckOriginaladresse, ButtonMemo})
        w->setEnabled(!busy);
}

// Collects the current node and the selected ones for the actions. The two can differ: the current
// node may be null, which callers test, and rows without a node are left out. It reads m_logic
// unchecked, so callers must make sure that the start succeeded.
TDCSelection TFrameDataCenter::treeSelection() const
{
    TDCSelection selection;
    selection.current = m_logic->Model()->nodeOf(TreeView->currentIndex());
    for (const QModelIndex &row : TreeView->selectionModel()->selectedRows())
        if (TDCNode *node = m_logic->Model()->nodeOf(row))
            selection.nodes << node;
    return selection;
}

// Shows a menu without waiting for it to close. The menu must therefore outlive this call; it is
// kept in m_contextMenu and deleted when the next one opens or the frame is destroyed.
void TFrameDataCenter::popup(QMenu *menu, const QPoint &globalPos)
{
    delete m_contextMenu;
    m_contextMenu = menu;
    menu->popup(globalPos);
}

// Runs the adviser list mail without the context menu. It asks Enabled for the same selection as
// the menu does, so the action cannot run where the menu would show it disabled.
void TFrameDataCenter::KontextListeBeraterMail()
{
    if (!m_actions)
        return;
    const TDCSelection chosen = treeSelection();
    if (chosen.current && m_actions->Enabled(chosen).contains(TDCAction::BeraterlisteMail))
        m_actions->Execute(TDCAction::BeraterlisteMail, chosen);
}

// Opens the menu for the node under the mouse, which becomes the current node first. A click on
// empty space or during a running job opens nothing.
void TFrameDataCenter::onTreeContextMenu(const QPoint &pos)
{
    if (!m_logic || BusyState().isBusy())
        return;
    const QModelIndex index = TreeView->indexAt(pos);
    if (!index.isValid())
        return;
    QItemSelectionModel *selection = TreeView->selectionModel();
    // A right-click inside the selection keeps it, so the menu applies to the whole group: with
    // three letters marked, clicking the second leaves all three selected and makes the second
    // current. A click outside replaces the selection by the clicked row. onSelectionChanged then
    // runs before the next line, so treeSelection already sees the result.
    if (selection->isRowSelected(index.row(), index.parent()))
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const TDCSelection chosen = treeSelection();
    if (!chosen.current)
        return;
    // Lasts until the end of the method, covering the work of finding out which entries are
    // enabled.
    const kelmirad::TWGBusyCursor hourglass;
    const QList<TDCMenuEntry> entries = TDataCenterActions::Menu(chosen.current->record().DCtyp);
    // The position arrives in coordinates of the viewport, as indexAt expects it too, and is
    // therefore mapped from the viewport and not from the tree itself.
    popup(m_actionMenu->Build(entries, m_actions->Enabled(chosen), chosen, this), TreeView->viewport()->mapToGlobal(pos));
}

// The papers belong to the customer selected in the tree, so the actions receive the tree
// selection with the clicked row added to it.
void TFrameDataCenter::onGridContextMenu(const QPoint &pos)
{
    if (!m_logic || BusyState().isBusy())
        return;
    const QModelIndex index = GridUnterlagen->indexAt(pos);
    if (!index.isValid())
        return;
    GridUnterlagen->setCurrentCell(index.row(), index.column());
    TDCSelection chosen = treeSelection();
    chosen.unterlagenRow = index.row();
    popup(m_actionMenu->Build(TDataCenterActions::PaperMenu(), m_actions->PaperPopupState(chosen), chosen, this),
          GridUnterlagen->viewport()->mapToGlobal(pos));
}

// Only a double-click on "unterdr. (man.)" switches anything. The column is the logical one, 3,
// which stays the same when the user drags the columns into another order.
void TFrameDataCenter::onGridDoubleClick(int row, int column)
{
    if (!m_paperActions || BusyState().isBusy() || column != GridColumns.indexOf(QStringLiteral("unterdr. (man.)")))
        return;
    // The page counts its rows from 1.
    m_paperActions->ToggleManuell(row + 1);
}

// Rebuilds the list from the logic and selects its current profile. Call it whenever Profiles or
// Profil may have changed. Filling the box starts no load, because nothing in this class listens
// to its changes.
void TFrameDataCenter::fillProfiles()
{
    ComboProfil->clear();
    ComboProfil->addItems(m_logic->Profiles);
    ComboProfil->setCurrentText(m_logic->Profil);
    if (ComboProfil->currentText() != m_logic->Profil)
        ComboProfil->setEditText(m_logic->Profil);
}

// Copies the check marks and the chosen profile into the logic. Must run before a load or reload,
// as the logic does not read the widgets. An empty profile box, for example with no profiles at
// all, leaves the profile of the logic untouched.
void TFrameDataCenter::syncQuickFilter()
{
    m_logic->Unbearbeitet = CheckUnbearbeitet->isChecked();
    m_logic->Gedruckt = CheckGedruckt->isChecked();
    m_logic->Gesendet = CheckGesendet->isChecked();
    m_logic->Blockiert = CheckBlockiert->isChecked();
    if (!ComboProfil->currentText().isEmpty())
        m_logic->Profil = ComboProfil->currentText();
}

// With auswahl false the last action is loaded, with true the logic lets the user choose. The
// filter is taken over first so that the load already uses it.
void TFrameDataCenter::LoadAktion(bool auswahl)
{
    if (!m_logic)
        return;
    syncQuickFilter();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A failure of the load (a severe report raised) leaves the hourglass too.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    m_logic->LoadAktion(auswahl);
}

void TFrameDataCenter::ExpandAll()
{
    TreeView->expandAll();
}

void TFrameDataCenter::CollapseAll()
{
    TreeView->collapseAll();
}

// Reduces the selection to siblings of the current node and reports the remaining nodes to the
// logic. An empty selection is reported too, as an empty list.
void TFrameDataCenter::onSelectionChanged()
{
    QItemSelectionModel *selection = TreeView->selectionModel();
    const QModelIndex current = TreeView->currentIndex();
    QModelIndexList rows = selection->selectedRows();
    // Several nodes only among siblings: the others are dropped from the selection.
    bool dropped = false;
    // With X and Y under one parent selected and Z under another as current node, X and Y are
    // deselected and only Z goes on. The list is a copy, so deselecting does not disturb the loop.
    // Without a valid current index nothing is dropped.
    for (const QModelIndex &row : rows) {
        if (current.isValid() && row.parent() != current.parent()) {
            // Blocked because the deselection would otherwise call this slot again in the middle
            // of the loop. The view does not hear of the change either, hence the explicit repaint
            // further down.
            const QSignalBlocker blocker(selection);
            selection->select(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            dropped = true;
        }
    }
    if (dropped) {
        // Read again, since the first list still contains the rows just dropped.
        rows = selection->selectedRows();
        TreeView->viewport()->update();
    }
    QList<TDCNode *> nodes;
    for (const QModelIndex &row : rows)
        if (TDCNode *node = m_logic->Model()->nodeOf(row))
            nodes << node;
    m_logic->ChangeTreeViewNode(nodes);
}

// Copies the page data of the logic into the widgets. All pages are refilled on each call, not
// just the visible one, so a page has current values when it comes to the front. With several
// nodes selected only the notice is shown and the fields keep their old contents.
void TFrameDataCenter::showPageOfLogic()
{
    const bool multi = m_logic->MultiSelected();
    LabelMulti->setVisible(multi);
    Pages->setVisible(!multi);
    if (multi)
        return;
    // Announces the change as one made by the program; the guard on currentChanged leaves it alone
    // while the flag is set.
    xAllowChange = true;
    Pages->setCurrentIndex(int(m_logic->CurrentPage()));
    xAllowChange = false;

    const TDCAktionPage &a = m_logic->AktionPage;
    setField(TDCPage::Aktion, QStringLiteral("Dokumente"), QString::number(a.Dokumente));
    setField(TDCPage::Aktion, QStringLiteral("gedruckt"), QString::number(a.Gedruckt));
    setField(TDCPage::Aktion, QStringLiteral("gesendet"), QString::number(a.Gesendet));
    setField(TDCPage::Aktion, QStringLiteral("blockiert"), QString::number(a.Blockiert));

    const TDCBeraterPage &b = m_logic->BeraterPage;
    setField(TDCPage::Berater, QStringLiteral("Beraterschlüssel"), b.Beraterschluessel);
    setField(TDCPage::Berater, QStringLiteral("Name"), b.Name);
    setField(TDCPage::Berater, QStringLiteral("Telefon"), b.Telefon);
    setField(TDCPage::Berater, QStringLiteral("Telefax"), b.Telefax);
    setField(TDCPage::Berater, QStringLiteral("GST"), b.GST);
    setField(TDCPage::Berater, QStringLiteral("GST Name"), b.GSTName);
    setField(TDCPage::Berater, QStringLiteral("GST Telefon"), b.GSTTelefon);
    setField(TDCPage::Berater, QStringLiteral("GST Telefax"), b.GSTTelefax);

    const TDCVorlagePage &v = m_logic->VorlagePage;
    setField(TDCPage::Vorlage, QStringLiteral("Name"), v.Name);
    // The logic decides for each of the two counts whether it applies to the selected node; one
    // that does not is shown disabled.
    setField(TDCPage::Vorlage, QStringLiteral("Anzahl Gesamt"), v.AnzahlGesamt, v.AnzahlGesamtEnabled);
    setField(TDCPage::Vorlage, QStringLiteral("Anzahl für diesen Berater"), v.AnzahlBerater, v.AnzahlBeraterEnabled);

    const TDCEmpfaengerPage &e = m_logic->EmpfaengerPage;
    // The captions are lookup keys and must be spelt as in buildPages. A difference would raise no
    // error, the text would just not appear.
    const QList<std::pair<const char *, QString>> empf = {
        {"Briefanrede 1", e.BriefAnrede1}, {"Briefanrede 2", e.BriefAnrede2}, {"Briefanrede original 1", e.BriefAnrede1Original},
        {"Briefanrede original 2", e.BriefAnrede2Original}, {"Empfänger - Adresse angepasst", e.Adresse},
        {"Empfänger original (aus Adresszeilen)", e.AdresseOriginal}, {"E-Mail An:", e.EMailAn}, {"E-Mail CC:", e.EMailCC},
        {"E-Mail BCC:", e.EMailBCC}, {"Personennummer:", e.Personennummer}, {"Verbund-Nummer", e.VerbundNr},
        {"Adresse geändert am:", e.AdresseAm}, {"Adresse geändert von:", e.AdresseVon}, {"Briefanrede geändert am:", e.AnredeAm},
        {"Briefanrede geändert von:", e.AnredeVon}, {"E-Mail geändert am:", e.EMailAm}, {"E-Mail geändert von:", e.EMailVon}};
    for (const auto &[caption, text] : empf)
        setField(TDCPage::Empfaenger, QString::fromUtf8(caption), text);
    LabelMailGesperrt->setVisible(e.MailGesperrt);
    {
        // Displaying the stored state must not look like a choice by the user, so the box sends no
        // signals meanwhile.
        const QSignalBlocker blocker(CheckOriginaladresse);
        CheckOriginaladresse->setChecked(e.Originaladresse);
    }

    const TDCDokumentPage &d = m_logic->DokumentPage;
    // "Personenummer" is spelt this way in buildPages as well; changing it in one place alone
    // would leave the field empty. "Empfänger" is set separately below because it also carries an
    // enabled state.
    const QList<std::pair<const char *, QString>> dok = {
        {"Dokument", d.DokumentID}, {"Vorlage", d.Vorlage}, {"Eingetragen am:", d.EingetragenAm}, {"Eingetragen von:", d.EingetragenVon},
        {"Erzeugt am:", d.ErzeugtAm}, {"Erzeugt von:", d.ErzeugtVon}, {"Gesendet am:", d.GesendetAm}, {"Status am:", d.StatusAm},
        {"Status von:", d.StatusVon}, {"Personenummer", d.Personennummer}, {"Anzahl Blätter", d.AnzahlBlaetter},
        {"Berater", d.Berater}, {"Berater (original)", d.BeraterOriginal}, {"Sachbearbeiter", d.Sachbearbeiter},
        {"Sachbearbeiter (original)", d.SachbearbeiterOriginal}, {"Memo", d.Memo}};
    for (const auto &[caption, text] : dok)
        setField(TDCPage::Dokument, QString::fromUtf8(caption), text);
    setField(TDCPage::Dokument, QStringLiteral("Empfänger"), d.Empfaenger, d.EmpfaengerEnabled);
    // Check boxes need their own loop, since setField writes text only. The cast skips a caption
    // that has no box.
    for (const auto &[caption, value] : QList<std::pair<const char *, bool>>{{"Blockiert", d.Blockiert}, {"Gedruckt", d.Gedruckt}, {"Gesendet", d.Gesendet}})
        if (auto *box = qobject_cast<QCheckBox *>(field(TDCPage::Dokument, QString::fromUtf8(caption))))
            box->setChecked(value);

    const TDCKundePage &k = m_logic->KundePage;
    // The customer's lines are joined into one text for the multi-line field.
    setField(TDCPage::Kunde, QStringLiteral("Kunde"), k.Kunde.join(QLatin1Char('\n')));
    const QList<std::pair<const char *, QString>> kunde = {
        {"Personennummer", k.Personennummer}, {"Blockierung geändert am:", k.BlockierungAm}, {"Blockierung geändert von:", k.BlockierungVon},
        {"Berater", k.Berater}, {"Berater (original)", k.BeraterOriginal}, {"Sachbearbeiter", k.Sachbearbeiter},
        {"Sachbearbeiter (original)", k.SachbearbeiterOriginal}};
    for (const auto &[caption, text] : kunde)
        setField(TDCPage::Kunde, QString::fromUtf8(caption), text);
    if (auto *box = qobject_cast<QCheckBox *>(field(TDCPage::Kunde, QStringLiteral("Blockierung geändert"))))
        box->setChecked(k.BlockierungGeaendert);
    // Surplus rows of the previous customer disappear here, and a customer without papers leaves
    // the grid empty. The cells of the remaining rows are replaced below; the table owns its items
    // and deletes the old ones.
    GridUnterlagen->setRowCount(int(k.Unterlagen.size()));
    const QIcon stop(QStringLiteral(":/icons/ampelstop.png"));
    const QIcon go(QStringLiteral(":/icons/ampelgo.png"));
    for (int row = 0; row < k.Unterlagen.size(); ++row) {
        const TDCUnterlageRow &paper = k.Unterlagen[row];
        GridUnterlagen->setItem(row, 0, new QTableWidgetItem(paper.Unterlage));
        GridUnterlagen->setItem(row, 1, new QTableWidgetItem(paper.Stichtag));
        // The stop icon means suppressed, the go icon not suppressed. A paper suppressed
        // automatically but not by hand shows stop in column 2 and go in column 3.
        GridUnterlagen->setItem(row, 2, new QTableWidgetItem(paper.UnterdruecktAuto ? stop : go, QString()));
        auto *manual = new QTableWidgetItem(paper.UnterdruecktManuell ? stop : go, QString());
        // The grid's first row is the paper with line 1 of the list: the hint finds it there.
        manual->setToolTip(m_logic->UnterlageHint(row + 1));
        GridUnterlagen->setItem(row, 3, manual);
        GridUnterlagen->setItem(row, 4, new QTableWidgetItem(paper.Mahnstatus));
    }
}

// Makes the node the only selected one and brings it into view; its detail page follows through
// onSelectionChanged. Null is ignored, so a search result can be passed on without a test, and a
// search without a hit leaves the selection as it was.
void TFrameDataCenter::selectNode(TDCNode *node)
{
    if (!node)
        return;
    const QModelIndex index = m_logic->Model()->indexOf(node);
    // Opens the branches above the node, which would otherwise stay hidden inside a collapsed
    // parent.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        TreeView->expand(up);
    TreeView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    TreeView->scrollTo(index);
    TreeView->setFocus();
}

// The focus is set here as well because selectNode returns early without a hit; the keyboard then
// still goes back to the tree.
void TFrameDataCenter::DCDokSuche()
{
    if (m_logic)
        selectNode(m_logic->DokSuche());
    TreeView->setFocus();
}

// Continues the search through the logic, which keeps the search state; the frame holds none of
// its own.
void TFrameDataCenter::DCDokSucheNext()
{
    if (m_logic)
        selectNode(m_logic->DokSucheNext());
    TreeView->setFocus();
}

// Ignores header changes that are not the user's: those before the stored layout has been read,
// which would overwrite it with default widths, and those caused by restoring it.
void TFrameDataCenter::saveGridLayout()
{
    if (m_restoringGrid || !m_gridRestored)
        return;
    TWindowLayout::SaveColumns(*GridUnterlagen->horizontalHeader(), GridColumns, GridSettingsName);
}

// Restoring moves and resizes sections one after another, and each step would call saveGridLayout
// with a half-restored layout. m_restoringGrid holds that back; m_gridRestored stays set, so later
// changes by the user are saved.
void TFrameDataCenter::restoreGridLayout()
{
    m_gridRestored = true;
    m_restoringGrid = true;
    TWindowLayout::RestoreColumns(*GridUnterlagen->horizontalHeader(), GridColumns, GridSettingsName);
    m_restoringGrid = false;
}
