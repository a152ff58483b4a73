#pragma once

#include <QDialog>

class QLabel;

// "Info": the program's version and build date.
class TFormInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget *parent = nullptr);
    int MyShowModal() { return exec(); }

    QLabel *LabelVersion = nullptr;
    QLabel *LabelBuild = nullptr;
};
