#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kelmirad {
class Database;
class SplashScreen;
}

// One update of the main database at start-up, after the caller's backup: the built-in steps bring
// a database of the old numbering ("2.0" to "2.6.1") to "2.6.2", which is "121201" of the
// six-digit numbering, and the update script brings it on to the program's version. On the server
// the whole update is one unit of work; a SQLite file that failed is restored from the backup.
class TdbCorrect {
public:
    // Resets the data center's state and saves it as profile "Standard": 1 when saved. The data
    // center lives above this library, so the start-up hands it in.
    using ProfileReset = std::function<int()>;

    // The script's folder also holds defaultmail.txt, the text step 2.6.0 puts into the mail body.
    TdbCorrect(kelmirad::Database &db, const QString &scriptFile, ProfileReset resetProfile = {});

    // 1 when the database is up to date, -1 when the update failed (after the rollback).
    int Update(const QString &backupFile, kelmirad::SplashScreen *splash = nullptr);
    // 1 when the database is as before the update, -1 when not.
    int Rollback();
    // Advances the splash screen by one and shows the text in its status line.
    void Progress(const QString &text);
    void ErrMsg(const QString &version) const;

    int Update252();
    int Update253();
    int Update254();
    int Update255();
    int Update260();
    int Update261();
    int Update262();
    // Step 2.6.2's path shortening of the letters alone.
    int Special132();

    // An absolute Windows path keeps its last folder and what follows it; other values stay.
    static QString ShortenPath(const QString &path);
    // The lines step 2.6.1 puts into the import module's field list.
    static const QStringList ImportFields;

private:
    // Runs one step in its own unit that ends with the version; true when it was committed.
    bool runStep(const QString &version, bool detailed, const std::function<void()> &work);
    void ddl(const QString &statement);
    void writeVersion(const QString &version);
    void writeIniMemo(int key, const QString &description, const QString &text);
    void publishField(const QString &name, const QString &description, int category, bool anyCase);
    // Keeps one row of a placeholder name stored in several spellings ("Infotext", "INFOTEXT"):
    // the spelling given when there is one, else the first; the others go, each with a line in the log.
    void mergeFieldSpellings(const QString &name);
    // Deletes the runs already mailed that never got letters, with everything that belongs to them.
    void removeUnfinishedRuns();
    void shortenDocumentPaths(bool announce);
    void shortenColumn(const QString &table, const QString &key, const QString &column,
                       const std::function<void(qsizetype row, qsizetype rows)> &afterRow);
    int runChain();
    // Step 2.5.2's new database: the tables the old one had, filled from the dump afterwards; the
    // other statements (new tables, views) are left in `later`.
    void createEmptyDatabase(kelmirad::Database &db, const QStringList &oldTables, QStringList &later);
    // SQLite: the old file goes into the backup folder, the new one is built beside and renamed.
    void replaceFile(const QStringList &oldTables, QStringList &later);
    int runScript();

    kelmirad::Database &m_db;
    QString m_scriptFile;
    ProfileReset m_resetProfile;
    QString m_backupFile;
    kelmirad::SplashScreen *m_splash = nullptr;
    QString m_errText;
};
