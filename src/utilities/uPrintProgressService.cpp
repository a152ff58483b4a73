#include "uPrintProgressService.h"

#include "uInterfaceAdmin.h"

namespace kelmirad {

namespace {

class SilentPrintProgress final : public IPrintProgressService {
public:
    void Bootup() override {}
    void Shutdown() override {}
    // With both flags false, a job that polls them sees no request, and WaitForUserInput returns
    // at once instead of blocking.
    bool GetStartPending() override { return false; }
    bool GetStopPending() override { return false; }
    void SetStopPending(bool) override {}
    void Show() override {}
    void Hide() override {}
    void UpdateStatus(bool, const QString &, const QString &) override {}
    void AddToProtokoll(const QString &) override {}
    void FinalizePrint() override {}
    void WaitForUserInput() override {}
};

} // namespace

std::shared_ptr<IPrintProgressService> PrintProgress()
{
    std::shared_ptr<IPrintProgressService> service;
    // Looked up on each call, so a service registered later replaces the silent one for subsequent
    // callers.
    if (InterfaceAdmin()->TryFindInterface(service) && service)
        return service;
    // One object can serve all callers because it has no state.
    static const auto silent = std::make_shared<SilentPrintProgress>();
    return silent;
}

} // namespace kelmirad
