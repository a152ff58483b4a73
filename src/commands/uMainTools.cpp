/*
 * Small maintenance jobs for the main window, written as free functions that keep no state of
 * their own. Each one works through a shared service (the data modules, the shell, the settings
 * interface) and tells the user of failures through interaction(). The bool results let a caller
 * decide how to go on, for example whether to offer a restart.
 */
#include "uMainTools.h"

#include "BaseFolder.h"
#include "DatabaseDialect.h"
#include "DatabaseError.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "Interaction.h"
#include "Shell.h"
#include "uInterfaceAdmin.h"
#include "uSettingsInterfaces.h"
#include "uWGCursorStack.h"

#include <QProcess>
#include <QSaveFile>

using kelmirad::interaction;

namespace TMainTools {

bool CompressDatabase(bool silent)
{
    const kelmirad::DatabaseDialect *dialect = TDataModuleDaten::Dialect();
    // Without a dialect the answer is the same as for a server: nothing is compacted and the
    // result is false. The notice appears even when silent is set.
    if (!dialect || !dialect->needsCompaction()) {
        interaction().information(QStringLiteral("Komprimieren der Datenbanken ist nur bei Access notwendig."));
        return false;
    }
    bool mainDone = false;
    bool hostDone = false;
    kelmirad::TWGCursorStack::PushCursor(QCursor(Qt::WaitCursor));
    mainDone = DataModuleDaten && DataModuleDaten->CompactDatabase() == 1;
    // Runs whether or not the main database succeeded, so each failure gets its own warning after
    // the wait cursor is gone.
    hostDone = DataModuleHost && DataModuleHost->CompactDatabase();
    kelmirad::TWGCursorStack::PopCursor();
    if (!mainDone)
        interaction().warning(QStringLiteral("Arbeitsdatenbank kann (evtl. wg. weiterer User) nicht komprimiert werden."));
    if (!hostDone)
        interaction().warning(QStringLiteral("Hostdatenbank kann (evtl. wg. weiterer User) nicht komprimiert werden."));
    if (mainDone && hostDone && !silent)
        interaction().information(QStringLiteral("Komprimierung der Daten abgeschlossen."));
    return mainDone && hostDone;
}

bool AskRestart()
{
    return interaction().confirm(QStringLiteral("Es wird empfohlen die Software neu zu starten.\nWollen Sie dies jetzt tun?"));
}

QString RemoteSupportCommand()
{
    std::shared_ptr<kelmirad::ISystemSettingsService> system;
    if (!kelmirad::InterfaceAdmin()->TryFindInterface(system) || !system)
        return QString();
    return system->GetRemoteSupportCommand();
}

bool StartRemoteSupport()
{
    const QStringList words = QProcess::splitCommand(RemoteSupportCommand());
    if (words.isEmpty())
        return false;
    const QString program = words.first();
    const QString parameters = QStringList(words.mid(1)).join(QLatin1Char(' '));
    const int result = kelmirad::shell().execute(kelmirad::Shell::Operation::Open, program, parameters, kelmirad::baseFolder());
    // Follows the ShellExecute convention: values up to 32 are error codes, anything above means
    // started.
    if (result > 32)
        return true;
    interaction().error(QStringLiteral("Das Fernwartungsprogramm konnte nicht gestartet werden:\n") + program);
    return false;
}

bool SaveTextLines(const QStringList &lines, const QString &file)
{
    QSaveFile out(file);
    QByteArray text;
    for (const QString &line : lines)
        text += line.toUtf8() + '\n';
    // QSaveFile writes to a temporary file and replaces the target only in commit(). The checks
    // run left to right, so a failed open or a short write skips the commit and leaves an existing
    // file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        interaction().error(QStringLiteral("Die Datei konnte nicht geschrieben werden:\n") + file);
        return false;
    }
    return true;
}

} // namespace TMainTools
