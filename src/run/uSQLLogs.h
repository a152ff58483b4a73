#pragma once

#include <QString>
#include <QStringList>

// The SQL log viewer's logic: the log files the pre-SQL rules leave in the archive folder, and
// opening one through the shell.
class TSQLLogs {
public:
    // Lists the files of the archive folder (setting 7) whose name starts with "SQL-Protokoll",
    // ignoring case, names descending, so the newest log comes first. A missing folder lists none.
    void Formularstart();
    void Fill(const QString &folder);

    const QStringList &Files() const { return m_files; }
    QString Folder() const { return m_folder; }
    // Opens the file of the row with its folder as working folder; false (after a message when
    // the shell failed) when nothing was opened.
    bool DoOpen(int row) const;

private:
    QString m_folder;
    QStringList m_files;
};
