#pragma once

#include "ArchivInfo.h"
#include "clsAktionen.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

namespace kelmirad {
class Progress;
}

// The file names of one archived run.
struct TAktionArchivInfo {
    QString AktionXmlFilename;
    QString AktionInfoFilename;
    // Ends with a "/".
    QString AktionFilesFolder;
    QString AktionArchivFolder;
    // The XML file's name without extension (the 5-digit run number); set by the archive list.
    QString AktionIdent;
};

// One archived run as the import dialog lists it: "<n> (<InfoText>)", and the info file's
// fields (empty when the file is missing or unreadable).
struct TArchivListItem {
    TAktionArchivInfo files;
    TArchivInfo info;
    QString text;
};

// The dialog "Archive einlesen": the index of the chosen run, or -1 when cancelled.
class IArchivImportDialog {
public:
    virtual ~IArchivImportDialog() = default;
    virtual int Execute(const QList<TArchivListItem> &items) = 0;
};

// Moves finished runs out of the database into the archive folder (setting 7) and back. A run
// leaves the database only once its XML file has been read back and agrees with the database
// and its files are copied and compared; it comes back in one unit of work with its files, and
// only then does its archive folder go. Failures are reported with unit 56 and severity 90.
class TclsArchiv {
public:
    static constexpr int Unit = 56;

    // 1 done, -1 nothing to do or a step failed. Runs archived before a failing one stay archived;
    // the failing one keeps its rows and files and leaves no archive, also when its step's report raised.
    int SendToArchiv(QStringList runs);
    // 1 done, 0 cancelled, -1 failed (the archive stays whole, the database unchanged, the failure
    // told once). An archive without its info file is not listed.
    int GetFromArchiv(IArchivImportDialog &dialog);

    // Fill the names and create the folders, from the run's date or from a ready folder name.
    int CreateAktionArchivInfo(int run, TAktionArchivInfo &info, const QDate &date);
    int CreateAktionArchivInfo(int run, const QString &folderName, TAktionArchivInfo &info);
    // Every archived run, the highest run number first.
    int GetArchivierteAktionen(QList<TAktionArchivInfo> &list);
    // 1 read (UTF-8, or Windows-1252 as older archives hold it), -1 missing or unreadable (a warning
    // naming the file).
    int GetArchivInfo(const QString &fileName, TArchivInfo &info);

    int DoExportPre();
    int DoExportMain(int run);
    int DoExportSaveXmlInfo(int run, const TAktionArchivInfo &info);
    int DoExportFiles(int run, const TAktionArchivInfo &info);
    int DoExportPost(int run);
    int DoImportPre(bool freeDocument, const TAktionArchivInfo &info);

    // The archive root: setting 7 + "/Archivierte Aktionen"; empty without setting 7.
    static QString ArchivRoot();

private:
    int ExportOne(int run, const TAktionArchivInfo &info);
    // Removes what an export of the run wrote into its archive folder.
    void DiscardExport(const TAktionArchivInfo &info);
    // The written file read back agrees with the database's rows of the run.
    bool VerifyXml(int run, const QString &fileName, QString &difference);
    int ExportRows(pugi::xml_node parent, const QString &name, const QString &select, const QStringList &order,
                   const QVariantList &parameters);
    // The progress counts the rows of each section as they are read.
    int ImportOne(const TAktionArchivInfo &info, kelmirad::Progress &progress);
    // The message naming a letter number of the archive that is stored already; empty when none is.
    QString TakenLetterNumber();
    int Fail(int number, const QString &text);

    pugi::xml_document m_doc;
    pugi::xml_node m_root;
    pugi::xml_node m_settings;
    pugi::xml_node m_data;
    TArchivInfo xArchivInfo;
    TAktionFiles m_files;
    // The message of the last failure, for the import's closing message.
    QString m_lastError;
};

// Created at start-up from schema version 2.6.2; tests create their own.
extern TclsArchiv *cArchiv;
