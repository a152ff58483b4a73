#pragma once

#include <functional>

// Runs one job of the data center's menus at the edge of a job (`RunJob`): the busy state is held
// from start to end, a failure that escapes the job is shown once and the job gives -1.
int RunDCJob(const std::function<int()> &job);
