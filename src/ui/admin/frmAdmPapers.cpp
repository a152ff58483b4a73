/*
 * Edits one row of the paper catalogue at a time, with m_row as the working copy and m_stored as
 * the last state read or written. Fill lists the papers; a change of the list row runs ShowPaper,
 * which first stores the edits of the old paper and then reads the new one. Text and key-date
 * edits stay in the widgets until StoreFields collects them, while the info text and attachment
 * actions change m_row directly. Both ways end in post, which writes the whole row and puts m_row
 * back to m_stored on failure. An empty Unterlagentext in m_row means that no paper is loaded, and
 * the writing methods then do nothing.
 */
#include "frmAdmPapers.h"

#include "CentralVar.h"
#include "clsError.h"
#include "clsIni.h"
#include "frmCreateDoc.h"
#include "Interaction.h"
#include "uAdminDocuments.h"
#include "uAdminPageTools.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>

using kelmirad::interaction;

namespace {

// Passed to ReportFatal with the error number of the action that failed.
constexpr int UnitAdmin = 4;
// Both the number of grid rows and the bound for indexing Infotext in TUnterlageRow, so the two
// must stay in step.
constexpr int InfoRows = 6;

} // namespace

TFrameAdminPapers::TFrameAdminPapers(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(QStringLiteral("Unterlagenart"), this));
    ListPapers = new QListWidget(this);
    listColumn->addWidget(ListPapers);
    layout->addLayout(listColumn, 1);

    auto *detail = new QVBoxLayout;
    auto *form = new QFormLayout;
    MemoUnterlage = new QPlainTextEdit(this);
    MemoUnterlage->setMaximumHeight(60);
    form->addRow(QStringLiteral("Unterlagenbezeichnung für Briefdruck"), MemoUnterlage);
    MemoStichtag = new QPlainTextEdit(this);
    MemoStichtag->setMaximumHeight(60);
    form->addRow(QStringLiteral("Stichtag"), MemoStichtag);
    SpinEinmalDruckCn = new QSpinBox(this);
    SpinEinmalDruckCn->setRange(1, 999);
    form->addRow(QStringLiteral("Max. Anzahl dieser Unterlage pro Kunde/Brief:"), SpinEinmalDruckCn);
    auto *keyDate = new QHBoxLayout;
    CheckStichtag = new QCheckBox(QStringLiteral("ausgenommen Stichtag:"), this);
    keyDate->addWidget(CheckStichtag);
    // Upper limits only. The range starts at 0 for all three, so a part can stay at 0, and the day
    // goes to 31 whatever the month is.
    const std::pair<QString, int> parts[3] = {{QStringLiteral("Tag"), 31}, {QStringLiteral("Monat"), 12}, {QStringLiteral("Jahr"), 9999}};
    // Addresses of the members, so that the loop can create the three spin boxes and assign them
    // in place.
    QSpinBox **spins[3] = {&SpinTag, &SpinMonat, &SpinJahr};
    for (int i = 0; i < 3; ++i) {
        keyDate->addWidget(new QLabel(parts[i].first, this));
        *spins[i] = new QSpinBox(this);
        (*spins[i])->setRange(0, parts[i].second);
        keyDate->addWidget(*spins[i]);
    }
    form->addRow(keyDate);
    detail->addLayout(form);

    auto *infoBox = new QGroupBox(QStringLiteral("Infotexte"), this);
    auto *infoLayout = new QHBoxLayout(infoBox);
    GridInfo = new QTableWidget(InfoRows, 2, infoBox);
    GridInfo->setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Datei")});
    GridInfo->verticalHeader()->hide();
    GridInfo->setColumnWidth(0, 20);
    GridInfo->setColumnWidth(1, 250);
    // File names change only through the buttons, which write to the database at once; typing into
    // a cell would bypass that.
    GridInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridInfo->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int row = 0; row < InfoRows; ++row) {
        // Right-aligned to three characters: row 0 gives "  1".
        GridInfo->setItem(row, 0, new QTableWidgetItem(QString::asprintf("%3d", row + 1)));
        GridInfo->setItem(row, 1, new QTableWidgetItem);
    }
    // A row is current from the start, so the buttons have a target before the user clicks into
    // the grid.
    GridInfo->setCurrentCell(0, 1);
    infoLayout->addWidget(GridInfo);
    auto *infoButtons = new QVBoxLayout;
    connect(TAdminPageTools::AddButton(QStringLiteral("Zuordnen"), infoBox, infoButtons), &QPushButton::clicked, this, &TFrameAdminPapers::InfoAssign);
    connect(TAdminPageTools::AddButton(QStringLiteral("Neu"), infoBox, infoButtons), &QPushButton::clicked, this, &TFrameAdminPapers::InfoNew);
    connect(TAdminPageTools::AddButton(QStringLiteral("Bearbeiten"), infoBox, infoButtons), &QPushButton::clicked, this, &TFrameAdminPapers::InfoEdit);
    connect(TAdminPageTools::AddButton(QStringLiteral("Zuordnung lösen"), infoBox, infoButtons), &QPushButton::clicked, this,
            &TFrameAdminPapers::InfoRelease);
    infoButtons->addStretch();
    infoLayout->addLayout(infoButtons);
    connect(GridInfo, &QTableWidget::cellDoubleClicked, this, &TFrameAdminPapers::InfoEdit);
    detail->addWidget(infoBox);

    PagesAnlage = new QTabWidget(this);
    const QString pagesHint = QStringLiteral("Diese Angabe ist nur relevant, wenn Sie die Briefe bei der Ausgabe nach Anzahl der "
                                             "Blätter (= Papierkategorie) gruppieren.\r\nBeachten Sie die Auswirkungen bei Duplexdruck.");
    // The buttons of both tabs lead to the same slots. These carry no number; they ask
    // attachment() at the time of the click which tab is in front.
    for (int number = 0; number < 2; ++number) {
        auto *page = new QWidget;
        auto *pageLayout = new QHBoxLayout(page);
        auto *fields = new QFormLayout;
        EditDokument[number] = new QLineEdit(page);
        EditSeiten[number] = new QLineEdit(page);
        EditSeiten[number]->setToolTip(pagesHint);
        EditPfad[number] = new QLineEdit(page);
        // Display only: StoreFields does not read these fields, they are filled from m_row by
        // showRow.
        for (QLineEdit *edit : {EditDokument[number], EditSeiten[number], EditPfad[number]})
            edit->setReadOnly(true);
        fields->addRow(QStringLiteral("Dokument"), EditDokument[number]);
        fields->addRow(QStringLiteral("Anzahl Seiten des angehängten Dokumentes"), EditSeiten[number]);
        fields->addRow(QStringLiteral("Pfad der Anlage:"), EditPfad[number]);
        pageLayout->addLayout(fields, 1);
        auto *buttons = new QVBoxLayout;
        connect(TAdminPageTools::AddButton(QStringLiteral("Zuordnen"), page, buttons), &QPushButton::clicked, this, &TFrameAdminPapers::AttachmentAssign);
        connect(TAdminPageTools::AddButton(QStringLiteral("Neu"), page, buttons), &QPushButton::clicked, this, &TFrameAdminPapers::AttachmentNew);
        connect(TAdminPageTools::AddButton(QStringLiteral("Bearbeiten"), page, buttons), &QPushButton::clicked, this, &TFrameAdminPapers::AttachmentEdit);
        connect(TAdminPageTools::AddButton(QStringLiteral("Zuordnung lösen"), page, buttons), &QPushButton::clicked, this,
                &TFrameAdminPapers::AttachmentRelease);
        pageLayout->addLayout(buttons);
        PagesAnlage->addTab(page, QStringLiteral("Anlage %1").arg(number + 1));
    }
    PagesAnlage->setCurrentIndex(0);
    detail->addWidget(PagesAnlage);
    layout->addLayout(detail, 2);

    // This signal also comes when code changes the row, which is why Fill and ShowPaper block it
    // where they set the row themselves.
    connect(ListPapers, &QListWidget::currentRowChanged, this, &TFrameAdminPapers::ShowPaper);

    // The default asks with the dialog; since this is a public std::function, a caller can put
    // another source of names in its place.
    CreateDocument = [this](const QString &folder) { return TFormCreateDoc::Ask(this, folder); };
}

