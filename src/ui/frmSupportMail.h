#pragma once

#include "uSupportMail.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// "Supportmail": the user's request to the support with the last errors. Results: 1 sent,
// 3 failed, 2 cancelled.
class TFormSupportMail : public QDialog {
    Q_OBJECT
public:
    explicit TFormSupportMail(QWidget *parent = nullptr);

    // What the controls hold.
    TSupportMailRequest Request() const;
    // OK: sends and closes with 1, or 3 after any failure.
    void SendAndClose();

    QPlainTextEdit *MemoZusatz = nullptr;
    QRadioButton *RadioMail = nullptr;
    QRadioButton *RadioTelefon = nullptr;
    QLineEdit *EditTelefon = nullptr;
    QComboBox *ComboDringlichkeit = nullptr;
    QPlainTextEdit *MemoFehler = nullptr;
};
