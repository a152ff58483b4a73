#pragma once

#include "uDataCenter.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// "Adresse": the printed address, the two letter salutations and the three mail addresses of a
// recipient. OK checks the mail addresses and keeps the dialog open on a bad one.
class TFrm_AdresseEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_AdresseEdit(QWidget *parent = nullptr);

    void DataToGui(const TAdresseEditData &data);
    TAdresseEditData GuiToData() const;
    // The OK handler: true when the dialog may close.
    bool CheckInput();

    QPlainTextEdit *MemoAdresse = nullptr;
    QLineEdit *EditAnrede1 = nullptr;
    QLineEdit *EditAnrede2 = nullptr;
    QLineEdit *EditMailAn = nullptr;
    QLineEdit *EditMailCC = nullptr;
    QLineEdit *EditMailBCC = nullptr;
};