QString TFrameAdminPapers::InfotextFolder() const
{
    return CentralVar().GetDataPath(mfInfotext);
}

QString TFrameAdminPapers::AttachmentFolder() const
{
    return CentralVar().GetDataPath(mfDokumentanhang);
}

// Starts afresh: edits still on the page are not stored, because m_row is emptied before ShowPaper
// gets to StoreFields.
void TFrameAdminPapers::Fill()
{
    // Blocked for the whole method, as clearing and filling the list would otherwise call
    // ShowPaper in between.
    const QSignalBlocker block(ListPapers);
    ListPapers->clear();
    // With an empty Unterlagentext, StoreFields returns at once, so the first ShowPaper below
    // writes nothing.
    m_row = m_stored = TUnterlageRow();
    if (!cUnterlage)
        return;
    TDBCache &papers = cUnterlage->GetUnterlagenCache();
    papers.FillCache();
    // GetFirst and GetNext return 1 as long as they stand on a row.
    for (int row = papers.GetFirst(); row == 1; row = papers.GetNext())
        ListPapers->addItem(papers.FieldValue(QStringLiteral("Unterlagentext")).toString());
    if (ListPapers->count() > 0) {
        // The signal is blocked here, so ShowPaper has to be called by hand.
        ListPapers->setCurrentRow(0);
        ShowPaper(0);
    } else {
        showRow();
    }
}

