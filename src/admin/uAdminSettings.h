#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class TSBIni;
class TclsEMailUser;
class TclsMailModul;

namespace kelmirad {
class Interaction;
}

// The settings of "Administrative Aufgaben" by their key in table Ini: read when the dialog
// opens, written together in a fixed order when it is confirmed. Texts are QString, switches
// bool, numbers int, the domain list a QStringList; the mail server password is held plain.
class TAdminSettings {
public:
    // Every key the dialog edits, in the order they are written.
    static const QList<int> &SaveOrder();

    // A folder as it is stored: one trailing separator less ("a/" -> "a", "a//" -> "a/").
    static QString StoredFolder(const QString &folder);
    // A file extension as it is stored: with a leading "." ("docx" -> ".docx"); empty stays empty.
    static QString StoredExtension(const QString &extension);

    void Load(TSBIni &ini);
    // Writes every key in SaveOrder; 1, or -1 when a write failed (the rest is still written).
    int Save(TSBIni &ini) const;

    // With the mail server switched on, the standard recipient and every sender must pass the
    // address check against the domain list held here. Empty when they do, else the message;
    // `recipientFailed` tells which of the two failed.
    QString MailRefusal(const QStringList &senders, bool &recipientFailed) const;

    QVariant value(int key) const { return m_values.value(key); }
    void set(int key, const QVariant &value) { m_values[key] = value; }

private:
    QMap<int, QVariant> m_values;
};

// "Testmail": a short mail from the current user through the stored mail settings.
class TAdminTestMail {
public:
    // Sends it to `recipient`, or to the user's own address when that is blank. False with the
    // message shown when the user has no sender address or the recipient is refused; otherwise
    // the mail went out or failed, and `log` holds the mail class's send log either way.
    static bool Send(TclsMailModul &mail, TclsEMailUser &users, const QString &recipient, kelmirad::Interaction &ui,
                     QString &log);
};

class TVorlage;

// "Importieren" of a template file: the template is named after the file (upper case, without
// extension). A file outside the template folder is copied in, never over an existing file of
// that name; the template is inventoried from the file that lies in the template folder.
class TAdminTemplateImport {
public:
    // Whether the file lies directly in the folder, both compared as canonical paths.
    static bool LiesIn(const QString &file, const QString &folder);
    // The template's number, or -1 after the message. An existing file of the name is named
    // in an information and kept.
    static int Import(TVorlage &vorlagen, const QString &file, const QString &folder, kelmirad::Interaction &ui);
};

// The domain a new mail sender brings into the allowed list: the part after "@" of a valid
// address whose domain the list lacks (ignoring case); empty otherwise.
QString AdminDomainToAdd(const QString &address, const QStringList &domains);
