#pragma once

#include "uAdminSettings.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

// The page "Maileinstellungen" of the administration: the mail server, the standard recipient and
// the allowed domains (stored with the dialog), the senders (stored at once), the mail log and
// "Testmail", which sends with the values on screen without storing them.
class TFrameAdminMail : public QWidget {
    Q_OBJECT
public:
    explicit TFrameAdminMail(QWidget *parent = nullptr);

    void DataToGui(const TAdminSettings::Mail &mail);
    void GuiToData(TAdminSettings::Mail &mail) const;
    // The addresses of the senders' grid.
    QStringList Senders() const;

    void FillUsers();
    void UserAdd();
    void UserEdit();
    void UserDelete();
    void DomainAdd();
    void DomainRemove();
    void ShowMailLog();
    void SendTestMail();
    // Every control of MailControls follows "Mailserverfunktionalität aktivieren"; user name and
    // password also need "Mailserver erfordert Authentifizierung".
    void UpdateMailEnabled();

    QCheckBox *CheckMailActive = nullptr;
    QLineEdit *EditMailServer = nullptr;
    QLineEdit *EditMailPort = nullptr;
    QCheckBox *CheckMailAuth = nullptr;
    QCheckBox *CheckMailTLS = nullptr;
    QLineEdit *EditMailUser = nullptr;
    QLineEdit *EditMailPassword = nullptr;
    QLineEdit *EditMailTo = nullptr;
    QListWidget *ListDomains = nullptr;
    QTableWidget *GridUsers = nullptr;
    // The controls that need the mail server; the dialog adds those of other pages.
    QList<QWidget *> MailControls;
};
