#pragma once

#include "CoreInterfaces.h"

namespace kelmirad {

// Re-entrancy marker of forms and long jobs on the user-interface thread; not a thread lock.
class TWGLock final : public IWGLock {
public:
    static std::shared_ptr<IWGLock> Create() { return std::make_shared<TWGLock>(); }

    void Lock() override { ++FLock; }
    void UnLock() override
    {
        if (FLock > 0)
            --FLock;
    }
    bool IsLocked() const override { return FLock > 0; }
    bool IsUnlocked() const override { return !IsLocked(); }

private:
    qint32 FLock = 0;
};

// Holds a lock for the length of a scope.
class TWGLockScope {
public:
    explicit TWGLockScope(IWGLock &lock) : m_lock(lock) { m_lock.Lock(); }
    ~TWGLockScope() { m_lock.UnLock(); }
    TWGLockScope(const TWGLockScope &) = delete;
    TWGLockScope &operator=(const TWGLockScope &) = delete;

private:
    IWGLock &m_lock;
};

} // namespace kelmirad
