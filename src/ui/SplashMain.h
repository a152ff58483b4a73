#pragma once

#include "SplashScreen.h"

#include <QWidget>

class QLabel;
class QProgressBar;

// The start-up splash: the program's name, a column of status items and a progress bar.
class SplashMain : public QWidget, public kelmirad::SplashScreen {
    Q_OBJECT
public:
    static constexpr int ItemCount = 9;

    explicit SplashMain(QWidget *parent = nullptr);
    void setItem(int index, const QString &text, bool visible) override;
    void hideItem(int index) override;
    void setProgressRange(int maximum, int step) override;
    void advance(double by) override;
    QString itemText(int index) const;

private:
    QLabel *m_items[ItemCount];
    QProgressBar *m_bar;
    double m_value = 0;
};
