/*
 * Checks the registry of services and the counting lock. InterfaceAdmin() hands out one shared
 * registry, Add() starts a service and files it under an identifier, the find calls look it up by
 * the interface asked for, and ReleaseInterfaceAdmin() drops the shared instance, which stops its
 * services once nobody else holds it. A recording service notes each start and stop in the
 * fixture's journal, so the tests can compare their order and number.
 */
#include "QtPrinters.h"
#include "uInterfaceAdmin.h"
#include "uWGLock.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

using namespace kelmirad;

namespace {

class IGreeting {
public:
    // The lookups receive only a typed pointer, so the identifier has to come from the interface
    // type. It must differ from that of other interfaces, since the registry holds one service per
    // identifier.
    static constexpr QUuid IID{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01};
    virtual ~IGreeting() = default;
    virtual QString greet() const = 0;
};

// RecordingService does not implement this interface. Its identifier therefore serves as a second
// slot and for a lookup that finds a service of the wrong type.
class IFarewell {
public:
    static constexpr QUuid IID{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02};
    virtual ~IFarewell() = default;
};

// Writes every start and stop into a shared journal.
class RecordingService : public IService, public IGreeting {
public:
    // Keeps a reference to the journal, so the journal must outlive the service, including its
    // Shutdown().
    RecordingService(QString name, QStringList &journal, bool failBootup = false, bool failShutdown = false)
        : m_name(std::move(name)), m_journal(journal), m_failBootup(failBootup), m_failShutdown(failShutdown)
    {
    }
    void Bootup() override
    {
        // Written before the throw, so a failing start or stop still shows up in the journal.
        m_journal << QStringLiteral("Bootup ") + m_name;
        if (m_failBootup)
            throw std::runtime_error("Bootup failed");
    }
    void Shutdown() override
    {
        m_journal << QStringLiteral("Shutdown ") + m_name;
        if (m_failShutdown)
            throw std::runtime_error("Shutdown failed");
    }
    QString greet() const override { return m_name; }

private:
    QString m_name;
    QStringList &m_journal;
    bool m_failBootup;
    bool m_failShutdown;
};

class InterfaceAdminTest : public ::testing::Test {
protected:
    // The registry outlives a single test, so it is released on both sides. Doing it in TearDown()
    // also matters for the journal: services write to it while stopping, and the fixture's members
    // are destroyed only afterwards.
    void SetUp() override { ReleaseInterfaceAdmin(); }
    void TearDown() override { ReleaseInterfaceAdmin(); }

    std::shared_ptr<RecordingService> service(const QString &name, bool failBootup = false, bool failShutdown = false)
    {
        return std::make_shared<RecordingService>(name, journal, failBootup, failShutdown);
    }

    QStringList journal;
};

// The exception type must be named, the operation is deduced. Exceptions of other types pass
// through and fail the test, and a missing one gives a text that no expected message equals.
template <class Exception, class Operation>
QString failureText(Operation operation)
{
    try {
        operation();
    } catch (const Exception &e) {
        return QString::fromStdString(e.what());
    }
    return QStringLiteral("(no exception)");
}

} // namespace

TEST_F(InterfaceAdminTest, InstanceIsCreatedOnFirstUseAndSharedAfterwards)
{
    // Asking for the current instance creates nothing, so this has to come before the first
    // InterfaceAdmin() call.
    EXPECT_EQ(TInterfaceAdmin::AccessInstance(TInterfaceAdmin::CurrentInstance), nullptr);
    const std::shared_ptr<IInterfaceAdmin> admin = InterfaceAdmin();
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(InterfaceAdmin(), admin);
    EXPECT_EQ(TInterfaceAdmin::AccessInstance(TInterfaceAdmin::CurrentInstance), admin);
}

TEST_F(InterfaceAdminTest, WrongRequestAndPublicConstructorFailWithTheirTexts)
{
    EXPECT_EQ(failureText<std::invalid_argument>([] { TInterfaceAdmin::AccessInstance(3); }),
              QStringLiteral("Illegal request 3 in AccessInstance"));
    // The constructor can be called from outside but throws, so the instance has to be obtained
    // through the access functions.
    EXPECT_EQ(failureText<std::logic_error>([] { TInterfaceAdmin admin(0); }),
              QStringLiteral("Access class TInterfaceAdmin through Instance only"));
}

