#pragma once

#include "UtilityErrors.h"

#include <QUuid>

#include <memory>

namespace kelmirad {

// A program-wide service: started when it is registered, shut down when the registry ends.
class IService {
public:
    static constexpr QUuid IID{0x998CC098, 0x3EDE, 0x4D14, 0x86, 0x9D, 0x9A, 0x82, 0x45, 0xAE, 0xB3, 0x2E};

    virtual ~IService() = default;
    virtual void Bootup() = 0;
    virtual void Shutdown() = 0;
};

// The service registry. Services are registered under the identifier of their service
// interface and found by that interface type (its IID).
class IInterfaceAdmin {
public:
    static constexpr QUuid IID{0x2B4A943A, 0x9FB1, 0x4D35, 0x87, 0x6E, 0x5D, 0x27, 0xE2, 0x87, 0xF2, 0xDC};

    virtual ~IInterfaceAdmin() = default;
    virtual void Add(const QUuid &guid, const std::shared_ptr<IService> &service) = 0;
    // The service stored under the identifier, or none.
    virtual std::shared_ptr<IService> RegisteredService(const QUuid &guid) const = 0;

    // True when a service is registered under I::IID and implements I; intf is set to it,
    // else cleared.
    template <class I>
    bool TryFindInterface(std::shared_ptr<I> &intf) const
    {
        intf = std::dynamic_pointer_cast<I>(RegisteredService(I::IID));
        return intf != nullptr;
    }

    // As TryFindInterface, for services that start-up always registers: a miss is a
    // programming error.
    template <class I>
    bool FindInterface(std::shared_ptr<I> &intf) const
    {
        if (!TryFindInterface(intf))
            throw AssertionFailure(QStringLiteral("Service konnte nicht gefunden werden! (src/utilities/uInterfaceAdmin)"));
        return true;
    }
};

// A counting lock that marks a section of work in progress; entries may nest.
class IWGLock {
public:
    static constexpr QUuid IID{0x523B9E95, 0x83D4, 0x421A, 0xAB, 0x69, 0x49, 0xBD, 0x87, 0x61, 0x74, 0xEF};

    virtual ~IWGLock() = default;
    virtual void Lock() = 0;
    virtual void UnLock() = 0;
    virtual bool IsLocked() const = 0;
    virtual bool IsUnlocked() const = 0;
};

} // namespace kelmirad
