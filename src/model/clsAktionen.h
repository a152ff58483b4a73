#pragma once

#include "clsCache.h"
#include "clsEntity.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

struct TArchivInfo;

// The files one copy between a run folder and its archive folder took.
struct TAktionFiles {
    QString runFolder;
    QStringList names;
};

// One row of table Aktion.
struct TAktionRec {
    int aktionsnummer = 0;
    QDateTime datum;
    QString aktionname;
    QString benutzer;
    QString computer;
    QString userfolder;
    bool IsFehlerhaft = false;
};

// The letter runs (table Aktion): creates a run with its number and folder, keeps the current
// run that letters, lists and printing use, finishes and renames runs, and hands a run's row and
// files to the archive. Failures are reported with unit 19 and severity 90.
class TAktion : public TclsEntity {
public:
    // `dcQuery` is the data center's copy of the table, which the tree fills its run cache from.
    TAktion(kelmirad::RecordSet &query, kelmirad::RecordSet &dcQuery);

    using TclsEntity::GetData;
    using TclsEntity::GetLast;
    using TclsEntity::GetPrior;

    // The new run number, or -1. The run becomes the current one; its folder under the archive
    // folder is created. A folder that cannot be created leaves the row and gives -1.
    int CreateAktion(const QString &name, const QString &user, bool testAktion, const QString &computer);

    int Aktionsnummer() const { return xAktionsnummer; }
    // Makes the run current: 1, or -1 when it does not exist (then no folder is current).
    int SetAktion(int run);
    QString AktionName() const { return xAktionName; }
    bool AktionFehlerhaft() const { return xAktionFehlerhaft; }
    // The current run's folder relative to the archive folder, and the full one (empty without a run).
    QString Folder() const { return xFolder; }
    QString GetFolder() const;

    // The row under the cursor: 1, 0 past the end, -1 on failure.
    int GetData(TAktionRec &rec);
    // 1, or -1 when there is no such row.
    int GetLast(TAktionRec &rec);
    int GetPrior(TAktionRec &rec);
    int GetAktion(int run, TAktionRec &rec);
    int RenameAktion(int run, const QString &name);
    // Deletes the run with its letters, their customers and papers, its advisers and its log in one
    // unit of work: 1, or -1 after the report when the run is missing or the deletion failed.
    int DeleteAktion(int run);
    int GetCnAktion() const;
    // The date of the first run, invalid without runs.
    QDateTime GetOldestAktion();
    int UpdatePerformance(int run, int cnDok, qint64 durationMs);
    // These three report nothing: false, "not set" and no change when the run is missing.
    bool IsTestAktion(int run);
    QDateTime GetMailDate(int run);
    void SetMailDate(int run, const QDateTime &date);
    // Marks the run as finished without errors: 1, or -1.
    int FinishAktion(int run);
    // Deletes every unfinished run as DeleteAktion does, except the newest run, which another
    // workstation may be building: 1, or -1 when one could not be deleted.
    int ClearAktionen();

    // The run's row as the element `name` under `node`; fills the archive info. 1, or -1.
    int XMLExport(int run, pugi::xml_document &doc, pugi::xml_node node, const QString &name, TArchivInfo &info);
    // Imports the run row of the first element `name` under `node`; `run` is its number, or -1
    // when none was accepted. A run number that exists already is refused with a message.
    int XMLImport(pugi::xml_document &doc, pugi::xml_node node, const QString &name, int &run);

    // Copy the files directly in the run folder into the target folder, and back from an archive
    // folder into the run folder (made when missing). Each copy is compared with its source; the
    // sources stay for the caller to remove once the database agrees. `files` tells the run
    // folder and the names copied. 1 when copied, 0 when the run or the source folder does not
    // exist; a file that cannot be copied throws kelmirad::FileError, its fellow copies removed.
    int ExportAktionFiles(int run, const QString &targetFolder, TAktionFiles &files);
    int ImportAktionFiles(int run, const QString &sourceFolder, TAktionFiles &files);

    // Reads the runs again: 1 with rows, 0 without, -1 on failure.
    int Requery();

    TDBCache &AktionCache() { return *xAktionCache; }
    TDBCache &DCAktionCache() { return *xDCAktionCache; }

    // The full folder of a folder relative to the archive folder; empty without an archive folder
    // or when the name would lead out of it (run folders also come from archives of other desks).
    static QString fullFolder(const QString &relativeFolder);

private:
    // Locates the run; a run that another workstation made meanwhile is found after one re-read.
    bool locateRun(int run);
    void makeCurrent(int run);

    int xAktionsnummer = 0;
    QString xFolder;
    QString xAktionName;
    bool xAktionFehlerhaft = false;
    std::unique_ptr<TDBCache> xAktionCache;
    std::unique_ptr<TDBCache> xDCAktionCache;
};

// Created at start-up; tests create their own.
extern TAktion *cAktion;