TEST_F(InterfaceAdminTest, AddedServiceIsStartedOnceAndFoundByItsInterface)
{
    InterfaceAdmin()->Add(IGreeting::IID, service(QStringLiteral("A")));
    EXPECT_EQ(journal, QStringList{QStringLiteral("Bootup A")});

    std::shared_ptr<IGreeting> greeting;
    EXPECT_TRUE(InterfaceAdmin()->TryFindInterface(greeting));
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->greet(), QStringLiteral("A"));
    // Emptied so that FindInterface() has to fill the pointer itself.
    greeting.reset();
    EXPECT_TRUE(InterfaceAdmin()->FindInterface(greeting));
    EXPECT_EQ(greeting->greet(), QStringLiteral("A"));
}

TEST_F(InterfaceAdminTest, SecondServiceUnderTheSameIdentifierIsNeitherStartedNorStored)
{
    InterfaceAdmin()->Add(IGreeting::IID, service(QStringLiteral("A")));
    InterfaceAdmin()->Add(IGreeting::IID, service(QStringLiteral("B")));
    // A null service is ignored: no failure, no journal entry and nothing stored under the
    // identifier.
    InterfaceAdmin()->Add(IFarewell::IID, nullptr);
    EXPECT_EQ(journal, QStringList{QStringLiteral("Bootup A")});
    std::shared_ptr<IGreeting> greeting;
    ASSERT_TRUE(InterfaceAdmin()->TryFindInterface(greeting));
    EXPECT_EQ(greeting->greet(), QStringLiteral("A"));
    EXPECT_EQ(InterfaceAdmin()->RegisteredService(IFarewell::IID), nullptr);
}

TEST_F(InterfaceAdminTest, MissesLeaveTheOutputEmptyAndFindInterfaceFails)
{
    // Registered under an identifier whose interface the service does not implement.
    InterfaceAdmin()->Add(IFarewell::IID, service(QStringLiteral("A")));

    // Filled beforehand to show that a miss clears the output instead of leaving the old pointer.
    // This service is not registered, so it is never started.
    std::shared_ptr<IGreeting> greeting = service(QStringLiteral("stale"));
    EXPECT_FALSE(InterfaceAdmin()->TryFindInterface(greeting));
    EXPECT_EQ(greeting, nullptr);

    std::shared_ptr<IFarewell> farewell;
    // Here a service is stored under the identifier but cannot be converted to IFarewell, which
    // counts as a miss just like an unused identifier.
    EXPECT_FALSE(InterfaceAdmin()->TryFindInterface(farewell));
    EXPECT_EQ(farewell, nullptr);

    EXPECT_TRUE(failureText<AssertionFailure>([&] { InterfaceAdmin()->FindInterface(greeting); })
                    .startsWith(QStringLiteral("Service konnte nicht gefunden werden!")));
    EXPECT_TRUE(failureText<AssertionFailure>([&] { InterfaceAdmin()->FindInterface(farewell); })
                    .startsWith(QStringLiteral("Service konnte nicht gefunden werden!")));
}

TEST_F(InterfaceAdminTest, FailingBootupPropagatesAndRegistersNothing)
{
    EXPECT_THROW(InterfaceAdmin()->Add(IGreeting::IID, service(QStringLiteral("A"), true)), std::runtime_error);
    EXPECT_EQ(InterfaceAdmin()->RegisteredService(IGreeting::IID), nullptr);
    // The failed start must leave the identifier free, otherwise B would be turned away as a
    // second service.
    InterfaceAdmin()->Add(IGreeting::IID, service(QStringLiteral("B")));
    std::shared_ptr<IGreeting> greeting;
    ASSERT_TRUE(InterfaceAdmin()->TryFindInterface(greeting));
    EXPECT_EQ(greeting->greet(), QStringLiteral("B"));
}

