/*
 * Builds the service dialog and links its controls to the program's global state. Formularstart
 * copies CentralVar and the dump flags of the table classes into the controls, and OnOk copies
 * them back and has the settings written. The job buttons bypass that path: they call TMaintenance
 * or open a folder directly, so leaving the dialog without OK does not take them back. Two maps,
 * CheckTables by table and CheckDump by caption, let the loops reach the check boxes without a
 * field for each.
 */
#include "frmMaintanance.h"

#include "BaseFolder.h"
#include "CentralVar.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsBeraterliste.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsGST.h"
#include "clsIni.h"
#include "Interaction.h"
#include "tools.h"
#include "uOptionenSave.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using kelmirad::interaction;

namespace {

// The captions are plain UTF-8 bytes, so they have to pass through QString::fromUtf8 or the
// umlauts would be garbled. Adding a pair here is enough to get a box that EmptyTable takes into
// account.
const std::pair<TMaintenance::Table, const char *> TableBoxes[] = {
    {TMaintenance::Aktionen, "Aktionen"},
    {TMaintenance::Empfaenger, "Empfänger"},
    {TMaintenance::Kunden, "Kunden"},
    {TMaintenance::Unterlagentexte, "Unterlagentexte"},
    {TMaintenance::Vorlagen, "Vorlagen"},
    {TMaintenance::Geschaeftsstellen, "Geschäftsstellen"},
    {TMaintenance::Berater, "Berater"},
    {TMaintenance::HostEinzel, "Host - Einzelbriefe"},
    {TMaintenance::HostSammel, "Host - Sammelbriefe"},
};

// These captions are also the lookup keys of dumpTarget, so a spelling changed here must be
// changed there too, or the box silently loses its table class.
const char *const DumpBoxes[] = {"Aktion", "AktionBerater", "Dokument", "DokumentKunde", "DokumentKundeUnterlage", "GST",
                                 "Berater", "Empfänger", "Kunde", "Unterlagen", "Vorlage"};

// The table class each dump box switches; the others have no class that dumps.
TclsEntity *dumpTarget(const QString &caption)
{
    // Built anew on each call, so it holds the global pointers as they are now. A caption without
    // a class, such as "Kunde", and a class whose object does not exist yet both end in nullptr,
    // and the callers treat the two alike.
    const std::pair<const char *, TclsEntity *> targets[] = {
        {"Aktion", cAktion}, {"AktionBerater", cBeraterliste}, {"Dokument", cDokument}, {"DokumentKunde", cDokumentKunde},
        {"DokumentKundeUnterlage", cDokumentKundeUnterlage}, {"GST", cGST}, {"Berater", cBerater}};
    for (const auto &[name, entity] : targets)
        if (caption == QString::fromUtf8(name))
            return entity;
    return nullptr;
}

// The parent also serves as context of the connection, so the action is dropped once that object
// is destroyed. The callers pass the dialog, whose this pointer the actions capture; the layouts
// later move the button to their own widget without changing that context.
QPushButton *button(const QString &caption, QWidget *parent, const std::function<void()> &action)
{
    auto *push = new QPushButton(caption, parent);
    QObject::connect(push, &QPushButton::clicked, parent, action);
    return push;
}

// The pointer to member picks the setting, so one function reads any folder of xBaseSettings.
// While SBIni does not exist the result is an empty string.
QString folderSetting(TSBSingleIni *TBaseSettings::*setting)
{
    return SBIni ? (SBIni->xBaseSettings.*setting)->ReadAlpha().trimmed() : QString();
}

} // namespace

