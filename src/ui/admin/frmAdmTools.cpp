#include "frmAdmTools.h"

#include "clsEMailUser.h"
#include "clsIni.h"
#include "clsMailModul.h"
#include "clsPapierkategorie.h"
#include "clsPreSQL.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbSuper.h"
#include "clsrbUnterlagen.h"
#include "dtaHost.h"
#include "frmAdmPapers.h"
#include "frmAdmTemplates.h"
#include "frmAdminPassChange.h"
#include "frmEMailLog.h"
#include "frmImportBerater.h"
#include "frmListTemplateEdit.h"
#include "frmMailDialogs.h"
#include "frmPapKat.h"
#include "frmPreSQL.h"
#include "Interaction.h"
#include "tools.h"
#include "uWindowLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>

using kelmirad::interaction;

namespace {

const QString PlacementName = QStringLiteral("FormAdminTools");

// The list objects in the order of the format combos (settings 78 to 84).
TrbListe *listObject(int list)
{
    TrbListe *const lists[] = {crbUnterlagen, crbBeraterChange, crbBeraterliste, crbBeraterlisteKD, crbSBliste, crbSBListeKD, crbStB};
    return list >= 0 && list < 7 ? lists[list] : nullptr;
}

QPushButton *button(const QString &caption, QWidget *parent, QLayout *layout)
{
    auto *result = new QPushButton(caption, parent);
    layout->addWidget(result);
    return result;
}

// A line edit with a "..." button beside it.
QHBoxLayout *withChooser(QLineEdit *edit, QWidget *parent, const std::function<void()> &choose)
{
    auto *row = new QHBoxLayout;
    row->addWidget(edit);
    auto *chooser = new QPushButton(QStringLiteral("..."), parent);
    chooser->setFixedWidth(30);
    QObject::connect(chooser, &QPushButton::clicked, parent, choose);
    row->addWidget(chooser);
    return row;
}

} // namespace

