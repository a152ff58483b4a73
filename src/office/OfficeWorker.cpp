#include "OfficeWorker.h"

#include "ProcessGroup.h"

#include <QJsonDocument>
#include <QLocale>

#include <algorithm>

namespace kelmirad {

namespace {

// The worker's exit codes for an office that could not start and one that died at work.
constexpr int CannotStart = 2;
constexpr int OfficeDied = 70;

// A process group that used less than this part of one processor within the hang window hangs.
constexpr qint64 IdleShare = 50;
// Samples per hang window.
constexpr int SamplesPerWindow = 12;

// LibreOffice takes and frees hundreds of kilobytes per document; by default the allocator gives
// them back to the system and maps large blocks anew each time, and the office pays page faults
// for every document again. Kept, they cost it 10 to 16 % less processor time per letter.
// A long list still faulted in every 4 KB page of its half a gigabyte once, and the allocator's
// small-block caches overflowed into its slow bins. The office lays out on the thread that serves
// the worker's calls; with one arena that thread's heap is the main one, which the allocator asks
// the system to back with transparent huge pages (where the system offers them on request), and
// with larger per-size caches a clerk list takes a third less processor time and 2,000 page
// faults instead of 140,000. glibc ignores what it does not know.
constexpr char KeepFreedMemory[] = "glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=33554432"
                                   ":glibc.malloc.arena_max=1:glibc.malloc.hugetlb=1:glibc.malloc.tcache_count=65535";

QString seconds(qint64 milliseconds)
{
    return QLocale(QLocale::German).toString(double(milliseconds) / 1000.0, 'g', 4);
}

} // namespace

OfficeWorker::OfficeWorker(const Setup &setup, QObject *parent) : QObject(parent), m_setup(setup)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &OfficeWorker::timedOut);
    m_liveness.setInterval(std::max(1, m_setup.hangWindowMs / SamplesPerWindow));
    connect(&m_liveness, &QTimer::timeout, this, &OfficeWorker::checkLiveness);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &OfficeWorker::readOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, &OfficeWorker::readErrors);
    connect(&m_process, &QProcess::finished, this, &OfficeWorker::processFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &OfficeWorker::processFailed);
}

OfficeWorker::~OfficeWorker()
{
    m_process.disconnect(this);
    ProcessGroup::kill(m_process);
    m_process.waitForFinished(5000);
}

void OfficeWorker::start()
{
    QStringList arguments;
    if (m_setup.script.isEmpty())
        arguments << QStringLiteral("-c") << m_setup.code;
    else
        arguments << m_setup.script;
    arguments << m_setup.executable << m_setup.profileFolder;
    if (m_setup.prepareProfile)
        arguments << QStringLiteral("prepare");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!m_setup.tempFolder.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), m_setup.tempFolder);
    // Tunables set by the machine's owner come later and win.
    const QString tunables = environment.value(QStringLiteral("GLIBC_TUNABLES"));
    environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                       QLatin1String(KeepFreedMemory) + (tunables.isEmpty() ? QString() : QLatin1Char(':') + tunables));
    m_process.setProcessEnvironment(environment);
    m_watchdog.start(m_setup.startTimeoutMs);
    ProcessGroup::start(m_process, m_setup.python, arguments);
}

void OfficeWorker::send(const QJsonObject &request, qint64 limitMs)
{
    m_openLimits.push_back(limitMs);
    if (m_openLimits.size() == 1)
        beginFile(limitMs);
    m_process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
}

void OfficeWorker::beginFile(qint64 limitMs)
{
    m_limitMs = limitMs;
    // Reading the group's processor time costs a look at every process of the machine: most
    // files are answered before the first sample is due, and take none.
    m_samples.clear();
    m_sinceRequest.start();
    m_liveness.start();
}

