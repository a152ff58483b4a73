#pragma once

#include <QDialog>

class QLineEdit;

// "Dokumentsuche": one of recipient name, letter number or person number.
class TFormDokSuche : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 52200;
    explicit TFormDokSuche(QWidget *parent = nullptr);

    QLineEdit *EditEmpfaenger = nullptr;
    QLineEdit *EditDokumentID = nullptr;
    QLineEdit *EditPersonennummer = nullptr;
};
