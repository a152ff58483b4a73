/*
 * Edits branches and employees, in frames that show a record and dialogs that check and store it.
 * Tables of column, caption and record member drive the frames: the constructors create an edit
 * per entry under its column name, and Show and Read walk the same tables to copy texts in and
 * out. A dialog works on its own copy xRow, filled by Prepare; OnOk reads the frame and passes the
 * row to the logic class, and MyShowModal hands the copy back only after OK.
 * TWidgetOrganisationDialogs wraps these dialogs for the organisation logic.
 */
#include "frmGST.h"

#include "frmCreateDoc.h"
#include "tools.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Ties a database column to its caption and its member in the record. The column name is also the
// edit's object name and its key in Edits, so it must match the database for the length limit to
// work.
struct GSTField {
    const char *column;
    const char *caption;
    QString TGSTFullRec::*member;
};
// The order here is the order of the rows in the form. A new entry gets its edit, Show and Read
// without further code.
const GSTField GSTFields[] = {
    {"GST_Bezeichnung_lang", "Bezeichnung lang", &TGSTFullRec::BezeichnungLang},
    {"GST_Bezeichnung_kurz", "Bezeichnung kurz", &TGSTFullRec::Bezeichnungkurz},
    {"GST_Strasse", "Straße", &TGSTFullRec::Strasse},
    {"GST_Haus_Nr", "Haus-Nr.", &TGSTFullRec::Haus_Nr},
    {"GST_Postleitzahl", "Postleitzahl", &TGSTFullRec::Postleitzahl},
    {"GST_Ort", "Ort", &TGSTFullRec::Ort},
    {"GST_Telefon", "Telefon", &TGSTFullRec::Telefon},
    {"GST_Fax", "Fax", &TGSTFullRec::Fax},
    {"GST_E_Mail", "E-Mail", &TGSTFullRec::EMail},
    {"GST_Online", "Online", &TGSTFullRec::Online},
};

// As GSTField, but for the employee record; used for the texts and the signatures.
struct BeraterField {
    const char *column;
    const char *caption;
    QString TBeraterRec::*member;
};
// The order sets the place in the two-column grid, filled left to right and then down.
const BeraterField BeraterFields[] = {
    {"Ber_Anrede", "Anrede", &TBeraterRec::Anrede},
    {"Ber_Titel", "Titel", &TBeraterRec::Titel},
    {"Ber_Vorname", "Vorname", &TBeraterRec::Vorname},
    {"Ber_Name", "Nachname", &TBeraterRec::Name},
    {"Ber_Kopfstelle", "Kopfstelle", &TBeraterRec::Kopfstelle},
    {"Ber_Servicecenter", "Service-Center", &TBeraterRec::Servicecenter},
    {"Ber_Telefon", "Telefon", &TBeraterRec::Telefon},
    {"Ber_Telefax", "Telefax", &TBeraterRec::Telefax},
    {"Ber_E_Mail", "EMail", &TBeraterRec::EMail},
    {"Ber_E_Mail2", "EMail2", &TBeraterRec::EMail2},
    {"Ber_Funktion", "Funktion", &TBeraterRec::Funktion},
    {"Ber_Online", "Online", &TBeraterRec::Online},
};
// Two Word documents first, then two pictures: signaturePage counts on this order and on pairs
// when it places the rows.
const BeraterField SignatureFields[] = {
    {"Ber_Unterschrift1", "Dokument 1", &TBeraterRec::Unterschrift1},
    {"Ber_Unterschrift2", "Dokument 2", &TBeraterRec::Unterschrift2},
    {"Ber_UGrafik1", "Grafik 1", &TBeraterRec::UGrafik1},
    {"Ber_UGrafik2", "Grafik 2", &TBeraterRec::UGrafik2},
};

