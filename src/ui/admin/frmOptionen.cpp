/*
 * Builds the options dialog and carries its values in both directions. Formularstart fills the
 * controls from CentralVar and from the helper objects that exist at that moment; OnOk runs
 * ValidateData, StoreValues and the writing of the settings, in that order. Until StoreValues
 * runs, edits live only in the controls and in FSystemPassword, so a cancelled dialog changes no
 * option. SBIni, cError, cPanicdetect and cRegistryBasis may each be null, and loading and storing
 * test them alike, so a new option that depends on one of them needs its test in both places.
 */
#include "frmOptionen.h"

#include "CentralVar.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsPanicDetect.h"
#include "clsPerfMon.h"
#include "clsRegistry.h"
#include "clsRegistryBasis.h"
#include "clsSecurity.h"
#include "frm_PasswordQuery.h"
#include "Interaction.h"
#include "tools.h"
#include "uOptionenSave.h"
#include "uWindowLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>

using kelmirad::interaction;

namespace {

// Saving and restoring the placement share this key, so both have to use the same one.
const QString PlacementName = QStringLiteral("FormOptionen");

// The range also clamps values set by the program: a stored port of 0 appears as 1 in a box from 1
// to 65535, and OK then stores that 1.
QSpinBox *spin(QWidget *parent, int minimum, int maximum)
{
    auto *box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    return box;
}

// A whole number typed by the user, or nothing.
std::optional<int> wholeNumber(const QString &text)
{
    // The whole text must be a number that fits an int: " 12 " gives 12, while "12a", "1.5", an
    // empty text and a value too large give nothing.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// One leading and one trailing double quote, as a path pasted from the file manager brings them.
QString withoutQuotes(QString text)
{
    // The two ends are tested separately, so a quote on one side alone is removed as well. A text
    // that is just one quote becomes empty at the first test, and the second then finds nothing.
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

} // namespace

TFormOptionen::TFormOptionen(QWidget *parent) : TModalDialog(parent, QStringLiteral("Optionen"))
{
    setObjectName(QStringLiteral("FormOptionen"));
    SetHelpContext(54000);
    Pages = new QTabWidget(this);
    Contents()->addWidget(Pages);

    // Databases
    auto *dbPage = new QWidget;
    auto *dbLayout = new QVBoxLayout(dbPage);
    auto *hostGroup = new QGroupBox(QStringLiteral("Hostdatenbank"), dbPage);
    auto *hostForm = new QFormLayout(hostGroup);
    EditHostFile = new QLineEdit(hostGroup);
    EditTableEinzel = new QLineEdit(hostGroup);
    EditTableSammel = new QLineEdit(hostGroup);
    EditKundePrefix = new QLineEdit(hostGroup);
    hostForm->addRow(QStringLiteral("Datenbankdatei"), EditHostFile);
    hostForm->addRow(QStringLiteral("Tabellenname Einzelbriefe"), EditTableEinzel);
    hostForm->addRow(QStringLiteral("Tabellenname Sammelbriefe"), EditTableSammel);
    hostForm->addRow(QStringLiteral("Präfix für Kundenfelder"), EditKundePrefix);
    dbLayout->addWidget(hostGroup);
    auto *typeGroup = new QGroupBox(QStringLiteral("Datenbank"), dbPage);
    auto *typeLayout = new QHBoxLayout(typeGroup);
    // The button ids are the database constants, and the same constants are used as tab indexes of
    // DbPages. The two tabs must therefore be added in the order of these values.
    GroupDbType = new QButtonGroup(this);
    auto *sqlite = new QRadioButton(QStringLiteral("SQLite"), typeGroup);
    auto *postgres = new QRadioButton(QStringLiteral("PostgreSQL"), typeGroup);
    GroupDbType->addButton(sqlite, DbSQLite);
    GroupDbType->addButton(postgres, DbPostgreSQL);
    typeLayout->addWidget(sqlite);
    typeLayout->addWidget(postgres);
    dbLayout->addWidget(typeGroup);
    DbPages = new QTabWidget(dbPage);
    auto *filePage = new QWidget;
    auto *fileForm = new QFormLayout(filePage);
    EditMainFile = new QLineEdit(filePage);
    fileForm->addRow(QStringLiteral("Arbeitsdatenbank"), EditMainFile);
    DbPages->addTab(filePage, QStringLiteral("SQLite"));
    auto *serverPage = new QWidget;
    auto *serverForm = new QFormLayout(serverPage);
    EditServer = new QLineEdit(serverPage);
    SpinPort = spin(serverPage, 1, 65535);
    EditSQLName = new QLineEdit(serverPage);
    EditSQLUser = new QLineEdit(serverPage);
    EditSQLPassword = new QLineEdit(serverPage);
    EditSQLPassword->setEchoMode(QLineEdit::Password);
    serverForm->addRow(QStringLiteral("Servername"), EditServer);
    serverForm->addRow(QStringLiteral("Port"), SpinPort);
    serverForm->addRow(QStringLiteral("Datenbankname"), EditSQLName);
    serverForm->addRow(QStringLiteral("Benutzername"), EditSQLUser);
    serverForm->addRow(QStringLiteral("Passwort"), EditSQLPassword);
    DbPages->addTab(serverPage, QStringLiteral("PostgreSQL"));
    dbLayout->addWidget(DbPages);
    Pages->addTab(dbPage, QStringLiteral("Datenbanken"));

    // Security
    auto *securityPage = new QWidget;
    auto *securityLayout = new QVBoxLayout(securityPage);
    auto *passwordGroup = new QGroupBox(QStringLiteral("System-Passwort"), securityPage);
    auto *passwordLayout = new QHBoxLayout(passwordGroup);
    auto *setPassword = new QPushButton(QStringLiteral("System-Passwort setzen"), passwordGroup);
    auto *removePassword = new QPushButton(QStringLiteral("System-Passwort löschen"), passwordGroup);
    passwordLayout->addWidget(setPassword);
    passwordLayout->addWidget(removePassword);
    connect(setPassword, &QPushButton::clicked, this, &TFormOptionen::btnSetSystemPasswordClick);
    connect(removePassword, &QPushButton::clicked, this, &TFormOptionen::btnRemoveSystemPasswordClick);
    securityLayout->addWidget(passwordGroup);
    securityLayout->addStretch();
    Pages->addTab(securityPage, QStringLiteral("Sicherheit"));

    // System
    auto *systemPage = new QWidget;
    auto *systemLayout = new QVBoxLayout(systemPage);
    SystemPages = new QTabWidget(systemPage);
    systemLayout->addWidget(SystemPages);
    auto *supportLabel = new QLabel(
        QStringLiteral("Änderungen der obigen Einstellungen nur in Abstimmung mit dem Support des Softwareherstellers!"), systemPage);
    supportLabel->setWordWrap(true);
    systemLayout->addWidget(supportLabel);

    auto *wordPage = new QWidget;
    auto *wordLayout = new QVBoxLayout(wordPage);
    auto *rebootRow = new QHBoxLayout;
    EditWordReboot = new QLineEdit(QStringLiteral("0"), wordPage);
    rebootRow->addWidget(new QLabel(QStringLiteral("Word neu starten nach"), wordPage));
    rebootRow->addWidget(EditWordReboot);
    rebootRow->addWidget(new QLabel(QStringLiteral("Dokumenten (0 = kein Neustart)"), wordPage));
    wordLayout->addLayout(rebootRow);
    CheckSmartCache = new QCheckBox(QStringLiteral("Smartcaching aktivieren"), wordPage);
    CheckWordVisible = new QCheckBox(QStringLiteral("Word sichtbar ausführen"), wordPage);
    CheckTurboMode = new QCheckBox(QStringLiteral("Turbomodus aktiv"), wordPage);
    CheckPrintBackground = new QCheckBox(QStringLiteral("Im Hintergrund drucken"), wordPage);
    for (QCheckBox *box : {CheckSmartCache, CheckWordVisible, CheckTurboMode, CheckPrintBackground})
        wordLayout->addWidget(box);
    // What the letter engine really tunes: its office processes and the files each lays out.
    auto *engineForm = new QFormLayout;
    SpinOfficeProcesses = spin(wordPage, 0, 64);
    SpinOfficeFiles = spin(wordPage, 0, 100000);
    engineForm->addRow(QStringLiteral("Office-Prozesse (0 = Standard)"), SpinOfficeProcesses);
    engineForm->addRow(QStringLiteral("Dokumente je Office-Prozess (0 = Standard)"), SpinOfficeFiles);
    wordLayout->addLayout(engineForm);
    wordLayout->addStretch();
    SystemPages->addTab(wordPage, QStringLiteral("Word-Einstellungen"));

    auto *timePage = new QWidget;
    auto *timeLayout = new QVBoxLayout(timePage);
    auto *timeGroup = new QGroupBox(QStringLiteral("Zeitmessung/Debugging"), timePage);
    auto *timeGroupLayout = new QFormLayout(timeGroup);
    CheckPerfMode = new QCheckBox(QStringLiteral("Performance-Messung aktivieren"), timeGroup);
    CheckTimeLog = new QCheckBox(QStringLiteral("Logfile aktivieren"), timeGroup);
    CheckDebugDialog = new QCheckBox(QStringLiteral("Debug-Modus aktivieren"), timeGroup);
    SpinSlowMotion = spin(timeGroup, 0, 100000);
    CheckDumpOn = new QCheckBox(QStringLiteral("Dump-Modus aktiv"), timeGroup);
    SpinDumpCode = spin(timeGroup, 0, 100000);
    timeGroupLayout->addRow(CheckPerfMode);
    timeGroupLayout->addRow(CheckTimeLog);
    timeGroupLayout->addRow(CheckDebugDialog);
    timeGroupLayout->addRow(QStringLiteral("ms Zeitlupe"), SpinSlowMotion);
    timeGroupLayout->addRow(CheckDumpOn);
    timeGroupLayout->addRow(QStringLiteral("Dumpcode"), SpinDumpCode);
    auto *openRow = new QHBoxLayout;
    ComboDbOpen = new QComboBox(timeGroup);
    // DbOpen goes by position: index 1 means the host database, and anything else the working
    // database.
    ComboDbOpen->addItems({QStringLiteral("Daten"), QStringLiteral("Host")});
    auto *openButton = new QPushButton(QStringLiteral("Öffnen"), timeGroup);
    connect(openButton, &QPushButton::clicked, this, &TFormOptionen::DbOpen);
    openRow->addWidget(ComboDbOpen);
    openRow->addWidget(openButton);
    timeGroupLayout->addRow(openRow);
    timeLayout->addWidget(timeGroup);
    timeLayout->addStretch();
    SystemPages->addTab(timePage, QStringLiteral("Zeitmessung"));

    auto *sqlPage = new QWidget;
    auto *sqlLayout = new QVBoxLayout(sqlPage);
    auto *sqlGroup = new QGroupBox(QStringLiteral("SQL-Updates"), sqlPage);
    auto *sqlGroupLayout = new QHBoxLayout(sqlGroup);
    ListFields = new QListWidget(sqlGroup);
    EditField = new QLineEdit(sqlGroup);
    auto *addField = new QPushButton(QStringLiteral("<-"), sqlGroup);
    auto *removeField = new QPushButton(QStringLiteral("->"), sqlGroup);
    connect(addField, &QPushButton::clicked, this, &TFormOptionen::FieldsAdd);
    connect(removeField, &QPushButton::clicked, this, &TFormOptionen::FieldsRemove);
    auto *fieldButtons = new QVBoxLayout;
    fieldButtons->addWidget(addField);
    fieldButtons->addWidget(removeField);
    fieldButtons->addStretch();
    sqlGroupLayout->addWidget(ListFields);
    sqlGroupLayout->addLayout(fieldButtons);
    sqlGroupLayout->addWidget(EditField, 0, Qt::AlignTop);
    sqlLayout->addWidget(sqlGroup);
    SystemPages->addTab(sqlPage, QStringLiteral("SQL"));

    auto *monitorPage = new QWidget;
    auto *monitorForm = new QFormLayout(monitorPage);
    CheckPanic = new QCheckBox(QStringLiteral("Überwachung \"Langsame Brieferzeugung\" aktiviert"), monitorPage);
    EditPanicWindow = new QLineEdit(monitorPage);
    EditPanicGood = new QLineEdit(monitorPage);
    EditPanicWarn = new QLineEdit(monitorPage);
    monitorForm->addRow(CheckPanic);
    monitorForm->addRow(QStringLiteral("Anzahl überwachte Briefe  (max 64)"), EditPanicWindow);
    monitorForm->addRow(QStringLiteral("Zeitdauer Sekunden \"Gut\""), EditPanicGood);
    monitorForm->addRow(QStringLiteral("Zeitdauer Sekunden \"Warnung\""), EditPanicWarn);
    SystemPages->addTab(monitorPage, QStringLiteral("Monitoring"));

    auto *miscPage = new QWidget;
    auto *miscLayout = new QFormLayout(miscPage);
    CheckFernwartung = new QCheckBox(QStringLiteral("Support per Fernwartung"), miscPage);
    CheckReformat = new QCheckBox(QStringLiteral("Unterlagentext mit Formatvorlage fomatieren"), miscPage);
    EditReformatTemplate = new QLineEdit(miscPage);
    // Reacts to a change of the tick only; the state at the start is set in LoadValues.
    connect(CheckReformat, &QCheckBox::toggled, EditReformatTemplate, &QWidget::setEnabled);
    CheckProcessMessages = new QCheckBox(QStringLiteral("ProcessWindowsMessages"), miscPage);
    CheckSuppressLetters = new QCheckBox(QStringLiteral("Unterdrücke Briefgenerierung (Option nicht speicherbar)"), miscPage);
    CheckSuppressPrtMessage = new QCheckBox(QStringLiteral("Abschlussmeldung nach Drucken unterdrücken"), miscPage);
    EditSlowDownPrinting = new QLineEdit(miscPage);
    auto *explorer = new QPushButton(QStringLiteral("Vorlagenordner anzeigen"), miscPage);
    connect(explorer, &QPushButton::clicked, this, &TFormOptionen::btnExplorerStartenClick);
    miscLayout->addRow(CheckFernwartung);
    miscLayout->addRow(CheckReformat, EditReformatTemplate);
    miscLayout->addRow(CheckProcessMessages);
    miscLayout->addRow(CheckSuppressLetters);
    miscLayout->addRow(CheckSuppressPrtMessage);
    miscLayout->addRow(QStringLiteral("Druck verlangsamen:"), EditSlowDownPrinting);
    miscLayout->addRow(explorer);
    SystemPages->addTab(miscPage, QStringLiteral("Diverse"));

    auto *tenantPage = new QWidget;
    auto *tenantLayout = new QVBoxLayout(tenantPage);
    auto *countRow = new QFormLayout;
    SpinMandanten = spin(tenantPage, 0, 100);
    // Only its arrows change the count, so that a typed digit never cuts the grid short.
    SpinMandanten->findChild<QLineEdit *>()->setReadOnly(true);
    countRow->addRow(QStringLiteral("Anzahl Testmandanten"), SpinMandanten);
    tenantLayout->addLayout(countRow);
    // Row 0 never holds a tenant. Number n stands in row n, and the loops over the grid start at 1
    // for that reason.
    GridMandanten = new QTableWidget(1, 2, tenantPage);
    GridMandanten->setObjectName(QStringLiteral("Testmandanten"));
    GridMandanten->setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Testmandanten")});
    GridMandanten->horizontalHeader()->setStretchLastSection(true);
    GridMandanten->verticalHeader()->hide();
    tenantLayout->addWidget(GridMandanten);
    // Connected before Formularstart, so setting the count while loading already resizes the grid.
    connect(SpinMandanten, &QSpinBox::valueChanged, this, &TFormOptionen::OnChangeCnMandanten);
    SystemPages->addTab(tenantPage, QStringLiteral("Testmandanten"));
    Pages->addTab(systemPage, QStringLiteral("System"));

    Formularstart();
}

// A dialog that was created but never shown has no placement of the user's, and saving would
// overwrite the stored one with default geometry.
TFormOptionen::~TFormOptionen()
{
    if (m_started)
        TWindowLayout::SavePlacement(*this, PlacementName);
}

// Restores the placement on the first show only. Later show events would otherwise throw the
// window back to the stored position after the user has moved it.
void TFormOptionen::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    if (!m_started)
        TWindowLayout::RestorePlacement(*this, PlacementName);
    m_started = true;
}

// Prepares the dialog once, at the end of the constructor. The controls are enabled or disabled
// first, then filled, and the last two calls align the tenant grid and the database tab with the
// loaded values even where loading sent no signal.
void TFormOptionen::Formularstart()
{
    Pages->setCurrentIndex(PageDatenbanken);
    SystemPages->setCurrentIndex(0);
    // Where turbo mode is not possible the box is only locked. It still shows the stored value,
    // and StoreValues writes that value back unchanged.
    CheckTurboMode->setEnabled(CentralVar().TurboModePossible);
    // What is not there before the database is open stays disabled and unwritten.
    for (QWidget *monitor : {static_cast<QWidget *>(CheckPanic), static_cast<QWidget *>(EditPanicWindow),
                             static_cast<QWidget *>(EditPanicGood), static_cast<QWidget *>(EditPanicWarn)})
        monitor->setEnabled(cPanicdetect != nullptr);
    ListFields->setEnabled(SBIni != nullptr);
    EditField->setEnabled(SBIni != nullptr);
    CheckDumpOn->setEnabled(cError != nullptr);
    SpinDumpCode->setEnabled(cError != nullptr);
    SpinMandanten->setEnabled(cRegistryBasis != nullptr);
    LoadValues();
    OnChangeCnMandanten();
    OnChangedbType();
}

// Meant to run once for each dialog: the field names are appended to ListFields without clearing
// it, so a second call would list them twice. What it reads here StoreValues writes back, which
// means that a new option needs a line in both.
void TFormOptionen::LoadValues()
{
    const TCentralVar &cv = CentralVar();
    EditHostFile->setText(cv.MDBHostFile);
    EditTableEinzel->setText(cv.TableNameEinzel);
    EditTableSammel->setText(cv.TableNameSammel);
    EditKundePrefix->setText(cv.KundePrefix);
    // Any stored type other than PostgreSQL selects SQLite, so one of the two buttons is always
    // checked and checkedId has a meaning later.
    GroupDbType->button(cv.dbtype == DbPostgreSQL ? DbPostgreSQL : DbSQLite)->setChecked(true);
    EditMainFile->setText(cv.MDBFile);
    EditServer->setText(cv.SQLServer);
    SpinPort->setValue(cv.SQLPort);
    EditSQLName->setText(cv.SQLName);
    EditSQLUser->setText(cv.SQLUser);
    EditSQLPassword->setText(cv.SQLPassword);
    // The dialog works on its own copy of the system password, which the two password buttons
    // change.
    FSystemPassword = cv.SystemPassword;
    EditWordReboot->setText(QString::number(cv.WordReboot));
    CheckSmartCache->setChecked(cv.SmartCache);
    CheckWordVisible->setChecked(cv.WordVisible);
    CheckTurboMode->setChecked(cv.TurboMode);
    CheckPrintBackground->setChecked(cv.wdPrintBackground);
    SpinOfficeProcesses->setValue(cv.OfficeProcesses);
    SpinOfficeFiles->setValue(cv.OfficeFilesPerProcess);
    CheckPerfMode->setChecked(cv.PerfMode);
    CheckTimeLog->setChecked(cv.DoTimeLog);
    CheckDebugDialog->setChecked(cv.DebugDialog);
    SpinSlowMotion->setValue(cv.SlowMotion);
    if (cError) {
        CheckDumpOn->setChecked(cError->DumpOn());
        SpinDumpCode->setValue(cError->DumpCode());
    }
    if (SBIni)
        ListFields->addItems(SBIni->xImportModulSettings.xFields->xValMemo);
    if (cPanicdetect) {
        CheckPanic->setChecked(cPanicdetect->Enabled());
        EditPanicWindow->setText(QString::number(cPanicdetect->Max()));
        EditPanicGood->setText(QString::number(cPanicdetect->Good()));
        EditPanicWarn->setText(QString::number(cPanicdetect->Warning()));
    }
    CheckFernwartung->setChecked(cv.FernwartungOn);
    CheckReformat->setChecked(cv.ReformatUnterlage);
    EditReformatTemplate->setText(cv.ReformatTemplate);
    // Needed besides the toggled connection: an unticked box that is set to unticked sends no
    // signal, and the edit would stay enabled.
    EditReformatTemplate->setEnabled(cv.ReformatUnterlage);
    CheckProcessMessages->setChecked(cv.DoProcessWinMessage);
    CheckSuppressLetters->setChecked(cv.DEBUGSuppressLetterGenerate);
    CheckSuppressPrtMessage->setChecked(cv.SuppressPrtMessage);
    EditSlowDownPrinting->setText(QString::number(cv.SlowDownPrinting));
    if (cRegistryBasis) {
        const QStringList names = cRegistryBasis->getList();
        SpinMandanten->setValue(cRegistryBasis->Cn());
        // The rows must exist before the names go in, because an item for a row outside the table
        // is not taken. The call is made directly since setValue sends no signal when the count is
        // unchanged, as with 0. Names start at index 0 and rows at 1, so row 3 takes names.at(2);
        // the shorter of the two ends the loop.
        OnChangeCnMandanten();
        for (int row = 1; row < GridMandanten->rowCount() && row <= names.size(); ++row)
            GridMandanten->setItem(row, 1, new QTableWidgetItem(names.at(row - 1)));
    }
}

void TFormOptionen::StoreValues()
{
    // The one value written to the database goes first: when that write fails (a severe report
    // raised, shown by the program while the dialog stays open), nothing else has been taken, and
    // the setting keeps its stored list.
    if (SBIni) {
        TSBSingleIni &stored = *SBIni->xImportModulSettings.xFields;
        const QStringList before = stored.xValMemo;
        // Declared after before, so it is destroyed first and can still read it. It puts the old
        // list back when an exception leaves the block, and dismiss ends that duty once Write has
        // returned.
        auto keep = qScopeGuard([&stored, &before] { stored.xValMemo = before; });
        QStringList fields;
        for (int row = 0; row < ListFields->count(); ++row)
            fields << ListFields->item(row)->text();
        stored.xValMemo = fields;
        stored.Write();
        keep.dismiss();
    }
    TCentralVar &cv = CentralVar();
    cv.MDBHostFile = EditHostFile->text();
    cv.TableNameEinzel = EditTableEinzel->text().trimmed();
    cv.TableNameSammel = EditTableSammel->text().trimmed();
    cv.KundePrefix = EditKundePrefix->text().trimmed();
    // Everything but PostgreSQL is stored as SQLite, in line with LoadValues and ValidateData.
    cv.dbtype = GroupDbType->checkedId() == DbPostgreSQL ? DbPostgreSQL : DbSQLite;
    cv.MDBFile = EditMainFile->text();
    cv.SQLServer = EditServer->text();
    cv.SQLPort = SpinPort->value();
    cv.SQLName = EditSQLName->text();
    cv.SQLUser = EditSQLUser->text();
    cv.SQLPassword = EditSQLPassword->text();
    cv.SystemPassword = FSystemPassword;
    // On the way through OnOk the text has already passed ValidateData, so the fallback to 0 and
    // the message concern only a caller that skips the check.
    const std::optional<int> reboot = wholeNumber(EditWordReboot->text());
    cv.WordReboot = reboot.value_or(0);
    if (!reboot)
        interaction().error(QStringLiteral("Ungültiger Wert für Word-Reboot"));
    cv.SmartCache = CheckSmartCache->isChecked();
    cv.WordVisible = CheckWordVisible->isChecked();
    cv.TurboMode = CheckTurboMode->isChecked();
    cv.wdPrintBackground = CheckPrintBackground->isChecked();
    cv.OfficeProcesses = SpinOfficeProcesses->value();
    cv.OfficeFilesPerProcess = SpinOfficeFiles->value();
    cv.PerfMode = CheckPerfMode->isChecked();
    // The running measurement is switched at once; storing the flag alone would not reach an
    // existing PerfMon object.
    if (PerfMon)
        PerfMon->SetEnabled(cv.PerfMode);
    cv.DoTimeLog = CheckTimeLog->isChecked();
    cv.DebugDialog = CheckDebugDialog->isChecked();
    cv.SlowMotion = SpinSlowMotion->value();
    if (cError) {
        cError->SetDumpOn(CheckDumpOn->isChecked());
        cError->SetDumpCode(SpinDumpCode->value());
    }
    if (cPanicdetect) {
        cPanicdetect->SetEnabled(CheckPanic->isChecked());
        // Text that is no whole number does not stop OK here but is replaced: 20 for the number of
        // letters, 30 and 60 for the two limits in seconds. Typing "12x" as the number of letters
        // therefore gives 20.
        cPanicdetect->SetMax(wholeNumber(EditPanicWindow->text()).value_or(20));
        cPanicdetect->SetGood(wholeNumber(EditPanicGood->text()).value_or(30));
        cPanicdetect->SetWarning(wholeNumber(EditPanicWarn->text()).value_or(60));
        // Read back from the object rather than from the edits, so CentralVar holds the values in
        // force, including a replaced one.
        cv.PanicDetectRec.Enabled = cPanicdetect->Enabled();
        cv.PanicDetectRec.History = cPanicdetect->Max();
        cv.PanicDetectRec.Good = cPanicdetect->Good();
        cv.PanicDetectRec.Warn = cPanicdetect->Warning();
    }
    cv.FernwartungOn = CheckFernwartung->isChecked();
    cv.ReformatUnterlage = CheckReformat->isChecked();
    cv.ReformatTemplate = EditReformatTemplate->text();
    cv.DoProcessWinMessage = CheckProcessMessages->isChecked();
    cv.DEBUGSuppressLetterGenerate = CheckSuppressLetters->isChecked();
    cv.SuppressPrtMessage = CheckSuppressPrtMessage->isChecked();
    // Decimals are cut off and negative values raised to 0: "2.7" gives 2, while "-3" and "abc"
    // give 0.
    cv.SlowDownPrinting = std::max(0, int(EditSlowDownPrinting->text().trimmed().toDouble()));
    if (cRegistryBasis) {
        cRegistryBasis->SetCn(SpinMandanten->value());
        QStringList names;
        for (int row = 1; row < GridMandanten->rowCount(); ++row) {
            // A name cell that was never filled has no item. It still adds an empty name, because
            // the position in the list is the tenant's number: with row 2 blank the list is "A",
            // "", "C", and C remains number 3.
            const QTableWidgetItem *item = GridMandanten->item(row, 1);
            names << (item ? item->text() : QString());
        }
        cRegistryBasis->putList(names);
    }
}

// The page is switched before the focus is set, since a control on a hidden tab cannot visibly
// take it. This handles the outer tabs only; a caller whose control sits on an inner tab must
// select that one first.
void TFormOptionen::failCheck(const QString &text, int page, QWidget *control)
{
    interaction().error(text);
    Pages->setCurrentIndex(page);
    control->setFocus();
}

// Stops at the first fault, after showing its message and the field concerned, so the user
// corrects one field at a time. It touches no stored value. Its single change to the controls, the
// removal of quotes from the paths, comes after the last check.
bool TFormOptionen::ValidateData()
{
    if (EditHostFile->text().trimmed().isEmpty()) {
        failCheck(QStringLiteral("Host-Datenbank muss angegeben werden."), PageDatenbanken, EditHostFile);
        return false;
    }
    // The prefix and the table names become part of SQL text; what cannot be a name is refused here.
    const QString tableRule = QStringLiteral(" Erlaubt sind Buchstaben, Ziffern und \"_\", am Anfang keine Ziffer.");
    // All three names are tested while the table is built, and the loop then reports the first
    // invalid one in this order. The trimmed text is tested because StoreValues stores it trimmed:
    // " Briefe " is judged and kept as "Briefe".
    const struct {
        QLineEdit *edit;
        bool valid;
        QString text;
    } names[] = {
        {EditTableEinzel, TSBRegistry::IsValidTableName(EditTableEinzel->text().trimmed()),
         QStringLiteral("Der Tabellenname für Einzelbriefe ist ungültig.") + tableRule},
        {EditTableSammel, TSBRegistry::IsValidTableName(EditTableSammel->text().trimmed()),
         QStringLiteral("Der Tabellenname für Sammelbriefe ist ungültig.") + tableRule},
        {EditKundePrefix, TSBRegistry::IsValidKundePrefix(EditKundePrefix->text().trimmed()),
         QStringLiteral("Das Präfix für Kundenfelder ist ungültig. Erlaubt sind Buchstaben, Ziffern, \"_\" und \"§\", am Anfang keine "
                        "Ziffer.")},
    };
    for (const auto &name : names)
        if (!name.valid) {
            failCheck(name.text, PageDatenbanken, name.edit);
            return false;
        }
    // The path of the working database is required only for SQLite; with PostgreSQL an empty one
    // is accepted.
    const bool fileDatabase = GroupDbType->checkedId() != DbPostgreSQL;
    if (fileDatabase && EditMainFile->text().trimmed().isEmpty()) {
        DbPages->setCurrentIndex(DbSQLite);
        failCheck(QStringLiteral("Die Arbeitsdatenbank muss angegeben werden."), PageDatenbanken, EditMainFile);
        return false;
    }
    if (!wholeNumber(EditWordReboot->text())) {
        // The Word settings are the first inner tab, so the index has to change if another tab is
        // put before it.
        SystemPages->setCurrentIndex(0);
        failCheck(QStringLiteral("Falscher Wert für Word-Reboot."), PageSystem, EditWordReboot);
        return false;
    }
    // StoreValues takes the paths from the edits, so the quotes have to be gone from there:
    // "C:\Daten\host.db" pasted with its quotes is stored without them.
    EditHostFile->setText(withoutQuotes(EditHostFile->text()));
    if (fileDatabase)
        EditMainFile->setText(withoutQuotes(EditMainFile->text()));
    return true;
}

// Returning false keeps the dialog open. If StoreValues is left by an exception, neither of the
// two writing calls is reached, so no half-taken options get into the settings.
bool TFormOptionen::OnOk()
{
    if (!ValidateData())
        return false;
    StoreValues();
    TOptionenSave::WriteSettings();
    TOptionenSave::WriteDefaultIni();
    return true;
}

void TFormOptionen::OnChangedbType()
{
    // Shows the inner tab that belongs to the checked database type, using the type as the index.
    DbPages->setCurrentIndex(GroupDbType->checkedId() == DbPostgreSQL ? DbPostgreSQL : DbSQLite);
}

// Fits the grid to the count with one extra row for the unused row 0: 3 tenants make 4 rows,
// numbered 1 to 3, and 0 leaves a single row in a disabled grid. Names in the remaining rows are
// kept, but those in rows cut off are deleted. Going from 3 to 2 and back to 3 leaves the third
// name empty.
void TFormOptionen::OnChangeCnMandanten()
{
    const int count = SpinMandanten->value();
    GridMandanten->setEnabled(count > 0);
    GridMandanten->setRowCount(count > 0 ? count + 1 : 1);
    for (int row = 1; row <= count; ++row) {
        auto *number = new QTableWidgetItem(QString::number(row));
        // The number follows from the row, so only the name next to it may be edited.
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        // The table owns its items and deletes the previous number when a new one takes its cell,
        // so repeated calls leave nothing behind.
        GridMandanten->setItem(row, 0, number);
    }
}

void TFormOptionen::btnSetSystemPasswordClick()
{
    // Typed twice: a typo would lock the user out of this dialog. The query refuses an empty or
    // unequal entry and stays open.
    Tfrm_PasswordQuery query(this);
    query.SetFormCaption(QStringLiteral("System-Passwort"));
    if (query.exec() != QDialog::Accepted)
        return;
    // Only the result of SystemPasswordStored is kept, and only in the dialog's copy. CentralVar
    // receives it in StoreValues, so closing the dialog without OK leaves the previous password in
    // force.
    FSystemPassword = TSystemSecurity::SystemPasswordStored(query.GetPassword());
    interaction().information(QStringLiteral("System-Passwort erfolgreich gesetzt"));
}

void TFormOptionen::btnRemoveSystemPasswordClick()
{
    // Clears the dialog's copy; CentralVar keeps its password until OK.
    FSystemPassword.clear();
    interaction().information(QStringLiteral("System-Passwort erfolgreich gelöscht"));
}

// An SQLite file opens in no program a workstation has: its folder is shown instead. A server
// database has no folder to show.
void TFormOptionen::DbOpen()
{
    if (GroupDbType->checkedId() == DbPostgreSQL) {
        interaction().information(QStringLiteral("Die Datenbank liegt auf dem Server ") + EditServer->text() + QStringLiteral("."));
        return;
    }
    // Uses the path as it stands in the edit, which may not have been through ValidateData, so
    // blanks and quotes are removed here as well. "C:\Daten\briefe.db" leads to the folder
    // C:/Daten, and an empty edit to an empty folder, which showFolder reports.
    const QString file = withoutQuotes((ComboDbOpen->currentIndex() == 1 ? EditHostFile->text() : EditMainFile->text()).trimmed());
    showFolder(file.isEmpty() ? QString() : QFileInfo(file).absolutePath());
}

void TFormOptionen::btnExplorerStartenClick()
{
    showFolder(SBIni ? SBIni->xBaseSettings.xFolderVorlage->ReadAlpha().trimmed() : QString());
}

void TFormOptionen::showFolder(const QString &folder)
{
    // Tested beforehand so that a missing folder gets its own message; the one further down is for
    // a folder that exists but could not be opened.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        interaction().error(QStringLiteral("Der Ordner ") + folder + QStringLiteral(" ist nicht vorhanden."));
        return;
    }
    // Results up to 32 mean failure, as with ShellExecute.
    if (ExecuteFile(2, folder, QString(), folder) <= 32)
        interaction().error(QStringLiteral("Der Ordner ") + folder + QStringLiteral(" kann nicht angezeigt werden."));
}

void TFormOptionen::FieldsAdd()
{
    if (EditField->text().trimmed().isEmpty()) {
        interaction().information(QStringLiteral("Bitte erst einen Feldnamen eintragen."));
        EditField->setFocus();
        return;
    }
    // Appends the trimmed name without looking for an equal one, so a name entered twice is listed
    // twice. The stored list changes only in StoreValues.
    ListFields->addItem(EditField->text().trimmed());
    EditField->clear();
}

void TFormOptionen::FieldsRemove()
{
    QListWidgetItem *item = ListFields->currentItem();
    if (!item) {
        interaction().information(QStringLiteral("Bitte erst einen Feldnamen auswählen."));
        ListFields->setFocus();
        return;
    }
    // The name goes back into the edit, replacing what was typed there, so a removal made by
    // mistake can be undone with "<-". It has to be read before the item is deleted.
    EditField->setText(item->text());
    // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is needed.
    delete item;
}
