#include "ListOutput.h"

#include "CentralVar.h"
#include "ConversionBatch.h"
#include "DocumentConverter.h"
#include "DocxError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <stdexcept>

namespace kelmirad {

ListStages &listStages()
{
    static ListStages stages;
    return stages;
}

namespace {

const QString kNoSession = QStringLiteral("Die Dokumentensitzung (LibreOffice) kann nicht gestartet werden.");

// The running document session, or null when it could not be started.
DocumentConverter *runningConverter()
{
    TCentralVar &cv = CentralVar();
    return cv.WordIsRunning ? cv.wdApp.get() : nullptr;
}

bool isPdf(const ListJob &job)
{
    return job.target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// Copies the finished file over the target in one step.
QString place(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(source, in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 || !out.commit())
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(target, out.errorString());
    return QString();
}

} // namespace

ListSession::ListSession(bool needed)
{
    TCentralVar &cv = CentralVar();
    m_startedHere = needed && !cv.WordIsRunning && cv.StartWord() == 1;
}

ListSession::~ListSession()
{
    if (m_startedHere)
        CentralVar().StopWord();
}

PendingLists::PendingLists(QList<ListJob> jobs) : m_jobs(std::move(jobs))
{
    m_fillers.setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 4));
    const bool anyPdf = std::any_of(m_jobs.cbegin(), m_jobs.cend(), isPdf);
    DocumentConverter *converter = nullptr;
    if (anyPdf) {
        m_session = std::make_unique<ListSession>(true);
        converter = runningConverter();
        if (converter) {
            m_batch = std::make_unique<ConversionBatch>(*converter);
            connect(m_batch.get(), &ConversionBatch::converted, this, &PendingLists::converted);
        }
    }
    // The largest lists take longest to lay out: they are filled and handed over first.
    QList<int> order;
    for (int i = 0; i < m_jobs.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return m_jobs[a].rows.count() > m_jobs[b].rows.count(); });
    for (int i : order) {
        ListJob &job = m_jobs[i];
        job.error.clear();
        if (!m_work.isValid() || (isPdf(job) && !converter)) {
            job.error = m_work.isValid() ? kNoSession : QStringLiteral("Kein temporärer Ordner: %1").arg(m_work.errorString());
            ++m_finished;
            continue;
        }
        ++m_filling;
        m_fillers.start([this, i, report = job.report, rows = job.rows, params = job.params, source = sourceOf(i)] {
            QElapsedTimer timer;
            timer.start();
            QString error;
            try {
                report->fill(rows, params, source);
            } catch (const DocxError &e) {
                error = e.message();
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
            const qint64 ns = timer.nsecsElapsed();
            QMetaObject::invokeMethod(this, [this, i, error, ns] { filled(i, error, ns); }, Qt::QueuedConnection);
        });
    }
}

PendingLists::~PendingLists()
{
    m_fillers.clear();
    m_fillers.waitForDone();
    QCoreApplication::removePostedEvents(this);
    m_batch.reset();
    m_session.reset();
}

QString PendingLists::sourceOf(int index) const
{
    return m_work.filePath(QString::number(index) + m_jobs[index].report->suffix());
}

QString PendingLists::layoutOf(int index) const
{
    return m_work.filePath(QString::number(index) + QStringLiteral(".pdf"));
}

void PendingLists::filled(int index, const QString &error, qint64 fillNs)
{
    --m_filling;
    listStages().fillNs += fillNs;
    ListJob &job = m_jobs[index];
    if (error.isEmpty() && isPdf(job)) {
        m_jobOfSource.insert(sourceOf(index), index);
        m_batch->add({sourceOf(index), layoutOf(index), job.rows.count()});
    } else {
        job.error = error;
        ++m_finished;
    }
    if (m_wake)
        m_wake();
}

void PendingLists::converted(const ConversionResult &result)
{
    m_layouts.insert(m_jobOfSource.value(result.source), result);
    ++m_finished;
    if (m_wake)
        m_wake();
}

void PendingLists::finish(const std::function<void(int)> &done)
{
    QElapsedTimer timer;
    timer.start();
    int told = 0;
    auto tell = [&] {
        while (done && told < m_finished)
            done(++told);
    };
    tell();
    while (m_filling > 0 || (m_batch && m_batch->pendingCount() > 0)) {
        QEventLoop loop;
        m_wake = [&loop] { loop.quit(); };
        loop.exec();
        m_wake = nullptr;
        tell();
    }
    listStages().layoutNs += timer.nsecsElapsed();
    for (int i = 0; i < m_jobs.size(); ++i) {
        ListJob &job = m_jobs[i];
        if (!job.error.isEmpty())
            continue;
        if (!isPdf(job)) {
            job.error = place(sourceOf(i), job.target);
            continue;
        }
        const ConversionResult result = m_layouts.value(i);
        job.error = result.ok ? place(result.target, job.target)
                              : (result.error.isEmpty() ? QStringLiteral("Die Liste %1 wurde nicht erzeugt.").arg(job.target) : result.error);
    }
}

std::unique_ptr<PendingLists> ListOutput::fill(QList<ListJob> jobs)
{
    return std::unique_ptr<PendingLists>(new PendingLists(std::move(jobs)));
}

void ListOutput::write(QList<ListJob> &jobs, const std::function<void(int)> &done)
{
    const std::unique_ptr<PendingLists> pending = fill(std::move(jobs));
    pending->finish(done);
    jobs = pending->jobs();
}

QString ListOutput::layOut(const ListJob &job, const QString &folder)
{
    const QString source = QDir(folder).filePath(QStringLiteral("liste") + job.report->suffix());
    const QString target = QDir(folder).filePath(QStringLiteral("liste.pdf"));
    try {
        job.report->fill(job.rows, job.params, source);
    } catch (const DocxError &e) {
        throw std::runtime_error(e.message().toStdString());
    }
    const ListSession session(true);
    DocumentConverter *converter = runningConverter();
    if (!converter)
        throw std::runtime_error(kNoSession.toStdString());
    const ConversionResult result = converter->convert(source, target);
    if (!result.ok)
        throw std::runtime_error(result.error.toStdString());
    return target;
}

} // namespace kelmirad
