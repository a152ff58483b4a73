/*
 * Runs the page on which letter templates are switched between an active and an inactive list,
 * edited, imported and inventoried, and on which the chosen one gets its type, group, dunning
 * level and attachment. Choosing an entry in either list leads to SelectTemplate, which sets
 * xVorlageNr and loads the detail controls from cVorlage; the store slots then write a user's
 * change back under that number. Two locks tell a change made by the code from one made by the
 * user, so code that sets these controls holds the matching lock. Attachment name and path live in
 * two members beside the controls and are written together with them. Editing is handed to the
 * window Variablen, whose Finished signal brings control back to refresh the details.
 */
#include "frmAdmTemplates.h"

#include "CentralVar.h"
#include "clsError.h"
#include "clsFeld.h"
#include "clsIni.h"
#include "clsVorlage.h"
#include "clsVorlageFeld.h"
#include "dtaDaten.h"
#include "FileLookup.h"
#include "frmBrieftypSelect.h"
#include "frmCreateDoc.h"
#include "frmFelderAnzeigen.h"
#include "frmFelderSelect.h"
#include "Interaction.h"
#include "uAdminDocuments.h"
#include "uAdminPageTools.h"
#include "uAdminSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>

using kelmirad::interaction;

namespace {

constexpr int UnitAdmin = 4;

// Shared message for template writes through cVorlage that do not return 1, the value this page
// takes as success.
QString changeFailedText()
{
    return QStringLiteral("Die Vorlage konnte nicht verändert werden.");
}

} // namespace

