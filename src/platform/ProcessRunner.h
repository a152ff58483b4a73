#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace kelmirad {

// A program that was not run to its end: it did not start, did not end in time (it is killed
// then) or crashed. The text is the system's reason where there is one.
class ProcessFailure : public std::runtime_error {
public:
    enum class Kind { NotStarted, TimedOut, Crashed };
    ProcessFailure(Kind kind, const QString &message) : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message) {}
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// Runs a program and waits for its end. Its standard output is discarded; what it writes to
// standard error is kept for the caller.
class ProcessRunner {
public:
    ProcessRunner(const QString &program, const QStringList &arguments);

    // Added to the environment the program inherits.
    void setEnvironmentValue(const QString &name, const QString &value);
    // Called about every 50 ms while the program runs, so that a window stays alive.
    void setWhileWaiting(std::function<void()> whileWaiting) { m_whileWaiting = std::move(whileWaiting); }
    // Written to the program's standard input, which is then closed: for secrets that must not
    // appear on a command line or in the environment.
    void setStandardInput(const QByteArray &input) { m_input = input; }
    void setWorkingDirectory(const QString &folder) { m_workingDirectory = folder; }

    // The program's exit code; throws ProcessFailure. The time-out counts from the start.
    int run(int timeoutMs);
    QByteArray errorOutput() const { return m_errorOutput; }

private:
    QString m_program;
    QStringList m_arguments;
    QProcessEnvironment m_environment;
    std::function<void()> m_whileWaiting;
    QByteArray m_input;
    QString m_workingDirectory;
    QByteArray m_errorOutput;
};

} // namespace kelmirad
