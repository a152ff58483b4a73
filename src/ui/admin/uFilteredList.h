#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

// The tool buttons of a list window ("Neu", "Bearbeiten", "Löschen" ...): each made with its icon
// and tip, stored in `button`, doing `action` when clicked and placed into `bar`.
struct TListToolButton {
    QStyle::StandardPixmap icon;
    const char *tip;
    QToolButton **button;
    std::function<void()> action;
};
void AddListToolButtons(QWidget *owner, QHBoxLayout *bar, std::initializer_list<TListToolButton> buttons);

// The rows of a list as texts, the shown ones by the filter row; columns named in `checkColumns`
// hold "ja"/"nein" and show as check boxes.
class TFilteredListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TFilteredListModel(const QStringList &captions, const QSet<int> &checkColumns, QObject *parent = nullptr);

    void SetRows(const QList<QStringList> &rows);
    void SetFilters(const QStringList &filters);
    // The index into the rows of a shown row.
    int RowOf(int shownRow) const { return m_shown.value(shownRow, -1); }
    const QList<int> &Shown() const { return m_shown; }
    int Total() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_captions;
    QSet<int> m_checkColumns;
    QList<QStringList> m_rows;
    QStringList m_filters;
    QList<int> m_shown;
};

// A read-only list with an optional filter row above it (applied at each keystroke), columns the
// user may hide from the header's menu and the count "n (von m) Datensätze" below it.
class TFilteredList : public QWidget {
    Q_OBJECT
public:
    TFilteredList(const QStringList &captions, const QSet<int> &checkColumns, bool withFilterRow, bool multiSelect,
                  QWidget *parent = nullptr);

    void SetRows(const QList<QStringList> &rows);
    // Indexes into the rows: the current one (-1 for none), the selected ones, the shown ones.
    int CurrentRow() const;
    QList<int> SelectedRows() const;
    const QList<int> &ShownRows() const { return m_model->Shown(); }
    // The columns not hidden, in their shown order.
    QList<int> ShownColumns() const;
    void SetFilter(int column, const QString &text);
    void SetColumnHidden(int column, bool hidden);

    QTableView *View = nullptr;
    QLabel *LabelCount = nullptr;
    QList<QLineEdit *> Filters;

signals:
    void rowActivated();

private:
    void ApplyFilters();
    void AlignFilters();

    TFilteredListModel *m_model = nullptr;
    QWidget *m_filterRow = nullptr;
};
