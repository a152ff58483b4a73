#pragma once

class TDataCenter;
class TDataCenterActions;

// Which entries of the paper grid's menu the current paper allows.
struct TDCPaperMenuState {
    bool Unterdruecken = false;
    bool Aufheben = false;
};

// The menu of the customer page's paper grid, without widgets: suppressing a required paper by
// hand ("Unterdrücken") and lifting it ("Unterdrückung aufheben"), with or without the note
// dialog, and the double-click in the column "unterdr. (man.)". Works on the data center's
// selected customer node; rows are those of its page, row 1 the first paper. A change marks the
// letter as changed and shows the page again. Results: 1 changed, 0 refused or cancelled, -1
// failed (after its message).
class TDCPaperActions {
public:
    explicit TDCPaperActions(TDataCenter &center) : m_center(center) {}

    // A manually suppressed paper may only be lifted; another may be suppressed unless the
    // host suppressed it already.
    TDCPaperMenuState OnUnterlagenUnterdruckUpdate(int row) const;
    // Refused for the last paper of the customer that is still printed.
    int UnterlageUnterdruecken(int row, bool withMemo = true);
    int UnterlagenUnterdrueckenAufheben(int row, bool withMemo = true);
    // The double-click: whichever of the two the paper allows, without the note dialog.
    int ToggleManuell(int row);
    // Makes these the handlers of the paper grid's menu.
    void Connect(TDataCenterActions &actions);

private:
    int SetManuell(int row, bool suppress, bool withMemo);

    TDataCenter &m_center;
};
