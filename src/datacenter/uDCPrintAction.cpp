/*
 * Prints the selected nodes with the options of the transfer dialog. KontextPrint goes through the
 * checks and questions, any of which can end it before the print run begins; then PrintBracket
 * opens the run and PrintNodes sends the jobs. The outcome goes to the progress window's log, and
 * the selected page is shown again at the end.
 */
#include "uDCPrintAction.h"

#include "CentralVar.h"
#include "Interaction.h"
#include "clsPrint.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "uDataCenter.h"
#include "uPrintProgressService.h"
#include "uRunDialogs.h"
#include "uUtiString.h"
#include "uWGCursorStack.h"

namespace {

QString plausiWarning(const QString &what)
{
    return QStringLiteral("Es ist ein Fehler bei der Plausibilitätsprüfung der ") + what + QStringLiteral(" aufgetreten.\n")
           + QStringLiteral("Evtl. sind bestimmte Anhänge nicht vorhanden. \n\n")
           + QStringLiteral("Für nähere Informationen klicken Sie auf die Registerkarte Meldungen.");
}

// The print job's bracket: the progress window and the print run end on every way out.
class PrintBracket {
public:
    // Uses cPrint without a check; KontextPrint has already left if it is null.
    explicit PrintBracket(std::shared_ptr<kelmirad::IPrintProgressService> progress) : m_progress(std::move(progress))
    {
        m_progress->Show();
        cPrint->BeginPrint();
    }
    // Undoes the constructor in reverse, so the window is still there while the print run ends.
    ~PrintBracket()
    {
        cPrint->EndPrint();
        m_progress->Hide();
    }
    PrintBracket(const PrintBracket &) = delete;
    PrintBracket &operator=(const PrintBracket &) = delete;

private:
    std::shared_ptr<kelmirad::IPrintProgressService> m_progress;
};

QString documents(int count)
{
    return kelmirad::TUtiString::Counted(count, QStringLiteral("Dokument"), QStringLiteral("Dokumente"));
}

} // namespace

TDCPrintAction::TDCPrintAction(TDataCenterActions &actions) : m_actions(actions)
{
    actions.Connect(TDCAction::Drucken, [this](const TDCSelection &selection) { KontextPrint(selection); });
}

// Stops at the first check that fails, so one warning is shown at most. A module that is not there
// is passed over.
bool TDCPrintAction::CheckAttachments()
{
    if (cVorlage && cVorlage->Plausi(false, false) != 1) {
        kelmirad::interaction().warning(plausiWarning(QStringLiteral("Vorlagen")));
        return false;
    }
    if (cUnterlage && cUnterlage->Plausi(false) != 1) {
        kelmirad::interaction().warning(plausiWarning(QStringLiteral("Unterlagen")));
        return false;
    }
    return true;
}

void TDCPrintAction::KontextPrint(const TDCSelection &selection)
{
    if (!cPrint || selection.nodes.isEmpty())
        return;
    // Concerns a single selected letter only; a blocked letter among several nodes does not end
    // the print here.
    if (selection.Single() && selection.nodes.first()->record().DCtyp == gDokument && selection.nodes.first()->record().geblockt == 1) {
        kelmirad::interaction().information(QStringLiteral("Dokument ist geblockt. Zum Drucken bitte den Status geblockt aufheben."));
        return;
    }
    // The current node may be null although nodes are selected; the first of them then stands in
    // for the dialog's question about the branch.
    const TDCNode *current = selection.current ? selection.current : selection.nodes.first();
    if (!RunDialogs().ExecuteTransfer(1, TDataCenterActions::IsNodeInTreeBranch(current, gAktion)))
        return;
    // Looked at after the dialog has been confirmed, since the following steps go by the options
    // chosen there.
    const TExecute &options = CentralVar().myExecute;
    if (options.doPrintAnhang && !CheckAttachments())
        return;

    const QList<TDCNode *> nodes = TDataCenterActions::InSiblingOrder(selection.nodes);
    if (options.doPrintBriefe) {
        bool printed = false;
        for (TDCNode *node : nodes) {
            TDCTreeNode wrapped = m_actions.TreeNode(*node);
            // Once one printed letter is found, the left side of the "or" spares the remaining
            // nodes the search.
            printed = printed || TclsPrint::HasPrintedDoc(wrapped);
        }
        if (printed
            && !kelmirad::interaction().confirm(QStringLiteral("Sie haben bereits gedruckte Dokumente ausgewählt.\n")
                                                + QStringLiteral("Soll der Druck dennoch gestartet werden?")))
            return;
    }

    const auto progress = kelmirad::PrintProgress();
    {
        // The block keeps the window open through WaitForUserInput and closes it before the page
        // is refreshed.
        const PrintBracket bracket(progress);
        bool stopped = false;
        const int count = PrintNodes(nodes, stopped);
        // An abort is reported first, whatever the count; a count of 0 means "nothing found" only
        // if letters were asked for.
        if (stopped)
            progress->AddToProtokoll(QStringLiteral("Druckvorgang abgebrochen! ") + documents(count) + QStringLiteral(" gedruckt."));
        else if (!options.doPrintBriefe)
            progress->AddToProtokoll(QStringLiteral("Druckauftrag ohne Briefe erledigt"));
        else if (count > 0)
            progress->AddToProtokoll(documents(count) + QStringLiteral(" gedruckt."));
        else
            progress->AddToProtokoll(QStringLiteral("Keine Dokumente zum Drucken gefunden."));
        progress->AddToProtokoll(kelmirad::TUtiString::Counted(cPrint->GetPrintCount(), QStringLiteral("Druckauftrag"), QStringLiteral("Druckaufträge"))
                                 + QLatin1Char('.'));
        progress->FinalizePrint();
        progress->WaitForUserInput();
    }
    m_actions.ShowSelectedPage();
}

// Returns the count that PrintType3 keeps and sets stopped on an abort, leaving it untouched
// otherwise, so the caller must start it as false. The hourglass ends on return, before the window
// waits for the user.
int TDCPrintAction::PrintNodes(const QList<TDCNode *> &nodes, bool &stopped)
{
    const kelmirad::TWGBusyCursor hourglass;
    const TExecute &options = CentralVar().myExecute;
    // The letters and separator sheets are laid out side by side ahead; the jobs go out in order.
    for (TDCNode *node : nodes) {
        TDCTreeNode wrapped = m_actions.TreeNode(*node);
        // Runs over the whole selection before the first job goes out, so it must stay a loop of
        // its own.
        cPrint->ConvertAhead(wrapped, true);
    }
    int count = 0;
    for (TDCNode *node : nodes) {
        TDCTreeNode wrapped = m_actions.TreeNode(*node);
        // A false result ends the run: later nodes are not sent, and the count so far is still
        // returned for the log.
        if (!cPrint->PrintType3(wrapped, true, options.printer1, options.printer2, count)) {
            stopped = true;
            break;
        }
    }
    return count;
}