// The list text is the key: it is compared with m_row to see whether the paper changes, and
// ReadRow looks the row up by it. The order is store, read, show, report.
void TFrameAdminPapers::ShowPaper(int listRow)
{
    if (!cUnterlage || listRow < 0 || listRow >= ListPapers->count())
        return;
    const QString text = ListPapers->item(listRow)->text();
    // Choosing the paper already shown must not read it again, or the edits on the page would be
    // overwritten.
    if (text == m_row.Unterlagentext)
        return;
    {
        // The texts of the paper shown go first; when they cannot be stored (reported, raised in
        // the program) the list stays on that paper, whose texts the page still shows.
        const QList<QListWidgetItem *> current = ListPapers->findItems(m_row.Unterlagentext, Qt::MatchExactly);
        // No row is found when no paper is loaded, as on the first call from Fill; -1 then stands
        // for no current row.
        const int shown = current.isEmpty() ? -1 : ListPapers->row(current.first());
        // Takes effect only when StoreFields leaves by an exception: the list goes back to the old
        // paper, with signals blocked so that this does not call ShowPaper again. After a normal
        // return, dismiss disarms it.
        auto stay = qScopeGuard([this, shown] {
            const QSignalBlocker quiet(ListPapers);
            ListPapers->setCurrentRow(shown);
        });
        StoreFields();
        stay.dismiss();
    }
    TUnterlageRow row;
    QString failure;
    // 1 means the row was read and a negative value is a failure with its text in failure. With 0
    // the page is emptied without a report.
    const int found = cUnterlage->ReadRow(text, row, failure);
    // The page holds no row before a failure is reported, so that nothing of the previous paper
    // is stored under the chosen one's name.
    m_row = m_stored = found == 1 ? row : TUnterlageRow();
    showRow();
    if (found < 0)
        ReportFatal(UnitAdmin, 106, failure);
}

// Brings every field into line with m_row. It serves after loading and after a write alike:
// following a failed post, m_row is the stored row again, so the old values reappear.
void TFrameAdminPapers::showRow()
{
    MemoUnterlage->setPlainText(m_row.Unterlage);
    MemoStichtag->setPlainText(m_row.Stichtag);
    SpinEinmalDruckCn->setValue(m_row.EinmalDruckCn);
    CheckStichtag->setChecked(m_row.StichtagActive);
    SpinTag->setValue(m_row.StichtagTag);
    SpinMonat->setValue(m_row.StichtagMonat);
    SpinJahr->setValue(m_row.StichtagJahr);
    for (int row = 0; row < InfoRows; ++row)
        GridInfo->item(row, 1)->setText(m_row.Infotext[row]);
    for (int number = 0; number < 2; ++number) {
        EditDokument[number]->setText(m_row.Dokument[number]);
        // A count of 0 is shown as an empty field, not as "0".
        EditSeiten[number]->setText(m_row.DokumentSeiten[number] > 0 ? QString::number(m_row.DokumentSeiten[number]) : QString());
        EditPfad[number]->setText(m_row.DokumentPfad[number]);
    }
}

