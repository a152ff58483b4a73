/*
 * Runs one soffice conversion over a list of files and turns its two output streams into per-file
 * signals. start() links the sources into the work folder, arms the watchdog and launches the
 * process; from then on the event loop drives everything. Standard output marks files as stored,
 * standard error counts load failures, and m_next separates the files already reported from the
 * open ones. processFinished() reads what is left in both streams before it decides how far the
 * run got.
 */
#include "LibreOfficeCall.h"

#include "ProcessGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace kelmirad {

namespace {

// At most four significant digits with a German decimal comma: 1500 gives "1,5".
QString seconds(int milliseconds)
{
    return QLocale(QLocale::German).toString(milliseconds / 1000.0, 'g', 4);
}

} // namespace

LibreOfficeCall::LibreOfficeCall(const Setup &setup, const QStringList &sources, QObject *parent)
    : QObject(parent),
      m_setup(setup),
      m_sources(sources),
      m_outputSuffix(setup.outputFormat.section(QLatin1Char(':'), 0, 0)),
      m_stored(sources.size(), false)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &LibreOfficeCall::timedOut);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &LibreOfficeCall::readOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, &LibreOfficeCall::readErrors);
    connect(&m_process, &QProcess::finished, this, &LibreOfficeCall::processFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &LibreOfficeCall::processFailed);
}

LibreOfficeCall::~LibreOfficeCall()
{
    // Disconnected first, so that the kill and the wait below cannot run slots or emit finished()
    // from an object being destroyed.
    m_process.disconnect(this);
    ProcessGroup::kill(m_process);
    m_process.waitForFinished(5000);
}

void LibreOfficeCall::start()
{
    QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QString::fromLatin1(QUrl::fromLocalFile(m_setup.profileFolder).toEncoded()),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--nodefault"),
    };
    if (!m_setup.inputFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + m_setup.inputFilter;
    arguments << QStringLiteral("--convert-to") << m_setup.outputFormat << QStringLiteral("--outdir")
              << m_setup.workFolder + QStringLiteral("/out");
    if (!prepareFolders(&arguments)) {
        finishLater(QStringLiteral("Der Arbeitsordner %1 konnte nicht angelegt werden.").arg(m_setup.workFolder));
        return;
    }
    m_process.setStandardInputFile(QProcess::nullDevice());
    // Until the first report arrives, one limit covers both LibreOffice's start and its first
    // file.
    m_watchdog.start(m_setup.startTimeoutMs + m_setup.fileTimeoutMs);
    ProcessGroup::start(m_process, m_setup.executable, arguments);
}

QString LibreOfficeCall::outputPath(int index) const
{
    // The suffix is the part of the output format before the first colon: with
    // "pdf:writer_pdf_Export", the link in/3.docx leads to out/3.pdf.
    return QStringLiteral("%1/out/%2.%3").arg(m_setup.workFolder).arg(index).arg(m_outputSuffix);
}

// The sources are handed over as links named by their index: LibreOffice names its output after
// the input, so equal names from different folders cannot collide, and no file name of a user
// reaches the command line.
bool LibreOfficeCall::prepareFolders(QStringList *arguments)
{
    QDir work(m_setup.workFolder);
    if (!work.mkpath(QStringLiteral("in")) || !work.mkpath(QStringLiteral("out")))
        return false;
    for (int i = 0; i < m_sources.size(); ++i) {
        const QFileInfo source(m_sources.at(i));
        QString link = QStringLiteral("%1/in/%2").arg(m_setup.workFolder).arg(i);
        if (!source.suffix().isEmpty())
            link += QLatin1Char('.') + source.suffix().toLower();
        // The target must be absolute, since a relative one would be resolved from the link's
        // folder. A link left from an earlier call makes this fail, so each call needs a fresh
        // work folder.
        if (!QFile::link(source.absoluteFilePath(), link))
            return false;
        arguments->append(link);
    }
    return true;
}

