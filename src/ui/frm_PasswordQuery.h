#pragma once

#include <QDialog>

class QLineEdit;

// A new password typed twice ("Passwort", or the caption set); the options dialog sets the
// system password with it.
class Tfrm_PasswordQuery : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_PasswordQuery(QWidget *parent = nullptr);
    void SetFormCaption(const QString &caption) { setWindowTitle(caption); }
    // OK: closes when both texts are given and equal, else shows why and stays open.
    void Validate();
    QString GetPassword() const;

    QLineEdit *EditPassword = nullptr;
    QLineEdit *EditPasswordRepeat = nullptr;
};
