#pragma once

#include "MailServerSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

class TSBIni;
class TclsEMailUser;
class TclsMailModul;

namespace kelmirad {
class Interaction;
}

// The settings of "Administrative Aufgaben", one group per page: read when the dialog opens,
// written together in a fixed order when it is confirmed. Load and Save are the only places that
// know the settings' keys in table Ini.
class TAdminSettings {
public:
    // "Grundeinstellungen"
    struct Basics {
        QString spkName;
        bool briefChangeErlaubt = false;
        bool splitEMail = false;
        bool checkOld = false;
        int daysOld = 0;
        QString pgmStart;
        QString pgmEnde;
        // Stored without one trailing separator.
        QString folderVorlage;
        QString folderArchiv;
        QString supportPhone;
        bool supportAllow = false;
        // 0 abort, 1 warn, 2 redirect to the default.
        int missingAdv = 0;
        // 0 PDF, 1 HTML.
        int helpFormat = 0;
        bool briefeAlsPDF = false;
    };
    // "Variablen"
    struct Variables {
        QString dateFmt;
        QString dateName[3];
        bool isVariable1 = false;
        // "Variable 1" to "Variable 5".
        QString variable[5];
        bool blockFirma = false;
    };
    // "Mitarbeiterdaten"
    struct Staff {
        QString gstImport;
        QString berImport;
        bool autoImport = false;
        bool beraterVomHost = false;
        bool hasSBData = false;
    };
    // "Maileinstellungen"
    struct Mail {
        // As they are typed; the password plain (stored scrambled).
        kelmirad::MailServerSettings::Entries server;
        QString mailTo;
        QStringList targetDomains;

        // With the mail server switched on, the standard recipient and every sender must pass the
        // address check against the domain list held here. Empty when they do, else the message;
        // `recipientFailed` tells which of the two failed.
        QString Refusal(const QStringList &senders, bool &recipientFailed) const;
    };
    // "Listen"
    struct Lists {
        // The target formats of the seven lists in the order of the page (0 PDF, 1 Excel).
        int format[7] = {};
        bool printBeraterlisteEmpf = false;
        bool printBeraterlisteKD = false;
    };
    // "Versandoptimierung "
    struct Shipping {
        bool isDuplex = false;
    };
    // The hidden page "Office": the file extensions, stored with a leading ".".
    struct Office {
        QString wordExt;
        QString excelExt;
    };

    // Every key the dialog edits, in the order they are written.
    static const QList<int> &SaveOrder();

    // A folder as it is stored: one trailing separator less ("a/" -> "a", "a//" -> "a/").
    static QString StoredFolder(const QString &folder);
    // A file extension as it is stored: with a leading "." ("docx" -> ".docx"); empty stays empty.
    static QString StoredExtension(const QString &extension);

    void Load(TSBIni &ini);
    // Writes every setting in SaveOrder, all or none: 1, or -1 when a write failed. A failed write
    // (also one whose report raises) takes back the writes before it, in the table and in memory.
    int Save(TSBIni &ini) const;

    Basics basics;
    Variables variables;
    Staff staff;
    Mail mail;
    Lists lists;
    Shipping shipping;
    Office office;
};

// "Testmail": a short mail from the current user through the mail server on screen, which need
// not be stored yet.
class TAdminTestMail {
public:
    // Sends it to the standard recipient, or to the user's own address when that is blank. False
    // with the message shown when the user has no sender address or the recipient is refused by
    // the domain list; otherwise the mail went out or failed, and `log` holds the mail class's send
    // log either way.
    static bool Send(TclsMailModul &mail, TclsEMailUser &users, const TAdminSettings::Mail &settings, kelmirad::Interaction &ui,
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
