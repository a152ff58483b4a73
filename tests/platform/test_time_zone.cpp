/*
 * Checks that readTimeZoneOnce fills an unset TZ with ":/etc/localtime" without shifting local
 * times, and that it leaves a zone already set as it is.
 */
#include "Clock.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Restores TZ as it was before the test.
class TimeZoneVariable : public ::testing::Test {
protected:
    void SetUp() override { m_before = qgetenv("TZ"); m_wasSet = qEnvironmentVariableIsSet("TZ"); }
    void TearDown() override
    {
        if (m_wasSet)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        // The C library keeps the zone it read last, so without this call later tests in the
        // process would still run in this test's zone.
        tzset();
    }

private:
    QByteArray m_before;
    bool m_wasSet = false;
};

} // namespace

TEST_F(TimeZoneVariable, TheSystemZoneIsNamedOnceAndAChosenZoneKept)
{
    const QDateTime instant(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC);
    qunsetenv("TZ");
    tzset();
    const QDateTime systemLocal = instant.toLocalTime();

    kelmirad::readTimeZoneOnce();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(instant.toLocalTime().time(), systemLocal.time());

    qputenv("TZ", "Europe/Berlin");
    kelmirad::readTimeZoneOnce();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    // Berlin is on summer time (UTC+2) in July, so 10:00 UTC reads 12:00.
    EXPECT_EQ(instant.toLocalTime().time(), QTime(12, 0));
}
