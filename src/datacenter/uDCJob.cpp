#include "uDCJob.h"

#include "DatabaseError.h"
#include "Interaction.h"
#include "clsError.h"
#include "uBusyState.h"

int RunDCJob(const std::function<int()> &job)
{
    const TBusyScope busy;
    try {
        return job();
    } catch (const kelmirad::ProgramError &e) {
        kelmirad::interaction().error(e.text());
    } catch (const kelmirad::DatabaseError &e) {
        kelmirad::interaction().error(e.message());
    } catch (const std::exception &e) {
        kelmirad::interaction().error(QString::fromUtf8(e.what()));
    }
    return -1;
}