// An edit no longer than its text column holds.
QLineEdit *columnEdit(QWidget *parent, TclsEntity *table, const char *column)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(column));
    // Without a table object the edit is still created, just with no limit set here.
    if (table) {
        const kelmirad::TableInfo &info = table->Query().database().tableInfo(table->Name());
        const int at = info.indexOf(QLatin1String(column));
        // A column the table does not know, or one with no positive length, leaves the edit at its
        // default limit.
        if (at >= 0 && info.columns[at].length > 0)
            edit->setMaxLength(info.columns[at].length);
    }
    return edit;
}

// The texts and the signatures alike.
template <class Fn>
void forEachBeraterField(Fn fn)
{
    for (const BeraterField &f : BeraterFields)
        fn(f);
    for (const BeraterField &f : SignatureFields)
        fn(f);
}

bool isWordSignature(const QString &column)
{
    // The prefix alone decides: "Ber_Unterschrift1" is a Word document, "Ber_UGrafik1" is not. A
    // renamed column would change its group, its browse dialog and its focus tracking.
    return column.startsWith(QLatin1String("Ber_Unterschrift"));
}

} // namespace

TFrameGST::TFrameGST(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameGST"));
    auto *form = new QFormLayout(this);
    LabelOE = new QLabel(this);
    LabelOE->setObjectName(QStringLiteral("LabelOE"));
    form->addRow(QStringLiteral("OE"), LabelOE);
    for (const GSTField &f : GSTFields) {
        QLineEdit *edit = columnEdit(this, cGST, f.column);
        Edits.insert(QLatin1String(f.column), edit);
        form->addRow(QString::fromUtf8(f.caption), edit);
    }
}

void TFrameGST::Show(const TGSTFullRec &row)
{
    LabelOE->setText(FillZero(row.gst, 3));
    for (const GSTField &f : GSTFields)
        Edits[QLatin1String(f.column)]->setText(row.*f.member);
}

// Writes only the members named in GSTFields, so the caller passes in a row that already holds the
// rest.
void TFrameGST::Read(TGSTFullRec &row) const
{
    for (const GSTField &f : GSTFields)
        row.*f.member = Edits[QLatin1String(f.column)]->text();
}

void TFrameGST::SetReadOnly(bool readOnly)
{
    for (QLineEdit *edit : Edits)
        edit->setReadOnly(readOnly);
}

TFrameBerater::TFrameBerater(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameBerater"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);

    auto *data = new QWidget(Pages);
    auto *dataLayout = new QVBoxLayout(data);
    auto *oe = new QHBoxLayout;
    oe->addWidget(new QLabel(QStringLiteral("OE:"), data));
    // Goes through the addresses of the members, so that the loop can create the labels and store
    // them.
    for (QLabel **label : {&LabelGST, &LabelSC, &LabelBP}) {
        *label = new QLabel(data);
        oe->addWidget(*label);
    }
    LabelGST->setObjectName(QStringLiteral("LabelGST"));
    LabelSC->setObjectName(QStringLiteral("LabelSC"));
    LabelBP->setObjectName(QStringLiteral("LabelBP"));
    oe->addStretch(1);
    dataLayout->addLayout(oe);
    auto *grid = new QGridLayout;
    int i = 0;
    for (const BeraterField &f : BeraterFields) {
        QLineEdit *edit = columnEdit(data, cBerater, f.column);
        Edits.insert(QLatin1String(f.column), edit);
        // Each field takes two grid columns, caption and edit. "Service-Center" has i = 5, so it
        // lands in row 2 with its caption in column 2 and its edit in column 3.
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), data), i / 2, (i % 2) * 2);
        grid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    dataLayout->addLayout(grid);
    DataPages = new QTabWidget(data);
    // signaturePage adds its edits to the same Edits hash. Show and Read look up the signature
    // columns there too, so this page must be built before either is called.
    DataPages->addTab(signaturePage(), QStringLiteral("Unterschrift"));
    dataLayout->addWidget(DataPages);
    Pages->addTab(data, QStringLiteral("Daten"));

    auto *options = new QWidget(Pages);
    auto *optionsLayout = new QVBoxLayout(options);
    CheckSuppressSachbearbeiter = new QCheckBox(QStringLiteral("Diesen Sachbearbeiter grundsätzlich unterdrücken"), options);
    CheckSuppressForBerater = new QCheckBox(QStringLiteral("Sachbearbeiter bei diesem Berater unterdrücken"), options);
    CheckDoNotRefresh = new QCheckBox(QStringLiteral("Berater bei Import nicht aktualisieren"), options);
    for (QCheckBox *box : {CheckSuppressSachbearbeiter, CheckSuppressForBerater, CheckDoNotRefresh})
        optionsLayout->addWidget(box);
    optionsLayout->addStretch(1);
    Pages->addTab(options, QStringLiteral("Optionen"));

    // The default asks through the real dialog, with this frame as its parent; whoever assigns
    // another function replaces it for SignatureNew.
    CreateDocument = [this](const QString &folder) { return TFormCreateDoc::Ask(this, folder); };
}

