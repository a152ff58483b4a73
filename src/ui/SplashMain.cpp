/*
 * Shows start-up progress as a fixed column of labels above a bar. The constructor creates all
 * labels hidden; setItem fills and shows them one by one. setProgressRange resets the bar, and
 * advance then moves it on.
 */
#include "SplashMain.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

SplashMain::SplashMain(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashMain"));
    setStyleSheet(QStringLiteral("#SplashMain { background: #1f4e79; } QLabel { color: white; }"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("<h1>Kelmirad</h1>"), this);
    layout->addWidget(title);
    for (int i = 0; i < ItemCount; ++i) {
        m_items[i] = new QLabel(this);
        m_items[i]->setTextFormat(Qt::RichText);
        m_items[i]->hide();
        layout->addWidget(m_items[i]);
    }
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    // A long line (a table name with its database) widens the splash instead of being cut off.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    resize(420, 320);
}

void SplashMain::setItem(int index, const QString &text, bool visible)
{
    if (index < 0 || index >= ItemCount)
        return;
    m_items[index]->setText(text);
    m_items[index]->setVisible(visible);
    // Lets the splash repaint while the caller keeps the GUI thread busy; user input is held back
    // so that no click or key acts in between.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SplashMain::hideItem(int index)
{
    if (index >= 0 && index < ItemCount)
        m_items[index]->hide();
}

void SplashMain::setProgressRange(int maximum, int)
{
    m_bar->setRange(0, maximum);
    m_value = 0;
    m_bar->setValue(0);
}

void SplashMain::advance(double by)
{
    // The sum is kept as a double because the bar takes whole numbers: three steps of 0.4 show 1,
    // while truncating each step would stay at 0.
    m_value += by;
    m_bar->setValue(int(m_value));
}

QString SplashMain::itemText(int index) const
{
    return index >= 0 && index < ItemCount ? m_items[index]->text() : QString();
}
