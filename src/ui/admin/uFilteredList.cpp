/*
 * Shows rows of text in a table that narrows as the user types into a filter field above each
 * column, and reports the selection in terms of the unfiltered rows. The model keeps the full rows
 * plus a list of indexes to those passing the filters, and recomputes that list inside a model
 * reset when rows or filters change. The widget translates table positions back through these
 * indexes before handing them to callers. Its filter fields stand outside the layout and are moved
 * by hand to follow the header.
 */
#include "uFilteredList.h"

#include "uReleaseLists.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFilteredListModel::TFilteredListModel(const QStringList &captions, const QSet<int> &checkColumns, QObject *parent)
    : QAbstractTableModel(parent), m_captions(captions), m_checkColumns(checkColumns), m_filters(captions.size())
{
}

// Filter texts already set stay in force for the new rows. The reset drops the view's selection
// and current cell, so row indexes fetched earlier should not be reused.
void TFilteredListModel::SetRows(const QList<QStringList> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_shown = TListFilter::Visible(m_rows, m_filters);
    endResetModel();
}

void TFilteredListModel::SetFilters(const QStringList &filters)
{
    beginResetModel();
    m_filters = filters;
    m_shown = TListFilter::Visible(m_rows, m_filters);
    endResetModel();
}

int TFilteredListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int TFilteredListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant TFilteredListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    // Goes from the shown row to the stored one: with m_shown holding 0, 3, 5, table row 1 reads
    // m_rows[3]. A row with fewer cells than there are columns yields an empty text.
    const QString text = m_rows[m_shown[index.row()]].value(index.column());
    // Check columns give no display text, only a check state, and anything but exactly "ja" counts
    // as unchecked.
    if (m_checkColumns.contains(index.column())) {
        if (role == Qt::CheckStateRole)
            return text == QLatin1String("ja") ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    return role == Qt::DisplayRole ? QVariant(text) : QVariant();
}

QVariant TFilteredListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_captions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

TFilteredList::TFilteredList(const QStringList &captions, const QSet<int> &checkColumns, bool withFilterRow, bool multiSelect,
                             QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_model = new TFilteredListModel(captions, checkColumns, this);
    m_filterRow = new QWidget(this);
    // The fields are made even when the filter row stays hidden, so SetFilter works either way.
    for (int c = 0; c < captions.size(); ++c) {
        auto *edit = new QLineEdit(m_filterRow);
        edit->setPlaceholderText(QStringLiteral("Filter"));
        connect(edit, &QLineEdit::textChanged, this, &TFilteredList::ApplyFilters);
        Filters << edit;
    }
    // With its fields in no layout, the row has no size hint to go by and takes the height of the
    // first field.
    m_filterRow->setFixedHeight(Filters.isEmpty() ? 0 : Filters.first()->sizeHint().height());
    m_filterRow->setVisible(withFilterRow);
    layout->addWidget(m_filterRow);
    View = new QTableView(this);
    View->setModel(m_model);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->verticalHeader()->hide();
    View->horizontalHeader()->setSectionsMovable(true);
    View->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(View, 1);
    LabelCount = new QLabel(this);
    layout->addWidget(LabelCount);
    connect(View, &QTableView::doubleClicked, this, &TFilteredList::rowActivated);
    QHeaderView *header = View->horizontalHeader();
    // Resizing, moving and scrolling shift the columns under the fields, so each of the three has
    // to realign them.
    connect(header, &QHeaderView::sectionResized, this, &TFilteredList::AlignFilters);
    connect(header, &QHeaderView::sectionMoved, this, &TFilteredList::AlignFilters);
    connect(View->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TFilteredList::AlignFilters);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, captions](const QPoint &at) {
        QMenu menu(this);
        for (int c = 0; c < captions.size(); ++c) {
            QAction *action = menu.addAction(captions[c]);
            action->setCheckable(true);
            // Set before toggled is connected, otherwise building the menu would already call
            // SetColumnHidden.
            action->setChecked(!View->isColumnHidden(c));
            connect(action, &QAction::toggled, this, [this, c](bool shown) { SetColumnHidden(c, !shown); });
        }
        menu.exec(View->horizontalHeader()->mapToGlobal(at));
    });
    // Fills the count label for the still empty list, so model and label must exist by now.
    ApplyFilters();
}

void TFilteredList::SetRows(const QList<QStringList> &rows)
{
    m_model->SetRows(rows);
    LabelCount->setText(TListFilter::CountText(int(m_model->Shown().size()), m_model->Total()));
    AlignFilters();
}

void TFilteredList::ApplyFilters()
{
    QStringList texts;
    for (QLineEdit *edit : Filters)
        texts << edit->text();
    m_model->SetFilters(texts);
    LabelCount->setText(TListFilter::CountText(int(m_model->Shown().size()), m_model->Total()));
}

void TFilteredList::AlignFilters()
{
    QHeaderView *header = View->horizontalHeader();
    const int left = View->frameWidth() + (View->verticalHeader()->isVisible() ? View->verticalHeader()->width() : 0);
    for (int c = 0; c < Filters.size(); ++c) {
        Filters[c]->setVisible(!header->isSectionHidden(c));
        // Section positions count from the viewport and already include scrolling and column
        // order; `left` adds the frame. With a frame of 1 and a section at 120 the field starts at
        // 121.
        Filters[c]->setGeometry(left + header->sectionViewportPosition(c), 0, header->sectionSize(c), m_filterRow->height());
    }
}

void TFilteredList::SetFilter(int column, const QString &text)
{
    // A changed text fires textChanged, which runs ApplyFilters. The column must be one that has a
    // field.
    Filters.value(column)->setText(text);
}

void TFilteredList::SetColumnHidden(int column, bool hidden)
{
    View->setColumnHidden(column, hidden);
    AlignFilters();
}

int TFilteredList::CurrentRow() const
{
    const QModelIndex current = View->currentIndex();
    return current.isValid() ? m_model->RowOf(current.row()) : -1;
}

QList<int> TFilteredList::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : View->selectionModel()->selectedRows())
        rows << m_model->RowOf(index.row());
    // The selection model promises no order, so sorting puts the indexes back into the order of
    // the stored rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> TFilteredList::ShownColumns() const
{
    QList<int> columns;
    const QHeaderView *header = View->horizontalHeader();
    // Walks the visual positions and looks up the column at each: with column 2 dragged to the
    // front of 0, 1, 2 and column 1 hidden, the result is 2, 0.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!header->isSectionHidden(c))
            columns << c;
    }
    return columns;
}

void AddListToolButtons(QWidget *owner, QHBoxLayout *bar, std::initializer_list<TListToolButton> buttons)
{
    for (const TListToolButton &b : buttons) {
        *b.button = new QToolButton(owner);
        (*b.button)->setIcon(owner->style()->standardIcon(b.icon));
        (*b.button)->setToolTip(QString::fromUtf8(b.tip));
        // The connection keeps its own copy of the action, so the temporary button list may go
        // once this returns.
        QObject::connect(*b.button, &QToolButton::clicked, owner, b.action);
        bar->addWidget(*b.button);
    }
}
