#pragma once

#include <QString>

// Whether the branch of the number can be changed.
enum TGstOpen : int { mGSTReadOnly = 0, mGSTOpen = 1 };
// What the number must not be: an employee that exists, or one that does not.
enum TAddCheck : int { mErrOnExist = 0, mErrOnMissing = 1 };

// The number dialog "Mitarbeiter" without its window: an employee's OE as branch, service centre
// and position, zero-filled in three edits of 3, 2 and 2 digits. OK checks the number against the
// table of advisers.
class TBeraterAddNr {
public:
    enum class TResult { Ok, StayOpen, Cancel };

    // Numbers below 0 show an empty edit; an edit is enabled only when it is open.
    void Init(const QString &title, TGstOpen gstOpen, TAddCheck check, int gst, int sc, int bp, bool gstOpenFlag, bool scOpen,
              bool bpOpen);
    // The edit that gets the focus on showing: the first open one that is empty, GST before SC
    // before BP (0, 1, 2); -1 when none is.
    int FocusField() const;
    // Blank counts as 0. A number that is no number: "Neuer Mitarbeiter konnte nicht angelegt
    // werden." and Cancel. An employee that exists (mErrOnExist) or is missing (mErrOnMissing):
    // the message, and the dialog stays open. Else Ok with the numbers in xResult*.
    TResult OnOk();

    QString xCaption;
    TAddCheck xCheck = mErrOnExist;
    QString xGST;
    QString xSC;
    QString xBP;
    bool xGSTEnabled = true;
    bool xSCEnabled = true;
    bool xBPEnabled = true;
    bool xGSTReadOnly = false;
    int xResultGST = 0;
    int xResultSC = 0;
    int xResultBP = 0;
};
