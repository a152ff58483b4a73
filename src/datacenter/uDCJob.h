#pragma once

#include <QString>

#include <functional>

// Runs one job of the data center's menus at the edge of a job (`RunJob`): the busy state is held
// from start to end, a failure that escapes the job is shown once and the job gives -1.
int RunDCJob(const std::function<int()> &job);

// Runs one step of a job that goes on after a failed step (one list of several, one mail of a
// series): a failure that escapes the step (a severe report raised while the program is
// interactive, a database or file failure) is written to the daily log and handed back in
// `failure`, for the job's own message to name; the step then gives -1. Otherwise the step's
// own result, with `failure` empty.
int RunDCStep(const std::function<int()> &step, QString &failure);
