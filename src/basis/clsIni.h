#pragma once

#include "MailServerSettings.h"
#include "clsIniBase.h"

#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace kelmirad {
class RecordSet;
}

// The settings of table Ini by topic; each field is one setting owned by TSBIni.
struct TBaseSettings {
    TSBSingleIni *xPasswordAdmin = nullptr;
    TSBSingleIni *xBlockImport = nullptr;
    TSBSingleIni *xBeraterVomHost = nullptr;
    TSBSingleIni *xSpkName = nullptr;
    TSBSingleIni *xBriefChangeErlaubt = nullptr;
    TSBSingleIni *xFolderVorlage = nullptr;
    TSBSingleIni *xFolderArchiv = nullptr;
    TSBSingleIni *xPrintBeraterlisteEmpf = nullptr;
    TSBSingleIni *xPrintBeraterlisteKD = nullptr;
    TSBSingleIni *xCheckOld = nullptr;
    TSBSingleIni *xDaysOld = nullptr;
    TSBSingleIni *xBlockFirma = nullptr;
    TSBSingleIni *xMissingAdv = nullptr;
    TSBSingleIni *xIsVariable1 = nullptr;
    TSBSingleIni *xVariable1 = nullptr;
    TSBSingleIni *xVariable2 = nullptr;
    TSBSingleIni *xVariable3 = nullptr;
    TSBSingleIni *xVariable4 = nullptr;
    TSBSingleIni *xVariable5 = nullptr;
    TSBSingleIni *xDateFmt = nullptr;
    TSBSingleIni *xdateName1 = nullptr;
    TSBSingleIni *xdateName2 = nullptr;
    TSBSingleIni *xdateName3 = nullptr;
    TSBSingleIni *xLastBerImport = nullptr;
    TSBSingleIni *xSplitEMail = nullptr;
    TSBSingleIni *xBriefeAlsPDF = nullptr;
    TSBSingleIni *xHelpFormat = nullptr;
    TSBSingleIni *xLstDstUnterlagen = nullptr;
    TSBSingleIni *xLstDstBeraterRouting = nullptr;
    TSBSingleIni *xLstDstBeraterListe = nullptr;
    TSBSingleIni *xLstDstBeraterListeKD = nullptr;
    TSBSingleIni *xLstDstSBListe = nullptr;
    TSBSingleIni *xLstDstSBListeKD = nullptr;
    TSBSingleIni *xLstDstSteuerberater = nullptr;
};

struct TBeraterImportSettings {
    TSBSingleIni *xAutoImport = nullptr;
    TSBSingleIni *xGSTImport = nullptr;
    TSBSingleIni *xBerImport = nullptr;
};

struct TBeraterSettings {
    TSBSingleIni *xHasSBData = nullptr;
};

struct TPgmSettings {
    TSBSingleIni *xPgmStart = nullptr;
    TSBSingleIni *xPgmEnde = nullptr;
};

struct TSupportSettings {
    TSBSingleIni *xSupportAllow = nullptr;
    TSBSingleIni *xSupportPhone = nullptr;
    TSBSingleIni *xTargetMail = nullptr;
    TSBSingleIni *xTargetDomain = nullptr;
};

struct TMailSettings {
    TSBSingleIni *xMailServerActive = nullptr;
    TSBSingleIni *xMailSummary = nullptr;
    TSBSingleIni *xMailServer = nullptr;
    TSBSingleIni *xMailServerUsesAuth = nullptr;
    TSBSingleIni *xMailServerUsesTLS = nullptr;
    TSBSingleIni *xMailServerUser = nullptr;
    TSBSingleIni *xMailServerPass = nullptr;
    TSBSingleIni *xMailTo = nullptr;
    TSBSingleIni *xTargetDomains = nullptr;
    TSBSingleIni *xMailSrvPort = nullptr;

    // The mail server as these settings and the CA file of "Settings.ini" give it, the password
    // plain: what the program sends through and what its checks of the switch read. A stored
    // password that cannot be unscrambled comes back empty, with `passwordReadable` false.
    kelmirad::MailServerSettings MailServer(bool *passwordReadable = nullptr) const;
    // The password is stored scrambled; an empty one stays empty. Nothing for a stored text that
    // cannot be unscrambled.
    static std::optional<QString> PlainPassword(const QString &stored);
    static QString StoredPassword(const QString &plain);
};