// Builds the page with a shared context menu and one row per signature. The page has no parent
// until the constructor's addTab takes it over.
QWidget *TFrameBerater::signaturePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *menu = new QMenu(page);
    connect(menu->addAction(QStringLiteral("Neu")), &QAction::triggered, this, &TFrameBerater::SignatureNew);
    connect(menu->addAction(QStringLiteral("Bearbeiten")), &QAction::triggered, this, &TFrameBerater::SignatureEdit);
    connect(menu->addAction(QStringLiteral("Löschen")), &QAction::triggered, this, &TFrameBerater::SignatureDelete);
    connect(menu->addAction(QStringLiteral("Datei auswählen")), &QAction::triggered, this, &TFrameBerater::SignatureChoose);
    QGridLayout *grids[2] = {new QGridLayout, new QGridLayout};
    const char *titles[2] = {"Unterschriften (Word-Dokumente)", "Unterschriften (Grafikdateien)"};
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(QString::fromUtf8(titles[g]), page);
        box->setLayout(grids[g]);
        layout->addWidget(box);
    }
    int row = 0;
    for (const BeraterField &f : SignatureFields) {
        const QString column = QLatin1String(f.column);
        QLineEdit *edit = columnEdit(page, cBerater, f.column);
        Edits.insert(column, edit);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the edit's own coordinates, while popup needs screen
        // coordinates.
        connect(edit, &QLineEdit::customContextMenuRequested, menu, [menu, edit](const QPoint &at) { menu->popup(edit->mapToGlobal(at)); });
        // Only the Word edits are watched, so m_focusedSignature never points to a picture edit.
        if (isWordSignature(column))
            edit->installEventFilter(this);
        auto *browse = new QToolButton(page);
        browse->setText(QStringLiteral("..."));
        BrowseButtons.append(browse);
        // The column's kind picks the file dialog, which starts from the present text. No choice
        // leaves that text alone.
        connect(browse, &QToolButton::clicked, this, [this, edit, column] {
            const std::optional<QString> chosen =
                isWordSignature(column) ? TSignatureFiles::BrowseDocument(edit->text()) : TSignatureFiles::BrowsePicture(edit->text());
            if (chosen)
                edit->setText(*chosen);
        });
        QGridLayout *grid = grids[isWordSignature(column) ? 0 : 1];
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), page), row % 2, 0);
        grid->addWidget(edit, row % 2, 1);
        grid->addWidget(browse, row % 2, 2);
        ++row;
    }
    layout->addStretch(1);
    return page;
}

// Tracks which Word signature edit the menu actions mean. It only observes: the base class does
// not swallow the event, so the edit still handles its focus change.
bool TFrameBerater::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::FocusIn)
        m_focusedSignature = edit;
    // The context menu takes the focus for a moment: the edit keeps its flag meanwhile.
    else if (edit && event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
             && m_focusedSignature == edit)
        m_focusedSignature = nullptr;
    return QWidget::eventFilter(watched, event);
}