// The result is 1 also when no paper is loaded or nothing was changed. The count is compared with
// what the spin box could show, not with the raw value: a stored 0 appears as 1, qBound(1, 0, 999)
// is 1 too, so an untouched box keeps the 0; choosing 3 differs from 1 and is taken over.
int TFrameAdminPapers::StoreFields()
{
    if (!cUnterlage || m_row.Unterlagentext.isEmpty())
        return 1;
    // Starts from a copy so that info texts and attachments, which are not collected here, go into
    // the write unchanged.
    TUnterlageRow edited = m_row;
    edited.Unterlage = MemoUnterlage->toPlainText();
    edited.Stichtag = MemoStichtag->toPlainText();
    // The spin box cannot show a count of 0; the check at OK corrects such a row and names it.
    if (SpinEinmalDruckCn->value() != qBound(1, m_row.EinmalDruckCn, 999))
        edited.EinmalDruckCn = SpinEinmalDruckCn->value();
    edited.StichtagActive = CheckStichtag->isChecked();
    edited.StichtagTag = SpinTag->value();
    edited.StichtagMonat = SpinMonat->value();
    edited.StichtagJahr = SpinJahr->value();
    // Only the fields collected above can differ. Without this test, each change of paper would
    // write a row, edited or not. A new editable field must be added here as well, or its edits
    // alone would not be stored.
    if (edited.Unterlage == m_row.Unterlage && edited.Stichtag == m_row.Stichtag && edited.EinmalDruckCn == m_row.EinmalDruckCn
        && edited.StichtagActive == m_row.StichtagActive && edited.StichtagTag == m_row.StichtagTag
        && edited.StichtagMonat == m_row.StichtagMonat && edited.StichtagJahr == m_row.StichtagJahr)
        return 1;
    // post writes m_row, so the edits must be in it first; if the write fails, post takes them out
    // again.
    m_row = edited;
    return post(106) ? 1 : -1;
}

// Callers change m_row first and must have checked cUnterlage, which is used here without a test.
// m_stored moves on only after a successful write, so it can serve as the way back.
bool TFrameAdminPapers::post(int errorNumber)
{
    QString failure;
    if (cUnterlage->WriteRow(m_row, failure) == 1) {
        m_stored = m_row;
        return true;
    }
    // Back to what is stored before the report (raised in the program): nothing unwritten is
    // shown as the paper's, nor written later along with another change.
    m_row = m_stored;
    // Last step, because it may leave by an exception; m_row must already be restored by then.
    ReportFatal(UnitAdmin, errorNumber, failure);
    return false;
}

// Zero-based index into Infotext; without a current row the first one counts.
int TFrameAdminPapers::infoRow() const
{
    return GridInfo->currentRow() < 0 ? 0 : GridInfo->currentRow();
}

// Index into the attachment arrays: 1 for the second tab, otherwise 0, so also when no tab is
// current.
int TFrameAdminPapers::attachment() const
{
    return PagesAnlage->currentIndex() == 1 ? 1 : 0;
}

// The cell is changed only after the write succeeded. On failure it still shows the old name,
// which matches the m_row restored by post.
void TFrameAdminPapers::assignInfo(int kind, const QString &name, int errorNumber)
{
    m_row.Infotext[kind] = name;
    if (post(errorNumber))
        GridInfo->item(kind, 1)->setText(name);
}

// Stores the name relative to the info text folder, subfolders included. With the folder
// "D:/Info", the file "D:/Info/a/x.doc" is stored as "a/x.doc".
void TFrameAdminPapers::InfoAssign()
{
    if (!cUnterlage || m_row.Unterlagentext.isEmpty())
        return;
    const int kind = infoRow();
    const QString current = m_row.Infotext[kind];
    if (!current.isEmpty()
        && !interaction().confirm(QStringLiteral("Wollen Sie den Eintrag\r") + current + QStringLiteral("\rüberschreiben ?")))
        return;
    const QString folder = InfotextFolder();
    const QString file = interaction().chooseOpenFile(QStringLiteral("Infotext zuordnen"), folder, QStringLiteral("*") + AdminDocuments::WordExtension());
    if (file.isEmpty())
        return;
    // The closing slash keeps out neighbours with the same beginning: "D:/Information/x.doc" does
    // not start with "D:/Info/".
    const QString prefix = QDir::cleanPath(folder) + QLatin1Char('/');
    // Made absolute and cleaned so that separators and ".." parts cannot upset the comparison with
    // the prefix.
    const QString chosen = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    if (!chosen.startsWith(prefix, Qt::CaseInsensitive)) {
        interaction().error(QStringLiteral("Dokument muss im Ordner ") + folder + QStringLiteral(" liegen."));
        return;
    }
    assignInfo(kind, chosen.mid(prefix.size()), 104);
}

