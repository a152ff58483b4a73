#include "LibreOfficeConverter.h"

#include "ConvertedFile.h"
#include "LibreOfficeFilters.h"
#include "OfficeProfileTemplate.h"
#include "OfficeWorker.h"
#include "ProcessGroup.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>

namespace kelmirad {

namespace {

// Files a busy worker keeps waiting in its input: enough to bridge the moments this program is
// busy elsewhere (a list's rows read, a group of letters stored) without leaving the office idle.
constexpr size_t FilesAhead = 2;

QString fileError(const QString &source, const QString &reason)
{
    return QStringLiteral("Die Datei %1 konnte nicht umgewandelt werden: %2").arg(source, reason);
}

const QString &sessionEnded()
{
    static const QString text = QStringLiteral("Die Dokumentensitzung wurde beendet.");
    return text;
}

// The worker travels inside the program, so that it always matches the converter that talks to it.
QString builtInWorker()
{
    QFile file(QStringLiteral(":/office/office-worker.py"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

int LibreOfficeOptions::defaultProcessCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, maxProcessCount);
}

QString LibreOfficeOptions::defaultProfileTemplate()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/kelmirad/libreoffice-profile");
}

LibreOfficeConverter::LibreOfficeConverter(const LibreOfficeOptions &options, QObject *parent)
    : DocumentConverter(parent), m_options(options)
{
    m_options.processCount = std::max(1, m_options.processCount);
    m_options.filesPerProcess = std::max(1, m_options.filesPerProcess);
}

LibreOfficeConverter::~LibreOfficeConverter()
{
    stop();
}

bool LibreOfficeConverter::start()
{
    if (isStarted())
        return true;
    m_error.clear();
    if (!readVersion())
        return false;
    const QString base = m_options.workFolder.isEmpty() ? QDir::tempPath() : m_options.workFolder;
    try {
        m_workFolder = std::make_unique<WorkFolder>(QStringLiteral("kelmirad-office"), base);
    } catch (const WorkFolderError &) {
    }
    if (!m_workFolder || !QDir().mkpath(tempFolder())) {
        m_workFolder.reset();
        m_error = QStringLiteral("Der Arbeitsordner für LibreOffice konnte nicht in %1 angelegt werden.").arg(base);
        return false;
    }
    if (prepareProfileTemplate() && startWorkers())
        return true;
    m_error = m_startFailure;
    stop();
    return false;
}

bool LibreOfficeConverter::readVersion()
{
    QProcess process;
    ProcessGroup::start(process, m_options.executable, {QStringLiteral("--version")});
    if (!process.waitForStarted()) {
        m_error = QStringLiteral("LibreOffice wurde nicht gefunden oder kann nicht gestartet werden: %1").arg(m_options.executable);
        return false;
    }
    // Waited for in an event loop: the window stays responsive while LibreOffice starts.
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(m_options.startTimeoutMs);
        loop.exec();
    }
    if (process.state() != QProcess::NotRunning) {
        ProcessGroup::kill(process);
        process.waitForFinished();
        m_error = QStringLiteral("LibreOffice (%1) antwortet nicht.").arg(m_options.executable);
        return false;
    }
    m_version = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || m_version.isEmpty()) {
        m_error = QStringLiteral("LibreOffice (%1) meldet keine Version; ist die Installation vollständig?").arg(m_options.executable);
        m_version.clear();
        return false;
    }
    return true;
}

// Makes the profile template when there is none usable for this LibreOffice. LibreOffice not
// starting fails the session with the reason, as a worker would; a template that could not be
// made or kept leaves the workers to make their own profiles.
bool LibreOfficeConverter::prepareProfileTemplate()
{
    m_profileTemplate.reset();
    if (m_options.profileTemplate.isEmpty())
        return true;
    auto profileTemplate = std::make_unique<OfficeProfileTemplate>(m_options.profileTemplate, m_version);
    if (!profileTemplate->isUsable()) {
        const QString preparation = profileTemplate->newPreparationFolder();
        const std::unique_ptr<OfficeWorker> worker(newWorker(preparation, true));
        QEventLoop loop;
        bool wasReady = false;
        connect(worker.get(), &OfficeWorker::ready, worker.get(), &OfficeWorker::finish);
        connect(worker.get(), &OfficeWorker::ended, &loop, [&](const QString &failure, bool ready) {
            wasReady = ready;
            m_startFailure = failure;
            loop.quit();
        });
        worker->start();
        loop.exec();
        const bool adopted = wasReady && profileTemplate->adopt(preparation);
        QDir(preparation).removeRecursively();
        if (!wasReady)
            return false;
        if (!adopted)
            return true;
    }
    if (profileTemplate->isUsable())
        m_profileTemplate = std::move(profileTemplate);
    return true;
}

