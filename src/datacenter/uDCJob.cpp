#include "uDCJob.h"

#include "uBusyState.h"
#include "uJobBoundary.h"

int RunDCJob(const std::function<int()> &job)
{
    const TBusyScope busy;
    return RunJob(job);
}
