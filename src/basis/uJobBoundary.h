#pragma once

#include <QString>

#include <exception>
#include <functional>

// The edge of a job a user started from a window: a severe report (raised while the program is
// interactive), a database or file failure or any other failure that escapes the job is shown once as
// an error and written to the daily log, and the job gives -1; otherwise the job's own result.
// What the job must tidy up on either way belongs in scope guards inside it, which run before the
// message is shown.
int RunJob(const std::function<int()> &job);

// The text a failure shows the user: the report's own text, the database's or the file's reason.
QString FailureText(const std::exception &failure);