// The workers start side by side; the session stands once every one of them is ready.
bool LibreOfficeConverter::startWorkers()
{
    m_slots.assign(size_t(m_options.processCount), Slot{});
    m_startFailure.clear();
    copyProfiles();
    for (int i = 0; i < m_options.processCount; ++i) {
        startWorker(i);
        // Each start forks this process; the window is drawn between them.
        QCoreApplication::processEvents();
    }
    const auto starting = [this] {
        return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot &slot) { return slot.state == State::Starting; });
    };
    const auto down = [this] {
        return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot &slot) { return slot.state == State::Down; });
    };
    while (starting() && !down()) {
        QEventLoop loop;
        for (const Slot &slot : m_slots)
            if (slot.state == State::Starting) {
                connect(slot.worker, &OfficeWorker::ready, &loop, &QEventLoop::quit, Qt::QueuedConnection);
                connect(slot.worker, &OfficeWorker::ended, &loop, &QEventLoop::quit, Qt::QueuedConnection);
            }
        loop.exec();
    }
    return !down();
}

void LibreOfficeConverter::copyProfiles()
{
    if (!m_profileTemplate)
        return;
    // Copying a profile writes a few megabytes; on a busy disk one copy held the window for half
    // a second. The copies are made side by side on threads of their own while the window turns.
    std::vector<std::future<void>> copies;
    for (int i = 0; i < m_options.processCount; ++i) {
        const QString profile = profileFolder(i);
        if (QFileInfo::exists(profile))
            continue;
        copies.push_back(std::async(std::launch::async, [profileTemplate = *m_profileTemplate, profile] {
            // A copy that failed half-way is made anew by LibreOffice.
            if (!profileTemplate.copyTo(profile))
                QDir(profile).removeRecursively();
        }));
    }
    for (std::future<void> &copy : copies)
        while (copy.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents();
}

OfficeWorker *LibreOfficeConverter::newWorker(const QString &profileFolder, bool prepareProfile)
{
    OfficeWorker::Setup setup;
    setup.python = m_options.python;
    setup.script = m_options.workerScript;
    if (setup.script.isEmpty())
        setup.code = builtInWorker();
    setup.executable = m_options.executable;
    setup.profileFolder = profileFolder;
    setup.tempFolder = tempFolder();
    setup.startTimeoutMs = m_options.startTimeoutMs;
    setup.hangWindowMs = m_options.hangWindowMs;
    setup.prepareProfile = prepareProfile;
    return new OfficeWorker(setup, this);
}

void LibreOfficeConverter::startWorker(int slotIndex)
{
    Slot &slot = m_slots[size_t(slotIndex)];
    // The profile was copied at the start (copyProfiles) and a restarted worker keeps it.
    slot.worker = newWorker(profileFolder(slotIndex), false);
    slot.state = State::Starting;
    slot.files = 0;
    connect(slot.worker, &OfficeWorker::ready, this, [this, slotIndex] { workerReady(slotIndex); });
    connect(slot.worker, &OfficeWorker::answered, this,
            [this, slotIndex](const QJsonObject &answer) { workerAnswered(slotIndex, answer); });
    connect(slot.worker, &OfficeWorker::ended, this,
            [this, slotIndex](const QString &failure, bool wasReady) { workerEnded(slotIndex, failure, wasReady); });
    slot.worker->start();
}

void LibreOfficeConverter::stop()
{
    if (!isStarted())
        return;
    for (Slot &slot : m_slots) {
        for (const Job &job : slot.jobs)
            if (!job.withdrawn)
                fail(job, sessionEnded());
        delete std::exchange(slot.worker, nullptr);
    }
    for (const Job &job : m_queue)
        fail(job, sessionEnded());
    m_queue.clear();
    m_slots.clear();
    m_workFolder.reset();
    m_profileTemplate.reset();
}

void LibreOfficeConverter::enqueue(JobId id, const ConversionRequest &request)
{
    const QString &source = request.source;
    const bool pagesOnly = request.target.isEmpty();
    Job job{id, request, {}, pagesOnly ? QString() : LibreOfficeFilters::outputFormat(request.target), 0};
    QString error;
    if (!isStarted())
        error = fileError(source, QStringLiteral("Die Dokumentensitzung ist nicht gestartet."));
    else if (!QFileInfo(source).isFile())
        error = QStringLiteral("Die zu konvertierende Datei existiert nicht! Datei: %1").arg(source);
    else if (!pagesOnly && job.format.isEmpty())
        error = QStringLiteral("Das Zielformat der Datei %1 wird nicht unterstützt (nur PDF und DOCX).").arg(request.target);
    else if (!pagesOnly && !QFileInfo(request.target).absoluteDir().exists())
        error = QStringLiteral("Der Zielordner der Datei %1 existiert nicht.").arg(request.target);
    if (!error.isEmpty()) {
        deliver(id, failure(request, error));
        return;
    }
    job.inputFilter = LibreOfficeFilters::inputFilter(source);
    const auto later = std::find_if(m_queue.begin(), m_queue.end(), [&](const Job &waiting) { return waiting.request.rank < request.rank; });
    m_queue.insert(later, std::move(job));
    scheduleDispatch();
}

void LibreOfficeConverter::withdraw(JobId id)
{
    const QString withdrawn = QStringLiteral("Die Datei wurde zurückgezogen.");
    const auto waiting = std::find_if(m_queue.begin(), m_queue.end(), [&](const Job &job) { return job.id == id; });
    if (waiting != m_queue.end()) {
        const Job job = std::move(*waiting);
        m_queue.erase(waiting);
        fail(job, withdrawn);
        return;
    }
    // A file handed ahead has not begun, but the worker has it: it is laid out and thrown away.
    for (Slot &slot : m_slots) {
        const auto notBegun = slot.jobs.size() > 1 ? slot.jobs.begin() + 1 : slot.jobs.end();
        const auto ahead = std::find_if(notBegun, slot.jobs.end(), [&](const Job &job) { return job.id == id && !job.withdrawn; });
        if (ahead != slot.jobs.end()) {
            ahead->withdrawn = true;
            fail(*ahead, withdrawn);
            return;
        }
    }
}

void LibreOfficeConverter::scheduleDispatch()
{
    if (std::exchange(m_dispatchScheduled, true))
        return;
    QMetaObject::invokeMethod(this, &LibreOfficeConverter::dispatch, Qt::QueuedConnection);
}

void LibreOfficeConverter::dispatch()
{
    m_dispatchScheduled = false;
    if (!isStarted())
        return;
    if (!anyWorkerAlive()) {
        while (!m_queue.empty()) {
            fail(m_queue.front(), m_startFailure);
            m_queue.pop_front();
        }
        return;
    }
    for (int i = 0; i < int(m_slots.size()) && !m_queue.empty(); ++i) {
        if (m_slots[size_t(i)].state != State::Idle)
            continue;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        send(i, std::move(job));
    }
    // Every free worker has its file; the busy ones get their next, one round at a time.
    for (size_t ahead = 1; ahead <= FilesAhead; ++ahead)
        for (int i = 0; i < int(m_slots.size()) && !m_queue.empty(); ++i) {
            if (m_slots[size_t(i)].jobs.size() != ahead || !handsAhead(m_slots[size_t(i)]))
                continue;
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            send(i, std::move(job));
        }
}

bool LibreOfficeConverter::handsAhead(const Slot &slot) const
{
    // A worker about to be renewed takes nothing more.
    return slot.state == State::Busy && slot.jobs.size() <= FilesAhead && slot.jobs.front().request.rank >= 0
           && m_queue.front().request.rank >= 0 && slot.files + int(slot.jobs.size()) < m_options.filesPerProcess;
}

void LibreOfficeConverter::send(int slotIndex, Job job)
{
    Slot &slot = m_slots[size_t(slotIndex)];
    ++job.tries;
    QFile::remove(outputPath(job));
    const QFileInfo source(job.request.source);
    const qint64 limitMs = m_options.fileTimeoutMs + qint64(double(m_options.fileTimeoutPerMBMs) * double(source.size()) / (1024.0 * 1024.0));
    slot.worker->send(
        {
            {QStringLiteral("id"), qint64(job.id)},
            {QStringLiteral("source"), source.absoluteFilePath()},
            {QStringLiteral("filter"), job.inputFilter},
            {QStringLiteral("format"), job.format},
            {QStringLiteral("output"), outputPath(job)},
        },
        limitMs);
    slot.jobs.push_back(std::move(job));
    slot.state = State::Busy;
}

void LibreOfficeConverter::workerReady(int slotIndex)
{
    m_slots[size_t(slotIndex)].state = State::Idle;
    scheduleDispatch();
}

void LibreOfficeConverter::workerAnswered(int slotIndex, const QJsonObject &answer)
{
    Slot &slot = m_slots[size_t(slotIndex)];
    if (slot.jobs.empty() || answer.value(QLatin1String("id")).toInteger() != qint64(slot.jobs.front().id))
        return;
    const Job job = std::move(slot.jobs.front());
    slot.jobs.pop_front();
    if (!job.withdrawn)
        deliver(job.id, result(job, answer));
    QFile::remove(outputPath(job));
    if (++slot.files >= m_options.filesPerProcess) {
        // The worker ends; workerEnded() starts the next one with the same profile.
        slot.state = State::Leaving;
        slot.worker->kill();
        return;
    }
    if (slot.jobs.empty())
        slot.state = State::Idle;
    scheduleDispatch();
}

// A file's result from the worker's answer; an output is checked before it takes its target name.
ConversionResult LibreOfficeConverter::result(const Job &job, const QJsonObject &answer)
{
    const QString &source = job.request.source;
    if (!answer.value(QLatin1String("loaded")).toBool())
        return failure(job.request, fileError(source, QStringLiteral("LibreOffice konnte sie nicht laden (beschädigt oder kein unterstütztes Format).")));
    if (answer.contains(QLatin1String("error")))
        return failure(job.request, fileError(source, QStringLiteral("LibreOffice konnte das Ergebnis nicht schreiben: %1")
                                                          .arg(answer.value(QLatin1String("error")).toString())));
    ConversionResult result;
    result.source = source;
    result.target = job.request.target;
    if (!answer.value(QLatin1String("stored")).toBool()) {
        result.pageCount = answer.value(QLatin1String("pages")).toInt(-1);
        result.ok = result.pageCount > 0;
        if (!result.ok)
            result.error = fileError(source, QStringLiteral("LibreOffice hat keine Seiten gemeldet."));
        return result;
    }
    const QString output = outputPath(job);
    if (!ConvertedFile::check(output, &result.pageCount))
        return failure(job.request, fileError(source, QStringLiteral("LibreOffice hat kein vollständiges Ergebnis geschrieben.")));
    if (job.request.target.isEmpty()) {
        result.ok = true;
        return result;
    }
    QString error;
    if (ConvertedFile::place(output, job.request.target, &error)) {
        result.ok = true;
    } else {
        result.pageCount = -1;
        result.error = QStringLiteral("Die Zieldatei %1 konnte nicht geschrieben werden: %2").arg(job.request.target, error);
    }
    return result;
}

void LibreOfficeConverter::workerEnded(int slotIndex, const QString &failure, bool wasReady)
{
    Slot &slot = m_slots[size_t(slotIndex)];
    // The worker is inside its process's signal here.
    std::exchange(slot.worker, nullptr)->deleteLater();
    // The files handed ahead were never begun: they go back to the front of the queue in their
    // order, without counting a try.
    while (slot.jobs.size() > 1) {
        Job ahead = std::move(slot.jobs.back());
        slot.jobs.pop_back();
        --ahead.tries;
        if (!ahead.withdrawn)
            m_queue.push_front(std::move(ahead));
    }
    if (!slot.jobs.empty()) {
        Job job = std::move(slot.jobs.front());
        slot.jobs.clear();
        QFile::remove(outputPath(job));
        if (!job.withdrawn)
            retryOrFail(std::move(job), failure);
    }
    if (!wasReady) {
        slot.state = State::Down;
        m_startFailure = failure;
    } else {
        startWorker(slotIndex);
    }
    scheduleDispatch();
}

// A file whose worker died or hung is tried once more on a fresh worker before it counts as failed.
void LibreOfficeConverter::retryOrFail(Job job, const QString &failure)
{
    if (job.tries < 2)
        m_queue.push_front(std::move(job));
    else
        fail(job, failure);
}

void LibreOfficeConverter::fail(const Job &job, const QString &reason)
{
    deliver(job.id, failure(job.request, fileError(job.request.source, reason)));
}

bool LibreOfficeConverter::anyWorkerAlive() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot &slot) { return slot.state != State::Down; });
}

// Work files are named by job, so that equal names from different folders cannot collide.
QString LibreOfficeConverter::outputPath(const Job &job) const
{
    return QStringLiteral("%1/%2.%3").arg(m_workFolder->path()).arg(job.id).arg(job.format == QLatin1String("docx") ? job.format : QStringLiteral("pdf"));
}

// Shared by the session's offices: each makes a folder of its own inside.
QString LibreOfficeConverter::tempFolder() const
{
    return m_workFolder->filePath(QStringLiteral("temp"));
}

QString LibreOfficeConverter::profileFolder(int slotIndex) const
{
    return QStringLiteral("%1/profile-%2").arg(m_workFolder->path()).arg(slotIndex + 1);
}

} // namespace kelmirad
