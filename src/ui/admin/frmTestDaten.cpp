/*
 * Builds a three-tab dialog for the data of test letters, fills it once at the end of
 * construction, and gathers the controls into one value object that is written on OK. The adviser
 * and clerk keys live in xBerOe and xSBOe, apart from the combo texts they are cut from, and the
 * labels mirror them. The two test buttons set a pair of global flags and accept the dialog. The
 * controls must exist before Formularstart runs, since it fills them without null checks.
 */
#include "frmTestDaten.h"

#include "CentralVar.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "clsModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The position here is also the index in EditEmpfaenger and in the stored recipient values:
// Nachname is index 3 in each of them. Reordering the captions would show and save existing values
// under the wrong label.
const char *const RecipientCaptions[] = {"Anrede",       "Titel",       "Vorname", "Nachname", "Namenserweiterung",
                                         "Straße",       "Hnr.",        "Postleitzahl", "Ort", "Land",
                                         "post. Ergänzung", "Briefanrede 1", "Briefanrede 2"};
// Same rule for the customer fields: Personennummer is index 5, and a new caption needs a matching
// entry in TTestdatenKunde::fields.
const char *const CustomerCaptions[] = {"Anrede", "Titel", "Vorname", "Nachname", "Namenserweiterung", "Personennummer"};

// Without a module the answer is false, so the clerk combo is disabled.
bool withClerk()
{
    return QVModule && QVModule->HasSachbearbeiter();
}

// Without a module the answer is false, which here leaves the collective letter test enabled.
bool withTaxAdvisers()
{
    return QVModule && QVModule->HasSteuerberater();
}

QComboBox *editableCombo(QWidget *parent, const QString &emptyText = QString())
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // Pressing Enter would otherwise add the typed text to the list. Free text still counts,
    // because the dialog reads the current text and not the index.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (!emptyText.isEmpty())
        combo->lineEdit()->setPlaceholderText(emptyText);
    return combo;
}

