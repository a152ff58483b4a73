/*
 * Keeps one converter alive for all callers and starts or stops it on demand. The pointer itself
 * is the running state, so it is set only after a successful start and cleared only after a
 * successful stop.
 */
#include "DocumentSession.h"

#include "CentralVar.h"
#include "DocumentConverter.h"

#include <exception>

namespace kelmirad {

DocumentSession::DocumentSession(TCentralVar &variables) : m_variables(variables), m_factory(variables) {}

DocumentSession::~DocumentSession() = default;

DocumentSession &documentSession()
{
    static DocumentSession session(CentralVar());
    return session;
}

int DocumentSession::start()
{
    if (isRunning())
        return 1;
    try {
        std::unique_ptr<DocumentConverter> session = m_factory.make();
        if (!session || !session->start())
            return -1;
        m_version = session->version();
        // Reached only once the start succeeded; on a failure the local pointer destroys the
        // converter and the session stays not running.
        m_converter = std::move(session);
        return 1;
    } catch (const std::exception &) {
        return -1;
    }
}

int DocumentSession::stop()
{
    if (!isRunning())
        return 1;
    try {
        // Waiting must come before stopping. If either call throws, the converter is kept and
        // isRunning stays true.
        m_converter->waitForOutstanding();
        m_converter->stop();
        m_converter.reset();
        m_variables.CnOpenDoc = 0;
        return 1;
    } catch (const std::exception &) {
        return -1;
    }
}

} // namespace kelmirad