TFormAdminTools::TFormAdminTools(QWidget *parent) : TModalDialog(parent, QStringLiteral("Administrative Aufgaben"))
{
    setObjectName(QStringLiteral("FormAdminTools"));
    SetHelpContext(54100);
    Pages = new QTabWidget(this);
    Contents()->addWidget(Pages);

    // Grundeinstellungen
    auto *basePage = new QWidget;
    auto *baseLayout = new QVBoxLayout(basePage);
    auto *baseForm = new QFormLayout;
    EditSpkName = new QLineEdit(basePage);
    baseForm->addRow(QStringLiteral("Sparkassenname"), EditSpkName);
    baseLayout->addLayout(baseForm);
    CheckBriefChange = new QCheckBox(QStringLiteral("Änderung der Briefe vor Ausdruck zulassen"), basePage);
    CheckSplitEMail = new QCheckBox(QStringLiteral("Berater-Mailadresse zweizeilig"), basePage);
    baseLayout->addWidget(CheckBriefChange);
    baseLayout->addWidget(CheckSplitEMail);
    auto *oldRow = new QHBoxLayout;
    CheckCheckOld = new QCheckBox(QStringLiteral("Bei Programmstart auf Dokumente prüfen, die vor mehr als"), basePage);
    SpinDaysOld = new QSpinBox(basePage);
    SpinDaysOld->setRange(0, 100);
    oldRow->addWidget(CheckCheckOld);
    oldRow->addWidget(SpinDaysOld);
    oldRow->addWidget(new QLabel(QStringLiteral("Tagen erzeugt, aber bislang noch nicht bearbeitet wurden."), basePage));
    oldRow->addStretch();
    baseLayout->addLayout(oldRow);
    connect(CheckCheckOld, &QCheckBox::toggled, SpinDaysOld, &QWidget::setEnabled);
    auto *programGroup = new QGroupBox(QStringLiteral("Programmaufruf bei"), basePage);
    auto *programForm = new QFormLayout(programGroup);
    EditPgmStart = new QLineEdit(programGroup);
    EditPgmEnde = new QLineEdit(programGroup);
    programForm->addRow(QStringLiteral("Programmstart"), withChooser(EditPgmStart, this, [this] { ChooseProgram(EditPgmStart); }));
    programForm->addRow(QStringLiteral("Programmende"), withChooser(EditPgmEnde, this, [this] { ChooseProgram(EditPgmEnde); }));
    baseLayout->addWidget(programGroup);
    auto *folderGroup = new QGroupBox(QStringLiteral("Ordner"), basePage);
    auto *folderForm = new QFormLayout(folderGroup);
    EditFolderVorlage = new QLineEdit(folderGroup);
    EditFolderArchiv = new QLineEdit(folderGroup);
    folderForm->addRow(QStringLiteral("Wordvorlagen"), withChooser(EditFolderVorlage, this, [this] { ChooseFolder(EditFolderVorlage); }));
    folderForm->addRow(QStringLiteral("Archiv"), withChooser(EditFolderArchiv, this, [this] { ChooseFolder(EditFolderArchiv); }));
    baseLayout->addWidget(folderGroup);
    auto *supportGroup = new QGroupBox(QStringLiteral("Support"), basePage);
    auto *supportForm = new QFormLayout(supportGroup);
    EditSupportPhone = new QLineEdit(supportGroup);
    CheckSupportAllow = new QCheckBox(QStringLiteral("Supportpaket ermöglichen"), supportGroup);
    supportForm->addRow(QStringLiteral("Rückrufnummer  für Support"), EditSupportPhone);
    supportForm->addRow(CheckSupportAllow);
    baseLayout->addWidget(supportGroup);
    auto *missingForm = new QFormLayout;
    ComboMissingAdv = new QComboBox(basePage);
    ComboMissingAdv->addItems({QStringLiteral("Verarbeitung mit Fehler abbrechen"), QStringLiteral("Warnung ausgeben"),
                               QStringLiteral("automatisch auf Default umleiten")});
    missingForm->addRow(QStringLiteral("Fehlende Mitarbeiter-OE"), ComboMissingAdv);
    baseLayout->addLayout(missingForm);
    auto *helpGroup = new QGroupBox(QStringLiteral("Hilfeformat"), basePage);
    auto *helpLayout = new QHBoxLayout(helpGroup);
    GroupHelpFormat = new QButtonGroup(this);
    int helpIndex = 0;
    for (const QString &caption : {QStringLiteral("PDF-Format"), QStringLiteral("HTML-Format (kontextsensitiv)")}) {
        auto *radio = new QRadioButton(caption, helpGroup);
        GroupHelpFormat->addButton(radio, helpIndex++);
        helpLayout->addWidget(radio);
    }
    baseLayout->addWidget(helpGroup);
    auto *passwordGroup = new QGroupBox(QStringLiteral("Admin-Passwort"), basePage);
    auto *passwordLayout = new QHBoxLayout(passwordGroup);
    connect(button(QStringLiteral("Admin-Passwort setzen"), passwordGroup, passwordLayout), &QPushButton::clicked, this,
            &TFormAdminTools::AdminPasswordSet);
    connect(button(QStringLiteral("Admin-Passwort löschen"), passwordGroup, passwordLayout), &QPushButton::clicked, this,
            &TFormAdminTools::AdminPasswordClear);
    baseLayout->addWidget(passwordGroup);
    CheckBriefeAlsPDF = new QCheckBox(QStringLiteral("Briefe zusätzlich als PDF speichern"), basePage);
    baseLayout->addWidget(CheckBriefeAlsPDF);
    baseLayout->addStretch();
    connect(CheckBriefChange, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            WarnBriefChange();
    });
    connect(CheckBriefeAlsPDF, &QCheckBox::clicked, this, [this] {
        if (!CheckBriefChange->isChecked())
            WarnBriefChange();
    });
    Pages->addTab(basePage, QStringLiteral("Grundeinstellungen"));

    // Unterlagen: the catalogue of required papers
    FramePapers = new TFrameAdminPapers;
    Pages->addTab(FramePapers, QStringLiteral("Unterlagen"));

    // Vorlagen
    FrameTemplates = new TFrameAdminTemplates;
    FrameTemplates->TemplateFolder = [this] { return FolderVorlage(); };
    // While a template is edited beside "Variablen" the dialog and the main window make room.
    FrameTemplates->ShowEditing = [this](bool editing) {
        if (editing)
            showMinimized();
        if (MainWindowEditing)
            MainWindowEditing(editing);
        if (!editing)
            showNormal();
    };
    Pages->addTab(FrameTemplates, QStringLiteral("Vorlagen"));

    // Variablen
    auto *variablePage = new QWidget;
    auto *variableForm = new QFormLayout(variablePage);
    ComboDateFmt = new QComboBox(variablePage);
    ComboDateFmt->setEditable(true);
    ComboDateFmt->addItems({QStringLiteral("T. MMMM JJJJ"), QStringLiteral("T. MMM JJJJ"), QStringLiteral("TT.MM.JJJJ"),
                            QStringLiteral("JJJJ-MM-TT")});
    LabelDateExample = new QLabel(variablePage);
    variableForm->addRow(QStringLiteral("Datumsformat"), ComboDateFmt);
    variableForm->addRow(QStringLiteral("Beispiel:"), LabelDateExample);
    connect(ComboDateFmt, &QComboBox::currentTextChanged, this, &TFormAdminTools::UpdateDateExample);
    for (int i = 0; i < 3; ++i) {
        EditDateName[i] = new QLineEdit(variablePage);
        variableForm->addRow(QStringLiteral("Datumsbezeichnung %1").arg(i + 1), EditDateName[i]);
    }
    CheckVariable1 = new QCheckBox(QStringLiteral("Bei Anrede 'Firma' folgenden Text in {Variable1} einfügen"), variablePage);
    for (int i = 0; i < 5; ++i)
        EditVariable[i] = new QLineEdit(variablePage);
    variableForm->addRow(CheckVariable1, EditVariable[0]);
    variableForm->addRow(QStringLiteral("Bei Anrede Firma folgenden Text nach dem Namen einfügen:"), EditVariable[1]);
    for (int i = 2; i < 5; ++i)
        EditVariable[i]->hide();
    CheckBlockFirma = new QCheckBox(QStringLiteral("Bei Anrede 'Firma' diese unterdrücken (DIN676,5008)"), variablePage);
    variableForm->addRow(CheckBlockFirma);
    Pages->addTab(variablePage, QStringLiteral("Variablen"));

    // Mitarbeiterdaten
    auto *staffPage = new QWidget;
    auto *staffLayout = new QVBoxLayout(staffPage);
    auto *importGroup = new QGroupBox(QStringLiteral("Pfade für Importdateien"), staffPage);
    auto *importLayout = new QVBoxLayout(importGroup);
    // Without an import the frame hides its import button: here the paths are only edited.
    FrameImport = new TFrameImportBerater(importGroup);
    importLayout->addWidget(FrameImport);
    CheckAutoImport = new QCheckBox(
        QStringLiteral("Automatischer Import der Mitarbeiterdaten bei jeder Datenübernahme aus folgenden Dateien:"), staffPage);
    staffLayout->addWidget(CheckAutoImport);
    staffLayout->addWidget(importGroup);
    auto *hostGroup = new QGroupBox(QStringLiteral("IDV-Select mit den Briefdaten enthält auch"), staffPage);
    auto *hostLayout = new QVBoxLayout(hostGroup);
    CheckBeraterVomHost = new QCheckBox(QStringLiteral("Beraterdaten"), hostGroup);
    CheckHasSBData = new QCheckBox(QStringLiteral("ZOZ18-Sachbearbeiterdaten"), hostGroup);
    hostLayout->addWidget(CheckBeraterVomHost);
    hostLayout->addWidget(CheckHasSBData);
    connect(CheckBeraterVomHost, &QCheckBox::clicked, this, &TFormAdminTools::WarnHostAdvisers);
    connect(CheckHasSBData, &QCheckBox::clicked, this, &TFormAdminTools::WarnHostAdvisers);
    staffLayout->addWidget(hostGroup);
    staffLayout->addStretch();
    Pages->addTab(staffPage, QStringLiteral("Mitarbeiterdaten"));

    // Maileinstellungen
    auto *mailPage = new QWidget;
    auto *mailLayout = new QVBoxLayout(mailPage);
    CheckMailActive = new QCheckBox(QStringLiteral("Mailserverfunktionalität aktivieren"), mailPage);
    mailLayout->addWidget(CheckMailActive);
    auto *serverForm = new QFormLayout;
    EditMailServer = new QLineEdit(mailPage);
    EditMailPort = new QLineEdit(mailPage);
    CheckMailAuth = new QCheckBox(QStringLiteral("Mailserver erfordert Authentifizierung"), mailPage);
    CheckMailTLS = new QCheckBox(QStringLiteral("TLS verwenden"), mailPage);
    EditMailUser = new QLineEdit(mailPage);
    EditMailPassword = new QLineEdit(mailPage);
    EditMailPassword->setEchoMode(QLineEdit::Password);
    EditMailTo = new QLineEdit(mailPage);
    serverForm->addRow(QStringLiteral("Mailserver"), EditMailServer);
    serverForm->addRow(QStringLiteral("Port"), EditMailPort);
    serverForm->addRow(CheckMailAuth);
    serverForm->addRow(CheckMailTLS);
    serverForm->addRow(QStringLiteral("Benutzername"), EditMailUser);
    serverForm->addRow(QStringLiteral("Passwort"), EditMailPassword);
    serverForm->addRow(QStringLiteral("optionaler Standard-Empfänger (Fachbereich)"), EditMailTo);
    mailLayout->addLayout(serverForm);
    auto *mailLists = new QHBoxLayout;
    auto *domainGroup = new QGroupBox(QStringLiteral("Erlaubte Zieldomänen"), mailPage);
    auto *domainLayout = new QVBoxLayout(domainGroup);
    ListDomains = new QListWidget(domainGroup);
    domainLayout->addWidget(ListDomains);
    auto *domainButtons = new QHBoxLayout;
    QPushButton *domainAdd = button(QStringLiteral("Domäne hinzufügen"), domainGroup, domainButtons);
    QPushButton *domainRemove = button(QStringLiteral("Domäne entfernen"), domainGroup, domainButtons);
    connect(domainAdd, &QPushButton::clicked, this, &TFormAdminTools::DomainAdd);
    connect(domainRemove, &QPushButton::clicked, this, &TFormAdminTools::DomainRemove);
    domainLayout->addLayout(domainButtons);
    mailLists->addWidget(domainGroup);
    auto *userGroup = new QGroupBox(QStringLiteral("Absenderadressen"), mailPage);
    auto *userLayout = new QVBoxLayout(userGroup);
    GridUsers = new QTableWidget(0, 2, userGroup);
    GridUsers->setHorizontalHeaderLabels({QStringLiteral("Benutzer"), QStringLiteral("EMail")});
    GridUsers->setColumnWidth(0, 100);
    GridUsers->setColumnWidth(1, 250);
    GridUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    GridUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridUsers->verticalHeader()->hide();
    connect(GridUsers, &QTableWidget::cellDoubleClicked, this, &TFormAdminTools::UserEdit);
    userLayout->addWidget(GridUsers);
    auto *userButtons = new QHBoxLayout;
    QPushButton *userAdd = button(QStringLiteral("Benutzer anlegen"), userGroup, userButtons);
    QPushButton *userEdit = button(QStringLiteral("Benutzer ändern"), userGroup, userButtons);
    QPushButton *userDelete = button(QStringLiteral("Benutzer löschen"), userGroup, userButtons);
    connect(userAdd, &QPushButton::clicked, this, &TFormAdminTools::UserAdd);
    connect(userEdit, &QPushButton::clicked, this, &TFormAdminTools::UserEdit);
    connect(userDelete, &QPushButton::clicked, this, &TFormAdminTools::UserDelete);
    userLayout->addLayout(userButtons);
    mailLists->addWidget(userGroup);
    mailLayout->addLayout(mailLists);
    auto *mailButtons = new QHBoxLayout;
    connect(button(QStringLiteral("Mailprotokoll"), mailPage, mailButtons), &QPushButton::clicked, this, &TFormAdminTools::ShowMailLog);
    QPushButton *testMail = button(QStringLiteral("Testmail"), mailPage, mailButtons);
    connect(testMail, &QPushButton::clicked, this, &TFormAdminTools::SendTestMail);
    mailButtons->addStretch();
    mailLayout->addLayout(mailButtons);
    MailControls = {EditMailServer, EditMailPort, CheckMailAuth, CheckMailTLS, GridUsers, userAdd, userEdit, userDelete,
                    ListDomains, domainAdd, domainRemove, EditMailTo, testMail, CheckSupportAllow, EditSupportPhone};
    connect(CheckMailActive, &QCheckBox::toggled, this, &TFormAdminTools::UpdateMailEnabled);
    connect(CheckMailAuth, &QCheckBox::toggled, this, &TFormAdminTools::UpdateMailEnabled);
    Pages->addTab(mailPage, QStringLiteral("Maileinstellungen"));

    // SQL
    if (cPreSQL && DataModuleHost) {
        FramePreSQL = new TFramePreSQL(*cPreSQL, *DataModuleHost);
        Pages->addTab(FramePreSQL, QStringLiteral("SQL"));
    } else {
        Pages->addTab(new QLabel(QStringLiteral("Die Hostdatenbank ist nicht geöffnet.")), QStringLiteral("SQL"));
    }

    // Listen
    auto *listPage = new QWidget;
    auto *listLayout = new QVBoxLayout(listPage);
    auto *formatGrid = new QGridLayout;
    const QStringList listNames = {QStringLiteral("Liste Unterdrückte Unterlagen"), QStringLiteral("Liste OE-Routing"),
                                   QStringLiteral("Beraterliste"),
                                   QStringLiteral("Beraterliste (Kunden)"),
                                   QStringLiteral("Sachbearbeiterliste"),
                                   QStringLiteral("Sachbearbeiterliste (Kunden)"),
                                   QStringLiteral("Liste Steuerberater")};
    for (int i = 0; i < 7; ++i) {
        ComboListFormat[i] = new QComboBox(listPage);
        ComboListFormat[i]->addItems({QStringLiteral("PDF"), QStringLiteral("Excel")});
        formatGrid->addWidget(new QLabel(listNames.at(i), listPage), i, 0);
        formatGrid->addWidget(ComboListFormat[i], i, 1);
    }
    ComboListFormat[6]->setEnabled(false);
    for (QComboBox *combo : ComboListFormat)
        connect(combo, &QComboBox::currentIndexChanged, this, &TFormAdminTools::ListFormatChanged);
    listLayout->addLayout(formatGrid);
    CheckBeraterlistenEmpf = new QCheckBox(QStringLiteral("Beraterlisten (nach Empfänger) erzeugen"), listPage);
    CheckBeraterlistenKD = new QCheckBox(QStringLiteral("Beraterlisten (nach Kunde) erzeugen"), listPage);
    listLayout->addWidget(CheckBeraterlistenEmpf);
    listLayout->addWidget(CheckBeraterlistenKD);
    auto *listNote = new QLabel(QStringLiteral("Wir bitten Sie eine Bearbeitung der Vorlagen nur im Supportfall und mit unserer "
                                               "Unterstützung durchzuführen.. Das Zielformat (PDF oder Excel) können Sie "
                                               "jederzeit an Ihre Bedürfnisse anpassen."),
                                listPage);
    listNote->setWordWrap(true);
    listLayout->addWidget(listNote);
    auto *templateGroups = new QHBoxLayout;
    const QList<std::pair<QString, QList<int>>> groups = {{QStringLiteral("Vorlagen auf Aktionsebene"), {0, 1}},
                                                          {QStringLiteral("Vorlagen auf Beraterebene"), {2, 3, 4, 5}},
                                                          {QStringLiteral("Vorlagen auf Dokumentebene"), {6}}};
    for (const auto &[caption, members] : groups) {
        auto *group = new QGroupBox(caption, listPage);
        auto *groupLayout = new QVBoxLayout(group);
        for (int list : members) {
            ButtonListTemplate[list] = button(listNames.at(list), group, groupLayout);
            connect(ButtonListTemplate[list], &QPushButton::clicked, this, [this, list] { EditListTemplate(list); });
        }
        groupLayout->addStretch();
        templateGroups->addWidget(group);
    }
    listLayout->addLayout(templateGroups);
    listLayout->addStretch();
    Pages->addTab(listPage, QStringLiteral("Listen"));

    // Versandoptimierung
    auto *shippingPage = new QWidget;
    auto *shippingLayout = new QHBoxLayout(shippingPage);
    auto *categoryColumn = new QVBoxLayout;
    categoryColumn->addWidget(new QLabel(QStringLiteral("Papierkategorie"), shippingPage));
    ListCategories = new QListWidget(shippingPage);
    categoryColumn->addWidget(ListCategories);
    auto *categoryButtons = new QHBoxLayout;
    connect(button(QStringLiteral("Neu"), shippingPage, categoryButtons), &QPushButton::clicked, this, &TFormAdminTools::CategoryNew);
    connect(button(QStringLiteral("Bearbeiten"), shippingPage, categoryButtons), &QPushButton::clicked, this,
            &TFormAdminTools::CategoryEdit);
    connect(button(QStringLiteral("Löschen"), shippingPage, categoryButtons), &QPushButton::clicked, this,
            &TFormAdminTools::CategoryDelete);
    categoryColumn->addLayout(categoryButtons);
    CheckDuplex = new QCheckBox(QStringLiteral("Duplex-Druck"), shippingPage);
    categoryColumn->addWidget(CheckDuplex);
    shippingLayout->addLayout(categoryColumn);
    FrameCategory = new TFramePapierKategrie(shippingPage);
    FrameCategory->setEnabled(false);
    shippingLayout->addWidget(FrameCategory);
    connect(ListCategories, &QListWidget::currentRowChanged, this, &TFormAdminTools::ShowCategory);
    connect(ListCategories, &QListWidget::itemDoubleClicked, this, &TFormAdminTools::CategoryEdit);
    Pages->addTab(shippingPage, QStringLiteral("Versandoptimierung "));

    // Office: the file extensions, never shown
    auto *officePage = new QWidget;
    auto *officeForm = new QFormLayout(officePage);
    EditWordExt = new QLineEdit(officePage);
    EditExcelExt = new QLineEdit(officePage);
    officeForm->addRow(QStringLiteral("Word"), EditWordExt);
    officeForm->addRow(QStringLiteral("Excel"), EditExcelExt);
    Pages->addTab(officePage, QStringLiteral("Office"));
    Pages->setTabVisible(PageOffice, false);

    connect(Pages, &QTabWidget::currentChanged, this, [this](int page) { SetHelpContext(54100 + 100 * page); });
    PageTimer = new QTimer(this);
    PageTimer->setSingleShot(true);
    PageTimer->setInterval(100);
    connect(PageTimer, &QTimer::timeout, this, [this] { SelectPage(xPageIndex); });

    Formularstart();
}

