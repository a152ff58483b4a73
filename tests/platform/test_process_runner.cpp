/*
 * Runs short shell scripts through ProcessRunner and checks what its caller gets. A program that
 * ends by itself yields its exit code, even a non-zero one, while one that cannot start, hangs or
 * crashes ends in a ProcessFailure. The error output stays readable on the runner in both cases.
 */
#include "ProcessRunner.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

ProcessRunner shell(const QString &script)
{
    return ProcessRunner(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
}

TEST(ProcessRunner, ReturnsTheExitCodeAndKeepsTheErrorOutput)
{
    ProcessRunner runner = shell(QStringLiteral("echo ignored; echo oops >&2; exit 3"));
    // The 3 is returned, not thrown. The standard output, "ignored", must not show up in the error
    // output.
    EXPECT_EQ(runner.run(10000), 3);
    EXPECT_EQ(runner.errorOutput(), "oops\n");
}

TEST(ProcessRunner, AddedValuesJoinTheInheritedEnvironment)
{
    qputenv("KELMIRAD_INHERITED", "da");
    // The script exits with 0 only if both variables arrive. An environment replaced instead of
    // extended would give "wert/" and exit code 1.
    ProcessRunner runner = shell(QStringLiteral("test \"$KELMIRAD_ADDED/$KELMIRAD_INHERITED\" = wert/da"));
    runner.setEnvironmentValue(QStringLiteral("KELMIRAD_ADDED"), QStringLiteral("wert"));
    EXPECT_EQ(runner.run(10000), 0);
    qunsetenv("KELMIRAD_INHERITED");
}

TEST(ProcessRunner, CallsBackWhileWaiting)
{
    ProcessRunner runner = shell(QStringLiteral("sleep 0.3"));
    int calls = 0;
    runner.setWhileWaiting([&calls] { ++calls; });
    EXPECT_EQ(runner.run(10000), 0);
    // The number of calls depends on timing, so only their presence is checked.
    EXPECT_GT(calls, 0);
}

TEST(ProcessRunner, FailuresSayHowTheProgramEnded)
{
    const struct {
        const char *name;
        QString program;
        QStringList arguments;
        ProcessFailure::Kind kind;
    } cases[] = {
        {"missing program", QStringLiteral("/nonexistent/kelmirad-tool"), {}, ProcessFailure::Kind::NotStarted},
        {"hanging", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo waiting >&2; exec sleep 30")}, ProcessFailure::Kind::TimedOut},
        {"crashing", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")}, ProcessFailure::Kind::Crashed},
    };
    // In the hanging case exec puts sleep in the shell's place, so the kill hits sleep itself and
    // no child survives. In the crashing case $$ is the shell's own process number.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRunner runner(c.program, c.arguments);
        QElapsedTimer timer;
        timer.start();
        try {
            runner.run(500);
            ADD_FAILURE() << "no failure";
        } catch (const ProcessFailure &e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_FALSE(e.message().isEmpty());
        }
        // A hanging program is killed at the time-out, not waited for.
        EXPECT_LT(timer.elapsed(), 10000);
    }
}

TEST(ProcessRunner, ErrorOutputOfAKilledProgramIsKept)
{
    ProcessRunner runner = shell(QStringLiteral("echo waiting >&2; exec sleep 30"));
    EXPECT_THROW(runner.run(500), ProcessFailure);
    EXPECT_EQ(runner.errorOutput(), "waiting\n");
}

} // namespace
