#include "CentralVar.h"
#include "ConversionBatch.h"
#include "DocumentConverter.h"
#include "DocumentSession.h"
#include "LibreOfficeConverter.h"

#include <QMap>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

using namespace kelmirad;

namespace {

// A document session that starts or refuses as told.
class FakeSession : public DocumentConverter {
public:
    // The stop counter belongs to the test, since the converter itself is no longer reachable once
    // the session has stopped. It must outlive the session.
    FakeSession(bool startable, int *stops) : m_startable(startable), m_stops(stops) {}
    bool start() override { return m_started = m_startable; }
    void stop() override
    {
        ++*m_stops;
        m_started = false;
    }
    bool isStarted() const override { return m_started; }
    QString version() const override { return QStringLiteral("LibreOffice 7.4.7.2 Test"); }
    QString errorString() const override { return m_startable ? QString() : QStringLiteral("kaputt"); }

protected:
    // Drops the request and never calls deliver(), so the tests that use this class hand over no
    // files.
    void enqueue(JobId, const ConversionRequest &) override {}

private:
    bool m_startable;
    bool m_started = false;
    int *m_stops;
};

TEST(DocumentSessionTest, StartsOnceAndStopsWhatItStarted)
{
    TCentralVar cv;
    DocumentSession session(cv);
    int made = 0;
    int stops = 0;
    session.factory().setStandIn([&] {
        ++made;
        return std::make_unique<FakeSession>(true, &stops);
    });
    EXPECT_EQ(session.stop(), 1) << "stopping without a session does nothing";
    EXPECT_EQ(stops, 0);
    ASSERT_EQ(session.start(), 1);
    EXPECT_TRUE(session.isRunning());
    ASSERT_TRUE(session.converter());
    EXPECT_TRUE(session.converter()->isStarted());
    EXPECT_EQ(session.version(), QStringLiteral("LibreOffice 7.4.7.2 Test"));
    // The second start() answers 1 again without asking the factory, so made stays at 1.
    EXPECT_EQ(session.start(), 1);
    EXPECT_EQ(made, 1) << "a running session is kept";
    EXPECT_EQ(session.stop(), 1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(session.isRunning());
    EXPECT_FALSE(session.converter());
}

TEST(DocumentSessionTest, ASessionThatCannotStartIsNotRunning)
{
    TCentralVar cv;
    DocumentSession session(cv);
    int stops = 0;
    session.factory().setStandIn([&] { return std::make_unique<FakeSession>(false, &stops); });
    // A converter that refuses to start is not kept: the result is -1 and converter() is null
    // afterwards.
    EXPECT_EQ(session.start(), -1);
    EXPECT_FALSE(session.isRunning());
    EXPECT_FALSE(session.converter());
}

// A document session that answers each file a moment after it was handed over and abandons
// what it still holds when stopped.
class SlowSession : public DocumentConverter {
public:
    bool start() override { return m_started = true; }
    void stop() override
    {
        m_started = false;
        // The map is emptied before the first delivery, so the loop runs over its own copy and a
        // timer that fires later finds no entry and answers nothing twice.
        const QMap<JobId, ConversionRequest> abandoned = std::exchange(m_waiting, {});
        for (auto it = abandoned.cbegin(); it != abandoned.cend(); ++it)
            deliver(it.key(), failure(it.value(), QStringLiteral("abgebrochen")));
    }
    bool isStarted() const override { return m_started; }
    QString version() const override { return QStringLiteral("LibreOffice 7.4.7.2 Test"); }
    QString errorString() const override { return QString(); }

protected:
    void enqueue(JobId id, const ConversionRequest &request) override
    {
        m_waiting.insert(id, request);
        // The size already includes the new file, so three files added in a row are due after 20,
        // 40 and 60 ms. With this as context object, the timer dies with the converter.
        QTimer::singleShot(20 * int(m_waiting.size()), this, [this, id] {
            if (const auto found = m_waiting.find(id); found != m_waiting.end()) {
                deliver(id, ConversionResult{found->source, found->target, true, 2, QString()});
                m_waiting.erase(found);
            }
        });
    }

private:
    bool m_started = false;
    QMap<JobId, ConversionRequest> m_waiting;
};

TEST(DocumentSessionTest, StoppingWaitsForTheFilesHandedOver)
{
    TCentralVar cv;
    DocumentSession session(cv);
    session.factory().setStandIn([] { return std::make_unique<SlowSession>(); });
    ASSERT_EQ(session.start(), 1);
    ConversionBatch batch(*session.converter());
    for (int i = 1; i <= 3; ++i)
        batch.add({QStringLiteral("brief-%1.docx").arg(i), QStringLiteral("brief-%1.pdf").arg(i)});
    ASSERT_EQ(session.converter()->outstanding(), 3);

    // No event loop has run since the files were added, so the timers can only fire inside stop().
    // Had it stopped the converter at once, the three results would be failures with
    // "abgebrochen".
    EXPECT_EQ(session.stop(), 1);

    EXPECT_FALSE(session.isRunning());
    EXPECT_EQ(batch.pendingCount(), 0);
    for (const ConversionResult &result : batch.results()) {
        EXPECT_TRUE(result.ok) << result.source.toStdString() << ": " << result.error.toStdString();
        EXPECT_EQ(result.pageCount, 2);
    }
}

TEST(DocumentSessionTest, TheConverterTakesItsWorkersFromTheTuningValues)
{
    // Zero and negative values both select the default, and 20 processes are cut to
    // maxProcessCount while the 500 files beside them pass unchanged.
    struct Case {
        int processes, filesPerProcess;
        int expectedProcesses, expectedFiles;
    };
    const int cores = LibreOfficeOptions::defaultProcessCount();
    const Case cases[] = {
        {0, 0, cores, 2000},
        {3, 200, 3, 200},
        {20, 500, LibreOfficeOptions::maxProcessCount, 500},
        {-1, -5, cores, 2000},
    };
    for (const Case &c : cases) {
        TCentralVar cv;
        cv.OfficeProcesses = c.processes;
        cv.OfficeFilesPerProcess = c.filesPerProcess;
        const LibreOfficeOptions options = officeOptions(cv);
        EXPECT_EQ(options.processCount, c.expectedProcesses) << c.processes;
        EXPECT_EQ(options.filesPerProcess, c.expectedFiles) << c.filesPerProcess;
    }
}

TEST(DocumentSessionTest, TheDefaultSessionIsLibreOfficeWithTheSetWorkers)
{
    TCentralVar cv;
    DocumentSession session(cv);
    // Set after the session was built but before start(), so the 2 below shows that the tuning
    // value is read no earlier than this.
    cv.OfficeProcesses = 2;
    ASSERT_EQ(session.start(), 1) << "LibreOffice must be installed (scripts/install-deps.sh)";
    EXPECT_TRUE(session.version().startsWith(QStringLiteral("LibreOffice"))) << session.version().toStdString();
    const auto *office = dynamic_cast<LibreOfficeConverter *>(session.converter());
    ASSERT_TRUE(office);
    EXPECT_EQ(office->processCount(), 2);
    EXPECT_EQ(session.stop(), 1);
}

} // namespace