TFormAdminTools::~TFormAdminTools()
{
    if (m_started)
        TWindowLayout::SavePlacement(*this, PlacementName);
}

void TFormAdminTools::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    if (!m_started) {
        TWindowLayout::RestorePlacement(*this, PlacementName);
        PageTimer->start();
    }
    m_started = true;
}

void TFormAdminTools::SelectPage(int page)
{
    if (page >= PageGrundeinstellungen && page < PageOffice)
        Pages->setCurrentIndex(page);
}

void TFormAdminTools::Formularstart()
{
    isRunning = false;
    xListenDirty = false;
    ReadSettings();
    SpinDaysOld->setEnabled(CheckCheckOld->isChecked());
    UpdateMailEnabled();
    FramePapers->Fill();
    FrameTemplates->FillTemplates();
    FrameTemplates->CreateVariablen();
    FillUsers();
    if (FramePreSQL)
        FramePreSQL->ListAll();
    FillCategories();
    ButtonListTemplate[6]->setEnabled(SBIni && SBIni->xStBModulSettings.xModulActive->ReadBoole());
    isRunning = true;
    Pages->setCurrentIndex(PageGrundeinstellungen);
    SetHelpContext(54100);
    UpdateDateExample();
}

void TFormAdminTools::ReadSettings()
{
    if (!SBIni)
        return;
    m_settings.Load(*SBIni);
    const TAdminSettings::Basics &basics = m_settings.basics;
    EditSpkName->setText(basics.spkName);
    {
        // Filling the box must not warn.
        const kelmirad::TWGLockScope lock(*FBriefeValidateLock);
        CheckBriefChange->setChecked(basics.briefChangeErlaubt);
    }
    CheckSplitEMail->setChecked(basics.splitEMail);
    CheckCheckOld->setChecked(basics.checkOld);
    SpinDaysOld->setValue(basics.daysOld);
    EditPgmStart->setText(basics.pgmStart);
    EditPgmEnde->setText(basics.pgmEnde);
    EditFolderVorlage->setText(basics.folderVorlage);
    EditFolderArchiv->setText(basics.folderArchiv);
    EditSupportPhone->setText(basics.supportPhone);
    CheckSupportAllow->setChecked(basics.supportAllow);
    ComboMissingAdv->setCurrentIndex(qBound(0, basics.missingAdv, 2));
    if (QAbstractButton *help = GroupHelpFormat->button(qBound(0, basics.helpFormat, 1)))
        help->setChecked(true);
    CheckBriefeAlsPDF->setChecked(basics.briefeAlsPDF);
    const TAdminSettings::Variables &variables = m_settings.variables;
    ComboDateFmt->setCurrentText(variables.dateFmt);
    for (int i = 0; i < 3; ++i)
        EditDateName[i]->setText(variables.dateName[i]);
    CheckVariable1->setChecked(variables.isVariable1);
    for (int i = 0; i < 5; ++i)
        EditVariable[i]->setText(variables.variable[i]);
    CheckBlockFirma->setChecked(variables.blockFirma);
    const TAdminSettings::Staff &staff = m_settings.staff;
    // The frame shows the day of the last import beside the paths.
    FrameImport->ShowSettings();
    FrameImport->EditGST->setText(staff.gstImport);
    FrameImport->EditBerater->setText(staff.berImport);
    CheckAutoImport->setChecked(staff.autoImport);
    CheckBeraterVomHost->setChecked(staff.beraterVomHost);
    CheckHasSBData->setChecked(staff.hasSBData);
    const TAdminSettings::Mail &mail = m_settings.mail;
    CheckMailActive->setChecked(mail.server.active);
    EditMailServer->setText(mail.server.host);
    EditMailPort->setText(mail.server.port);
    CheckMailAuth->setChecked(mail.server.useAuth);
    CheckMailTLS->setChecked(mail.server.useTls);
    EditMailUser->setText(mail.server.user);
    EditMailPassword->setText(mail.server.password);
    EditMailTo->setText(mail.mailTo);
    ListDomains->clear();
    for (const QString &domain : mail.targetDomains)
        if (!domain.trimmed().isEmpty())
            ListDomains->addItem(domain.trimmed());
    for (int i = 0; i < 7; ++i)
        ComboListFormat[i]->setCurrentIndex(qBound(0, m_settings.lists.format[i], 1));
    ComboListFormat[6]->setEnabled(false);
    CheckBeraterlistenEmpf->setChecked(m_settings.lists.printBeraterlisteEmpf);
    CheckBeraterlistenKD->setChecked(m_settings.lists.printBeraterlisteKD);
    CheckDuplex->setChecked(m_settings.shipping.isDuplex);
    EditWordExt->setText(m_settings.office.wordExt);
    EditExcelExt->setText(m_settings.office.excelExt);
}