void TFrameBerater::Show(const TBeraterFullRec &row)
{
    const TBeraterRec &b = row.ber;
    LabelGST->setText(FillZero(b.gst, 3));
    LabelSC->setText(FillZero(b.sc, 2));
    LabelBP->setText(FillZero(b.bp, 2));
    forEachBeraterField([&](const BeraterField &f) { Edits[QLatin1String(f.column)]->setText(b.*f.member); });
    CheckSuppressSachbearbeiter->setChecked(row.SuppressSachbearbeiter);
    CheckSuppressForBerater->setChecked(row.SuppressSachbearbeiterForBerater);
    CheckDoNotRefresh->setChecked(row.DoNotRefreshOnImport);
}

// Fills the texts, signatures and three switches and nothing else, so the row must come in with
// its other members set, as TFormBeraterAdd does with a copy of xRow.
void TFrameBerater::Read(TBeraterFullRec &row) const
{
    forEachBeraterField([&](const BeraterField &f) { row.ber.*f.member = Edits[QLatin1String(f.column)]->text(); });
    row.SuppressSachbearbeiter = CheckSuppressSachbearbeiter->isChecked();
    row.SuppressSachbearbeiterForBerater = CheckSuppressForBerater->isChecked();
    row.DoNotRefreshOnImport = CheckDoNotRefresh->isChecked();
}

// The browse buttons are not touched here. They write with setText, which works on a read-only
// edit as well, so a read-only display also needs SetBrowseEnabled(false).
void TFrameBerater::SetReadOnly(bool readOnly)
{
    for (QLineEdit *edit : Edits)
        edit->setReadOnly(readOnly);
    // A check box has no read-only state, so it is disabled instead.
    for (QCheckBox *box : {CheckSuppressSachbearbeiter, CheckSuppressForBerater, CheckDoNotRefresh})
        box->setEnabled(!readOnly);
}

void TFrameBerater::SetBrowseEnabled(bool enabled)
{
    for (QToolButton *button : BrowseButtons)
        button->setEnabled(enabled);
}

void TFrameBerater::SignatureNew()
{
    if (!m_focusedSignature || m_focusedSignature->isReadOnly())
        return;
    if (const std::optional<QString> name = TSignatureFiles::New(CreateDocument))
        m_focusedSignature->setText(*name);
}

void TFrameBerater::SignatureEdit()
{
    // Allowed on a read-only edit, since the field itself is not changed. With no edit in focus an
    // empty name is passed.
    TSignatureFiles::Edit(m_focusedSignature ? m_focusedSignature->text() : QString());
}

void TFrameBerater::SignatureDelete()
{
    // clear() would empty a read-only edit too, hence the check. Only the field is emptied here;
    // no file is touched.
    if (m_focusedSignature && !m_focusedSignature->isReadOnly())
        m_focusedSignature->clear();
}

void TFrameBerater::SignatureChoose()
{
    if (!m_focusedSignature || m_focusedSignature->isReadOnly())
        return;
    if (const std::optional<QString> name = TSignatureFiles::ChooseFile())
        m_focusedSignature->setText(*name);
}

TFormGSTAddNr::TFormGSTAddNr(TclsGST &branches, QWidget *parent)
    : TModalDialog(parent, QStringLiteral("Geschäftsstellennummer")), xLogic(branches)
{
    setObjectName(QStringLiteral("FormGSTAddNr"));
    EditGST = new QLineEdit(this);
    // The mask takes up to three digits but demands none, so a short or empty text can still reach
    // OnOk.
    EditGST->setInputMask(QStringLiteral("000"));
    auto *label = new QLabel(QStringLiteral("GST"), this);
    label->setBuddy(EditGST);
    Contents()->addWidget(label);
    Contents()->addWidget(EditGST);
    setMinimumWidth(260);
}

// Returns the number itself, so 0 is a valid result and callers test for >= 0. After a cancel, gst
// keeps its old value.
int TFormGSTAddNr::MyShowModal(int &gst)
{
    if (exec() != QDialog::Accepted)
        return -1;
    gst = xLogic.xResultGST;
    return gst;
}

bool TFormGSTAddNr::OnOk()
{
    // The result other than Ok returns false and so refuses the OK; on Ok the logic holds the
    // number in xResultGST, where MyShowModal picks it up.
    return xLogic.OnOk(EditGST->text()) == TGSTAddNr::TResult::Ok;
}