void LibreOfficeCall::readOutput()
{
    // Captures the index from the link's name: "convert /w/in/3.docx -> /w/out/3.pdf" gives 3.
    static const QRegularExpression convertLine(QStringLiteral("^convert .*/in/(\\d+)[^/]* -> "));
    while (m_process.canReadLine()) {
        const QString line = QString::fromLocal8Bit(m_process.readLine());
        const QRegularExpressionMatch match = convertLine.match(line);
        if (!match.hasMatch())
            continue;
        const int index = match.captured(1).toInt();
        if (index < m_next || index >= m_sources.size())
            continue;
        // A report on this file closes all earlier ones. If 0 was stored and 1 failed to load, the
        // line for 2 emits fileDone(0, true) and fileDone(1, false).
        reportDoneUpTo(index);
        m_stored[index] = true;
        ++m_storedCount;
        progressed();
    }
}

void LibreOfficeCall::readErrors()
{
    // A chunk may end in the middle of a line; the rest stays in m_errors until its line break
    // arrives.
    m_errors += m_process.readAllStandardError();
    qsizetype end;
    while ((end = m_errors.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(m_errors.left(end)).trimmed();
        m_errors.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        m_lastError = line;
        // A file that cannot be loaded is progress as well.
        if (line.contains(QLatin1String("source file could not be loaded"))) {
            // Only counted, as the line is not searched for an index. The file is reported by the
            // next "convert" line or when the process ends.
            ++m_loadErrors;
            progressed();
        }
    }
}

void LibreOfficeCall::progressed()
{
    // Restarting gives the next file its full time and drops the start allowance.
    m_watchdog.start(m_setup.fileTimeoutMs);
}

void LibreOfficeCall::timedOut()
{
    m_timedOut = true;
    ProcessGroup::kill(m_process);
}

void LibreOfficeCall::processFinished(int exitCode, QProcess::ExitStatus status)
{
    m_watchdog.stop();
    readOutput();
    readErrors();
    if (!m_errors.trimmed().isEmpty())
        m_lastError = QString::fromLocal8Bit(m_errors).trimmed();
    QString failure;
    // Tested before the exit status, because a killed process can also count as crashed.
    if (m_timedOut) {
        failure = QStringLiteral("LibreOffice zeigte %1 Sekunden lang keinen Fortschritt und wurde beendet.")
                      .arg(seconds(m_watchdog.interval()));
    } else if (status == QProcess::CrashExit) {
        failure = QStringLiteral("LibreOffice ist abgestürzt.");
    } else if (exitCode != 0) {
        failure = QStringLiteral("LibreOffice endete mit dem Code %1.").arg(exitCode);
        if (!m_lastError.isEmpty())
            failure += QStringLiteral(" Meldung: ") + m_lastError;
    }
    if (failure.isEmpty()) {
        reportDoneUpTo(int(m_sources.size()));
        emit finished(int(m_sources.size()), QString());
        return;
    }
    // With all output read, the reports tell how far LibreOffice got: every file before the last
    // one it reached is finished; so is the last one when it could not be loaded. Only a file it
    // was storing may be cut short.
    const int reached = std::min(m_storedCount + m_loadErrors, int(m_sources.size()));
    // With two files stored and one load error, reached is 3 and files 0 and 1 are reported. If
    // file 2 was being stored, it stays open and finished() gets 2; if it failed to load, it is
    // reported too and finished() gets 3.
    reportDoneUpTo(reached - 1);
    if (reached > 0 && !m_stored.at(reached - 1))
        reportDoneUpTo(reached);
    emit finished(m_next, failure);
}

void LibreOfficeCall::processFailed(QProcess::ProcessError error)
{
    // QProcess emits no finished() after a failed start, so this case has to end the call itself.
    if (error != QProcess::FailedToStart)
        return; // the others end in finished()
    m_watchdog.stop();
    finishLater(QStringLiteral("LibreOffice (%1) konnte nicht gestartet werden: %2").arg(m_setup.executable, m_process.errorString()));
}

// Reported from the event loop, not from inside start(), so that the owner may start the next call
// at once without going deeper.
void LibreOfficeCall::finishLater(const QString &failure)
{
    // With this as context, the queued call is dropped if the object is deleted first.
    QMetaObject::invokeMethod(this, [this, failure] { emit finished(0, failure); }, Qt::QueuedConnection);
}

// The index itself is excluded. m_next only grows, so no file is reported twice, and an index at
// or below it, such as -1, does nothing.
void LibreOfficeCall::reportDoneUpTo(int index)
{
    for (; m_next < index; ++m_next)
        emit fileDone(m_next, m_stored.at(m_next));
}

} // namespace kelmirad