TAdminSettings::Mail TFormAdminTools::MailOnScreen() const
{
    TAdminSettings::Mail mail;
    mail.server.active = CheckMailActive->isChecked();
    mail.server.host = EditMailServer->text();
    mail.server.port = EditMailPort->text();
    mail.server.useAuth = CheckMailAuth->isChecked();
    mail.server.useTls = CheckMailTLS->isChecked();
    mail.server.user = EditMailUser->text();
    mail.server.password = EditMailPassword->text();
    mail.mailTo = EditMailTo->text();
    mail.targetDomains = Domains();
    return mail;
}

void TFormAdminTools::NowSave()
{
    if (!SBIni)
        return;
    TAdminSettings::Basics &basics = m_settings.basics;
    basics.spkName = EditSpkName->text();
    basics.briefChangeErlaubt = CheckBriefChange->isChecked();
    basics.splitEMail = CheckSplitEMail->isChecked();
    basics.checkOld = CheckCheckOld->isChecked();
    basics.daysOld = SpinDaysOld->value();
    basics.pgmStart = EditPgmStart->text();
    basics.pgmEnde = EditPgmEnde->text();
    basics.folderVorlage = EditFolderVorlage->text();
    basics.folderArchiv = EditFolderArchiv->text();
    basics.supportPhone = EditSupportPhone->text();
    basics.supportAllow = CheckSupportAllow->isChecked();
    basics.missingAdv = ComboMissingAdv->currentIndex();
    basics.helpFormat = GroupHelpFormat->checkedId() < 0 ? 0 : GroupHelpFormat->checkedId();
    basics.briefeAlsPDF = CheckBriefeAlsPDF->isChecked();
    TAdminSettings::Variables &variables = m_settings.variables;
    variables.dateFmt = ComboDateFmt->currentText();
    for (int i = 0; i < 3; ++i)
        variables.dateName[i] = EditDateName[i]->text();
    variables.isVariable1 = CheckVariable1->isChecked();
    for (int i = 0; i < 5; ++i)
        variables.variable[i] = EditVariable[i]->text();
    variables.blockFirma = CheckBlockFirma->isChecked();
    TAdminSettings::Staff &staff = m_settings.staff;
    staff.gstImport = FrameImport->EditGST->text();
    staff.berImport = FrameImport->EditBerater->text();
    staff.autoImport = CheckAutoImport->isChecked();
    staff.beraterVomHost = CheckBeraterVomHost->isChecked();
    staff.hasSBData = CheckHasSBData->isChecked();
    m_settings.mail = MailOnScreen();
    for (int i = 0; i < 7; ++i)
        m_settings.lists.format[i] = ComboListFormat[i]->currentIndex();
    m_settings.lists.printBeraterlisteEmpf = CheckBeraterlistenEmpf->isChecked();
    m_settings.lists.printBeraterlisteKD = CheckBeraterlistenKD->isChecked();
    m_settings.shipping.isDuplex = CheckDuplex->isChecked();
    m_settings.office.wordExt = EditWordExt->text();
    m_settings.office.excelExt = EditExcelExt->text();
    if (m_settings.Save(*SBIni) != 1)
        interaction().error(QStringLiteral("Die Einstellungen konnten nicht vollständig gespeichert werden."));
    EditFolderVorlage->setText(TAdminSettings::StoredFolder(EditFolderVorlage->text()));
    EditFolderArchiv->setText(TAdminSettings::StoredFolder(EditFolderArchiv->text()));
    EditWordExt->setText(TAdminSettings::StoredExtension(EditWordExt->text()));
    EditExcelExt->setText(TAdminSettings::StoredExtension(EditExcelExt->text()));
}

