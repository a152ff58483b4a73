#include "ListOutput.h"

#include "CentralVar.h"
#include "ConversionBatch.h"
#include "DocumentConverter.h"
#include "DocxError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace kelmirad {

ListStages &listStages()
{
    static ListStages stages;
    return stages;
}

namespace {

// The document session for a list batch; stopped again only when it was started here, so a
// letter run's session keeps its files.
class Session {
public:
    Session() : m_startedHere(!CentralVar().WordIsRunning) {}
    ~Session()
    {
        if (m_startedHere)
            CentralVar().StopWord();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    DocumentConverter *start()
    {
        TCentralVar &cv = CentralVar();
        return cv.StartWord() == 1 ? cv.wdApp.get() : nullptr;
    }

private:
    bool m_startedHere;
};

const QString kNoSession = QStringLiteral("Die Dokumentensitzung (LibreOffice) kann nicht gestartet werden.");

// Copies the laid-out file over the target in one step.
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

void ListOutput::write(QList<ListJob> &jobs, const std::function<void(int)> &done)
{
    int finished = 0;
    auto tell = [&] {
        if (done)
            done(++finished);
    };
    QElapsedTimer timer;
    timer.start();
    QTemporaryDir work;
    QList<ConversionRequest> requests;
    QList<int> requestJobs;
    for (int i = 0; i < jobs.size(); ++i) {
        ListJob &job = jobs[i];
        job.error.clear();
        try {
            if (job.target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
                if (!work.isValid())
                    throw std::runtime_error(QStringLiteral("Kein temporärer Ordner: %1").arg(work.errorString()).toStdString());
                const QString source = work.filePath(QString::number(i) + job.report->suffix());
                job.report->fill(job.rows, job.params, source);
                requests.push_back({source, work.filePath(QString::number(i) + QStringLiteral(".pdf"))});
                requestJobs.push_back(i);
                continue;
            }
            job.report->fill(job.rows, job.params, job.target);
        } catch (const DocxError &e) {
            job.error = e.message();
        } catch (const std::exception &e) {
            job.error = QString::fromUtf8(e.what());
        }
        tell();
    }
    listStages().fillNs += timer.nsecsElapsed();
    if (requests.isEmpty())
        return;
    timer.restart();
    Session session;
    DocumentConverter *converter = session.start();
    if (!converter) {
        for (int i : requestJobs) {
            jobs[i].error = kNoSession;
            tell();
        }
        return;
    }
    ConversionBatch batch(*converter);
    QObject::connect(&batch, &ConversionBatch::converted, [&](const ConversionResult &) { tell(); });
    for (const ConversionRequest &request : requests)
        batch.add(request);
    batch.waitForFinished();
    listStages().layoutNs += timer.nsecsElapsed();
    const QList<ConversionResult> &results = batch.results();
    for (int k = 0; k < requestJobs.size(); ++k) {
        ListJob &job = jobs[requestJobs[k]];
        const ConversionResult &result = results.value(k);
        job.error = result.ok ? place(result.target, job.target)
                              : (result.error.isEmpty() ? QStringLiteral("Die Liste %1 wurde nicht erzeugt.").arg(job.target) : result.error);
    }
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
    Session session;
    DocumentConverter *converter = session.start();
    if (!converter)
        throw std::runtime_error(kNoSession.toStdString());
    const ConversionResult result = converter->convert(source, target);
    if (!result.ok)
        throw std::runtime_error(result.error.toStdString());
    return target;
}

} // namespace kelmirad
