#include "Clock.h"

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

} // namespace kelmirad