// The mail addresses are checked before anything is written: a refusal keeps every setting as
// it was and the dialog open on the mail page.
bool TFormAdminTools::OnOk()
{
    bool recipientFailed = false;
    const QString refusal = MailOnScreen().Refusal(Senders(), recipientFailed);
    if (!refusal.isEmpty()) {
        interaction().error(refusal);
        Pages->setCurrentIndex(PageMaileinstellungen);
        if (recipientFailed)
            EditMailTo->setFocus();
        return false;
    }
    NowSave();
    FramePapers->StoreFields();
    if (cUnterlage) {
        cUnterlage->CloseRecord(1);
        QStringList corrected;
        cUnterlage->PlausiDruckCn(corrected);
        for (const QString &paper : corrected)
            interaction().information(QStringLiteral("Bei Unterlage ") + paper + QStringLiteral(" war noch 0 eingetragen; korrigiert auf 1"));
    }
    return true;
}

void TFormAdminTools::reject()
{
    if (cUnterlage)
        cUnterlage->CloseRecord(2);
    TModalDialog::reject();
}

QStringList TFormAdminTools::Domains() const
{
    QStringList domains;
    for (int row = 0; row < ListDomains->count(); ++row)
        domains << ListDomains->item(row)->text();
    return domains;
}

QStringList TFormAdminTools::Senders() const
{
    QStringList senders;
    for (int row = 0; row < GridUsers->rowCount(); ++row)
        senders << GridUsers->item(row, 1)->text();
    return senders;
}

