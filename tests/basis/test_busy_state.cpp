/*
 * Checks how nested scopes share one busy state, how a request to abort lives across them and how
 * a job is kept from starting twice. A scope raises the depth of the object behind BusyState()
 * when it is built and lowers it when it is destroyed. That object is shared by the tests, so each
 * of them has to leave it at depth 0 for the next.
 */
#include "uBusyState.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(BusyState, NestedScopesSignalOnlyTheFirstEntryAndTheLastExit)
{
    QSignalSpy changes(&BusyState(), &TBusyState::busyChanged);
    {
        TBusyScope outer;
        EXPECT_TRUE(BusyState().isBusy());
        {
            TBusyScope inner;
            EXPECT_EQ(BusyState().depth(), 2);
        }
        EXPECT_TRUE(BusyState().isBusy());
    }
    EXPECT_FALSE(BusyState().isBusy());
    // The depth changes four times, 0-1-2-1-0, but only the steps away from 0 and back to 0
    // signal.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes.at(0).first().toBool());
    EXPECT_FALSE(changes.at(1).first().toBool());
}

TEST(BusyState, AJobThatThrowsLeavesTheScope)
{
    try {
        TBusyScope job;
        throw std::runtime_error("Drucker fehlt");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(BusyState().isBusy());
    // An unpaired leave does not make the count negative.
    BusyState().leave();
    // Had the extra leave taken the count to -1, this scope would only reach 0.
    TBusyScope next;
    EXPECT_EQ(BusyState().depth(), 1);
}

TEST(BusyState, AnAbortRequestLastsUntilTheNextJobStarts)
{
    {
        TBusyScope job;
        BusyState().requestAbort();
        // This entry goes from depth 1 to 2 and must not clear the request.
        TBusyScope inner;
        EXPECT_TRUE(BusyState().abortRequested()) << "a nested job sees the request of the running one";
    }
    EXPECT_TRUE(BusyState().abortRequested());
    // The depth was back at 0, so this is a first entry, which drops the old request.
    TBusyScope next;
    EXPECT_FALSE(BusyState().abortRequested());
}

TEST(BusyState, ASecondStartOfARunningJobIsRefusedUntilTheFirstEnds)
{
    bool running = false;
    {
        const TSingleStartScope first(running);
        EXPECT_TRUE(first.started());
        EXPECT_TRUE(BusyState().isBusy());
        {
            const TSingleStartScope second(running);
            EXPECT_FALSE(second.started());
            EXPECT_EQ(BusyState().depth(), 1) << "the refused start does not hold the busy state";
        }
        EXPECT_TRUE(running) << "the refused start does not end the first";
    }
    EXPECT_FALSE(running);
    EXPECT_FALSE(BusyState().isBusy());
    const TSingleStartScope again(running);
    EXPECT_TRUE(again.started());
}

} // namespace