TFormGSTAdd::TFormGSTAdd(TclsGST &branches, QWidget *parent)
    : TModalDialog(parent, QStringLiteral("Geschäftsstelle bearbeiten")), m_logic(branches)
{
    setObjectName(QStringLiteral("FormGSTAdd"));
    Frame = new TFrameGST(this);
    Contents()->addWidget(Frame);
    setMinimumWidth(420);
}

// Remembers isNew because OnOk, which takes no arguments, needs it to store the row.
void TFormGSTAdd::Prepare(const TGSTFullRec &row, bool isNew)
{
    xRow = row;
    m_isNew = isNew;
    Frame->Show(row);
}

int TFormGSTAdd::MyShowModal(TGSTFullRec &row, bool isNew)
{
    Prepare(row, isNew);
    const int result = exec();
    if (result == QDialog::Accepted)
        row = xRow;
    return result;
}

bool TFormGSTAdd::OnOk()
{
    // Reads straight into xRow, even if storing then fails. The caller's row is not affected, as
    // MyShowModal copies it back only after OK.
    Frame->Read(xRow);
    return m_logic.OnOk(xRow, m_isNew);
}

TFormBeraterAdd::TFormBeraterAdd(TBerater &employees, QWidget *parent)
    : TModalDialog(parent, QStringLiteral("Mitarbeiter bearbeiten")), m_logic(employees)
{
    setObjectName(QStringLiteral("FormBeraterAdd"));
    Frame = new TFrameBerater(this);
    Contents()->addWidget(Frame);
    setMinimumWidth(560);
}

void TFormBeraterAdd::Prepare(const TBeraterFullRec &row)
{
    xRow = row;
    Frame->Show(row);
}

int TFormBeraterAdd::MyShowModal(TBeraterFullRec &row)
{
    Prepare(row);
    const int result = exec();
    if (result == QDialog::Accepted)
        row = xRow;
    return result;
}

bool TFormBeraterAdd::OnOk()
{
    // Works on a copy, so xRow changes only once the logic reports Ok.
    TBeraterFullRec row = xRow;
    Frame->Read(row);
    switch (m_logic.OnOk(row)) {
    case TBeraterAdd::TResult::Ok:
        xRow = row;
        return true;
    case TBeraterAdd::TResult::StayOpen: {
        // xFocus is the index: 0 means no field, 1 to 3 name the edit to correct. With 2 the
        // cursor goes to "Ber_E_Mail2". The order must follow the numbers TBeraterAdd sets, and
        // the names must be keys of Edits.
        const char *columns[] = {nullptr, "Ber_E_Mail", "Ber_E_Mail2", "Ber_Name"};
        if (const char *column = columns[m_logic.xFocus]) {
            // Brings up the page "Daten" first, because an edit on a hidden page cannot show the
            // focus.
            Frame->Pages->setCurrentIndex(0);
            Frame->Edit(QLatin1String(column))->setFocus();
        }
        return false;
    }
    case TBeraterAdd::TResult::Cancel:
        // Closes the dialog as cancelled, so MyShowModal leaves the caller's row alone. The false
        // that follows keeps the OK from being accepted as well.
        reject();
        return false;
    }
    return false;
}

bool TWidgetOrganisationDialogs::GSTAddNr(int &gst)
{
    // The dialog is a temporary: it lives until the comparison is done, so its result must be out
    // by then, here through gst.
    return TFormGSTAddNr(m_branches, m_parent).MyShowModal(gst) >= 0;
}

bool TWidgetOrganisationDialogs::GSTAdd(TGSTFullRec &row, bool isNew)
{
    return TFormGSTAdd(m_branches, m_parent).MyShowModal(row, isNew) == QDialog::Accepted;
}

bool TWidgetOrganisationDialogs::BeraterAdd(TBeraterFullRec &row)
{
    return TFormBeraterAdd(m_employees, m_parent).MyShowModal(row) == QDialog::Accepted;
}
