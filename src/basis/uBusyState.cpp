#include "uBusyState.h"

void TBusyState::enter()
{
    if (m_depth++ == 0) {
        m_abort = false;
        emit busyChanged(true);
    }
}

void TBusyState::leave()
{
    if (m_depth == 0)
        return;
    if (--m_depth == 0)
        emit busyChanged(false);
}

TBusyState &BusyState()
{
    static TBusyState state;
    return state;
}
