#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// "Admin-Passwort": sets a new administrator password and the import block.
class TFormAdminPassChange : public QDialog {
    Q_OBJECT
public:
    explicit TFormAdminPassChange(QWidget *parent = nullptr);
    // OK: stores and closes, or shows what is wrong and stays open.
    void OnOk();

    QLineEdit *EditPassword1 = nullptr;
    QLineEdit *EditPassword2 = nullptr;
    QCheckBox *CheckBlockImport = nullptr;
};
