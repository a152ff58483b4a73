#pragma once

#include "SevenZip.h"

#include <QString>
#include <QStringList>
#include <functional>

class IExportSelectDialog;
struct TExportSelectValues;

namespace kelmirad {
class DatabaseDialect;
}

// What goes into an analysis or support package.
struct TPackageContents {
    bool MainDatabase = true;
    bool HostDatabase = true;
    bool Vorlagen = true;
    // Further files, put into the folder "Sonstiges" of the package.
    QStringList Sonstiges;
};

// Writes a package: the chosen parts are staged in a private folder (the databases as consistent
// copies, the open connections stay open) and packed by 7zz under the password.
class TPackageBuilder {
public:
    // Names inside the package. A SQLite database goes in as its file, a server database as its
    // pg_dump; the import knows the backend of a package by the name it finds.
    static QString MainEntry(const kelmirad::DatabaseDialect &dialect);
    static QString HostEntry(const kelmirad::DatabaseDialect &dialect);
    // The dialect of the databases the settings name; throws DatabaseError for a database type
    // that no dialect knows.
    static const kelmirad::DatabaseDialect &Dialect();
    static QString VorlagenEntry() { return QStringLiteral("Vorlagen"); }
    static QString SonstigesEntry() { return QStringLiteral("Sonstiges"); }

    explicit TPackageBuilder(const kelmirad::SevenZip &tool) : m_tool(tool) {}
    // Throws SevenZipError, DatabaseError or FileError with a text for the user; nothing is left
    // under the file's name then.
    void Build(const QString &file, const QString &password, const TPackageContents &contents) const;

private:
    const kelmirad::SevenZip &m_tool;
};

// The main window's command "Paket auschecken": the support package.
class TPackageExport {
public:
    explicit TPackageExport(const kelmirad::SevenZip &tool = kelmirad::SevenZip()) : m_tool(tool) {}
    // Asks for the password (none given cancels), writes the package into the archive folder and
    // mails it to the support when the mail server is on (the file goes then), else leaves it
    // and names it. 0 done or cancelled, -1 when the package could not be written.
    int ExportPackage();
    // The question of the command, then ExportPackage; with support not allowed only its error.
    int CallBackSupportExport();

private:
    kelmirad::SevenZip m_tool;
};

// The main window's command "Export der Datenbank": the analysis package of the chosen parts,
// saved, mailed through the mail server or handed to the user's mail program.
class TAnalysisPackage {
public:
    // Writes the error memory as "errmsg.txt" into the folder; 1 when written.
    using ErrMsgWriter = std::function<int(const QString &folder)>;

    TAnalysisPackage(ErrMsgWriter errMsg, const kelmirad::SevenZip &tool = kelmirad::SevenZip()) : m_errMsg(std::move(errMsg)), m_tool(tool) {}
    // folder: the export folder, where the error memory is written and the performance files lie.
    // 1 done or cancelled, -1 when the package could not be written.
    int ExportAll(const QString &folder, IExportSelectDialog &dialog);

private:
    QStringList BodyLines(const TExportSelectValues &values) const;

    ErrMsgWriter m_errMsg;
    kelmirad::SevenZip m_tool;
};

// A file size as the messages give it: whole kB, "." between thousands.
QString PackageSizeText(const QString &file);
