#include "Clock.h"

#include <QtGlobal>

#include <ctime>

namespace kelmirad {

namespace {
Clock *current = nullptr;
}

Clock &programClock()
{
    static SystemClock system;
    return current ? *current : system;
}

void setProgramClock(Clock *clock)
{
    current = clock;
}

void readTimeZoneOnce()
{
    // ":/etc/localtime" names the same zone the system uses, read once by tzset.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    tzset();
}

} // namespace kelmirad
