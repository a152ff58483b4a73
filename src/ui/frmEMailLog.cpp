/*
 * Fills a table with the logged mails and opens a second, read-only window for the send protocol
 * of one of them. LoadRows copies the log into xRows and builds the grid from it in the same
 * order, so a grid row number is also an index into xRows, which CanShowError and ProtocolOf rely
 * on. The context menu and the double click both end in ShowProtocol.
 */
#include "frmEMailLog.h"

#include "clsEMailLog.h"
#include "clsSMTPLog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TFrm_SMTPProtokoll::TFrm_SMTPProtokoll(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SMTPProtokoll"));
    setWindowTitle(QStringLiteral("SMTP-Protokoll"));
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    layout->addWidget(buttons);
    resize(640, 480);
}

QString TFrm_SMTPProtokoll::GetProtocol() const
{
    return Memo->toPlainText();
}

void TFrm_SMTPProtokoll::SetProtocol(const QString &text)
{
    Memo->setPlainText(text);
}

TFormEMailLog::TFormEMailLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEMailLog"));
    setWindowTitle(QStringLiteral("Mail-Protokoll"));
    Grid = new QTableWidget(this);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    const QStringList headers = TEMailLogView::Headers();
    const QList<int> widths = TEMailLogView::Widths();
    Grid->setColumnCount(int(headers.size()));
    Grid->setHorizontalHeaderLabels(headers);
    // The columns must exist before they get a width, so the count is set from the headers first.
    for (int i = 0; i < widths.size(); ++i)
        Grid->setColumnWidth(i, widths[i]);
    Grid->verticalHeader()->hide();

    auto *tabs = new QTabWidget(this);
    tabs->addTab(Grid, QStringLiteral("EMail-Protokoll "));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    ActionFehler = new QAction(QStringLiteral("Fehler anzeigen"), this);
    connect(ActionFehler, &QAction::triggered, this, [this] { ShowProtocol(Grid->currentRow()); });
    connect(Grid, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // rowAt gives -1 below the last row. The selection then stays as it was, but
        // CanShowError(-1) disables the action, so the menu cannot act on a row the user did not
        // click. On a real row, selectRow also makes it the current one, which ActionFehler reads.
        const int row = Grid->rowAt(pos.y());
        if (row >= 0)
            Grid->selectRow(row);
        ActionFehler->setEnabled(CanShowError(row));
        QMenu menu(this);
        menu.addAction(ActionFehler);
        menu.exec(Grid->viewport()->mapToGlobal(pos));
    });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ShowProtocol(row); });
    resize(1100, 600);
    LoadRows();
}

void TFormEMailLog::LoadRows()
{
    // Without a log the list is empty and so is the grid. Later lookups use this copy, so rows and
    // protocols stay matched until the next LoadRows.
    xRows = cEMailLog ? TEMailLogView::Rows(*cEMailLog) : QList<TEMailLogRow>();
    Grid->setRowCount(int(xRows.size()));
    for (int r = 0; r < xRows.size(); ++r) {
        for (int c = 0; c < xRows[r].Cells.size(); ++c) {
            auto *item = new QTableWidgetItem(xRows[r].Cells[c]);
            if (xRows[r].Failed()) {
                item->setBackground(Qt::red);
                item->setForeground(Qt::white);
            }
            // The table takes ownership of the item and deletes the one it replaces, so LoadRows
            // can run repeatedly.
            Grid->setItem(r, c, item);
        }
    }
}

bool TFormEMailLog::CanShowError(int row) const
{
    return row >= 0 && row < xRows.size() && xRows[row].Failed();
}

QString TFormEMailLog::ProtocolOf(int row) const
{
    // Row -1 arrives here when the action runs with no current row.
    if (row < 0 || row >= xRows.size() || !cSMTPLog)
        return {};
    return TEMailLogView::ProtocolText(xRows[row], *cSMTPLog);
}

void TFormEMailLog::ShowProtocol(int row)
{
    const QString text = ProtocolOf(row);
    // A double click comes here without asking CanShowError, so the empty text is what keeps the
    // window shut.
    if (text.isEmpty())
        return;
    TFrm_SMTPProtokoll protocol(this);
    protocol.SetProtocol(text);
    protocol.exec();
}
