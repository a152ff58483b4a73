#include "TestCups.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cups/cups.h>
#include <optional>

namespace kelmirad::test {

namespace {

// The ids of at most `limit` jobs from an id on, oldest first. Asked with a limit of its own:
// without one the server answers with no more than 500 jobs.
QList<int> jobIdsFrom(int firstId, int limit)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", limit);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id", qMax(1, firstId));
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
    QList<int> ids;
    for (ipp_attribute_t *attr = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr; attr;
         attr = ippFindNextAttribute(response, "job-id", IPP_TAG_INTEGER))
        ids << ippGetInteger(attr, 0);
    ippDelete(response);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// One job's queue and title, asked of the job itself; none when the server has no such job. (The
// server's job list answers with no more than 500 jobs and leaves the titles of older ones out.)
std::optional<CupsJob> jobOf(int id)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[256];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    // The job's name is shown to its owner only.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const attributes[] = {"job-id", "job-name", "job-printer-uri"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, attributes);
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
    std::optional<CupsJob> result;
    if (response && ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) {
        result = CupsJob{id, QString(), QString(), QByteArray()};
        if (ipp_attribute_t *name = ippFindAttribute(response, "job-name", IPP_TAG_NAME))
            result->title = QString::fromUtf8(ippGetString(name, 0, nullptr));
        if (ipp_attribute_t *printer = ippFindAttribute(response, "job-printer-uri", IPP_TAG_URI))
            result->printer = QString::fromUtf8(ippGetString(printer, 0, nullptr)).section(QLatin1Char('/'), -1);
    }
    ippDelete(response);
    return result;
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
    // Whether a job with this id or a later one exists: false from one past the last job on, so
    // the last one is found by halving, whatever ids are missing in between.
    const auto from = [](int id) { return !jobIdsFrom(id, 1).isEmpty(); };
    if (!from(1))
        return 0;
    int known = 1;
    int beyond = 2;
    while (from(beyond)) {
        known = beyond;
        beyond *= 2;
    }
    while (beyond - known > 1) {
        const int middle = known + (beyond - known) / 2;
        if (from(middle))
            known = middle;
        else
            beyond = middle;
    }
    return known;
}

QList<CupsJob> TestCups::jobsAfter(int id)
{
    QList<CupsJob> result;
    const QString spool = qEnvironmentVariable("KELMIRAD_TEST_CUPS_SPOOL");
    for (const int next : jobIdsFrom(id + 1, 1000000)) {
        std::optional<CupsJob> found = jobOf(next);
        if (!found)
            continue;
        CupsJob &job = *found;
        QFile file(QStringLiteral("%1/d%2-001").arg(spool).arg(job.id, 5, 10, QLatin1Char('0')));
        if (file.open(QIODevice::ReadOnly))
            job.document = file.readAll();
        result.push_back(job);
    }
    return result;
}

} // namespace kelmirad::test
