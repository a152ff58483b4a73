#pragma once

#include <QWidget>

class QAction;
class QStackedWidget;
class QTabBar;
class QToolButton;

// A ribbon: page tabs with a help button, each page a row of captioned groups of tool buttons
// (icon above text). A double-click on a page tab collapses the pages to their tabs and
// expands them again.
class TRibbon : public QWidget {
    Q_OBJECT
public:
    explicit TRibbon(QWidget *parent = nullptr);

    int addPage(const QString &caption);
    // The group's index on its page.
    int addGroup(int page, const QString &caption);
    // The button's text is the action's caption broken at its blanks.
    QToolButton *addAction(int page, int group, QAction *action);

    int pageCount() const;
    int currentPage() const;
    void setCurrentPage(int page);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QTabBar *tabBar() const { return m_tabs; }
    QWidget *page(int index) const;
    QToolButton *helpButton() const { return m_help; }

    static QString buttonText(const QString &caption);

signals:
    void currentPageChanged(int page);
    void expandedChanged(bool expanded);
    void helpRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTabBar *m_tabs;
    QToolButton *m_help;
    QStackedWidget *m_pages;
    bool m_expanded = true;
};
