/*
 * Clears what a test left in the shared document session.
 */
#include "SessionReset.h"

#include "DocumentSession.h"

namespace kelmirad::test {

void resetDocumentSession()
{
    // By reference, so the resets reach the session itself.
    DocumentSession &session = documentSession();
    session.stop();
    session.factory().setStandIn(nullptr);
    session.setHasOffice(false);
}

} // namespace kelmirad::test
