#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The masked password prompt of the password checks ("Passwort-Dialog", "Passwort"); in
// preset mode it starts with a suggested password.
class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget *parent = nullptr, const QString &caption = QStringLiteral("Passwort-Dialog"));
    void SetPasswordQueryCaption(const QString &text);
    void SetPreset(const QString &password);
    QString GetPassword() const;

    QLabel *lblPasswordCaption = nullptr;
    QLineEdit *edtPassword = nullptr;
};
