#pragma once

#include "uDataCenterActions.h"

// "Öffnen" on a letter node: the letter's file in the program the desktop has for it.
class TDCOpenAction {
public:
    explicit TDCOpenAction(TDataCenterActions &actions);

    static void KontextOpen(const TDCSelection &selection);
    // Opens the letter's file through the shell; -1 when the letter is missing, else the shell's code.
    static int OpenADocID(int dokID);
    // Opens a file through the shell (an operation of ExecuteFile); a failure is shown with the
    // file and its reason. The shell's code.
    static int OpenFile(const QString &file, int operation);
};
