/*
 * Runs a job and turns an escaping std::exception into a log entry, an error message and -1, with
 * FailureText supplying the wording for both.
 */
#include "uJobBoundary.h"

#include "DatabaseError.h"
#include "Interaction.h"
#include "clsError.h"
#include "clsLog.h"

QString FailureText(const std::exception &failure)
{
    if (const auto *report = dynamic_cast<const kelmirad::ProgramError *>(&failure))
        return report->text();
    if (const auto *database = dynamic_cast<const kelmirad::DatabaseError *>(&failure))
        return database->message();
    return QString::fromUtf8(failure.what());
}

int RunJob(const std::function<int()> &job)
{
    // An exception not derived from std::exception passes through to the caller.
    try {
        return job();
    } catch (const std::exception &failure) {
        const QString text = FailureText(failure);
        if (cLog)
            cLog->WriteLog(QStringLiteral("Abgebrochen: ") + text);
        kelmirad::interaction().error(text);
    }
    return -1;
}
