#include "Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kelmirad {

namespace {

Shell *current = nullptr;

constexpr int HelperWaitMs = 2000;

QString workingFolder(const QString &folder)
{
    return QFileInfo(folder).isDir() ? folder : QString();
}

bool start(const QString &program, const QStringList &arguments, const QString &folder)
{
    return QProcess::startDetached(program, arguments, workingFolder(folder));
}

bool runHelper(const QString &program, const QStringList &arguments, const QString &folder)
{
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setWorkingDirectory(workingFolder(folder));
    process->start(program, arguments);
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (!process->waitForFinished(HelperWaitMs)) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool done = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return done;
}

// The file as the shell finds it: in the folder when relative, else a program on the search path.
QFileInfo locate(const QString &file, const QString &folder)
{
    const QFileInfo info = QDir::isRelativePath(file) && !folder.isEmpty() ? QFileInfo(QDir(folder), file) : QFileInfo(file);
    if (!info.exists() && !file.contains(QLatin1Char('/'))) {
        const QString program = QStandardPaths::findExecutable(file);
        if (!program.isEmpty())
            return QFileInfo(program);
    }
    return info;
}

} // namespace

DesktopShell::DesktopShell(const QString &opener, const QString &printer) : m_opener(opener), m_printer(printer) {}

int DesktopShell::execute(Operation operation, const QString &file, const QString &parameters, const QString &folder)
{
    const QFileInfo info = locate(file, folder);
    if (file.trimmed().isEmpty() || !info.exists())
        return info.absoluteDir().exists() ? FileNotFound : PathNotFound;
    const QString path = info.absoluteFilePath();

    bool started = false;
    switch (operation) {
    case Operation::Explore:
        started = runHelper(m_opener, {info.isDir() ? path : info.absolutePath()}, folder);
        break;
    case Operation::Print:
        if (info.isDir())
            return NoAssociation;
        started = runHelper(m_printer, {QStringLiteral("--"), path}, folder);
        break;
    case Operation::Edit:
        started = runHelper(m_opener, {path}, folder);
        break;
    case Operation::Open:
    case Operation::Default:
        if (info.isFile() && info.isExecutable())
            started = start(path, QProcess::splitCommand(parameters), folder);
        else
            started = runHelper(m_opener, {path}, folder);
        break;
    }
    return started ? Done : NoAssociation;
}

QString Shell::failureText(int result)
{
    switch (result) {
    case FileNotFound: return QStringLiteral("Die Datei wurde nicht gefunden.");
    case PathNotFound: return QStringLiteral("Der Ordner der Datei wurde nicht gefunden.");
    case NoAssociation:
        return QStringLiteral("Auf diesem Rechner ist kein Programm eingerichtet, das die Datei öffnen oder drucken kann "
                              "(xdg-open bzw. lp ist fehlgeschlagen).");
    default: return QStringLiteral("Fehlercode ") + QString::number(result) + QLatin1Char('.');
    }
}

Shell &shell()
{
    static DesktopShell desktop;
    return current ? *current : desktop;
}

void setShell(Shell *shell)
{
    current = shell;
}

} // namespace kelmirad
