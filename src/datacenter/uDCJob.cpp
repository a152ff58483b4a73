/*
 * Runs menu work behind two wrappers that turn a failure into -1, one for a whole job and one for
 * a single step inside it.
 */
#include "uDCJob.h"

#include "clsLog.h"
#include "uBusyState.h"
#include "uJobBoundary.h"

#include <exception>

int RunDCJob(const std::function<int()> &job)
{
    const TBusyScope busy;
    return RunJob(job);
}

int RunDCStep(const std::function<int()> &step, QString &failure)
{
    // A string reused for several steps must not carry the text of an earlier failure into this
    // one.
    failure.clear();
    try {
        return step();
    } catch (const std::exception &e) {
        failure = FailureText(e);
        if (cLog)
            cLog->WriteLog(QStringLiteral("Abgebrochen: ") + failure);
    }
    return -1;
}
