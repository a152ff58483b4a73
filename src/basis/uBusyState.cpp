/*
 * Counts nested jobs so that busyChanged is sent only at the first enter and the last leave.
 */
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

TSingleStartScope::TSingleStartScope(bool &running)
    : m_running(running), m_started(!running)
{
    if (!m_started)
        return;
    m_running = true;
    BusyState().enter();
}

TSingleStartScope::~TSingleStartScope()
{
    // A refused start holds nothing, so it must not clear the flag that the first start still
    // holds.
    if (!m_started)
        return;
    m_running = false;
    BusyState().leave();
}

TBusyState &BusyState()
{
    static TBusyState state;
    return state;
}