struct TPapKatSettings {
    TSBSingleIni *xIsDuplex = nullptr;
};

struct TMailModulSettings {
    TSBSingleIni *xMailMitBerListe = nullptr;
    TSBSingleIni *xMailSubject = nullptr;
    TSBSingleIni *xMailBody = nullptr;
    TSBSingleIni *xKundenMailSubject = nullptr;
    TSBSingleIni *xKundenMailAbsender = nullptr;
    TSBSingleIni *xBeraterMailAbsender = nullptr;
    TSBSingleIni *xKundenMailBody = nullptr;
    TSBSingleIni *xModulActive = nullptr;
    TSBSingleIni *xDays = nullptr;
    TSBSingleIni *xDokumente = nullptr;
    TSBSingleIni *xSendEMail1 = nullptr;
    TSBSingleIni *xSendEMail2 = nullptr;
};

struct TImportModulSettings {
    TSBSingleIni *xModulActive = nullptr;
    TSBSingleIni *xFields = nullptr;
};

struct TStBModulSettings {
    TSBSingleIni *xModulActive = nullptr;
};

struct TSBModulSettings {
    TSBSingleIni *xModulActive = nullptr;
    TSBSingleIni *xSBListenEmpf = nullptr;
    TSBSingleIni *xSBListenKD = nullptr;
};

struct TKundenMailModulSettings {
    TSBSingleIni *xModulActive = nullptr;
};

struct TSystemSettings {
    TSBSingleIni *xWordExt = nullptr;
    TSBSingleIni *xExcelExt = nullptr;
};

// One row of table Ini as the row walk returns it.
struct TIniData {
    int IniKey = 0;
    QString Beschreibung;
    QString WertAlpha;
    int WertNum = 0;
    bool WertBoole = false;
};

// The program settings shared by all users of a tenant: every setting of table Ini, read once
// when this object is created. The walk and the XML export go over the table's rows.
class TSBIni {
public:
    explicit TSBIni(kelmirad::RecordSet &query);
    ~TSBIni();
    TSBIni(const TSBIni &) = delete;
    TSBIni &operator=(const TSBIni &) = delete;

    // 1 with a row, 0 past the last row, -1 on failure.
    int GetFirst(TIniData &data);
    int GetNext(TIniData &data);

    // The mail address check of the mail classes: a blank or internal address passes, any other
    // needs a valid syntax and a domain of "erlaubte Zieldomänen" (or the support address's).
    bool ValidDomain(const QString &address) const;

    int XMLExportAll(pugi::xml_document &doc, pugi::xml_node parent, const QString &name);
    pugi::xml_node XMLExportRec(pugi::xml_document &doc, pugi::xml_node parent, const QString &name);

    // The letters' date format (44) in the grammar of MyDateToStrFmt; empty or missing:
    // day.month.year with two, two and four digits.
    QString DateFormat();
    // The name of the run's date 1 to 3 (45 to 47); empty or missing: "Datum 1" to "Datum 3".
    QString DateName(int number);

    // Every setting in the order of creation.
    const std::vector<std::unique_ptr<TSBSingleIni>> &Settings() const { return xSettings; }

    TBaseSettings xBaseSettings;
    TBeraterImportSettings xImportBeraterSettings;
    TBeraterSettings xBeraterSettings;
    TPgmSettings xPgmSettings;
    TSupportSettings xSupportSettings;
    TMailSettings xMailSettings;
    TPapKatSettings xPapKatSettings;
    TMailModulSettings xMailModulSettings;
    TImportModulSettings xImportModulSettings;
    TStBModulSettings xStBModulSettings;
    TSBModulSettings xSBModulSettings;
    TKundenMailModulSettings xKundenMailModulSettings;
    TSystemSettings xSystemSettings;

private:
    template <class... Default>
    TSBSingleIni *add(int key, const QString &description, TSBIniMode mode, Default... defaultValue);

    kelmirad::RecordSet &xQuery;
    std::vector<std::unique_ptr<TSBSingleIni>> xSettings;
};

// Created at start-up right after the schema gate, freed by the application manager.
extern TSBIni *SBIni;
