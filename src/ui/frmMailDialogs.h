#pragma once

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// "Ergebnis E-Mail Validierung": the log of an address validation, to read and to save.
class TFrmEMailValidateLog : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEMailValidateLog(QWidget *parent = nullptr);
    // A non-empty caption replaces the window's.
    void DataToGui(const QString &log, const QString &caption = QString());
    // Asks for a text file and writes the log into it; false when cancelled or not written.
    bool Save();

    QPlainTextEdit *Memo = nullptr;
};

enum TShowMode { mAppend = 0, mEdit = 1 };

// "Mail-Benutzer": one sender user and address. It checks nothing itself.
class TFormMailUser : public QDialog {
    Q_OBJECT
public:
    explicit TFormMailUser(QWidget *parent = nullptr);
    void Prepare(TShowMode mode, const QString &user, const QString &address);
    int MyShowModal(TShowMode mode, QString &user, QString &address);

    QLineEdit *EditUser = nullptr;
    QLineEdit *EditMail = nullptr;
};

// "Mail-Domäne  anlegen": shown again until the domain is valid or the user cancels.
class TFormDomainAdd : public QDialog {
    Q_OBJECT
public:
    explicit TFormDomainAdd(QWidget *parent = nullptr);
    // The entered domain without blanks around it, or empty when cancelled.
    QString MyShowModal(QString &domain);
    // The domain as it is stored: blanks around it would keep it from ever matching.
    QString Domain() const;
    // OK: refuses an invalid text with its message and keeps the dialog open.
    void CheckAndAccept();

    QLineEdit *EditDomain = nullptr;
};

// The adviser-mail settings of the module dialog: subject, body, the address check and options.
class TFrameMailtext : public QWidget {
    Q_OBJECT
public:
    explicit TFrameMailtext(QWidget *parent = nullptr);
    int DataLoad(bool full, bool direct);
    int DataSave();
    bool Validate();
    void ChangeStateMail(bool enabled);
    // "Prüfen": the advisers without a usable address.
    void DoTestMailAddi();
    bool IsDatumUsed() const;

    QLineEdit *EditMailSubject = nullptr;
    QPlainTextEdit *MemoMailBody = nullptr;
    QPlainTextEdit *MemoMailTest = nullptr;
    QCheckBox *cbSendEMail1 = nullptr;
    QCheckBox *cbSendEMail2 = nullptr;
    QCheckBox *cbMitarbeiterListe = nullptr;
    QCheckBox *cbDokumenteMitSenden = nullptr;
};
