/*
 * Takes lists from filled template to finished file in two phases. PendingLists queues the fills
 * on its own thread pool, and each result comes back as a queued call to filled(), which passes
 * PDF jobs on to the conversion batch and counts the others as finished. finish() then spins an
 * event loop until nothing is filling or converting, and copies the results over their targets on
 * a helper thread. Filler threads post queued calls instead of touching m_filling, m_finished or
 * m_wake, so these need no lock, but finish() has to run on the object's own thread. layOut() does
 * one list directly, without pool or batch.
 */
#include "ListOutput.h"

#include "ConversionBatch.h"
#include "DocumentConverter.h"
#include "DocumentSession.h"
#include "DocxError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRunnable>
#include <QSaveFile>
#include <QSemaphore>
#include <QThreadPool>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <future>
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
    return documentSession().converter();
}

// The threads that fill lists: half the cores, at most four, so that LibreOffice keeps the rest.
QThreadPool &listFillers()
{
    static QThreadPool pool;
    // The initialiser of a function static runs once, so the limit is set before the first caller
    // gets the pool. One core gives 0, raised to 1; 6 cores give 3; 16 give 8, cut to 4.
    static const bool sized = [] {
        pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 4));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

// Lists wait behind letters (rank 0), which come first; of the lists the largest go first, as
// they take longest to lay out.
int layoutRank(qsizetype rows)
{
    // The result stays below 0 for every row count: 100 rows give -16777117, 5000 rows give
    // -16772217, and anything from 16777216 rows up gives -1.
    constexpr qsizetype Largest = 1 << 24;
    return int(qMin(rows, Largest) - Largest - 1);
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
    // QSaveFile writes to a temporary file and renames it over the target in commit(). When open,
    // write or commit fails, the chain stops there and the old target stays as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 || !out.commit())
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(target, out.errorString());
    return QString();
}

} // namespace

// One list's filling on the list fillers.
class ListFill : public QRunnable {
public:
    // The fill is owned by PendingLists through a unique_ptr, so the pool must not delete it after
    // run().
    explicit ListFill(std::function<void()> work) : m_work(std::move(work)) { setAutoDelete(false); }
    void run() override
    {
        m_work();
        m_done.release();
    }
    // Takes the fill back when it has not begun, else waits until it is done.
    void cancel()
    {
        // A fill taken back never runs and so never releases m_done; waiting for it would block
        // forever. One that has already ended left its permit, and acquire() returns at once. The
        // single permit also means cancel() may be called only once per fill.
        if (!listFillers().tryTake(this))
            m_done.acquire();
    }

private:
    std::function<void()> m_work;
    QSemaphore m_done;
};

ListSession::ListSession(bool needed)
{
    DocumentSession &session = documentSession();
    // Stays false when the session was already running, so nested ListSession objects leave the
    // stop to the one that started it.
    m_startedHere = needed && !session.isRunning() && session.start() == 1;
}

ListSession::~ListSession()
{
    if (m_startedHere)
        documentSession().stop();
}

PendingLists::PendingLists(QList<ListJob> jobs) : m_jobs(std::move(jobs))
{
    try {
        m_work = std::make_unique<WorkFolder>(QStringLiteral("kelmirad-liste"));
    } catch (const WorkFolderError &e) {
        m_workError = e.message();
    }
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
    for (int i = 0; i < m_jobs.size(); ++i) {
        ListJob &job = m_jobs[i];
        job.error.clear();
        // A job that cannot be done is counted as finished right here and gets no fill. This also
        // guarantees that m_batch exists whenever filled() meets a PDF job.
        if (!m_work || (isPdf(job) && !converter)) {
            job.error = m_work ? kNoSession : QStringLiteral("Kein temporärer Ordner: %1").arg(m_workError);
            ++m_finished;
            continue;
        }
        ++m_filling;
        // The closure takes its own rows, parameters and source path, so the filler thread never
        // reads m_jobs. Exceptions become an error text inside it, because cancel() relies on
        // run() reaching its release().
        m_fills.push_back(std::make_unique<ListFill>([this, i, report = job.report, rows = job.rows, params = job.params, source = sourceOf(i)] {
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
            // Queued, so that filled() runs on this object's thread. Results therefore wait until
            // that thread processes events, at the latest in finish().
            QMetaObject::invokeMethod(this, [this, i, error, ns] { filled(i, error, ns); }, Qt::QueuedConnection);
        }));
        // The largest lists take longest to lay out: they are filled and handed over first.
        listFillers().start(m_fills.back().get(), job.rows.count());
    }
}

