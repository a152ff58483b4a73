#pragma once

#include <functional>

// Runs one job of the data center's menus: the busy state is held from start to end, and a
// severe report, database failure or other failure that escapes the job is shown once as an
// error; the job then gives -1. Otherwise the job's own result.
int RunDCJob(const std::function<int()> &job);
