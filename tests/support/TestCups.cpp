#include "TestCups.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cups/cups.h>

namespace kelmirad::test {

namespace {

QList<CupsJob> allJobs()
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    QList<CupsJob> list;
    for (int i = 0; i < count; ++i)
        list.push_back({jobs[i].id, QString::fromUtf8(jobs[i].dest), QString::fromUtf8(jobs[i].title), QByteArray()});
    cupsFreeJobs(count, jobs);
    std::sort(list.begin(), list.end(), [](const CupsJob &a, const CupsJob &b) { return a.id < b.id; });
    return list;
}

} // namespace

QString TestCups::missing()
{
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || qEnvironmentVariableIsEmpty("KELMIRAD_TEST_CUPS_SPOOL"))
        return QStringLiteral("CUPS_SERVER and KELMIRAD_TEST_CUPS_SPOOL are not set: start scripts/test-services.sh");
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    if (!names.contains(queue1()) || !names.contains(queue2()))
        return QStringLiteral("the private CUPS server at %1 does not answer with its two queues (%2)")
            .arg(qEnvironmentVariable("CUPS_SERVER"), names.join(QLatin1Char(',')));
    return QString();
}

int TestCups::lastJob()
{
    const QList<CupsJob> jobs = allJobs();
    return jobs.isEmpty() ? 0 : jobs.last().id;
}

QList<CupsJob> TestCups::jobsAfter(int id)
{
    QList<CupsJob> result;
    const QString spool = qEnvironmentVariable("KELMIRAD_TEST_CUPS_SPOOL");
    for (CupsJob job : allJobs()) {
        if (job.id <= id)
            continue;
        QFile file(QStringLiteral("%1/d%2-001").arg(spool).arg(job.id, 5, 10, QLatin1Char('0')));
        if (file.open(QIODevice::ReadOnly))
            job.document = file.readAll();
        result.push_back(job);
    }
    return result;
}

} // namespace kelmirad::test
