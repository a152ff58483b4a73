/*
 * Builds a ribbon from a tab bar and a widget stack whose indexes run in parallel: a page is added
 * to both, and a tab change switches the stack and is then reported to listeners. Groups are found
 * again by an object name made of page and group index, so a page must exist before its groups and
 * a group before its buttons. Collapsing hides only the stack; the tabs stay usable.
 */
#include "uRibbon.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Dynamic property on a page widget that counts its groups; while unset it reads as 0, which makes
// the first group's index 0.
const char *const GroupsProperty = "ribbonGroups";

} // namespace

TRibbon::TRibbon(QWidget *parent)
    : QWidget(parent), m_tabs(new QTabBar(this)), m_help(new QToolButton(this)), m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("Ribbon"));
    m_tabs->setObjectName(QStringLiteral("RibbonTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->installEventFilter(this);
    m_help->setObjectName(QStringLiteral("RibbonHelp"));
    m_help->setIcon(QIcon(QStringLiteral(":/icons/help.png")));
    m_help->setToolTip(QStringLiteral("Hilfe"));
    m_help->setAutoRaise(true);
    m_pages->setObjectName(QStringLiteral("RibbonPages"));
    m_pages->setFrameShape(QFrame::StyledPanel);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_tabs);
    top->addStretch(1);
    top->addWidget(m_help);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_pages);
    // The fixed vertical policy ties the height to the size hint, so hiding the pages really
    // shrinks the ribbon.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        emit currentPageChanged(index);
    });
    connect(m_help, &QToolButton::clicked, this, &TRibbon::helpRequested);
}

int TRibbon::addPage(const QString &caption)
{
    auto *page = new QWidget(m_pages);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    // This stretch stays the last item of the row; groups are inserted before it and so keep to
    // the left.
    row->addStretch(1);
    // The stack gets the page before the tab bar does: the first tab becomes current at once, and
    // the currentChanged handler then needs page 0 in the stack.
    m_pages->addWidget(page);
    return m_tabs->addTab(caption);
}

int TRibbon::addGroup(int pageIndex, const QString &caption)
{
    QWidget *target = page(pageIndex);
    auto *row = static_cast<QHBoxLayout *>(target->layout());
    const int index = target->property(GroupsProperty).toInt();
    // Every group but the first gets a line before it. For the second group the row holds group
    // and stretch, count 2: the line goes in at 1, the count becomes 3, the group goes in at 2 and
    // the stretch ends at 3.
    if (index > 0) {
        auto *line = new QFrame(target);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        row->insertWidget(row->count() - 1, line);
    }
    auto *group = new QWidget(target);
    group->setObjectName(QStringLiteral("RibbonGroup_%1_%2").arg(pageIndex).arg(index));
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    column->addLayout(buttons);
    auto *label = new QLabel(caption, group);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    column->addWidget(label);
    row->insertWidget(row->count() - 1, group);
    target->setProperty(GroupsProperty, index + 1);
    return index;
}

QString TRibbon::buttonText(const QString &caption)
{
    // simplified() trims the ends and joins runs of blanks, so no empty lines arise: " Aktion
    // laden " becomes "Aktion" above "laden".
    return caption.simplified().replace(QLatin1Char(' '), QLatin1Char('\n'));
}

QToolButton *TRibbon::addAction(int pageIndex, int group, QAction *action)
{
    auto *groupWidget = page(pageIndex)->findChild<QWidget *>(QStringLiteral("RibbonGroup_%1_%2").arg(pageIndex).arg(group));
    // Item 0 of the group's column is the button row, which addGroup adds before the caption
    // label.
    auto *buttons = static_cast<QHBoxLayout *>(groupWidget->layout()->itemAt(0)->layout());
    auto *button = new QToolButton(groupWidget);
    // A tool button takes its text from the default action's icon text; setting that leaves the
    // action's own text unbroken for menus.
    action->setIconText(buttonText(action->text()));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    button->setMinimumWidth(56);
    buttons->addWidget(button, 0, Qt::AlignTop);
    return button;
}

int TRibbon::pageCount() const
{
    return m_tabs->count();
}

int TRibbon::currentPage() const
{
    return m_tabs->currentIndex();
}

void TRibbon::setCurrentPage(int index)
{
    m_tabs->setCurrentIndex(index);
}

QWidget *TRibbon::page(int index) const
{
    return m_pages->widget(index);
}

void TRibbon::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    // Stored before the signal goes out, so a listener that asks isExpanded() gets the new state.
    m_expanded = expanded;
    m_pages->setVisible(expanded);
    // The window gives the room of the pages to what lies below.
    layout()->activate();
    updateGeometry();
    emit expandedChanged(expanded);
}

bool TRibbon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabs && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // tabAt() gives -1 beside the tabs, so a double-click there goes on to the base class and
        // collapses nothing.
        if (m_tabs->tabAt(mouse->position().toPoint()) >= 0) {
            setExpanded(!m_expanded);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
