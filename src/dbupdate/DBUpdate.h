#pragma once

#include <QString>
#include <QStringList>

namespace kelmirad {
class Database;
}

// Brings a database of the six-digit numbering to the program's schema version by the sections
// of the update script: every section newer than the database, each as one unit of work that
// ends by writing its version.
class TDBUpdate {
public:
    static const QString ScriptName;
    // The script beside the program file.
    static QString defaultScriptFile();

    // Reads the script now; a missing file leaves it empty. The database's version is the one
    // in the central variables.
    TDBUpdate(kelmirad::Database &db, const QString &scriptFile);

    // 1 when the database is at the program's version or every section ran, -1 otherwise.
    int UpgradeDB();
    // Runs one section: 1 when it ran or was not due, -1 when it was taken back.
    int RunScript(const QStringList &lines, const QString &version);
    void SetNewDBVersion(const QString &version);
    // Writes the version into the settings row and the central variables.
    static void StoreVersion(kelmirad::Database &db, const QString &version);
    void ErrMsg(const QString &version, const QString &text) const;

    // The script's text: a byte-order mark decides, else UTF-8 when the bytes are valid UTF-8,
    // else Windows-1252, in which older scripts were written.
    static QString decodeScript(const QByteArray &bytes);

private:
    // Runs the statements of a section; false after the first failure, which it has shown.
    bool runStatements(const QString &text, const QString &version);

    kelmirad::Database &m_db;
    QString m_dbVersion;
    QString m_progVersion;
    bool m_scriptFound = false;
    QStringList m_dbScript;
};
