#pragma once

// How the checks were started: on their own from the main window, or as a phase of a run.
enum TPlausiMode { mDirect = 0, mChained = 1 };

// Checks everything a run needs before any letter is built: the fixed files, the list templates,
// the host rows, the templates, the required papers and the advisers. Findings go to the error
// collector, which the caller then reads; the collector raises nothing while the checks run.
// Reports use unit 35.
class TPlausi {
public:
    // 1 when a run may go on, -1 when units without adviser stop it.
    int StartPlausi(TPlausiMode mode);
    // 1 when every file a run needs exists, else -1 after an error for each missing one.
    int DateiPlausi();
};

// Created at start-up.
extern TPlausi *cPlausi;