// The grid row is fixed before the dialog opens. An entry already there is replaced without a
// question, unlike in InfoAssign.
void TFrameAdminPapers::InfoNew()
{
    if (!cUnterlage || m_row.Unterlagentext.isEmpty())
        return;
    const int kind = infoRow();
    const std::optional<QString> name = CreateDocument(InfotextFolder());
    if (!name)
        return;
    assignInfo(kind, *name + AdminDocuments::WordExtension(), 104);
    // InfoEdit reads the name from m_row, so the assignment must come first.
    InfoEdit();
}

void TFrameAdminPapers::InfoEdit()
{
    const QString name = m_row.Infotext[infoRow()];
    if (!name.trimmed().isEmpty())
        AdminDocuments::Open(InfotextFolder(), name);
}

// Only the entry in the row is emptied, the file itself is not touched. The question is skipped
// when there is no entry.
void TFrameAdminPapers::InfoRelease()
{
    if (!cUnterlage || m_row.Unterlagentext.isEmpty())
        return;
    const int kind = infoRow();
    const QString current = m_row.Infotext[kind];
    if (!current.isEmpty()
        && !interaction().confirm(QStringLiteral("Wollen Sie den Eintrag\r") + current + QStringLiteral("\rwirklich löschen?")))
        return;
    assignInfo(kind, QString(), 105);
}

// Name, path and page count are all set in m_row before the single post, so they are written
// together or not at all.
void TFrameAdminPapers::AttachmentAssign()
{
    if (!cUnterlage || m_row.Unterlagentext.isEmpty())
        return;
    const int number = attachment();
    const QString folder = AttachmentFolder();
    const std::optional<QFileInfo> chosen = AdminDocuments::ChooseAttachment(folder);
    if (!chosen)
        return;
    const QFileInfo &info = *chosen;
    m_row.Dokument[number] = info.fileName();
    // An empty path stands for the standard attachment folder, and AttachmentEdit relies on that.
    // Only a file from another folder keeps its absolute path.
    m_row.DokumentPfad[number] = AdminDocuments::SameFolder(info.absolutePath(), folder) ? QString() : info.absolutePath();
    askPageCount(number);
    post(101);
    // Right for both outcomes: it shows the new attachment, or the stored one if post took the
    // change back.
    showRow();
}

void TFrameAdminPapers::AttachmentNew()
{
    if (!cUnterlage || m_row.Unterlagentext.isEmpty())
        return;
    const int number = attachment();
    const std::optional<QString> name = CreateDocument(AttachmentFolder());
    if (!name)
        return;
    m_row.Dokument[number] = *name + AdminDocuments::WordExtension();
    // The new document lies in the standard folder, so a path left from the previous attachment
    // must go.
    m_row.DokumentPfad[number].clear();
    askPageCount(number);
    const bool written = post(102);
    showRow();
    // Opened only when the assignment was stored; otherwise m_row names the former attachment
    // again.
    if (written)
        AttachmentEdit();
}

void TFrameAdminPapers::AttachmentEdit()
{
    const int number = attachment();
    if (m_row.Dokument[number].trimmed().isEmpty())
        return;
    const QString folder = m_row.DokumentPfad[number].isEmpty() ? AttachmentFolder() : m_row.DokumentPfad[number];
    AdminDocuments::Open(folder, m_row.Dokument[number]);
}

// Name, path and page count belong together and are cleared together; the file stays where it is.
void TFrameAdminPapers::AttachmentRelease()
{
    if (!cUnterlage || m_row.Unterlagentext.isEmpty())
        return;
    const int number = attachment();
    m_row.Dokument[number].clear();
    m_row.DokumentPfad[number].clear();
    m_row.DokumentSeiten[number] = 0;
    post(103);
    showRow();
}

// Changes m_row only; the caller has to post it afterwards. Without a document the count becomes
// 0, and without an answer it stays as it was.
void TFrameAdminPapers::askPageCount(int number)
{
    if (m_row.Dokument[number].trimmed().isEmpty()) {
        m_row.DokumentSeiten[number] = 0;
        return;
    }
    if (const std::optional<int> count = AdminDocuments::AskPageCount())
        m_row.DokumentSeiten[number] = *count;
}
