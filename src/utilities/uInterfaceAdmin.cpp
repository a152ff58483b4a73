/*
 * Holds the program's services by identifier and controls their start and stop. The shared
 * registry sits in one static slot, which AccessInstance reads, fills or empties. Add starts a
 * service and then stores it; the destructor stops them in reverse order once the last reference
 * to the registry is gone.
 */
#include "uInterfaceAdmin.h"

#include <algorithm>
#include <stdexcept>

namespace kelmirad {

namespace {
// Returned by reference, so that AccessInstance can replace the pointer itself.
std::shared_ptr<IInterfaceAdmin> &instanceSlot()
{
    static std::shared_ptr<IInterfaceAdmin> instance;
    return instance;
}
} // namespace

TInterfaceAdmin::TInterfaceAdmin(int)
{
    throw std::logic_error(QStringLiteral("Access class %1 through Instance only")
                               .arg(QStringLiteral("TInterfaceAdmin"))
                               .toStdString());
}

TInterfaceAdmin::~TInterfaceAdmin()
{
    ShutdownAllServices();
}

std::shared_ptr<IInterfaceAdmin> TInterfaceAdmin::AccessInstance(int request)
{
    std::shared_ptr<IInterfaceAdmin> &slot = instanceSlot();
    switch (request) {
    case CurrentInstance:
        return slot;
    case CreateInstance:
        // The default constructor is private, so std::make_shared could not call it; this member
        // function can.
        if (!slot)
            slot.reset(new TInterfaceAdmin());
        return slot;
    case DropInstance:
        // Gives up only the slot's own reference; callers may still hold the registry. The slot is
        // empty afterwards, so the next CreateInstance request builds a new one.
        slot.reset();
        return nullptr;
    default:
        throw std::invalid_argument(QStringLiteral("Illegal request %1 in AccessInstance").arg(request).toStdString());
    }
}

void TInterfaceAdmin::Add(const QUuid &guid, const std::shared_ptr<IService> &service)
{
    // The first service under an identifier stays; a later one is ignored without a message and
    // its Bootup is not called.
    if (!service || RegisteredService(guid))
        return;
    // Started before it is stored: a service whose start fails is not registered.
    service->Bootup();
    FServiceDict.emplace_back(guid, service);
}

std::shared_ptr<IService> TInterfaceAdmin::RegisteredService(const QUuid &guid) const
{
    const auto it = std::find_if(FServiceDict.begin(), FServiceDict.end(),
                                 [&guid](const auto &entry) { return entry.first == guid; });
    return it == FServiceDict.end() ? nullptr : it->second;
}

void TInterfaceAdmin::ShutdownAllServices() noexcept
{
    // Newest first, so that a service can still use the ones registered before it. A failing
    // shut-down must not keep the others from theirs.
    for (auto it = FServiceDict.rbegin(); it != FServiceDict.rend(); ++it) {
        try {
            // The entry stays in FServiceDict after its Shutdown; the references are released when
            // the destructor has run and the list is destroyed.
            it->second->Shutdown();
        } catch (...) {
        }
    }
}

std::shared_ptr<IInterfaceAdmin> InterfaceAdmin()
{
    return TInterfaceAdmin::Instance();
}

void ReleaseInterfaceAdmin()
{
    TInterfaceAdmin::ReleaseInstance();
}

} // namespace kelmirad