TEST_F(InterfaceAdminTest, ReleaseShutsEveryServiceDownOnceNewestFirst)
{
    InterfaceAdmin()->Add(IGreeting::IID, service(QStringLiteral("A")));
    InterfaceAdmin()->Add(IFarewell::IID, service(QStringLiteral("B")));
    // Three objects of one class may be registered side by side, because the identifier decides
    // and not the class. IService's own identifier is usable as well.
    InterfaceAdmin()->Add(IService::IID, service(QStringLiteral("C")));
    journal.clear();

    ReleaseInterfaceAdmin();
    EXPECT_EQ(journal, (QStringList{QStringLiteral("Shutdown C"), QStringLiteral("Shutdown B"),
                                    QStringLiteral("Shutdown A")}));
    ReleaseInterfaceAdmin();
    // The second release finds no instance, so the journal stays at three entries.
    EXPECT_EQ(journal.size(), 3);

    // A later call starts a new, empty registry.
    EXPECT_EQ(InterfaceAdmin()->RegisteredService(IGreeting::IID), nullptr);
}

TEST_F(InterfaceAdminTest, RegistryEndsWhenTheLastHolderLetsGo)
{
    std::shared_ptr<IInterfaceAdmin> holder = InterfaceAdmin();
    holder->Add(IGreeting::IID, service(QStringLiteral("A")));
    ReleaseInterfaceAdmin();
    // The holder shares ownership, so the release gives up only the global reference and A keeps
    // running.
    EXPECT_EQ(journal, QStringList{QStringLiteral("Bootup A")});
    // With the global reference gone, this call creates another registry while the old one is
    // still alive.
    EXPECT_NE(InterfaceAdmin(), holder);

    // This was the last reference to the old registry, whose end shuts A down.
    holder.reset();
    EXPECT_EQ(journal.last(), QStringLiteral("Shutdown A"));
}

TEST_F(InterfaceAdminTest, FailingShutdownDoesNotKeepTheOthersFromTheirs)
{
    InterfaceAdmin()->Add(IGreeting::IID, service(QStringLiteral("A")));
    // B is registered last and so stopped first. Its exception must neither skip A's shutdown nor
    // leave ReleaseInterfaceAdmin().
    InterfaceAdmin()->Add(IFarewell::IID, service(QStringLiteral("B"), false, true));
    journal.clear();
    ReleaseInterfaceAdmin();
    EXPECT_EQ(journal, (QStringList{QStringLiteral("Shutdown B"), QStringLiteral("Shutdown A")}));
}

TEST(WGLock, CountsNestedEntriesAndNeverGoesBelowZero)
{
    const std::shared_ptr<IWGLock> lock = TWGLock::Create();
    EXPECT_TRUE(lock->IsUnlocked());
    EXPECT_FALSE(lock->IsLocked());

    // Each step and whether the lock is held afterwards.
    const std::pair<char, bool> steps[] = {
        {'L', true}, {'L', true}, {'U', true}, {'U', false}, {'U', false}, {'L', true}, {'U', false},
    };
    int step = 0;
    for (const auto &[operation, locked] : steps) {
        operation == 'L' ? lock->Lock() : lock->UnLock();
        EXPECT_EQ(lock->IsLocked(), locked) << "step " << step;
        EXPECT_EQ(lock->IsUnlocked(), !locked) << "step " << step;
        ++step;
    }
}

// A scope holds the lock until it ends, nested scopes included, also when left by an exception.
TEST(WGLock, AScopeHoldsTheLockUntilItEnds)
{
    const std::shared_ptr<IWGLock> lock = TWGLock::Create();
    {
        const TWGLockScope outer(*lock);
        {
            const TWGLockScope inner(*lock);
            EXPECT_TRUE(lock->IsLocked());
        }
        EXPECT_TRUE(lock->IsLocked()) << "the outer scope still holds it";
    }
    EXPECT_TRUE(lock->IsUnlocked());
    try {
        // Leaving the block by the exception destroys the scope before the handler runs, so the
        // lock is free again without an explicit UnLock().
        const TWGLockScope held(*lock);
        throw std::runtime_error("abgebrochen");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(lock->IsUnlocked());
}
