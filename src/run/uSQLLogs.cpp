/*
 * Lists the SQL logs of one folder and opens a chosen one through the shell. Fill has to run
 * first, directly or through Formularstart, because DoOpen takes its row as an index into the list
 * stored there.
 */
#include "uSQLLogs.h"

#include "Interaction.h"
#include "Shell.h"
#include "clsIni.h"
#include "tools.h"

#include <QDir>
#include <algorithm>

void TSQLLogs::Formularstart()
{
    Fill(SBIni ? SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed() : QString());
}

void TSQLLogs::Fill(const QString &folder)
{
    m_folder = folder;
    m_files.clear();
    if (folder.isEmpty())
        return;
    const QString prefix = QStringLiteral("SQL-Protokoll");
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            m_files << name;
    // Names compare as text, not by file time: "SQL-Protokoll 2" comes before "SQL-Protokoll 10".
    std::sort(m_files.begin(), m_files.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
}

bool TSQLLogs::DoOpen(int row) const
{
    if (row < 0 || row >= m_files.size())
        return false;
    const QString file = QDir(m_folder).filePath(m_files[row]);
    const int result = ExecuteFile(0, file, QString(), m_folder);
    // As with ShellExecute, results up to 32 are error codes.
    if (result > 32)
        return true;
    kelmirad::interaction().error(QStringLiteral("Die Datei konnte nicht geöffnet werden:\n") + file + QLatin1Char('\n')
                                  + kelmirad::Shell::failureText(result));
    return false;
}
