#pragma once

#include "CoreInterfaces.h"

#include <utility>
#include <vector>

namespace kelmirad {

// The program-wide service registry. One instance at a time, reached through InterfaceAdmin();
// it lives until ReleaseInterfaceAdmin() and the last caller's reference are gone, and then
// shuts every service down.
class TInterfaceAdmin final : public IInterfaceAdmin {
public:
    // Requests of AccessInstance.
    enum Request { CurrentInstance = 0, CreateInstance = 1, DropInstance = 2 };

    // The registry is reached through Instance() only; this constructor always throws.
    explicit TInterfaceAdmin(int dummy);
    ~TInterfaceAdmin() override;

    TInterfaceAdmin(const TInterfaceAdmin &) = delete;
    TInterfaceAdmin &operator=(const TInterfaceAdmin &) = delete;

    static std::shared_ptr<IInterfaceAdmin> AccessInstance(int request);
    static std::shared_ptr<IInterfaceAdmin> Instance() { return AccessInstance(CreateInstance); }
    static void ReleaseInstance() { AccessInstance(DropInstance); }

    void Add(const QUuid &guid, const std::shared_ptr<IService> &service) override;
    std::shared_ptr<IService> RegisteredService(const QUuid &guid) const override;

private:
    TInterfaceAdmin() = default;
    void ShutdownAllServices() noexcept;

    // In order of registration; each identifier at most once.
    std::vector<std::pair<QUuid, std::shared_ptr<IService>>> FServiceDict;
};

// The registry, created on first use.
std::shared_ptr<IInterfaceAdmin> InterfaceAdmin();
// Drops the registry at program end; it ends when no caller holds it any more.
void ReleaseInterfaceAdmin();

} // namespace kelmirad
