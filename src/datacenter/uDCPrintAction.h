#pragma once

#include "uDataCenterActions.h"

// "Drucken" on the tree: the selected branches with separator sheets through the print run, with
// the print dialog beforehand and the print progress window while it runs.
class TDCPrintAction {
public:
    explicit TDCPrintAction(TDataCenterActions &actions);

    void KontextPrint(const TDCSelection &selection);
    // The template and paper checks before attachments are printed or mailed; false after the
    // warning.
    static bool CheckAttachments();

private:
    // Prints the nodes in order; the letters printed, `stopped` when the user ended the print.
    int PrintNodes(const QList<TDCNode *> &nodes, bool &stopped);

    TDataCenterActions &m_actions;
};
