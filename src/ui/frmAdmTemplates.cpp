/*
 * Manages the templates kept by cVorlage: two lists show the active and the inactive ones, and a
 * form below edits the details of the selected one. FillTemplates rebuilds the lists from the
 * cache, SelectTemplate loads a template into the form and keeps its number in xVorlageNr, and the
 * Store methods write a change back at once, without a save button. m_fillingTemplate marks the
 * form's own loading, so that loaded values are not stored again. Switching, importing and
 * inventory also go through cVorlage.
 */
#include "frmAdmTemplates.h"

#include "clsIni.h"
#include "clsVorlage.h"
#include "Interaction.h"
#include "uAdminSettings.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

using kelmirad::interaction;

namespace {

// Returns the button so that the caller can connect it in the same expression; the parent widget
// owns it.
QPushButton *addButton(const QString &caption, QWidget *parent, QLayout *layout)
{
    auto *result = new QPushButton(caption, parent);
    layout->addWidget(result);
    return result;
}

} // namespace

TFrameAdminTemplates::TFrameAdminTemplates(QWidget *parent) : QWidget(parent)
{
    // A function rather than a stored string, so the folder is looked up at each use; without
    // SBIni it is empty.
    TemplateFolder = [] { return SBIni ? TAdminSettings::StoredFolder(SBIni->xBaseSettings.xFolderVorlage->ReadAlpha()) : QString(); };
    auto *templateLayout = new QVBoxLayout(this);
    auto *listsRow = new QHBoxLayout;
    auto *activeColumn = new QVBoxLayout;
    activeColumn->addWidget(new QLabel(QStringLiteral("Aktive Vorlagen"), this));
    ListActive = new QListWidget(this);
    // Sorting by the widget also puts a template moved over by SwitchTemplate into its
    // alphabetical place.
    ListActive->setSortingEnabled(true);
    activeColumn->addWidget(ListActive);
    listsRow->addLayout(activeColumn);
    auto *switchColumn = new QVBoxLayout;
    switchColumn->addStretch();
    connect(addButton(QStringLiteral("->"), this, switchColumn), &QPushButton::clicked, this, [this] { SwitchTemplate(false); });
    connect(addButton(QStringLiteral("<-"), this, switchColumn), &QPushButton::clicked, this, [this] { SwitchTemplate(true); });
    switchColumn->addStretch();
    listsRow->addLayout(switchColumn);
    auto *inactiveColumn = new QVBoxLayout;
    inactiveColumn->addWidget(new QLabel(QStringLiteral("Inaktive Vorlagen"), this));
    ListInactive = new QListWidget(this);
    ListInactive->setSortingEnabled(true);
    inactiveColumn->addWidget(ListInactive);
    listsRow->addLayout(inactiveColumn);
    templateLayout->addLayout(listsRow);
    auto *detailForm = new QFormLayout;
    ComboBriefart = new QComboBox(this);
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
    templateLayout->addLayout(detailForm);
    // Nothing can be edited until SelectTemplate has found a template.
    for (QWidget *detail : {static_cast<QWidget *>(ComboBriefart), static_cast<QWidget *>(ComboGroupIdent),
                            static_cast<QWidget *>(EditMahnstufe)})
        detail->setEnabled(false);
    connect(ListActive, &QListWidget::currentItemChanged, this, &TFrameAdminTemplates::SelectTemplate);
    connect(ListInactive, &QListWidget::currentItemChanged, this, &TFrameAdminTemplates::SelectTemplate);
    connect(ComboBriefart, &QComboBox::currentIndexChanged, this, &TFrameAdminTemplates::StoreBriefart);
    // currentTextChanged also fires when code sets the text, so the slot needs the
    // m_fillingTemplate check; textEdited fires for the user's edits alone. Typing in either field
    // stores at each change, not at the end of the input.
    connect(ComboGroupIdent, &QComboBox::currentTextChanged, this, &TFrameAdminTemplates::StoreGroupIdentMahnstufe);
    connect(EditMahnstufe, &QLineEdit::textEdited, this, &TFrameAdminTemplates::StoreGroupIdentMahnstufe);
    auto *templateButtons = new QHBoxLayout;
    connect(addButton(QStringLiteral("Importieren"), this, templateButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::ImportTemplate);
    connect(addButton(QStringLiteral("Inventarisieren"), this, templateButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::InventoryTemplate);
    connect(addButton(QStringLiteral("Alle inventarisieren"), this, templateButtons), &QPushButton::clicked, this,
            &TFrameAdminTemplates::InventoryAll);
    templateButtons->addStretch();
    templateLayout->addLayout(templateButtons);
    auto *templateNote = new QLabel(QStringLiteral("Inaktive Vorlagen werden bei der Plausibilitätsprüfung nicht mehr geprüft (die "
                                                   "Word-Datei muss nicht mehr zwingend im Vorlagen-Ordner existieren)."),
                                    this);
    templateNote->setWordWrap(true);
    templateLayout->addWidget(templateNote);
}

void TFrameAdminTemplates::FillTemplates()
{
    m_fillingTemplate = true;
    ListActive->clear();
    ListInactive->clear();
    ComboGroupIdent->clear();
    m_fillingTemplate = false;
    // Sets xVorlageNr to 0 and blanks the form, so that the early return below does not leave a
    // template of the old lists selected.
    SelectTemplate(nullptr);
    if (!cVorlage)
        return;
    TDBCache &cache = *cVorlage->VorlagenCache;
    cache.FillCache();
    // Collects active and inactive templates alike, so both can be chosen as the grouping
    // template.
    QStringList names;
    for (int row = cache.GetFirst(); row == 1; row = cache.GetNext()) {
        const QString name = cache.FieldValue(QStringLiteral("Vorlagename")).toString();
        (cache.FieldValue(QStringLiteral("Aktiv")).toBool() ? ListActive : ListInactive)->addItem(name);
        names << name;
    }
    names.sort();
    m_fillingTemplate = true;
    // The empty entry in front stands for no grouping template. An empty combo box makes its first
    // new entry current, so without it a template name would appear although nothing is selected.
    ComboGroupIdent->addItems(QStringList{QString()} + names);
    m_fillingTemplate = false;
}

// Serves both lists; a null item, or one whose number is below 1, blanks and disables the form.
// The flag is set to false at the end, not put back to its former value, so code that still needs
// it after this call must set it again.
void TFrameAdminTemplates::SelectTemplate(QListWidgetItem *item)
{
    m_fillingTemplate = true;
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
    // "E" and "S" map to entries 0 and 1; anything else, including the empty type when nothing is
    // selected, shows entry 2.
    ComboBriefart->setCurrentIndex(typ == QLatin1String("E") ? 0 : typ == QLatin1String("S") ? 1 : 2);
    ComboGroupIdent->setCurrentText(group);
    EditMahnstufe->setText(level);
    const QDateTime date = selected ? cVorlage->GetVorlageDatum(item->text()) : QDateTime();
    LabelVorlageDatum->setText(date.isValid() ? QLocale(QLocale::German).toString(date, QStringLiteral("dd.MM.yyyy HH:mm")) : QString());
    for (QWidget *detail : {static_cast<QWidget *>(ComboBriefart), static_cast<QWidget *>(ComboGroupIdent),
                            static_cast<QWidget *>(EditMahnstufe)})
        detail->setEnabled(selected);
    m_fillingTemplate = false;
}

void TFrameAdminTemplates::StoreBriefart()
{
    if (m_fillingTemplate || xVorlageNr < 1)
        return;
    // The reverse of the mapping in SelectTemplate, in the order of the combo entries: index 1,
    // "Sammelbrief", stores "S". The clamp keeps the index inside the array, so -1 for no current
    // entry would store "E".
    static const char *const types[] = {"E", "S", "B"};
    if (cVorlage->SetBriefTyp(xVorlageNr, QString::fromLatin1(types[qBound(0, ComboBriefart->currentIndex(), 2)])) != 1)
        interaction().error(QStringLiteral("Die Vorlage konnte nicht verändert werden."));
}

void TFrameAdminTemplates::StoreGroupIdentMahnstufe()
{
    if (m_fillingTemplate || xVorlageNr < 1)
        return;
    // Both values go out together whichever one was edited. On failure the user gets a message,
    // but the form keeps the new input.
    if (cVorlage->SetGroupIdentMahnstufe(xVorlageNr, ComboGroupIdent->currentText(), EditMahnstufe->text()) != 1)
        interaction().error(QStringLiteral("Die Vorlage konnte nicht verändert werden."));
}

void TFrameAdminTemplates::SwitchTemplate(bool toActive)
{
    QListWidget *from = toActive ? ListInactive : ListActive;
    QListWidgetItem *item = from->currentItem();
    if (!item) {
        interaction().information(QStringLiteral("Bitte erst einen Eintrag auswählen."));
        return;
    }
    // The template is switched in cVorlage first and the entry moves only after that returned 1,
    // so a failure leaves both lists as they were. takeItem gives up ownership of the entry and
    // addItem hands it to the other list, so the same object moves across.
    if (!cVorlage || cVorlage->SwitchVorlage(item->text(), toActive) != 1) {
        interaction().error(QStringLiteral("Die Vorlage konnte nicht verändert werden."));
        return;
    }
    (toActive ? ListActive : ListInactive)->addItem(from->takeItem(from->row(item)));
}

void TFrameAdminTemplates::ImportTemplate()
{
    if (!cVorlage)
        return;
    // Fetched once, so the file dialog starts in the same folder that is passed to the import.
    const QString folder = TemplateFolder();
    const QString file = interaction().chooseOpenFile(QStringLiteral("Vorlage importieren"), folder,
                                                      QStringLiteral("Word 97-2010 (*.doc *.docx)"));
    if (file.isEmpty())
        return;
    // The lists are rebuilt only for a positive result; this also drops the current selection.
    if (TAdminTemplateImport::Import(*cVorlage, file, folder, interaction()) > 0)
        FillTemplates();
}

void TFrameAdminTemplates::InventoryTemplate()
{
    // Looks at the active list alone, even if the form currently shows an inactive template.
    QListWidgetItem *item = ListActive->currentItem();
    if (!item || !cVorlage) {
        interaction().information(QStringLiteral("Bitte erst eine aktive Vorlage auswählen."));
        return;
    }
    // The extension setting is appended as read and no dot is added, so the setting has to contain
    // it.
    const QString file = QDir(TemplateFolder()).filePath(item->text() + SBIni->xSystemSettings.xWordExt->ReadAlpha());
    if (cVorlage->Inventar(cVorlage->GetVorlagenr(item->text()), file) != 1)
        interaction().error(QStringLiteral("Die Vorlage ") + item->text() + QStringLiteral(" konnte nicht inventarisiert werden."));
}

void TFrameAdminTemplates::InventoryAll()
{
    for (int row = 0; row < ListActive->count(); ++row) {
        // InventoryTemplate works on the current row, so the row has to be set first. This also
        // loads each template into the form, and the last one stays selected. A failure is
        // reported for its template and the loop goes on.
        ListActive->setCurrentRow(row);
        InventoryTemplate();
    }
}