PendingLists::~PendingLists()
{
    // The order matters: once each fill is withdrawn or done, no further filled() call can be
    // posted, and the ones still queued can be removed for good. The batch works with the
    // session's converter, so it goes before the session, which may stop LibreOffice.
    for (const std::unique_ptr<ListFill> &fill : m_fills)
        fill->cancel();
    QCoreApplication::removePostedEvents(this);
    m_batch.reset();
    m_session.reset();
    // A run's lists hold hundreds of thousands of values: they are given back on a thread of
    // the pool, not while the window waits.
    QList<ListRows> rows;
    for (ListJob &job : m_jobs)
        rows << std::exchange(job.rows, {});
    QThreadPool::globalInstance()->start([rows = std::move(rows)]() mutable { rows.clear(); });
}

QString PendingLists::sourceOf(int index) const
{
    return m_work->filePath(QString::number(index) + m_jobs[index].report->suffix());
}

QString PendingLists::layoutOf(int index) const
{
    return m_work->filePath(QString::number(index) + QStringLiteral(".pdf"));
}

void PendingLists::filled(int index, const QString &error, qint64 fillNs)
{
    --m_filling;
    // The time is added here and not on the filler thread, so parallel fills do not race for the
    // shared total.
    listStages().fillNs += fillNs;
    ListJob &job = m_jobs[index];
    if (error.isEmpty() && isPdf(job)) {
        // Appended together with add(), so that entry k of m_batchJobs belongs to result k of the
        // batch; finish() depends on this pairing. The job counts as finished only when
        // converted() is called.
        m_batchJobs << index;
        m_batch->add({sourceOf(index), layoutOf(index), layoutRank(job.rows.count())});
    } else {
        job.error = error;
        ++m_finished;
    }
    if (m_wake)
        m_wake();
}

void PendingLists::converted()
{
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
        // Several lists may finish between two wake-ups; the callback still gets each number in
        // turn. With 2 told and 5 finished it is called with 3, 4 and 5.
        while (done && told < m_finished)
            done(++told);
    };
    // The condition is tested before each loop, so a wait that is already over never blocks.
    // m_wake points to the local loop and is cleared once that loop ends, so later calls do not
    // touch a destroyed object.
    const auto waitFor = [this](const std::function<bool()> &ready) {
        while (!ready()) {
            QEventLoop loop;
            m_wake = [&loop] { loop.quit(); };
            loop.exec();
            m_wake = nullptr;
        }
    };
    tell();
    waitFor([&] {
        tell();
        // Both parts are needed: while a fill is under way the batch may be empty for the moment
        // and still receive another job from filled().
        return m_filling == 0 && (!m_batch || m_batch->pendingCount() == 0);
    });
    listStages().layoutNs += timer.nsecsElapsed();

    // Copying the files in place (several MB each, written through to the disk) runs aside.
    QList<std::pair<int, QString>> moves;
    for (int i = 0; i < m_jobs.size(); ++i)
        if (m_jobs[i].error.isEmpty() && !isPdf(m_jobs[i]))
            moves.push_back({i, sourceOf(i)});
    // A failed layout gets an error and no move, so its target is not touched.
    for (int k = 0; k < m_batchJobs.size(); ++k) {
        ListJob &job = m_jobs[m_batchJobs[k]];
        const ConversionResult &result = m_batch->results().at(k);
        if (result.ok)
            moves.push_back({m_batchJobs[k], result.target});
        else
            job.error = result.error.isEmpty() ? QStringLiteral("Die Liste %1 wurde nicht erzeugt.").arg(job.target) : result.error;
    }
    std::atomic<bool> placed = false;
    // The lambda uses locals of finish() by reference, so finish() must not return before the
    // thread has ended. This thread leaves the jobs alone meanwhile, as the helper writes their
    // errors.
    std::future<void> placing = std::async(std::launch::async, [&] {
        for (const auto &[index, file] : moves)
            m_jobs[index].error = place(file, m_jobs[index].target);
        // The flag is set before the wake-up is posted. If waitFor() tested just before that, the
        // queued call still ends its loop; if it tested afterwards, it does not wait at all.
        placed = true;
        QMetaObject::invokeMethod(this, [this] {
            if (m_wake)
                m_wake();
        }, Qt::QueuedConnection);
    });
    waitFor([&] { return placed.load(); });
    placing.get();
}

std::unique_ptr<PendingLists> ListOutput::fill(QList<ListJob> jobs)
{
    return std::unique_ptr<PendingLists>(new PendingLists(std::move(jobs)));
}

void ListOutput::write(QList<ListJob> &jobs, const std::function<void(int)> &done)
{
    // The jobs are moved out for the run and come back in the same order with their errors set.
    const std::unique_ptr<PendingLists> pending = fill(std::move(jobs));
    pending->finish(done);
    jobs = pending->jobs();
}

QString ListOutput::layOut(const ListJob &job, const QString &folder)
{
    const QString source = QDir(folder).filePath(QStringLiteral("liste") + job.report->suffix());
    const QString target = QDir(folder).filePath(QStringLiteral("liste.pdf"));
    try {
        // Filled on the calling thread and before the session is needed, so a template that fails
        // does not start LibreOffice. The file names are fixed: a second call with the same folder
        // uses the same paths.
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
