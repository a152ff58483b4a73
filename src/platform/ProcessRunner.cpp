#include "ProcessRunner.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace kelmirad {

ProcessRunner::ProcessRunner(const QString &program, const QStringList &arguments) : m_program(program), m_arguments(arguments) {}

void ProcessRunner::setEnvironmentValue(const QString &name, const QString &value)
{
    if (m_environment.isEmpty())
        m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(name, value);
}

int ProcessRunner::run(int timeoutMs)
{
    m_errorOutput.clear();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!m_environment.isEmpty())
        process.setProcessEnvironment(m_environment);
    if (!m_workingDirectory.isEmpty())
        process.setWorkingDirectory(m_workingDirectory);
    process.start(m_program, m_arguments);
    if (!process.waitForStarted())
        throw ProcessFailure(ProcessFailure::Kind::NotStarted, process.errorString());
    if (!m_input.isEmpty())
        process.write(m_input);
    process.closeWriteChannel();
    const QDeadlineTimer deadline(timeoutMs);
    // Short waits in turn with the caller's work, so that a long program does not freeze the window.
    // The caller's work comes first: what the window queued before the start is seen however fast
    // the program ends.
    for (;;) {
        if (m_whileWaiting)
            m_whileWaiting();
        if (process.waitForFinished(50))
            break;
        if (deadline.hasExpired()) {
            process.kill();
            process.waitForFinished();
            m_errorOutput = process.readAllStandardError();
            throw ProcessFailure(ProcessFailure::Kind::TimedOut, process.errorString());
        }
    }
    m_errorOutput = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit)
        throw ProcessFailure(ProcessFailure::Kind::Crashed, process.errorString());
    return process.exitCode();
}

} // namespace kelmirad