QString TFormAdminTools::FolderVorlage() const
{
    return TAdminSettings::StoredFolder(EditFolderVorlage->text().trimmed());
}

void TFormAdminTools::UpdateDateExample()
{
    LabelDateExample->setText(MyDateToStrFmt(QDateTime::currentDateTime(), ComboDateFmt->currentText()));
}

void TFormAdminTools::WarnBriefChange()
{
    if (isRunning && FBriefeValidateLock->IsUnlocked())
        interaction().information(QStringLiteral("Achtung: Die bisher erzeugten Dokumente werden weiterhin veränderbar sein. \r\n"
                                                 "Der Schreibschutz betrifft nur neue Dokumente."));
}

void TFormAdminTools::WarnHostAdvisers()
{
    if (!isRunning || !CheckBeraterVomHost->isChecked())
        return;
    if (!interaction().confirm(QStringLiteral("WARNUNG: Wenn Sie diese Option aktivieren und schon Beraterdaten erfasst haben,\n"
                                              "werden diese Berater-Daten von den Host-Daten überschrieben.\n"
                                              "Sind Sie sicher, dass Sie diesen Eintrag setzen wollen ?"),
                               kelmirad::Interaction::QuestionType::Warning))
        CheckBeraterVomHost->setChecked(false);
}