TFormMaintanance::TFormMaintanance(QWidget *parent) : TModalDialog(parent, QStringLiteral("Wartungsarbeiten"))
{
    setObjectName(QStringLiteral("FormMaintanance"));
    Pages = new QTabWidget(this);
    Contents()->addWidget(Pages);

    auto *general = new QWidget;
    auto *generalLayout = new QGridLayout(general);
    auto *tablesGroup = new QGroupBox(QStringLiteral("Tabellen leeren"), general);
    auto *tablesLayout = new QVBoxLayout(tablesGroup);
    for (const auto &[table, caption] : TableBoxes) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), tablesGroup);
        CheckTables[table] = box;
        tablesLayout->addWidget(box);
    }
    tablesLayout->addWidget(button(QStringLiteral("Tabellen leeren"), this, [this] { EmptyTable(); }));
    // Spans two rows, so the table group stands beside both the debug group in row 0 and the jobs
    // group in row 1.
    generalLayout->addWidget(tablesGroup, 0, 0, 2, 1);

    auto *debugGroup = new QGroupBox(QStringLiteral("Debug"), general);
    auto *debugLayout = new QFormLayout(debugGroup);
    CheckDebugMode = new QCheckBox(QStringLiteral("DebugMode"), debugGroup);
    CheckCreateOnly = new QCheckBox(QStringLiteral("CreateOnly"), debugGroup);
    CheckDoNotSave = new QCheckBox(QStringLiteral("DoNotSave"), debugGroup);
    EditZeitlupe = new QLineEdit(QStringLiteral("0"), debugGroup);
    debugLayout->addRow(CheckDebugMode);
    debugLayout->addRow(CheckCreateOnly);
    debugLayout->addRow(CheckDoNotSave);
    debugLayout->addRow(QStringLiteral("Zeitlupe in ms (0=ohne)"), EditZeitlupe);
    EditReserveArchiv = new QLineEdit(debugGroup);
    EditReserveVorlagen = new QLineEdit(debugGroup);
    auto *archiveRow = new QHBoxLayout;
    archiveRow->addWidget(EditReserveArchiv);
    archiveRow->addWidget(button(QStringLiteral("..."), this, [this] { CallBackArchiv(); }));
    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(EditReserveVorlagen);
    templateRow->addWidget(button(QStringLiteral("..."), this, [this] { CallBackVorlagenOrdner(); }));
    debugLayout->addRow(QStringLiteral("Reservepfad Archiv"), archiveRow);
    debugLayout->addRow(QStringLiteral("Reservepfad Vorlagen"), templateRow);
    generalLayout->addWidget(debugGroup, 0, 1);

    auto *jobsGroup = new QGroupBox(QStringLiteral("Testdaten und Dateien"), general);
    auto *jobsLayout = new QGridLayout(jobsGroup);
    jobsLayout->addWidget(button(QStringLiteral("Erzeuge GST/Berater Einzelbr."), this, [this] { CreateGSBerEinzel(); }), 0, 0);
    jobsLayout->addWidget(button(QStringLiteral("Erzeuge GST/Berater Sammelbr."), this, [this] { CreateGSBeraterSammel(); }), 1, 0);
    jobsLayout->addWidget(button(QStringLiteral("Erzeuge fehlende Dokumente"), this, [this] { CreateMissingDoks(); }), 2, 0);
    jobsLayout->addWidget(button(QStringLiteral("Explorer (Archiv)"), this, [this] { CallBackStartExplorerArchiv(0); }), 0, 1);
    jobsLayout->addWidget(button(QStringLiteral("Explorer (Vorlagen)"), this, [this] { CallBackStartExplorerArchiv(1); }), 1, 1);
    jobsLayout->addWidget(button(QStringLiteral("Explorer (Programm)"), this, [this] { CallBackStartExplorerArchiv(2); }), 2, 1);
    generalLayout->addWidget(jobsGroup, 1, 1);
    Pages->addTab(general, QStringLiteral("Allgemein"));

    auto *dump = new QWidget;
    auto *dumpLayout = new QVBoxLayout(dump);
    for (const char *caption : DumpBoxes) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), dump);
        // The key is read back from the box, so it equals the decoded caption that dumpTarget
        // compares with.
        CheckDump[box->text()] = box;
        dumpLayout->addWidget(box);
    }
    dumpLayout->addStretch();
    Pages->addTab(dump, QStringLiteral("Dump"));

    // Comes last because it writes into controls that must all exist by then.
    Formularstart();
}