// A file may keep LibreOffice busy for long, but not past its limit; an office that hardly uses
// the processor for a whole hang window is stuck (waiting for a lock, a dialog, a dead pipe).
void OfficeWorker::checkLiveness()
{
    // An answer already waiting counts first: the program itself may have been busy meanwhile.
    m_process.waitForReadyRead(0);
    if (!m_liveness.isActive())
        return;
    const qint64 now = m_sinceRequest.elapsed();
    if (now > m_limitMs) {
        killFor(QStringLiteral("LibreOffice brauchte für die Datei länger als %1 Sekunden und wurde beendet.").arg(seconds(m_limitMs)));
        return;
    }
    const qint64 cpu = ProcessGroup::cpuMs(m_process);
    if (cpu < 0)
        return; // ended; processFinished() tells why
    // The first sample starts the window.
    m_samples.emplace_back(now, cpu);
    // The newest sample at least one hang window old marks the window's start.
    while (m_samples.size() > 1 && now - m_samples[1].first >= m_setup.hangWindowMs)
        m_samples.pop_front();
    const auto &[since, cpuThen] = m_samples.front();
    if (now - since >= m_setup.hangWindowMs && (cpu - cpuThen) * IdleShare < now - since)
        killFor(QStringLiteral("LibreOffice zeigte %1 Sekunden lang keinen Fortschritt und wurde beendet.").arg(seconds(m_setup.hangWindowMs)));
}

void OfficeWorker::killFor(const QString &failure)
{
    m_liveness.stop();
    m_killedFor = failure;
    ProcessGroup::kill(m_process);
}

void OfficeWorker::kill()
{
    ProcessGroup::kill(m_process);
}

void OfficeWorker::finish()
{
    m_watchdog.start(m_setup.startTimeoutMs);
    m_process.closeWriteChannel();
}

void OfficeWorker::readOutput()
{
    while (m_process.canReadLine()) {
        const QJsonObject message = QJsonDocument::fromJson(m_process.readLine()).object();
        if (message.isEmpty())
            continue;
        m_watchdog.stop();
        if (message.value(QLatin1String("ready")).toBool()) {
            m_ready = true;
            emit ready();
        } else if (m_ready) {
            if (!m_openLimits.empty())
                m_openLimits.pop_front();
            if (m_openLimits.empty())
                m_liveness.stop();
            else
                beginFile(m_openLimits.front());
            emit answered(message);
        }
    }
}

void OfficeWorker::readErrors()
{
    m_errors += m_process.readAllStandardError();
    qsizetype end;
    while ((end = m_errors.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(m_errors.left(end)).trimmed();
        m_errors.remove(0, end + 1);
        if (!line.isEmpty())
            m_lastError = line;
    }
}

void OfficeWorker::timedOut()
{
    m_timedOut = true;
    ProcessGroup::kill(m_process);
}

void OfficeWorker::processFinished(int exitCode, QProcess::ExitStatus status)
{
    m_watchdog.stop();
    m_liveness.stop();
    // Whatever the office still did goes with the worker.
    ProcessGroup::kill(m_process);
    readOutput();
    readErrors();
    if (!m_errors.trimmed().isEmpty())
        m_lastError = QString::fromLocal8Bit(m_errors).trimmed();
    const QString message = m_lastError.isEmpty() ? QString() : QStringLiteral(" Meldung: ") + m_lastError;
    QString failure;
    if (!m_killedFor.isEmpty())
        failure = m_killedFor;
    else if (m_timedOut && !m_ready)
        failure = QStringLiteral("LibreOffice (%1) war nach %2 Sekunden nicht bereit und wurde beendet.")
                      .arg(m_setup.executable, seconds(m_watchdog.interval()));
    else if (m_timedOut)
        failure = QStringLiteral("LibreOffice zeigte %1 Sekunden lang keinen Fortschritt und wurde beendet.")
                      .arg(seconds(m_watchdog.interval()));
    else if (status == QProcess::CrashExit || exitCode == OfficeDied)
        failure = QStringLiteral("LibreOffice ist abgestürzt.");
    else if (exitCode == CannotStart)
        failure = QStringLiteral("LibreOffice (%1) konnte nicht gestartet werden:%2").arg(m_setup.executable, message);
    else
        failure = QStringLiteral("LibreOffice endete mit dem Code %1.%2").arg(exitCode).arg(message);
    emit ended(failure, m_ready);
}

void OfficeWorker::processFailed(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return; // the others end in finished()
    m_watchdog.stop();
    endLater(QStringLiteral("LibreOffice (%1) konnte nicht gestartet werden: %2 fehlt oder ist nicht ausführbar.")
                 .arg(m_setup.executable, m_setup.python));
}

// Reported from the event loop, not from inside start(), so that the owner may start another
// worker at once without going deeper.
void OfficeWorker::endLater(const QString &failure)
{
    QMetaObject::invokeMethod(this, [this, failure] { emit ended(failure, false); }, Qt::QueuedConnection);
}

} // namespace kelmirad