void TFormAdminTools::ChooseProgram(QLineEdit *edit)
{
    const QString file = interaction().chooseOpenFile(
        QStringLiteral("Programm auswählen"), QFileInfo(edit->text()).path(),
        QStringLiteral("Programmdateien (*.exe);;Command-Dateien (*.cmd);;Batch-Dateien (*.bat);;Skripte (*.sh)"));
    if (!file.isEmpty())
        edit->setText(file);
}

void TFormAdminTools::ChooseFolder(QLineEdit *edit)
{
    const QString folder = interaction().chooseFolder(QStringLiteral("Ordner auswählen"), edit->text());
    if (!folder.isEmpty())
        edit->setText(folder);
}

void TFormAdminTools::AdminPasswordSet()
{
    TFormAdminPassChange(this).exec();
}

void TFormAdminTools::AdminPasswordClear()
{
    if (!SBIni)
        return;
    SBIni->xBaseSettings.xPasswordAdmin->Write(QString());
    SBIni->xBaseSettings.xBlockImport->Write(false);
    interaction().information(QStringLiteral("Admin-Passwort erfolgreich gelöscht"));
}

void TFormAdminTools::FillUsers()
{
    GridUsers->setRowCount(0);
    if (!cEMailUser)
        return;
    TrecMailUser rec;
    for (int found = cEMailUser->GetFirstUser(rec); found == 1; found = cEMailUser->GetNextUser(rec)) {
        const int row = GridUsers->rowCount();
        GridUsers->insertRow(row);
        GridUsers->setItem(row, 0, new QTableWidgetItem(rec.User));
        GridUsers->setItem(row, 1, new QTableWidgetItem(rec.eMail));
    }
}

void TFormAdminTools::UserAdd()
{
    if (!cEMailUser)
        return;
    TrecMailUser rec;
    if (TFormMailUser(this).MyShowModal(mAppend, rec.User, rec.eMail) != QDialog::Accepted)
        return;
    cEMailUser->AppendUser(rec);
    const QString domain = AdminDomainToAdd(rec.eMail, Domains());
    if (!domain.isEmpty())
        ListDomains->addItem(domain);
    FillUsers();
}

void TFormAdminTools::UserEdit()
{
    const int row = GridUsers->currentRow();
    if (row < 0 || !cEMailUser)
        return;
    TrecMailUser rec{GridUsers->item(row, 0)->text(), GridUsers->item(row, 1)->text()};
    if (TFormMailUser(this).MyShowModal(mEdit, rec.User, rec.eMail) != QDialog::Accepted)
        return;
    cEMailUser->EditUser(rec);
    FillUsers();
}

