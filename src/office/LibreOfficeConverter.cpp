#include "LibreOfficeConverter.h"

#include "ConvertedFile.h"
#include "LibreOfficeCall.h"
#include "LibreOfficeFilters.h"
#include "ProcessGroup.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <utility>

namespace kelmirad {

namespace {

QString fileError(const QString &source, const QString &reason)
{
    return QStringLiteral("Die Datei %1 konnte nicht umgewandelt werden: %2").arg(source, reason);
}

} // namespace

LibreOfficeConverter::LibreOfficeConverter(const LibreOfficeOptions &options, QObject *parent)
    : DocumentConverter(parent), m_options(options)
{
    m_options.processCount = std::max(1, m_options.processCount);
    m_options.maxFilesPerCall = std::max(1, m_options.maxFilesPerCall);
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
    auto folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/kelmirad-office-XXXXXX"));
    if (!folder->isValid()) {
        m_error = QStringLiteral("Der Arbeitsordner für LibreOffice konnte nicht in %1 angelegt werden.").arg(base);
        return false;
    }
    m_workFolder = std::move(folder);
    m_slots.assign(size_t(m_options.processCount), Slot{});
    return true;
}

bool LibreOfficeConverter::readVersion()
{
    QProcess process;
    ProcessGroup::start(process, m_options.executable, {QStringLiteral("--version")});
    if (!process.waitForStarted()) {
        m_error = QStringLiteral("LibreOffice wurde nicht gefunden oder kann nicht gestartet werden: %1").arg(m_options.executable);
        return false;
    }
    if (!process.waitForFinished(m_options.startTimeoutMs + m_options.fileTimeoutMs)) {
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

void LibreOfficeConverter::stop()
{
    if (!isStarted())
        return;
    for (Slot &slot : m_slots) {
        if (!slot.call)
            continue;
        for (size_t i = 0; i < slot.jobs.size(); ++i)
            if (!slot.delivered[i])
                fail(slot, int(i), QStringLiteral("Die Dokumentensitzung wurde beendet."));
        endCall(slot, true);
    }
    for (const Job &job : m_queue)
        deliver(job.id, failure(job.request, fileError(job.request.source, QStringLiteral("Die Dokumentensitzung wurde beendet."))));
    m_queue.clear();
    m_slots.clear();
    m_workFolder.reset();
}

void LibreOfficeConverter::enqueue(JobId id, const ConversionRequest &request)
{
    const QString &source = request.source;
    QString error;
    Job job{id, request, {}, LibreOfficeFilters::outputFormat(request.target), false};
    if (!isStarted())
        error = fileError(source, QStringLiteral("Die Dokumentensitzung ist nicht gestartet."));
    else if (!QFileInfo(source).isFile())
        error = QStringLiteral("Die zu konvertierende Datei existiert nicht! Datei: %1").arg(source);
    else if (job.outputFormat.isEmpty())
        error = QStringLiteral("Das Zielformat der Datei %1 wird nicht unterstützt (nur PDF und DOCX).").arg(request.target);
    else if (!QFileInfo(request.target).absoluteDir().exists())
        error = QStringLiteral("Der Zielordner der Datei %1 existiert nicht.").arg(request.target);
    if (!error.isEmpty()) {
        deliver(id, failure(request, error));
        return;
    }
    job.inputFilter = LibreOfficeFilters::inputFilter(source);
    m_queue.push_back(job);
    scheduleDispatch();
}

// Files submitted in one go, before the event loop runs again, go to LibreOffice together.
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
    for (int i = 0; i < int(m_slots.size()) && !m_queue.empty(); ++i)
        if (!m_slots[size_t(i)].call)
            startCall(i, takeCall());
}

// Takes the files of the next call: a file to be tried on its own, or up to the call size of files
// that go with the same filters. Spreading the queue over all processes keeps them busy to the end.
std::vector<LibreOfficeConverter::Job> LibreOfficeConverter::takeCall()
{
    std::vector<Job> call{m_queue.front()};
    m_queue.pop_front();
    if (call.front().alone)
        return call;
    const size_t processes = size_t(m_options.processCount);
    const size_t size = std::clamp((m_queue.size() + 1 + processes - 1) / processes, size_t(1), size_t(m_options.maxFilesPerCall));
    std::deque<Job> rest;
    for (Job &job : m_queue) {
        if (call.size() < size && !job.alone && job.inputFilter == call.front().inputFilter
            && job.outputFormat == call.front().outputFormat)
            call.push_back(std::move(job));
        else
            rest.push_back(std::move(job));
    }
    m_queue.swap(rest);
    return call;
}

void LibreOfficeConverter::startCall(int slotIndex, std::vector<Job> jobs)
{
    Slot &slot = m_slots[size_t(slotIndex)];
    QStringList sources;
    for (const Job &job : jobs)
        sources << job.request.source;
    LibreOfficeCall::Setup setup;
    setup.executable = m_options.executable;
    setup.profileFolder = profileFolder(slotIndex);
    setup.workFolder = QStringLiteral("%1/call-%2").arg(m_workFolder->path()).arg(++m_callCount);
    slot.folder = setup.workFolder;
    setup.inputFilter = jobs.front().inputFilter;
    setup.outputFormat = jobs.front().outputFormat;
    setup.startTimeoutMs = m_options.startTimeoutMs;
    setup.fileTimeoutMs = m_options.fileTimeoutMs;
    slot.jobs = std::move(jobs);
    slot.delivered.assign(slot.jobs.size(), false);
    slot.call = new LibreOfficeCall(setup, sources, this);
    connect(slot.call, &LibreOfficeCall::fileDone, this,
            [this, slotIndex](int index, bool stored) { fileDone(slotIndex, index, stored); });
    connect(slot.call, &LibreOfficeCall::finished, this,
            [this, slotIndex](int firstOpen, const QString &failure) { callFinished(slotIndex, firstOpen, failure); });
    slot.call->start();
}

void LibreOfficeConverter::fileDone(int slotIndex, int index, bool stored)
{
    Slot &slot = m_slots[size_t(slotIndex)];
    if (stored && complete(slot, index))
        return;
    fail(slot, index, stored ? QStringLiteral("LibreOffice hat kein vollständiges Ergebnis geschrieben.")
                             : QStringLiteral("LibreOffice konnte sie nicht laden (beschädigt oder kein unterstütztes Format)."));
}

void LibreOfficeConverter::callFinished(int slotIndex, int firstOpen, const QString &failure)
{
    Slot &slot = m_slots[size_t(slotIndex)];
    size_t open = size_t(firstOpen);
    if (!failure.isEmpty()) {
        // The file LibreOffice was storing when it died may have been finished after all.
        if (open < slot.jobs.size() && slot.call->wasStored(int(open)) && complete(slot, int(open)))
            ++open;
        if (open < slot.jobs.size() && slot.jobs[open].alone) {
            fail(slot, int(open), failure);
        } else if (open < slot.jobs.size()) {
            slot.jobs[open].alone = true;
            for (size_t i = slot.jobs.size(); i-- > open;)
                m_queue.push_front(slot.jobs[i]);
        }
    }
    endCall(slot, false);
    scheduleDispatch();
}

void LibreOfficeConverter::endCall(Slot &slot, bool running)
{
    LibreOfficeCall *call = std::exchange(slot.call, nullptr);
    call->disconnect(this);
    // A call that has ended is still inside its process's signal here.
    if (running)
        delete call;
    else
        call->deleteLater();
    QDir(slot.folder).removeRecursively();
    slot.jobs.clear();
    slot.delivered.clear();
}

// Checks the output and moves it to its target; false when the output is missing or incomplete.
bool LibreOfficeConverter::complete(Slot &slot, int index)
{
    const Job &job = slot.jobs[size_t(index)];
    const QString output = slot.call->outputPath(index);
    ConversionResult result;
    result.source = job.request.source;
    result.target = job.request.target;
    if (!ConvertedFile::check(output, &result.pageCount))
        return false;
    QString error;
    if (ConvertedFile::place(output, job.request.target, &error)) {
        result.ok = true;
    } else {
        result.pageCount = -1;
        result.error = QStringLiteral("Die Zieldatei %1 konnte nicht geschrieben werden: %2").arg(job.request.target, error);
    }
    slot.delivered[size_t(index)] = true;
    deliver(job.id, result);
    return true;
}

void LibreOfficeConverter::fail(Slot &slot, int index, const QString &reason)
{
    const Job &job = slot.jobs[size_t(index)];
    slot.delivered[size_t(index)] = true;
    deliver(job.id, failure(job.request, fileError(job.request.source, reason)));
}

QString LibreOfficeConverter::profileFolder(int slotIndex) const
{
    return QStringLiteral("%1/profile-%2").arg(m_workFolder->path()).arg(slotIndex + 1);
}

} // namespace kelmirad