// The customer group and the paper group of one demo customer.
TTestdatenKundeEdits addKunde(QBoxLayout *layout, const QString &caption, QWidget *parent, QGroupBox **customerGroup = nullptr)
{
    TTestdatenKundeEdits edits;
    auto *group = new QGroupBox(caption, parent);
    auto *form = new QFormLayout(group);
    for (const char *label : CustomerCaptions) {
        auto *edit = new QLineEdit(group);
        edits.fields << edit;
        form->addRow(QString::fromUtf8(label), edit);
    }
    layout->addWidget(group);
    if (customerGroup)
        *customerGroup = group;
    auto *papers = new QGroupBox(QStringLiteral("Unterlagen"), parent);
    auto *grid = new QGridLayout(papers);
    grid->addWidget(new QLabel(QStringLiteral("Unterlage"), papers), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Datum"), papers), 0, 1);
    // Row 0 holds the headings, so pair i goes to row i + 1. The count of four is repeated in
    // showKunde and taken and has to change in all three places.
    for (int i = 0; i < 4; ++i) {
        edits.unterlagen << editableCombo(papers);
        edits.stichtage << new QLineEdit(papers);
        grid->addWidget(edits.unterlagen.last(), i + 1, 0);
        grid->addWidget(edits.stichtage.last(), i + 1, 1);
    }
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(papers);
    return edits;
}

// Default values shown after a failed read pass through here too, so a default TTestdatenKunde
// must already have an entry for each edit.
void showKunde(const TTestdatenKundeEdits &edits, const TTestdatenKunde &kunde)
{
    for (int i = 0; i < edits.fields.size(); ++i)
        edits.fields[i]->setText(kunde.fields.at(i));
    for (int i = 0; i < 4; ++i) {
        edits.unterlagen[i]->setEditText(kunde.unterlagen.at(i));
        edits.stichtage[i]->setText(kunde.stichtage.at(i));
    }
}

// Reverse of showKunde. It assigns by index into a fresh record, which therefore has to come with
// its entries in place. Disabled edits are read like the others.
TTestdatenKunde taken(const TTestdatenKundeEdits &edits)
{
    TTestdatenKunde kunde;
    for (int i = 0; i < edits.fields.size(); ++i)
        kunde.fields[i] = edits.fields.at(i)->text();
    for (int i = 0; i < 4; ++i) {
        kunde.unterlagen[i] = edits.unterlagen.at(i)->currentText();
        kunde.stichtage[i] = edits.stichtage.at(i)->text();
    }
    return kunde;
}

QLabel *keyLabel(QWidget *parent)
{
    // The sample text has nine characters, the length of the key cut from a combo entry;
    // Formularstart replaces it before the constructor ends.
    auto *label = new QLabel(QStringLiteral("999 99 99"), parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

TFormTestdaten::TFormTestdaten(kelmirad::Database &db, QWidget *parent)
    : TModalDialog(parent, QStringLiteral("Testdaten bereitstellen")), m_testdaten(db)
{
    setObjectName(QStringLiteral("FormTestdaten"));
    PageControl = new QTabWidget(this);
    Contents()->addWidget(PageControl);

    auto *recipientPage = new QWidget;
    auto *recipientLayout = new QHBoxLayout(recipientPage);
    auto *recipientGroup = new QGroupBox(QStringLiteral("Briefempfänger"), recipientPage);
    auto *recipientForm = new QFormLayout(recipientGroup);
    for (const char *caption : RecipientCaptions) {
        auto *edit = new QLineEdit(recipientGroup);
        EditEmpfaenger << edit;
        recipientForm->addRow(QString::fromUtf8(caption), edit);
    }
    recipientLayout->addWidget(recipientGroup, 1);
    auto *unitsGroup = new QGroupBox(QStringLiteral("Berater und Sachbearbeiter"), recipientPage);
    auto *unitsGrid = new QGridLayout(unitsGroup);
    cbBerater = editableCombo(unitsGroup, QStringLiteral("<unbekannter Berater>"));
    cbSachbearbeiter = editableCombo(unitsGroup, QStringLiteral("<unbekannter Sachbearbeiter>"));
    lbBerOE = keyLabel(unitsGroup);
    lbSBOE = keyLabel(unitsGroup);
    unitsGrid->addWidget(new QLabel(QStringLiteral("Berater"), unitsGroup), 0, 0);
    unitsGrid->addWidget(cbBerater, 0, 1);
    unitsGrid->addWidget(lbBerOE, 0, 2);
    unitsGrid->addWidget(new QLabel(QStringLiteral("Sachbearbeiter"), unitsGroup), 1, 0);
    unitsGrid->addWidget(cbSachbearbeiter, 1, 1);
    unitsGrid->addWidget(lbSBOE, 1, 2);
    unitsGrid->setColumnStretch(1, 1);
    unitsGrid->setRowStretch(2, 1);
    recipientLayout->addWidget(unitsGroup, 1);
    PageControl->addTab(recipientPage, QStringLiteral("Briefempfänger und Berater"));

    auto *einzelPage = new QWidget;
    auto *einzelLayout = new QVBoxLayout(einzelPage);
    auto *einzelTop = new QFormLayout;
    cbBrieftypE = editableCombo(einzelPage);
    einzelTop->addRow(QStringLiteral("Briefvorlage"), cbBrieftypE);
    einzelLayout->addLayout(einzelTop);
    QGroupBox *customerGroup = nullptr;
    KundeEinzel = addKunde(einzelLayout, QStringLiteral("abweichender §18-Kunde"), einzelPage, &customerGroup);
    cbAbweichendKunde = new QCheckBox(QStringLiteral("abweichender ZOZ18-Kunde verwenden"), customerGroup);
    // The cast relies on addKunde giving the group a QFormLayout. Row 0 puts the box above the six
    // fields; as it is not part of KundeEinzel.fields, it stays usable when they are disabled.
    static_cast<QFormLayout *>(customerGroup->layout())->insertRow(0, cbAbweichendKunde);
    BtnEinzelbriefTest = new QPushButton(QStringLiteral("Einzelbrief testen"), einzelPage);
    einzelLayout->addWidget(BtnEinzelbriefTest, 0, Qt::AlignRight);
    PageControl->addTab(einzelPage, QStringLiteral("Einzelbriefe"));

    auto *sammelPage = new QWidget;
    auto *sammelLayout = new QVBoxLayout(sammelPage);
    auto *sammelTop = new QHBoxLayout;
    cbBriefTypS = editableCombo(sammelPage);
    sammelTop->addWidget(new QLabel(QStringLiteral("Briefvorlage"), sammelPage));
    sammelTop->addWidget(cbBriefTypS, 1);
    BtnSammelbriefTest = new QPushButton(QStringLiteral("Sammelbrief testen"), sammelPage);
    sammelTop->addWidget(BtnSammelbriefTest);
    sammelLayout->addLayout(sammelTop);
    PageControlSammel = new QTabWidget(sammelPage);
    // The pairs hold pointers to the members, so the assignment through edits fills Kunde1 and
    // Kunde2 themselves.
    for (const auto &[edits, caption] : {std::pair{&Kunde1, "Kunde 1"}, std::pair{&Kunde2, "Kunde2"}}) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        *edits = addKunde(layout, QStringLiteral("§18-Kunde"), page);
        PageControlSammel->addTab(page, QString::fromLatin1(caption));
    }
    sammelLayout->addWidget(PageControlSammel);
    PageControl->addTab(sammelPage, QStringLiteral("Sammelbriefe"));

    connect(cbAbweichendKunde, &QCheckBox::toggled, this, &TFormTestdaten::OnChangeStateAbweichend);
    connect(cbBerater, &QComboBox::currentTextChanged, this, &TFormTestdaten::ChangeBerater);
    connect(cbSachbearbeiter, &QComboBox::currentTextChanged, this, &TFormTestdaten::ChangeSachbearbeiter);
    connect(BtnEinzelbriefTest, &QPushButton::clicked, this, &TFormTestdaten::EinzelbriefTest);
    connect(BtnSammelbriefTest, &QPushButton::clicked, this, &TFormTestdaten::SammelbriefTest);
    // Comes last because it needs the finished controls, and the connected handlers may already
    // run while it sets values.
    Formularstart();
}

void TFormTestdaten::Formularstart()
{
    cbSachbearbeiter->setEnabled(withClerk());
    BtnSammelbriefTest->setEnabled(!withTaxAdvisers());
    PageControl->setCurrentIndex(0);
    PageControlSammel->setCurrentIndex(0);
    const QStringList vorlagen = TTestdaten::Vorlagen();
    // Filling an empty combo makes its first entry current, so the stored texts are set further
    // down, after the lists.
    cbBrieftypE->addItems(vorlagen);
    cbBriefTypS->addItems(vorlagen);
    const QStringList unterlagen = TTestdaten::Unterlagen();
    for (const TTestdatenKundeEdits *edits : {&KundeEinzel, &Kunde1, &Kunde2})
        for (QComboBox *combo : edits->unterlagen)
            combo->addItems(unterlagen);

    // Declared outside the try block: if Read throws, the defaults remain, and after the message
    // the dialog is filled with them.
    TTestdatenValues values;
    try {
        values = m_testdaten.Read();
    } catch (const kelmirad::DatabaseError &e) {
        kelmirad::interaction().error(QStringLiteral("Die Testdaten konnten nicht gelesen werden:\n") + e.message());
    }
    // The keys are taken over before the combos are filled, because the search for the matching
    // entries compares against them.
    xBerOe = values.berOe;
    xSBOe = values.sbOe;
    for (int i = 0; i < EditEmpfaenger.size(); ++i)
        EditEmpfaenger[i]->setText(values.empfaenger.at(i));
    cbAbweichendKunde->setChecked(values.abweichenderKunde);
    // toggled is sent only on a change. A box that starts unchecked and is set to false sends
    // nothing, so the fields would stay enabled without this call.
    OnChangeStateAbweichend();
    cbBrieftypE->setEditText(values.vorlageEinzel);
    cbBriefTypS->setEditText(values.vorlageSammel);
    showKunde(KundeEinzel, values.einzel);
    showKunde(Kunde1, values.kunde1);
    showKunde(Kunde2, values.kunde2);

    // The combos' own texts would overwrite the stored keys while they are filled.
    const QSignalBlocker blockBerater(cbBerater);
    const QSignalBlocker blockSachbearbeiter(cbSachbearbeiter);
    const QStringList berater = TTestdaten::Berater();
    for (QComboBox *combo : {cbBerater, cbSachbearbeiter}) {
        combo->clear();
        combo->addItems(berater);
        // Undoes the automatic choice of the first entry; the empty text lets the placeholder
        // show.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    for (const QString &entry : berater) {
        // Compares the first nine characters: the key "123 45 67" finds the entry "123 45 67
        // Nord". With several matches the last one stays in the combo, with none the combo stays
        // empty.
        if (entry.left(9) == xBerOe)
            cbBerater->setCurrentText(entry);
        if (entry.left(9) == xSBOe)
            cbSachbearbeiter->setCurrentText(entry);
    }
    // The change handlers are blocked until this method returns, so the labels are set here. They
    // show the stored key even if no entry matched it.
    lbBerOE->setText(xBerOe);
    lbSBOE->setText(xSBOe);
}

void TFormTestdaten::OnChangeStateAbweichend()
{
    // Covers the six customer fields; the paper rows stay editable. Disabled edits keep their
    // text, and OK still saves it.
    for (QLineEdit *edit : KundeEinzel.fields)
        edit->setEnabled(cbAbweichendKunde->isChecked());
}

void TFormTestdaten::ChangeBerater()
{
    // Runs for typed text as well as for a chosen entry: "123 45 67 Nord" gives "123 45 67", a
    // half-typed "123 4" gives just that, and clearing the combo empties the key.
    xBerOe = cbBerater->currentText().left(9);
    lbBerOE->setText(xBerOe);
}

void TFormTestdaten::ChangeSachbearbeiter()
{
    xSBOe = cbSachbearbeiter->currentText().left(9);
    lbSBOE->setText(xSBOe);
}

void TFormTestdaten::EinzelbriefTest()
{
    // Both flags are written, so an earlier choice of the other letter kind does not linger. They
    // are set before accept() so that they hold once the dialog has closed.
    CentralVar().PutEinzelBrief = true;
    CentralVar().PutSammelBrief = false;
    accept();
}

void TFormTestdaten::SammelbriefTest()
{
    CentralVar().PutEinzelBrief = false;
    CentralVar().PutSammelBrief = true;
    accept();
}

bool TFormTestdaten::fNeedstestdaten() const
{
    // The labels stand in for the keys here, since Formularstart and the change handlers keep them
    // equal to xBerOe and xSBOe.
    return TTestdaten::NeedsTestdaten(lbBerOE->text(), lbSBOE->text(), withClerk());
}

bool TFormTestdaten::OnOk()
{
    TTestdatenValues values;
    for (int i = 0; i < EditEmpfaenger.size(); ++i)
        values.empfaenger[i] = EditEmpfaenger.at(i)->text();
    // Taken from the members and not from the combos: a stored key without a matching entry leaves
    // its combo empty, yet is written back unchanged unless the user edits the text.
    values.berOe = xBerOe;
    values.sbOe = xSBOe;
    values.vorlageEinzel = cbBrieftypE->currentText();
    values.vorlageSammel = cbBriefTypS->currentText();
    values.abweichenderKunde = cbAbweichendKunde->isChecked();
    values.einzel = taken(KundeEinzel);
    values.kunde1 = taken(Kunde1);
    values.kunde2 = taken(Kunde2);
    // Only a result of 1 counts as success; any other makes OnOk return false. The clerk flag is
    // asked for again here and passed along with the values.
    return m_testdaten.Write(values, withClerk()) == 1;
}
