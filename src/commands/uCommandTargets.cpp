#include "uCommandTargets.h"

void TCommandTargets::set(TCommandTarget target, Work work)
{
    if (target == TCommandTarget::None)
        return;
    if (work)
        m_work[target] = std::move(work);
    else
        m_work.erase(target);
    emit changed();
}

bool TCommandTargets::has(TCommandTarget target) const
{
    return m_work.count(target) > 0;
}

bool TCommandTargets::run(TCommandTarget target, int argument) const
{
    const auto found = m_work.find(target);
    if (found == m_work.end())
        return false;
    // A copy, so that a target that replaces itself while it runs stays alive.
    const Work work = found->second;
    work(argument);
    return true;
}