void TFormMaintanance::Formularstart()
{
    const TCentralVar &cv = CentralVar();
    CheckDebugMode->setChecked(cv.DebugMode);
    CheckCreateOnly->setChecked(cv.DebugCreateOnly);
    CheckDoNotSave->setChecked(cv.DebugDoNotSave);
    EditZeitlupe->setText(QString::number(cv.SlowMotion));
    EditReserveArchiv->setText(cv.MyReserve.Archiv);
    EditReserveVorlagen->setText(cv.MyReserve.Vorlagen);
    for (const auto &[caption, box] : CheckDump) {
        const TclsEntity *entity = dumpTarget(caption);
        // A box without a table class always starts unticked, and OnOk ignores it, so ticking it
        // has no lasting effect.
        box->setChecked(entity && entity->Dump());
    }
}

// Never refuses: it returns true in every case, and a slow motion that is no whole number is
// passed over. With 200 in force, typing "abc" or clearing the field keeps 200, while " 50 " is
// trimmed and sets 50.
bool TFormMaintanance::OnOk()
{
    TCentralVar &cv = CentralVar();
    cv.DebugMode = CheckDebugMode->isChecked();
    cv.DebugCreateOnly = CheckCreateOnly->isChecked();
    cv.DebugDoNotSave = CheckDoNotSave->isChecked();
    bool isNumber = false;
    const int slowMotion = EditZeitlupe->text().trimmed().toInt(&isNumber);
    if (isNumber)
        cv.SlowMotion = slowMotion;
    cv.MyReserve.Archiv = EditReserveArchiv->text();
    cv.MyReserve.Vorlagen = EditReserveVorlagen->text();
    for (const auto &[caption, box] : CheckDump)
        if (TclsEntity *entity = dumpTarget(caption))
            entity->SetDump(box->isChecked());
    // Has to follow the assignments above, so that the new values are in place when the settings
    // are written.
    TOptionenSave::WriteSettings();
    return true;
}

// Collects the ticked tables in the order of the map, which is that of the Table values and not
// that of the boxes on screen. With nothing ticked an empty list is handed on.
void TFormMaintanance::EmptyTable()
{
    QList<TMaintenance::Table> tables;
    for (const auto &[table, box] : CheckTables)
        if (box->isChecked())
            tables << table;
    TMaintenance::EmptyTables(tables);
}

void TFormMaintanance::CreateGSBerEinzel()
{
    TMaintenance::CreateBeraterdaten(mEinzeldruck);
}

void TFormMaintanance::CreateGSBeraterSammel()
{
    TMaintenance::CreateBeraterdaten(mSammeldruck);
}

void TFormMaintanance::CreateMissingDoks()
{
    TMaintenance::CreateMissingDocuments();
}

// Changes only the edit; CentralVar gets the folder in OnOk. An empty answer from the folder
// dialog leaves the present path alone.
void TFormMaintanance::CallBackArchiv()
{
    const QString folder = interaction().chooseFolder(QStringLiteral("Reserve-Archivordner auswählen"), EditReserveArchiv->text());
    if (!folder.isEmpty())
        EditReserveArchiv->setText(folder);
}

void TFormMaintanance::CallBackVorlagenOrdner()
{
    const QString folder = interaction().chooseFolder(QStringLiteral("Reserve-Vorlagenordner auswählen"), EditReserveVorlagen->text());
    if (!folder.isEmpty())
        EditReserveVorlagen->setText(folder);
}

// Any value other than 0 and 1 leads to the program's folder. The archive and template folders
// come from the stored settings, not from the reserve paths typed in this dialog.
void TFormMaintanance::CallBackStartExplorerArchiv(int which)
{
    const QString folder = which == 0   ? folderSetting(&TBaseSettings::xFolderArchiv)
                           : which == 1 ? folderSetting(&TBaseSettings::xFolderVorlage)
                                        : kelmirad::baseFolder();
    // A result of 32 or less counts as failure, the convention known from ShellExecute.
    if (ExecuteFile(2, folder, QString(), folder) <= 32)
        interaction().error(QStringLiteral("Der Ordner ") + folder + QStringLiteral(" kann nicht angezeigt werden."));
}