void TFormAdminTools::UserDelete()
{
    const int row = GridUsers->currentRow();
    if (row < 0 || !cEMailUser)
        return;
    const TrecMailUser rec{GridUsers->item(row, 0)->text(), GridUsers->item(row, 1)->text()};
    if (!interaction().confirm(QStringLiteral("Wollen Sie den Benutzer ") + rec.User + QStringLiteral(" wirklich löschen?"),
                               kelmirad::Interaction::QuestionType::Warning))
        return;
    if (cEMailUser->DeleteUser(rec) == 1)
        interaction().information(QStringLiteral("Benutzer korrekt entfernt."));
    else
        interaction().error(QStringLiteral("Benutzer NICHT entfernt."));
    FillUsers();
}

void TFormAdminTools::DomainAdd()
{
    QString domain;
    if (!TFormDomainAdd(this).MyShowModal(domain).isEmpty())
        ListDomains->addItem(domain);
}

void TFormAdminTools::DomainRemove()
{
    QListWidgetItem *item = ListDomains->currentItem();
    if (!item)
        return;
    if (interaction().confirm(QStringLiteral("Wollen Sie die Domäne ") + item->text() + QStringLiteral(" wirklich löschen?"),
                              kelmirad::Interaction::QuestionType::Warning))
        delete item;
}

void TFormAdminTools::ShowMailLog()
{
    TFormEMailLog(this).exec();
}

void TFormAdminTools::SendTestMail()
{
    if (!cMailModul || !cEMailUser)
        return;
    QString log;
    if (!TAdminTestMail::Send(*cMailModul, *cEMailUser, MailOnScreen(), interaction(), log))
        return;
    TFrmEMailValidateLog window(this);
    window.DataToGui(log, QStringLiteral("Protokoll"));
    window.exec();
}

void TFormAdminTools::UpdateMailEnabled()
{
    const bool active = CheckMailActive->isChecked();
    for (QWidget *control : MailControls)
        control->setEnabled(active);
    EditMailUser->setEnabled(active && CheckMailAuth->isChecked());
    EditMailPassword->setEnabled(active && CheckMailAuth->isChecked());
}

void TFormAdminTools::ListFormatChanged()
{
    if (!isRunning)
        return;
    if (crbSuper)
        crbSuper->Unload();
    xListenDirty = true;
}

void TFormAdminTools::EditListTemplate(int list)
{
    if (!interaction().confirm(QStringLiteral("Wir bitten Sie eine Bearbeitung der Vorlagen nur im Supportfall\n"
                                              "und mit unserer Unterstützung durchzuführen.\n"
                                              "Wollen Sie wirklich fortfahren?"),
                               kelmirad::Interaction::QuestionType::Warning))
        return;
    if (xListenDirty) {
        if (!interaction().confirm(QStringLiteral("Sie haben Änderungen auf dieser Seite vorgenommen.\n"
                                                  "Vor dem Bearbeiten der Vorlagen müssen die Änderungen gespeichert werden.\n"
                                                  "Wollen Sie ihre Änderungen jetzt speichern?")))
            return;
        NowSave();
        xListenDirty = false;
    }
    TrbListe *report = listObject(list);
    if (!report)
        return;
    // The template's path follows the stored format, which the save above has brought up to date.
    TFormListTemplateEdit window(*report, ButtonListTemplate[list]->text(), this);
    if (!window.Open())
        return;
    window.exec();
    if (crbSuper)
        crbSuper->Unload();
}

void TFormAdminTools::FillCategories()
{
    ListCategories->clear();
    if (!cPapierKategorie)
        return;
    if (const std::optional<QStringList> names = cPapierKategorie->GetListe())
        ListCategories->addItems(*names);
    if (ListCategories->count() > 0)
        ListCategories->setCurrentRow(0);
}

void TFormAdminTools::ShowCategory()
{
    QListWidgetItem *item = ListCategories->currentItem();
    if (!item || !cPapierKategorie)
        return;
    TrecPapierkategorie rec;
    if (cPapierKategorie->GetRecord(item->text(), rec) == 1)
        FrameCategory->LoadRec(rec);
    else
        interaction().error(QStringLiteral("Datensatz nicht gefunden."));
}

void TFormAdminTools::CategoryNew()
{
    if (!cPapierKategorie)
        return;
    QString name;
    if (TFormPapierKategorie(*cPapierKategorie, this).MyShowModal(name) != QDialog::Accepted)
        return;
    FillCategories();
    const QList<QListWidgetItem *> found = ListCategories->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        ListCategories->setCurrentItem(found.first());
}

void TFormAdminTools::CategoryEdit()
{
    QListWidgetItem *item = ListCategories->currentItem();
    if (!item || !cPapierKategorie) {
        interaction().information(QStringLiteral("Bitte erst einen Eintrag auswählen."));
        return;
    }
    QString name = item->text();
    if (TFormPapierKategorie(*cPapierKategorie, this).MyShowModal(name) != QDialog::Accepted)
        return;
    item->setText(name);
    ShowCategory();
}

void TFormAdminTools::CategoryDelete()
{
    QListWidgetItem *item = ListCategories->currentItem();
    if (!item || !cPapierKategorie) {
        interaction().information(QStringLiteral("Bitte erst einen Eintrag auswählen."));
        return;
    }
    if (!interaction().confirmOkCancel(QStringLiteral("Wollen Sie ") + item->text() + QStringLiteral(" wirklich löschen?")))
        return;
    if (cPapierKategorie->DelRecord(item->text()) != 1) {
        interaction().error(QStringLiteral("Eintrag nicht löschbar."));
        return;
    }
    FillCategories();
}
