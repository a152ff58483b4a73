#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

// "Profil": asks for a profile name, for a new profile or to save under.
class TFormDCProfil : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Neu, Speichern };

    TFormDCProfil(Mode mode, const QStringList &profiles, const QString &lastProfil, QWidget *parent = nullptr);
    QString ProfilName() const;
    // The OK handler: true when the dialog may close.
    bool CheckInput();

    QListWidget *ListProfile = nullptr;
    QLineEdit *EditName = nullptr;
    QPushButton *ButtonOK = nullptr;
};
