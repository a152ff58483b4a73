#include "RunDriverFixture.h"

#include "clsError.h"
#include "uBusyState.h"

#include <QDir>

namespace kelmirad::test {
namespace {

class RunDriver : public RunDriverTest {};

TEST_P(RunDriver, ACleanRunWritesItsLogFinishesAndEmptiesTheHostTable)
{
    deliver(2);
    const int before = runs();
    driver->CallBackStartTransfer();
    const int run = driver->Aktionsnummer();
    ASSERT_GT(run, 0) << window.memo.join('\n').toStdString();
    EXPECT_EQ(runs(), before + 1);
    for (const QString &line : logOf(run))
        std::cout << line.toStdString() << "\n";
    EXPECT_TRUE(finished(run)) << window.memo.join('\n').toStdString();
    EXPECT_EQ(hostRows(), 0);
}

KELMIRAD_BACKENDS(RunDriver);

} // namespace
} // namespace kelmirad::test
