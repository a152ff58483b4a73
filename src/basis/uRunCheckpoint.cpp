/*
 * Keeps one process-wide callback in a function-local static; Reach calls it when one is set and
 * otherwise does nothing.
 */
#include "uRunCheckpoint.h"

namespace RunCheckpoint {

namespace {

std::function<void(const char *)> &hook()
{
    static std::function<void(const char *)> installed;
    return installed;
}

} // namespace

void Reach(const char *name)
{
    if (hook())
        hook()(name);
}

void SetHook(std::function<void(const char *)> installed)
{
    hook() = std::move(installed);
}

} // namespace RunCheckpoint
