#include "SevenZip.h"

#include "ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace kelmirad {

namespace {

// Packing a database of some gigabytes takes a while; a hanging tool must still end.
constexpr int TimeoutMs = 60 * 60 * 1000;

} // namespace

SevenZip::SevenZip(const QString &program) : m_program(program) {}

bool SevenZip::isAvailable() const
{
    if (m_program.contains(QLatin1Char('/')))
        return QFileInfo(m_program).isExecutable();
    return !QStandardPaths::findExecutable(m_program).isEmpty();
}

void SevenZip::run(const QStringList &arguments, const QString &workingFolder, const QString &password) const
{
    ProcessRunner tool(m_program, arguments);
    tool.setWorkingDirectory(workingFolder);
    // The tool asks for the password once and reads it from its input.
    tool.setStandardInput(password.toUtf8() + '\n');
    if (m_whileWaiting)
        tool.setWhileWaiting(m_whileWaiting);
    int exitCode = -1;
    try {
        exitCode = tool.run(TimeoutMs);
    } catch (const ProcessFailure &e) {
        const QString output = QString::fromLocal8Bit(tool.errorOutput()).trimmed();
        throw SevenZipError(output.isEmpty() ? e.message() : output);
    }
    if (exitCode != 0) {
        const QString output = QString::fromLocal8Bit(tool.errorOutput()).trimmed();
        throw SevenZipError(output.isEmpty() ? QStringLiteral("7zz endete mit Code %1.").arg(exitCode) : output);
    }
}

void SevenZip::pack(const QString &archive, const QString &folder, const QStringList &entries, const QString &password) const
{
    const QString partial = archive + QStringLiteral(".part");
    // 7zz adds to an existing archive: a leftover of an earlier attempt must not join this one.
    QFile::remove(partial);
    QStringList arguments{QStringLiteral("a"), QStringLiteral("-t7z"), QStringLiteral("-mx=5"), QStringLiteral("-m0=BZip2"),
                          QStringLiteral("-bso0"), QStringLiteral("-bsp0")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-mhe=on") << QStringLiteral("-p");
    arguments << QStringLiteral("--") << QFileInfo(partial).absoluteFilePath() << entries;
    try {
        run(arguments, folder, password);
    } catch (const SevenZipError &) {
        QFile::remove(partial);
        throw;
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(archive).toStdString(), error);
    if (error) {
        QFile::remove(partial);
        throw SevenZipError(QString::fromLocal8Bit(error.message().c_str()) + QStringLiteral(": ") + archive);
    }
}

void SevenZip::unpack(const QString &archive, const QString &password, const QString &folder) const
{
    if (!QDir().mkpath(folder))
        throw SevenZipError(folder);
    run({QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-bso0"), QStringLiteral("-bsp0"), QStringLiteral("-o") + folder,
         QStringLiteral("--"), QFileInfo(archive).absoluteFilePath()},
        folder, password);
}

} // namespace kelmirad