// The name is more than a Qt object name: mimeData writes it into each drag, and the other list
// compares it with its m_partner. Two lists work as a pair only if each one's partner is the
// other's name.
TTemplateList::TTemplateList(const QString &name, const QString &partner, QWidget *parent) : QListWidget(parent), m_partner(partner)
{
    setObjectName(name);
    setSortingEnabled(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The page moves the entry itself once the template is stored; the source list keeps its
    // item until then.
    setDefaultDropAction(Qt::CopyAction);
}

QString TTemplateList::MimeType()
{
    return QStringLiteral("application/x-kelmirad-vorlage");
}

// The payload is the list name, a line feed and the template name, for example
// "ListActive\nMahnung1" in UTF-8. The caller owns the returned object.
QMimeData *TTemplateList::DragData(const QString &fromList, const QString &vorlagename)
{
    auto *data = new QMimeData;
    data->setData(MimeType(), (fromList + QLatin1Char('\n') + vorlagename).toUtf8());
    return data;
}

// Splits at the first line feed: in ListInactive, whose partner is ListActive,
// "ListActive\nMahnung1" gives "Mahnung1". The same drag over ListActive itself fails the partner
// test and gives an empty string, so an entry cannot be dropped on its own list.
QString TTemplateList::DroppedName(const QMimeData *data) const
{
    if (!data || !data->hasFormat(MimeType()))
        return QString();
    const QString payload = QString::fromUtf8(data->data(MimeType()));
    return payload.section(QLatin1Char('\n'), 0, 0) == m_partner ? payload.section(QLatin1Char('\n'), 1) : QString();
}

QStringList TTemplateList::mimeTypes() const
{
    return {MimeType()};
}

// Just the first of the items goes into the drag, as the payload has room for one name. Without
// items the result is null and Qt starts no drag.
QMimeData *TTemplateList::mimeData(const QList<QListWidgetItem *> &items) const
{
    return items.isEmpty() ? nullptr : DragData(objectName(), items.first()->text());
}

void TTemplateList::dragEnterEvent(QDragEnterEvent *event)
{
    if (DroppedName(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

// Qt asks again while the pointer moves, so the test of dragEnterEvent is repeated here; otherwise
// the base class would decide about the drop.
void TTemplateList::dragMoveEvent(QDragMoveEvent *event)
{
    if (DroppedName(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

// The base class is left out on purpose: it would insert an item from the data itself. Here the
// drop just reports the name, and SwitchNamed moves the entry after the table has been changed.
void TTemplateList::dropEvent(QDropEvent *event)
{
    const QString name = DroppedName(event->mimeData());
    if (name.isEmpty()) {
        event->ignore();
        return;
    }
    // With a move action the source view would delete the dragged row after the drop, even when
    // storing the change failed.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit TemplateDropped(name);
}

TFrameAdminTemplates::TFrameAdminTemplates(QWidget *parent) : QWidget(parent)
{
    // Default that reads the saved setting at each call and gives an empty folder without SBIni.
    // The owner of the page can replace it, as it can CreateDocument.
    TemplateFolder = [] { return SBIni ? TAdminSettings::StoredFolder(SBIni->xBaseSettings.xFolderVorlage->ReadAlpha()) : QString(); };
    CreateDocument = [this](const QString &folder) { return TFormCreateDoc::Ask(this, folder); };
    auto *templateLayout = new QVBoxLayout(this);
    auto *listsRow = new QHBoxLayout;
    auto *activeColumn = new QVBoxLayout;
    activeColumn->addWidget(new QLabel(QStringLiteral("Aktive Vorlagen"), this));
    ListActive = new TTemplateList(QStringLiteral("ListActive"), QStringLiteral("ListInactive"), this);
    activeColumn->addWidget(ListActive);
    listsRow->addLayout(activeColumn);
    auto *switchColumn = new QVBoxLayout;
    switchColumn->addStretch();
    // The argument is the target state: "->" points to the inactive list and passes false, "<-"
    // passes true.
    connect(TAdminPageTools::AddButton(QStringLiteral("->"), this, switchColumn), &QPushButton::clicked, this, [this] { SwitchTemplate(false); });
    connect(TAdminPageTools::AddButton(QStringLiteral("<-"), this, switchColumn), &QPushButton::clicked, this, [this] { SwitchTemplate(true); });
    switchColumn->addStretch();
    listsRow->addLayout(switchColumn);
    auto *inactiveColumn = new QVBoxLayout;
    inactiveColumn->addWidget(new QLabel(QStringLiteral("Inaktive Vorlagen"), this));
    ListInactive = new TTemplateList(QStringLiteral("ListInactive"), QStringLiteral("ListActive"), this);
    inactiveColumn->addWidget(ListInactive);
    listsRow->addLayout(inactiveColumn);
    templateLayout->addLayout(listsRow);
    // Each list receives the entries of the other one, so a drop on ListActive activates and a
    // drop on ListInactive deactivates.
    connect(ListActive, &TTemplateList::TemplateDropped, this, [this](const QString &name) { SwitchNamed(name, true); });
    connect(ListInactive, &TTemplateList::TemplateDropped, this, [this](const QString &name) { SwitchNamed(name, false); });

    // The actions belong to ListActive alone and become its context menu; their slots work on its
    // current item through selectedActive.
    ActionEdit = new QAction(QStringLiteral("Vorlage bearbeiten"), ListActive);
    ActionFields = new QAction(QStringLiteral("Felder anzeigen"), ListActive);
    ActionType = new QAction(QStringLiteral("Brieftyp ändern"), ListActive);
    ListActive->addActions({ActionEdit, ActionFields, ActionType});
    ListActive->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(ActionEdit, &QAction::triggered, this, &TFrameAdminTemplates::EditTemplate);
    connect(ActionFields, &QAction::triggered, this, &TFrameAdminTemplates::ShowFields);
    connect(ActionType, &QAction::triggered, this, &TFrameAdminTemplates::ChangeType);

    auto *detailRow = new QHBoxLayout;
    auto *detailForm = new QFormLayout;
    ComboBriefart = new QComboBox(this);
    // The order is fixed: SelectTemplate and StoreBriefart translate the indexes 0, 1 and 2 to the
    // letters E, S and B.
    ComboBriefart->addItems({QStringLiteral("Einzelbrief"), QStringLiteral("Sammelbrief"), QStringLiteral("Steuerberater")});
    ComboGroupIdent = new QComboBox(this);
    ComboGroupIdent->setEditable(true);
    EditMahnstufe = new QLineEdit(this);
    EditMahnstufe->setMaxLength(50);
    LabelVorlageDatum = new QLabel(this);
    detailForm->addRow(QStringLiteral("Briefart"), ComboBriefart);
    detailForm->addRow(QStringLiteral("Gruppierungsvorlage:"), ComboGroupIdent);
    detailForm->addRow(QStringLiteral("Mahnstufe:"), EditMahnstufe);
    detailForm->addRow(QStringLiteral("Letzte Änderung"), LabelVorlageDatum);
    detailRow->addLayout(detailForm, 1);
    // Nothing is chosen yet; SelectTemplate enables these controls once it finds a number above 0.
    for (QWidget *detail : {static_cast<QWidget *>(ComboBriefart), static_cast<QWidget *>(ComboGroupIdent),
                            static_cast<QWidget *>(EditMahnstufe)})
        detail->setEnabled(false);
    connect(ListActive, &QListWidget::currentItemChanged, this, &TFrameAdminTemplates::SelectTemplate);
    connect(ListInactive, &QListWidget::currentItemChanged, this, &TFrameAdminTemplates::SelectTemplate);
    connect(ComboBriefart, &QComboBox::currentIndexChanged, this, &TFrameAdminTemplates::StoreBriefart);
    // The combo is editable, so this signal comes with each typed character as well as with a
    // choice from the list, and each one stores. It also comes when code sets the text, which is
    // why FGroupIdentLock is needed.
    connect(ComboGroupIdent, &QComboBox::currentTextChanged, this, &TFrameAdminTemplates::StoreGroupIdentMahnstufe);
    // textEdited is sent for user input only, so setText in SelectTemplate does not lead back
    // here.
    connect(EditMahnstufe, &QLineEdit::textEdited, this, &TFrameAdminTemplates::StoreGroupIdentMahnstufe);

    auto *attachmentGroup = new QGroupBox(QStringLiteral("Vordruck als Anlage"), this);
    auto *attachmentLayout = new QVBoxLayout(attachmentGroup);
    auto *attachmentForm = new QFormLayout;
    LabelAnlage = new QLabel(attachmentGroup);
    SpinAnlageSeiten = new QSpinBox(attachmentGroup);
    SpinAnlageSeiten->setRange(0, 999);
    SpinAnlageSeiten->setSuffix(QStringLiteral(" Seiten"));
    SpinAnlageSeiten->setToolTip(QStringLiteral("Diese Angabe ist nur relevant, wenn Sie die Briefe bei der Ausgabe nach Anzahl der Blätter "
                                                "(= Papierkategorie) gruppieren.\r\nBeachten Sie die Auswirkungen bei Duplexdruck."));
    CheckAnlageDrucken = new QCheckBox(QStringLiteral("Unterlagen Anhänge drucken?"), attachmentGroup);
    LabelAnlagePfad = new QLabel(attachmentGroup);
    attachmentForm->addRow(QStringLiteral("Dokument:"), LabelAnlage);
    attachmentForm->addRow(QStringLiteral("Anzahl Seiten des Dokumentes:"), SpinAnlageSeiten);
    attachmentForm->addRow(CheckAnlageDrucken);
    attachmentForm->addRow(QStringLiteral("Pfad:"), LabelAnlagePfad);
    attachmentLayout->addLayout(attachmentForm);
    auto *attachmentButtons = new QHBoxLayout;
    connect(TAdminPageTools::AddButton(QStringLiteral("Neu"), attachmentGroup, attachmentButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::AttachmentNew);
    connect(TAdminPageTools::AddButton(QStringLiteral("Zuordnen"), attachmentGroup, attachmentButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::AttachmentAssign);
    connect(TAdminPageTools::AddButton(QStringLiteral("Zuordnung lösen"), attachmentGroup, attachmentButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::AttachmentRelease);
    connect(TAdminPageTools::AddButton(QStringLiteral("Bearbeiten"), attachmentGroup, attachmentButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::AttachmentEdit);
    attachmentLayout->addLayout(attachmentButtons);
    detailRow->addWidget(attachmentGroup, 1);
    templateLayout->addLayout(detailRow);
    // Connected after range and texts are set, so building the controls stores nothing.
    connect(SpinAnlageSeiten, &QSpinBox::valueChanged, this, &TFrameAdminTemplates::StoreAttachmentControls);
    connect(CheckAnlageDrucken, &QCheckBox::toggled, this, &TFrameAdminTemplates::StoreAttachmentControls);

    auto *templateButtons = new QHBoxLayout;
    connect(TAdminPageTools::AddButton(QStringLiteral("Neu"), this, templateButtons), &QPushButton::clicked, this, &TFrameAdminTemplates::NewTemplate);
    connect(TAdminPageTools::AddButton(QStringLiteral("Bearbeiten"), this, templateButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::EditTemplate);
    connect(TAdminPageTools::AddButton(QStringLiteral("Importieren"), this, templateButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::ImportTemplate);
    connect(TAdminPageTools::AddButton(QStringLiteral("Inventarisieren"), this, templateButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::InventoryTemplate);
    connect(TAdminPageTools::AddButton(QStringLiteral("Alle inventarisieren"), this, templateButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::InventoryAll);
    connect(TAdminPageTools::AddButton(QStringLiteral("Felder anzeigen"), this, templateButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::ShowFields);
    templateButtons->addStretch();
    templateLayout->addLayout(templateButtons);
    auto *templateNote = new QLabel(QStringLiteral("Inaktive Vorlagen werden bei der Plausibilitätsprüfung nicht mehr geprüft (die "
                                                   "Word-Datei muss nicht mehr zwingend im Vorlagen-Ordner existieren)."),
                                    this);
    templateNote->setWordWrap(true);
    templateLayout->addWidget(templateNote);
    // With xVorlageNr still 0 this empties the attachment group and disables page count and print
    // switch.
    showAttachment();
}

TFrameAdminTemplates::~TFrameAdminTemplates() = default;

QString TFrameAdminTemplates::AttachmentFolder() const
{
    return CentralVar().GetDataPath(mfDokumentanhang);
}

// Does its work once and only when the data module, Feld and cVorlage all exist. Otherwise
// Variablen stays null, and openForEditing answers false.
void TFrameAdminTemplates::CreateVariablen()
{
    if (!Variablen && DataModuleDaten && Feld && cVorlage) {
        Variablen = new TFormFelderSelect(DataModuleDaten->DatabaseDaten, *Feld, *cVorlage, this);
        connect(Variablen, &TFormFelderSelect::Finished, this, &TFrameAdminTemplates::editingEnded);
    }
}

// Rebuilds both lists and the group choice from the table cache. The earlier selection is lost, so
// callers that need an entry selected must choose it again afterwards.
void TFrameAdminTemplates::FillTemplates()
{
    {
        // Clearing the combo changes its text, which would otherwise be stored as an empty group
        // for the template still held in xVorlageNr.
        const kelmirad::TWGLockScope lock(*FGroupIdentLock);
        ListActive->clear();
        ListInactive->clear();
        ComboGroupIdent->clear();
    }
    // Resets xVorlageNr to 0 and empties the details, also when there is no cVorlage to read from.
    SelectTemplate(nullptr);
    if (!cVorlage)
        return;
    TDBCache &cache = *cVorlage->VorlagenCache;
    cache.FillCache();
    QStringList names;
    // GetFirst and GetNext return 1 as long as they stand on a row; any other value ends the loop.
    for (int row = cache.GetFirst(); row == 1; row = cache.GetNext()) {
        const QString name = cache.FieldValue(QStringLiteral("Vorlagename")).toString();
        (cache.FieldValue(QStringLiteral("Aktiv")).toBool() ? ListActive : ListInactive)->addItem(name);
        names << name;
    }
    names.sort();
    // Filling an empty combo selects its first entry and so sends a text change. The empty entry
    // in front lets the user choose no group; active and inactive names are both offered.
    const kelmirad::TWGLockScope lock(*FGroupIdentLock);
    ComboGroupIdent->addItems(QStringList{QString()} + names);
}

// Called by both lists and directly with an item or null. The lock covers the change of xVorlageNr
// together with the controls, so values of one template are never written under the number of
// another.
void TFrameAdminTemplates::SelectTemplate(QListWidgetItem *item)
{
    {
        const kelmirad::TWGLockScope lock(*FGroupIdentLock);
        // The lists hold names only; the number is looked up here. Null or a missing cVorlage
        // gives 0, which counts as no selection.
        xVorlageNr = item && cVorlage ? cVorlage->GetVorlagenr(item->text()) : 0;
        const bool selected = xVorlageNr > 0;
        QString typ;
        QString group;
        QString level;
        if (selected) {
            cVorlage->GetBriefTyp(xVorlageNr, typ);
            cVorlage->GetGroupIdent(xVorlageNr, group);
            cVorlage->GetMahnstufe(xVorlageNr, level);
        }
        // Anything but E and S shows as index 2, including the empty type when nothing is
        // selected; the control is then disabled and the lock keeps the index from being stored.
        ComboBriefart->setCurrentIndex(typ == QLatin1String("E") ? 0 : typ == QLatin1String("S") ? 1 : 2);
        ComboGroupIdent->setCurrentText(group);
        EditMahnstufe->setText(level);
        const QDateTime date = selected ? cVorlage->GetVorlageDatum(item->text()) : QDateTime();
        LabelVorlageDatum->setText(date.isValid() ? QLocale(QLocale::German).toString(date, QStringLiteral("dd.MM.yyyy HH:mm")) : QString());
        for (QWidget *detail : {static_cast<QWidget *>(ComboBriefart), static_cast<QWidget *>(ComboGroupIdent),
                                static_cast<QWidget *>(EditMahnstufe)})
            detail->setEnabled(selected);
    }
    showAttachment();
}

// Leaves at once while SelectTemplate fills the controls or when no template is chosen.
void TFrameAdminTemplates::StoreBriefart()
{
    if (FGroupIdentLock->IsLocked() || xVorlageNr < 1)
        return;
    // Counterpart of the mapping in SelectTemplate: index 1 stores "S". qBound keeps the array
    // access in range; an index of -1 for no current entry becomes 0.
    static const char *const types[] = {"E", "S", "B"};
    if (cVorlage->SetBriefTyp(xVorlageNr, QString::fromLatin1(types[qBound(0, ComboBriefart->currentIndex(), 2)])) != 1)
        interaction().error(changeFailedText());
}

// Both signals end here because the table call takes group and dunning level together; a change to
// one writes the other again as shown.
void TFrameAdminTemplates::StoreGroupIdentMahnstufe()
{
    if (FGroupIdentLock->IsLocked() || xVorlageNr < 1)
        return;
    if (cVorlage->SetGroupIdentMahnstufe(xVorlageNr, ComboGroupIdent->currentText(), EditMahnstufe->text()) != 1)
        interaction().error(changeFailedText());
}

// The entry is taken from the list opposite the target, so the button ignores what is selected in
// the target list.
void TFrameAdminTemplates::SwitchTemplate(bool toActive)
{
    const QListWidgetItem *item = (toActive ? ListInactive : ListActive)->currentItem();
    if (!item) {
        interaction().information(QStringLiteral("Bitte erst einen Eintrag auswählen."));
        return;
    }
    SwitchNamed(item->text(), toActive);
}

// Common end of the arrow buttons and of a drop. A name that is not in the source list is ignored,
// so repeating a switch does no harm.
void TFrameAdminTemplates::SwitchNamed(const QString &vorlagename, bool toActive)
{
    QListWidget *from = toActive ? ListInactive : ListActive;
    const QList<QListWidgetItem *> found = from->findItems(vorlagename, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    // The table is changed first and the entry moved only on success, so a failure leaves both
    // lists matching the table. takeItem gives up ownership of the item and addItem of the other
    // list takes it over, where sorting places it.
    if (!cVorlage || cVorlage->SwitchVorlage(vorlagename, toActive) != 1) {
        interaction().error(changeFailedText());
        return;
    }
    (toActive ? ListActive : ListInactive)->addItem(from->takeItem(from->row(found.first())));
}

// Looks at the current item of ListActive, not at xVorlageNr: each list keeps its own current
// item, and xVorlageNr may come from the inactive one. Callers can use cVorlage without a test
// once the result is not null.
QListWidgetItem *TFrameAdminTemplates::selectedActive()
{
    QListWidgetItem *item = ListActive->currentItem();
    if (!item || !cVorlage) {
        interaction().information(QStringLiteral("Bitte erst eine aktive Vorlage auswählen."));
        return nullptr;
    }
    return item;
}

// Callers answer false with a message that the document cannot be opened. When the window is
// already in use the user has just been told so, and true prevents a second, misleading message.
bool TFrameAdminTemplates::openForEditing(int vorlagenr, const QString &file)
{
    if (!Variablen)
        return false;
    if (Variablen->xIsAlreadyVisible) {
        // The window edits one template at a time; a second one would never be inventoried.
        interaction().information(QStringLiteral("Bitte schließen Sie zuerst die Vorlage, die mit dem Fenster \"Variablen\" bearbeitet wird."));
        return true;
    }
    if (!Variablen->Show(vorlagenr, file))
        return false;
    // Reported only after Show succeeded; the matching call with false follows from editingEnded.
    if (ShowEditing)
        ShowEditing(true);
    return true;
}

// Reached through the Finished signal of Variablen.
void TFrameAdminTemplates::editingEnded()
{
    if (ShowEditing)
        ShowEditing(false);
    // The current item has not changed, so the list sends no signal; the direct call reloads the
    // details, among them the file date.
    if (QListWidgetItem *item = ListActive->currentItem())
        SelectTemplate(item);
}

// Asks for the document first, then enters its name in the table, lists and selects it, and opens
// it for editing. A cancelled dialog changes nothing in the table.
void TFrameAdminTemplates::NewTemplate()
{
    if (!cVorlage)
        return;
    const QString folder = TemplateFolder();
    const std::optional<QString> name = CreateDocument(folder);
    if (!name)
        return;
    // A number below 1 means no entry. The message then tells a name that is not allowed from a
    // write that failed.
    const int nr = cVorlage->PutVorlage(*name);
    if (nr < 1) {
        interaction().error(TVorlage::IsValidName(*name) ? changeFailedText() : TVorlage::InvalidNameText(*name));
        return;
    }
    // The lists are matched with the name as the table returns it, because SelectTemplate later
    // finds the number by the text of the entry.
    QString stored;
    cVorlage->GetVorlagenname(nr, stored);
    // A name the table knew already keeps its list.
    QListWidget *list = ListInactive->findItems(stored, Qt::MatchExactly).isEmpty() ? ListActive : ListInactive;
    if (list->findItems(stored, Qt::MatchExactly).isEmpty())
        list->addItem(stored);
    {
        // An addition to an empty combo would change its text and be taken as a user's change.
        const kelmirad::TWGLockScope lock(*FGroupIdentLock);
        if (ComboGroupIdent->findText(stored) < 0)
            ComboGroupIdent->addItem(stored);
    }
    // Making the entry current runs SelectTemplate through the list's signal, so the new
    // template's details are shown before its editing starts.
    list->setCurrentItem(list->findItems(stored, Qt::MatchExactly).value(0));
    const QString file = QDir(folder).filePath(*name + AdminDocuments::WordExtension());
    if (!openForEditing(nr, file))
        ReportFatal(UnitAdmin, 107, QStringLiteral("Dokument kann nicht geöffnet werden: ") + QDir::toNativeSeparators(file));
}

// Separates two failures: a file that is not in the folder is named with the path expected, a file
// found but not opened is reported after openForEditing.
void TFrameAdminTemplates::EditTemplate()
{
    const QListWidgetItem *item = selectedActive();
    if (!item)
        return;
    const QString folder = TemplateFolder();
    const QString wanted = item->text() + AdminDocuments::WordExtension();
    const QString file = kelmirad::FileLookup::find(folder, wanted);
    if (file.isEmpty()) {
        interaction().warning(QStringLiteral("Vorlage nicht gefunden!\r\nVorlage: ") + QDir::toNativeSeparators(QDir(folder).filePath(wanted)));
        return;
    }
    if (!openForEditing(cVorlage->GetVorlagenr(item->text()), file))
        interaction().warning(QStringLiteral("Dokument kann nicht geöffent werden. Ist das Dokument vorhanden?\r\nDokument: ")
                              + QDir::toNativeSeparators(file));
}

// The template folder serves both as the start of the file choice and as the folder given to the
// import. The lists are rebuilt only for a result above 0.
void TFrameAdminTemplates::ImportTemplate()
{
    if (!cVorlage)
        return;
    const QString folder = TemplateFolder();
    const QString file = interaction().chooseOpenFile(QStringLiteral("Vorlage importieren"), folder,
                                                      QStringLiteral("Word 97-2010 (*.doc *.docx)"));
    if (file.isEmpty())
        return;
    if (TAdminTemplateImport::Import(*cVorlage, file, folder, interaction()) > 0)
        FillTemplates();
}

// Works on the current active entry and returns nothing; a failure shows as a message naming the
// template.
void TFrameAdminTemplates::InventoryTemplate()
{
    const QListWidgetItem *item = selectedActive();
    if (!item)
        return;
    const QString file = QDir(TemplateFolder()).filePath(item->text() + AdminDocuments::WordExtension());
    if (cVorlage->Inventar(cVorlage->GetVorlagenr(item->text()), file) != 1)
        interaction().error(QStringLiteral("Die Vorlage ") + item->text() + QStringLiteral(" konnte nicht inventarisiert werden."));
}

// InventoryTemplate reads the current item, so each row is made current before the call. The
// details follow along, and the last entry stays selected. A failed template brings its own
// message and the loop goes on with the next.
void TFrameAdminTemplates::InventoryAll()
{
    for (int row = 0; row < ListActive->count(); ++row) {
        ListActive->setCurrentRow(row);
        InventoryTemplate();
    }
}

void TFrameAdminTemplates::ShowFields()
{
    const QListWidgetItem *item = selectedActive();
    if (!item || !VorlageFeld)
        return;
    TFormFelderAnzeigen(*cVorlage, *VorlageFeld, this).MyShowModal(item->text());
}

// Reads the type from the table by the entry's name instead of from the combo, which may be
// showing a template of the inactive list.
void TFrameAdminTemplates::ChangeType()
{
    QListWidgetItem *item = selectedActive();
    if (!item)
        return;
    const int nr = cVorlage->GetVorlagenr(item->text());
    QString typ;
    cVorlage->GetBriefTyp(nr, typ);
    TFormBrieftypSelect dialog(this);
    if (dialog.MyShowModal(item->text(), typ) != QDialog::Accepted)
        return;
    if (cVorlage->SetBriefTyp(nr, dialog.xTyp) != 1)
        interaction().error(changeFailedText());
    // Runs after a failed write too, so the page shows what the table holds.
    SelectTemplate(item);
}

// Tests xVorlageNr, which either list can set, so attachments can be handled for inactive
// templates as well.
bool TFrameAdminTemplates::needsTemplate()
{
    if (xVorlageNr > 0 && cVorlage)
        return true;
    interaction().warning(QStringLiteral("Keine Vorlage selektiert!"));
    return false;
}

// Reloads name, path, page count and print switch from the table. Setting the spin box and the
// check box sends their change signals, and the lock stops StoreAttachmentControls from writing
// them back.
void TFrameAdminTemplates::showAttachment()
{
    const kelmirad::TWGLockScope lock(*FVorlageDokumentChangeLock);
    // Emptied before the read, so without a template nothing of the previous one remains to be
    // shown or stored.
    m_attachmentName.clear();
    m_attachmentPath.clear();
    int pages = 0;
    bool print = false;
    if (xVorlageNr > 0 && cVorlage)
        cVorlage->GetVorlagenDokument(xVorlageNr, m_attachmentName, m_attachmentPath, pages, print);
    LabelAnlage->setText(m_attachmentName);
    SpinAnlageSeiten->setValue(pages);
    CheckAnlageDrucken->setChecked(print);
    LabelAnlagePfad->setText(QDir::toNativeSeparators(m_attachmentPath));
    SpinAnlageSeiten->setEnabled(xVorlageNr > 0);
    CheckAnlageDrucken->setEnabled(xVorlageNr > 0);
}

// Takes name and path from the members but pages and print switch from the controls, so callers
// set both before calling. It does not test cVorlage or xVorlageNr; that is done by needsTemplate
// or StoreAttachmentControls.
bool TFrameAdminTemplates::storeAttachment()
{
    if (cVorlage->SetVorlagenDokument(xVorlageNr, m_attachmentName, m_attachmentPath, SpinAnlageSeiten->value(),
                                      CheckAnlageDrucken->isChecked())
        != 1) {
        interaction().error(changeFailedText());
        return false;
    }
    return true;
}

void TFrameAdminTemplates::StoreAttachmentControls()
{
    if (FVorlageDokumentChangeLock->IsUnlocked() && xVorlageNr > 0 && cVorlage)
        storeAttachment();
}

// Creates the document in the attachment folder, assigns it and opens it once the assignment is
// stored.
void TFrameAdminTemplates::AttachmentNew()
{
    if (!needsTemplate())
        return;
    const std::optional<QString> name = CreateDocument(AttachmentFolder());
    if (!name)
        return;
    {
        // The lock keeps setValue from storing on its own. The explicit call below is needed
        // anyway, as an unchanged page count sends no signal. Without an answer to the page
        // question 1 is used.
        const kelmirad::TWGLockScope lock(*FVorlageDokumentChangeLock);
        m_attachmentName = *name + AdminDocuments::WordExtension();
        m_attachmentPath.clear();
        SpinAnlageSeiten->setValue(AdminDocuments::AskPageCount().value_or(1));
    }
    const bool stored = storeAttachment();
    // Reads the table again, so after a failed write the former attachment returns to the members
    // and controls.
    showAttachment();
    if (stored)
        AttachmentEdit();
}

void TFrameAdminTemplates::AttachmentAssign()
{
    if (!needsTemplate())
        return;
    const QString folder = AttachmentFolder();
    const std::optional<QFileInfo> chosen = AdminDocuments::ChooseAttachment(folder);
    if (!chosen)
        return;
    const QFileInfo &info = *chosen;
    {
        const kelmirad::TWGLockScope lock(*FVorlageDokumentChangeLock);
        m_attachmentName = info.fileName();
        // A file from the attachment folder itself is kept with an empty path, another with its
        // absolute folder: with the folder C:/Anlagen, C:/Texte/Info.docx gives the name Info.docx
        // and the path C:/Texte.
        m_attachmentPath = AdminDocuments::SameFolder(info.absolutePath(), folder) ? QString() : info.absolutePath();
        SpinAnlageSeiten->setValue(AdminDocuments::AskPageCount().value_or(1));
    }
    storeAttachment();
    showAttachment();
}

// Clears the assignment in the table by storing an empty name, an empty path and 0 pages; the
// document file is not touched.
void TFrameAdminTemplates::AttachmentRelease()
{
    if (!needsTemplate())
        return;
    {
        const kelmirad::TWGLockScope lock(*FVorlageDokumentChangeLock);
        m_attachmentName.clear();
        m_attachmentPath.clear();
        SpinAnlageSeiten->setValue(0);
    }
    storeAttachment();
    showAttachment();
}

void TFrameAdminTemplates::AttachmentEdit()
{
    if (!needsTemplate())
        return;
    // Builds the full path from the stored pair, where the path part may be empty. The isFile test
    // also turns away a path that leads to a folder.
    const QString path = TVorlage::CreateDokumentFilePath(m_attachmentPath, m_attachmentName);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        interaction().warning(QStringLiteral("Dokument konnte nicht gefunden werden!"));
        return;
    }
    const QFileInfo info(path);
    AdminDocuments::Open(info.absolutePath(), info.fileName());
}
