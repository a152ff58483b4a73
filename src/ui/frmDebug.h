#pragma once

#include <QDialog>

class QLabel;

// "DEBUG-Mode": shows one step's text until the user goes on.
class TFormDebug : public QDialog {
    Q_OBJECT
public:
    explicit TFormDebug(QWidget *parent = nullptr);
    int ShowModal(const QString &text);
    // Sets the text without showing the window.
    void SetText(const QString &text);

    QLabel *LabelText = nullptr;
};
